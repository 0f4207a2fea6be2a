#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Reflection.h"

namespace engine {

class Object;
class Transform;

// A field that names a panel file ("UI/" + class, or the class alone): a name with no file is
// an error where it is loaded, as a template name is.
struct UiPanelName {
    std::string name;
    bool operator==(const UiPanelName&) const = default;
};

// Panel templates: JSON object trees in content/ui/, one file per panel class, instantiated
// by the name "UI/" + class name. The format is the object template format; every node is
// an interface element, so a node without a "UiRect" component gets one.
class UiPanels {
public:
    static void SetRoot(const std::string& dir);  // content/ui
    static const std::string& Root();

    // Builds a panel under a parent; null (and the problems in the log, naming the file and
    // the field) when the file is missing or wrong.
    static Object* Instantiate(const std::string& name, Transform* parent = nullptr);
    // Problems of one panel file ("UI/PausePanel" or "PausePanel"); empty when it is fine.
    static std::vector<std::string> Check(const std::string& name);
    // Checks every panel file; problems of all of them.
    static std::vector<std::string> CheckAll();
    static std::vector<std::string> List();
    // A panel file of that name exists.
    static bool Exists(const std::string& name);

    // Adds the UiRect every interface node needs.
    static void AddRects(nlohmann::json& node);

private:
    static bool Read(const std::string& name, nlohmann::json& out, std::string& file,
                     std::vector<std::string>& errors);
};

template <>
struct FieldCodec<UiPanelName> {
    static void Read(const Json& j, UiPanelName& v, LoadContext& ctx);
    static Json Write(const UiPanelName& v) { return v.name; }
};

}  // namespace engine
