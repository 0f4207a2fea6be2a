#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Reflection.h"

namespace engine {

class Object;
class Transform;

// Object templates: JSON object trees under content/templates/ (name = path without
// ".json"), or registered from code. A node is
//   {"name", "tag", "layer", "active", "static", "position", "rotation" (Euler degrees),
//    "scale", "components": [{"type": "Kind", <fields>}], "children": [nodes],
//    "template": "other" with "fields": {"Kind": {<overrides>}} to nest another template}
class TemplateLibrary {
public:
    static void SetRoot(const std::string& templates_dir);
    static const std::string& Root();
    static void Register(const std::string& name, Json tree);
    static bool Exists(const std::string& name);
    // Parsed template, or null (with the reason in *error).
    static const Json* Get(const std::string& name, std::string* error = nullptr);
    // Every template file name under the root, sorted.
    static std::vector<std::string> List();
    static void Clear();
};

// Builds object trees from template nodes. Nothing is awoken until the whole tree is built
// and every field and reference is set; on any error the tree is discarded.
class TemplateLoader {
public:
    // Instantiates a template at a position and rotation under an optional parent.
    static Object* Instantiate(const std::string& name, const Vec3& pos, const Quat& rot,
                               Transform* parent = nullptr);
    static Object* Instantiate(const TemplateRef& t, const Vec3& pos, const Quat& rot,
                               Transform* parent = nullptr) {
        return Instantiate(t.name, pos, rot, parent);
    }
    // Keeps the template's own root rotation.
    static Object* Instantiate(const std::string& name, const Vec3& pos, Transform* parent = nullptr);
    // Builds nodes (a scene's objects); returns the roots, or nothing with ctx.errors set.
    static std::vector<Object*> BuildAll(const Json& nodes, LoadContext& ctx, bool awake = true);
    // Checks a template or scene file without keeping anything; returns its problems. A
    // template's file (template_name given) is bound as one expansion of that template; inspect
    // sees the built roots (unawoken) before they go.
    static std::vector<std::string> Check(
        const Json& nodes_or_node, const std::string& file, const std::string& template_name = "",
        const std::function<void(const std::vector<Object*>&)>& inspect = {});

    // A node's "uid" is the game's business: the handler gets the object before it wakes.
    using UidHandler = std::function<void(Object& obj, const Json& uid, LoadContext& ctx)>;
    static void SetUidHandler(UidHandler handler);
    static const UidHandler& GetUidHandler();

    // Awakens a built tree (for BuildAll with awake = false).
    static void Awake(const std::vector<Object*>& roots);
    static void Discard(const std::vector<Object*>& roots);

private:
    static Object* BuildNode(const Json& node, Transform* parent, LoadContext& ctx, int depth);
    static void ApplyFields(Component& c, const Json& fields, LoadContext& ctx, bool skip_type);
};

}  // namespace engine
