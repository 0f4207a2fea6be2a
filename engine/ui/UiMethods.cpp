/*
 * Keeps a table of callable methods by component kind and method name, and lets a UiCall look up
 * its entry and run it on a live target.
 */
#include "engine/ui/UiMethods.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"

namespace engine {

namespace {
// Built on first use, so static initialisers in other source files can register methods whatever
// order they run in.
std::map<std::string, std::map<std::string, UiMethods::Fn>>& UiMethodsTable() {
    static std::map<std::string, std::map<std::string, UiMethods::Fn>> t;
    return t;
}
}  // namespace

void UiMethods::Add(const std::string& kind, const std::string& method, Fn fn) {
    UiMethodsTable()[kind][method] = std::move(fn);
}

// The pointer aims into the table, so Clear leaves it dangling.
const UiMethods::Fn* UiMethods::Find(const std::string& kind, const std::string& method) {
    auto k = UiMethodsTable().find(kind);
    if (k == UiMethodsTable().end()) return nullptr;
    auto m = k->second.find(method);
    return m == k->second.end() ? nullptr : &m->second;
}

void UiMethods::Clear() { UiMethodsTable().clear(); }

// A float is cut toward zero, so 2.9 becomes 2; an empty or string argument gives 0.
int UiMethods::AsInt(const UiArg& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
    return 0;
}

float UiMethods::AsFloat(const UiArg& a) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    return 0;
}

std::string UiMethods::AsString(const UiArg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    return {};
}

void UiCall::Invoke() const {
    Component* c = target.get();
    if (!c) return;
    const UiMethods::Fn* fn = UiMethods::Find(kind, method);
    if (!fn) {
        Log::Warning("UiCall: no method " + kind + "." + method);
        return;
    }
    (*fn)(*c, arg);
}

}  // namespace engine
