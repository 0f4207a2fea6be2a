#pragma once
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Trackable.h"

namespace engine {

class Component;
struct LoadContext;

// The constant a template passes to a wired method: nothing, an int, a float or a string.
using UiArg = std::variant<std::monostate, int, float, std::string>;

// Methods that templates may wire buttons to, by component kind and method name.
// Register from the kind's .cpp:  UiMethods::Add<PausePanel>("PausePanel", "OnClickResume",
// &PausePanel::OnClickResume);
class UiMethods {
public:
    using Fn = std::function<void(Component&, const UiArg&)>;

    static void Add(const std::string& kind, const std::string& method, Fn fn);
    template <class T>
    static void Add(const std::string& kind, const std::string& method, void (T::*m)()) {
        Add(kind, method, [m](Component& c, const UiArg&) { (static_cast<T&>(c).*m)(); });
    }
    template <class T>
    static void Add(const std::string& kind, const std::string& method, void (T::*m)(int)) {
        Add(kind, method, [m](Component& c, const UiArg& a) { (static_cast<T&>(c).*m)(AsInt(a)); });
    }
    template <class T>
    static void Add(const std::string& kind, const std::string& method, void (T::*m)(float)) {
        Add(kind, method, [m](Component& c, const UiArg& a) { (static_cast<T&>(c).*m)(AsFloat(a)); });
    }
    template <class T>
    static void Add(const std::string& kind, const std::string& method, void (T::*m)(const std::string&)) {
        Add(kind, method, [m](Component& c, const UiArg& a) { (static_cast<T&>(c).*m)(AsString(a)); });
    }
    static const Fn* Find(const std::string& kind, const std::string& method);
    static void Clear();

    static int AsInt(const UiArg& a);
    static float AsFloat(const UiArg& a);
    static std::string AsString(const UiArg& a);
};

// One persistent listener from a template: call `method` of a component with `arg`.
struct UiCall {
    Ref<Component> target;
    std::string kind, method;
    UiArg arg;
    // Quietly does nothing once the target is gone.
    void Invoke() const;
};

}  // namespace engine
