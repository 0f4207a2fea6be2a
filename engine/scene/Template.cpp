/*
 * Turns JSON templates into trees of objects. The library hands out a parsed tree by name, from
 * memory or from a file under its root folder, and the loader walks it recursively, making objects
 * and components and filling their fields through the reflection data. References between objects
 * are queued in the LoadContext while the tree grows and resolved once it is complete. Problems
 * are collected in the same context instead of stopping the walk, and a load that met one discards
 * what it built. Waking comes last, when references, placement and active state are settled. The
 * cache and uid hook are shared by the whole process and take no lock.
 */
#include "engine/scene/Template.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/core/Files.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
struct TemplateShelf {
    std::string root;
    // Get returns pointers into this map while nested templates are still adding entries. std::map
    // keeps its elements in place on insertion, which those pointers rely on; a container that
    // moves its elements would break BuildNode's recursion.
    std::map<std::string, Json> cache;
    // Error text by name for lookups that failed, so a missing or malformed file is read and
    // reported from disk once. A file added later stays unseen until Register, SetRoot or Clear
    // drops the entry.
    std::map<std::string, std::string> failed;
};
// A function-local static is built on first use, so templates can be registered from another
// file's static initialisers whatever their order.
TemplateShelf& TemplateL() {
    static TemplateShelf l;
    return l;
}
// Roots start at depth 0, and a child and a step into a nested template both add one. Depth 32 is
// still built, 33 is refused.
constexpr int kMaxDepth = 32;
// Nesting alone does not bound a tree that branches at every level: eight files of a few
// children each can ask for millions of objects. The largest shipped template is some 650.
constexpr size_t kMaxTemplateObjects = 10000;
constexpr size_t kMaxLoadObjects = 50000;  // all of one scene or panel (the island has 1,000)

TemplateLoader::UidHandler& UidHook() {
    static TemplateLoader::UidHandler h;
    return h;
}

bool TemplateSafeName(const std::string& name) {
    // Template names come from content files: keep them inside the templates folder.
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    // Compares whole path parts, so "props/crate" and "a..b" pass while "props/../crate" is
    // refused.
    for (auto& part : fs::path(name))
        if (part == "..") return false;
    return true;
}
}  // namespace

// Cached trees belong to the old folder and go with it, as do trees added through Register, so
// registration has to follow this call. Pointers obtained from Get are dangling afterwards.
void TemplateLibrary::SetRoot(const std::string& dir) {
    TemplateL().root = dir;
    std::erase_if(TemplateL().cache, [](auto&) { return true; });
    TemplateL().failed.clear();
}
const std::string& TemplateLibrary::Root() { return TemplateL().root; }
// Replaces a tree already held under the name and forgets an earlier failed lookup, which lets a
// template exist without a file.
void TemplateLibrary::Register(const std::string& name, Json tree) {
    TemplateL().cache[name] = std::move(tree);
    TemplateL().failed.erase(name);
}
void TemplateLibrary::Clear() {
    TemplateL().cache.clear();
    TemplateL().failed.clear();
}

// Checks for presence without parsing, so a file holding broken JSON exists here although Get
// returns null for it.
bool TemplateLibrary::Exists(const std::string& name) {
    if (TemplateL().cache.count(name)) return true;
    if (!TemplateSafeName(name) || TemplateL().root.empty()) return false;
    return files::Exists(TemplateL().root + "/" + name + ".json");
}

// Looks in the cache, then among the remembered failures, then on disk. The result stays owned by
// the library: don't keep it across SetRoot, Clear or a Register of the same name.
const Json* TemplateLibrary::Get(const std::string& name, std::string* error) {
    TemplateShelf& l = TemplateL();
    if (auto it = l.cache.find(name); it != l.cache.end()) return &it->second;
    if (auto f = l.failed.find(name); f != l.failed.end()) {
        if (error) *error = f->second;
        return nullptr;
    }
    std::string err;
    if (!TemplateSafeName(name)) err = "bad template name \"" + name + "\"";
    std::string path = l.root + "/" + name + ".json";
    if (err.empty() && (l.root.empty() || !files::Exists(path))) err = "no template named \"" + name + "\"";
    if (err.empty()) {
        auto text = files::ReadAll(path, &err);
        if (text) {
            try {
                Json j = ParseJson(*text);
                // Parsed before the map is touched, so a parse error leaves no empty entry in the
                // cache.
                return &(l.cache[name] = std::move(j));
            } catch (const std::exception& e) {
                err = "templates/" + name + ".json: not valid JSON: " + e.what();
            }
        }
    }
    // Reached on failure alone, since a successful parse has already returned.
    l.failed[name] = err;
    if (error) *error = err;
    return nullptr;
}

// Names come from the folder and not from the cache, so registered trees are absent.
// "<root>/props/crate.json" is listed as "props/crate", the form Get accepts; sorting hides the
// directory order, which is unspecified.
std::vector<std::string> TemplateLibrary::List() {
    std::vector<std::string> out;
    std::error_code ec;
    if (TemplateL().root.empty() || !fs::is_directory(TemplateL().root, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(TemplateL().root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) || it->path().extension() != ".json") continue;
        auto rel = it->path().lexically_relative(TemplateL().root).replace_extension("");
        out.push_back(rel.generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

void TemplateLoader::SetUidHandler(UidHandler handler) { UidHook() = std::move(handler); }
const TemplateLoader::UidHandler& TemplateLoader::GetUidHandler() { return UidHook(); }

// skip_type is true for a component's own node, where "type" names its kind, and false for
// overrides, where the component already has values. A bad field is recorded and the loop goes on,
// so one load can report several mistakes.
void TemplateLoader::ApplyFields(Component& c, const Json& fields, LoadContext& ctx, bool skip_type) {
    const TypeInfo* t = c.Type();
    for (auto& [key, value] : fields.items()) {
        if (skip_type && key == "type") continue;
        const FieldInfo* f = t ? t->FindField(key) : nullptr;
        if (!f) {
            ctx.Error(c.TypeName() + "." + key, "unknown field");
            continue;
        }
        ctx.field = c.TypeName() + "." + key;
        // An override replaces what the nested template set: references still waiting for
        // the old value would write into the list it had, freed by now, or undo the override.
        if (!skip_type)
            std::erase_if(ctx.deferred, [&](const LoadContext::Deferred& d) {
                return d.owner == &c && d.field == ctx.field;
            });
        // A single field may queue several references, such as a list of them. Whatever lies past
        // this mark after the read belongs to this component and gets it as owner, which lets a
        // later override find and drop those entries.
        const size_t waiting = ctx.deferred.size();
        try {
            f->read(c, value, ctx);
        } catch (const FieldError& e) {
            ctx.Error(ctx.field, e.what());
        } catch (const std::exception& e) {
            ctx.Error(ctx.field, e.what());
        }
        for (size_t i = waiting; i < ctx.deferred.size(); ++i) ctx.deferred[i].owner = &c;
    }
    ctx.field.clear();
}

// Builds one node and its subtree, returning null when there is no object to give; the reason is
// then already in ctx. A node with "template" makes no object of its own: it builds the nested
// tree and applies its remaining keys on top of that root.
Object* TemplateLoader::BuildNode(const Json& node, Transform* parent, LoadContext& ctx, int depth) {
    if (ctx.too_large) return nullptr;
    if (!node.is_object()) {
        ctx.Error("", "expected an object node");
        return nullptr;
    }
    if (depth > kMaxDepth) {
        ctx.Error("", "templates nest too deep (a template that contains itself?)");
        return nullptr;
    }
    static const char* kKeys[] = {"name",     "tag",      "layer", "active",     "static",
                                  "position", "rotation", "scale", "components", "children",
                                  "template", "fields",   "uid"};
    std::string saved_path = ctx.object_path;
    // Serves as the label in error paths and as a plain object's first name. A template node
    // without "name" is labelled by its template, while its object keeps the name the nested tree
    // gave it.
    std::string display = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>()
                          : node.contains("template") && node["template"].is_string()
                              ? node["template"].get<std::string>()
                              : "Object";
    ctx.object_path = saved_path.empty() ? display : saved_path + "/" + display;
    for (auto& [key, _] : node.items()) {
        bool known = false;
        for (const char* k : kKeys) known |= key == k;
        if (!known) ctx.Error(key, "unknown key");
    }

    Object* o = nullptr;
    if (node.contains("template")) {
        if (!node["template"].is_string()) {
            ctx.Error("template", "expected a template name");
            ctx.object_path = saved_path;
            return nullptr;
        }
        std::string name = node["template"].get<std::string>();
        // The chain of open templates catches a cycle on its first return: with A holding B and B
        // holding A, the message reads A > B > A. Two sibling copies of one template are fine,
        // because the name is popped after each.
        if (std::find(ctx.building.begin(), ctx.building.end(), name) != ctx.building.end()) {
            std::string chain;
            for (const std::string& b : ctx.building) chain += b + " > ";
            ctx.Error("template", "\"" + name + "\" contains itself (" + chain + name + ")");
            ctx.object_path = saved_path;
            return nullptr;
        }
        std::string err;
        const Json* t = TemplateLibrary::Get(name, &err);
        if (!t) {
            ctx.Error("template", err);
            ctx.object_path = saved_path;
            return nullptr;
        }
        std::string saved_file = ctx.file, inner_path = ctx.object_path;
        Object* saved_root = ctx.root;
        ctx.file = "templates/" + name + ".json";
        // With no root set, the first object made inside becomes the root, so the nested
        // template's own references resolve within itself.
        ctx.root = nullptr;
        ctx.object_path.clear();
        ctx.building.push_back(name);
        // The count starts at the outermost template, so everything nested in it shares one
        // budget. Instantiate and Check may have set expanding beforehand, and then this step
        // leaves their count running.
        const bool outermost = !ctx.expanding;
        if (outermost) {
            ctx.expanding = true;
            ctx.expansion_start = ctx.objects;
            ctx.expansion_name = name;
        }
        o = BuildNode(*t, parent, ctx, depth + 1);
        if (outermost) ctx.expanding = false;
        ctx.building.pop_back();
        ctx.file = saved_file;
        // Back in the enclosing template, so references in this node's "fields" start from its
        // root. A template placed directly in a scene has no enclosing root, and its own object
        // takes that part.
        ctx.root = saved_root ? saved_root : o;
        ctx.object_path = inner_path;
        if (!o) {
            ctx.object_path = saved_path;
            return nullptr;
        }
    } else {
        // Counted before the object is made. With expansion_start at 200, the object that brings
        // the total to 10,201 is the 10,001st of its template and is refused.
        if (++ctx.objects > kMaxLoadObjects ||
            (ctx.expanding && ctx.objects - ctx.expansion_start > kMaxTemplateObjects)) {
            // Once, naming the outermost template: every branch below would say it again.
            std::string what = ctx.expanding
                                   ? "template \"" + ctx.expansion_name + "\" expands to more than " +
                                         std::to_string(kMaxTemplateObjects) + " objects"
                                   : "more than " + std::to_string(kMaxLoadObjects) + " objects in one file";
            if (ctx.expanding) ctx.file = "templates/" + ctx.expansion_name + ".json";
            ctx.object_path.clear();
            ctx.Error("", what + " (does a template hold several copies of another that does the same?)");
            ctx.too_large = true;
            return nullptr;
        }
        std::string name = display;
        o = World::Adopt(std::unique_ptr<Object>(new Object(name)));
        o->awake_pending_ = true;
        if (parent) {
            o->transform_.parent_ = parent;
            parent->children_.push_back(&o->transform_);
        }
        if (!ctx.root) ctx.root = o;
    }

    // A missing key leaves the value alone, so a template node changes just what it mentions.
    // Exceptions end here as recorded errors and the following keys are still read.
    auto read = [&](const char* key, auto fn) {
        if (!node.contains(key)) return;
        ctx.field = key;
        try {
            fn(node[key]);
        } catch (const std::exception& e) {
            ctx.Error(key, e.what());
        }
        ctx.field.clear();
    };
    read("name", [&](const Json& j) {
        if (!j.is_string()) throw FieldError("expected a string");
        o->name = j.get<std::string>();
    });
    read("tag", [&](const Json& j) {
        if (!j.is_string()) throw FieldError("expected a string");
        o->tag = j.get<std::string>();
    });
    read("layer", [&](const Json& j) {
        if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() < 32)
            o->layer = j.get<int>();
        else if (j.is_string() && Layers::NameToLayer(j.get<std::string>()) >= 0)
            o->layer = Layers::NameToLayer(j.get<std::string>());
        else
            throw FieldError("expected a layer number 0..31 or a layer name");
    });
    // Sets the object's own flag; the callers run RefreshActive once the tree is whole.
    read("active", [&](const Json& j) {
        if (!j.is_boolean()) throw FieldError("expected true or false");
        o->active_self_ = j.get<bool>();
    });
    read("static", [&](const Json& j) {
        if (!j.is_boolean()) throw FieldError("expected true or false");
        o->is_static = j.get<bool>();
    });
    read("position", [&](const Json& j) {
        Vec3 p;
        FieldCodec<Vec3>::Read(j, p, ctx);
        o->transform_.SetLocalPosition(p);
    });
    read("rotation", [&](const Json& j) {
        Quat q;
        FieldCodec<Quat>::Read(j, q, ctx);
        o->transform_.SetLocalRotation(q);
    });
    read("scale", [&](const Json& j) {
        Vec3 s;
        if (j.is_number())
            s = Vec3(detail::ReadFloat(j));
        else
            FieldCodec<Vec3>::Read(j, s, ctx);
        o->transform_.SetLocalScale(s);
    });
    // Components are appended, so on a template node they join those the nested template brought,
    // even when the kind is the same.
    read("components", [&](const Json& list) {
        if (!list.is_array()) throw FieldError("expected a list of components");
        for (auto& cj : list) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                ctx.Error("components", "each component needs a \"type\"");
                continue;
            }
            std::string type = cj["type"].get<std::string>();
            const TypeInfo* t = TypeRegistry::Find(type);
            if (!t || !t->create) {
                ctx.Error("components", "unknown component type \"" + type + "\"");
                continue;
            }
            auto c = t->create();
            Component* raw = c.get();
            // Set before ApplyFields, which looks fields up through the component's type.
            raw->type_ = t;
            o->Attach(std::move(c));
            ApplyFields(*raw, cj, ctx, true);
        }
    });
    // Runs after "components" and before "children": overrides can reach components this node just
    // added, but not children it is about to add.
    read("fields", [&](const Json& overrides) {
        if (!overrides.is_object()) throw FieldError("expected {\"Kind\": {field: value}}");
        for (auto& [key, fields] : overrides.items()) {
            // "Kind" for the root, "Child/Path:Kind" for a child of the nested template.
            std::string path, kind = key;
            // "Arm/Hand:Light" gives the path "Arm/Hand" and the kind "Light"; plain "Light" means
            // the root. With several components of one kind, the first is overridden.
            if (auto colon = key.rfind(':'); colon != std::string::npos) {
                path = key.substr(0, colon);
                kind = key.substr(colon + 1);
            }
            Object* target = o;
            if (!path.empty()) {
                Transform* t = o->transform_.Find(path);
                target = t ? t->GetObject() : nullptr;
            }
            Component* comp = nullptr;
            if (target)
                for (auto& c : target->components_)
                    if (c->TypeName() == kind) {
                        comp = c.get();
                        break;
                    }
            if (!comp || !fields.is_object()) {
                ctx.Error("fields." + key, "no such component to override");
                continue;
            }
            ApplyFields(*comp, fields, ctx, false);
        }
    });
    read("uid", [&](const Json& j) {
        if (!j.is_string()) throw FieldError("expected a string");
        // Without a handler the uid is checked for being a string and otherwise ignored.
        if (UidHook()) UidHook()(*o, j, ctx);
    });
    read("children", [&](const Json& list) {
        if (!list.is_array()) throw FieldError("expected a list of objects");
        // A null result needs no handling, as the failure is already recorded and will discard the
        // whole load.
        for (auto& child : list) BuildNode(child, &o->transform_, ctx, depth + 1);
    });
    ctx.object_path = saved_path;
    return o;
}

// All or nothing: one error in one node destroys all the roots and returns an empty list, with the
// messages left in ctx.errors.
std::vector<Object*> TemplateLoader::BuildAll(const Json& nodes, LoadContext& ctx, bool awake) {
    std::vector<Object*> roots;
    if (!nodes.is_array()) {
        ctx.Error("", "expected a list of objects");
        return roots;
    }
    for (auto& n : nodes) {
        ctx.root = nullptr;
        if (Object* o = BuildNode(n, nullptr, ctx, 0)) roots.push_back(o);
    }
    // Must be filled before the queued references run, because "/" paths search these roots.
    ctx.scene_roots = roots;
    // A queued function must not queue another reference: growing the vector would invalidate this
    // loop.
    for (auto& d : ctx.deferred) {
        ctx.root = d.root;
        try {
            d.fn();
        } catch (const std::exception& e) {
            ctx.object_path = d.object_path;
            ctx.Error(d.field, e.what());
        }
    }
    ctx.deferred.clear();
    for (Object* r : roots) r->RefreshActive();
    if (!ctx.errors.empty()) {
        Discard(roots);
        return {};
    }
    if (awake) Awake(roots);
    return roots;
}

void TemplateLoader::Awake(const std::vector<Object*>& roots) {
    for (Object* r : roots) World::AwakeTree(r);
}

void TemplateLoader::Discard(const std::vector<Object*>& roots) {
    for (Object* r : roots) World::DestroyNow(r);
}

// On failure the errors are logged, the partial tree is destroyed and null is returned. The name
// goes into building at the start, so a template that holds itself is caught at the first nested
// copy.
Object* TemplateLoader::Instantiate(const std::string& name, const Vec3& pos, const Quat& rot,
                                    Transform* parent) {
    std::string err;
    const Json* t = TemplateLibrary::Get(name, &err);
    if (!t) {
        Log::Error("Cannot instantiate: " + err);
        return nullptr;
    }
    LoadContext ctx;
    ctx.file = "templates/" + name + ".json";
    ctx.building.push_back(name);
    ctx.expanding = true;
    ctx.expansion_name = name;
    Object* o = BuildNode(*t, parent, ctx, 0);
    for (auto& d : ctx.deferred) {
        ctx.root = d.root;
        try {
            d.fn();
        } catch (const std::exception& e) {
            ctx.object_path = d.object_path;
            ctx.Error(d.field, e.what());
        }
    }
    if (!ctx.errors.empty() || !o) {
        for (auto& e : ctx.errors) Log::Error(e);
        if (o) Discard({o});
        return nullptr;
    }
    // Replaces the position and rotation the template gave its root, but keeps its scale. Done
    // before waking so components see the final placement.
    o->transform_.SetPosition(pos);
    o->transform_.SetRotation(rot);
    o->RefreshActive();
    World::AwakeTree(o);
    return o;
}

// Keeps the rotation written on the template's top node, or identity without one. Errors are left
// to the call below, which meets the same missing template or bad rotation and logs it.
Object* TemplateLoader::Instantiate(const std::string& name, const Vec3& pos, Transform* parent) {
    std::string err;
    const Json* t = TemplateLibrary::Get(name, &err);
    Quat rot = math::kIdentity;
    if (t && t->contains("rotation")) {
        LoadContext ctx;
        try {
            FieldCodec<Quat>::Read((*t)["rotation"], rot, ctx);
        } catch (const std::exception&) {
        }
    }
    return Instantiate(name, pos, rot, parent);
}

// A dry run: builds without waking, shows the roots to inspect, destroys them and returns the
// messages. After an error inspect still runs, with an empty list.
std::vector<std::string> TemplateLoader::Check(
    const Json& nodes, const std::string& file, const std::string& template_name,
    const std::function<void(const std::vector<Object*>&)>& inspect) {
    LoadContext ctx;
    ctx.file = file;
    // Checking a template applies the per-template object limit and names it in the message; an
    // empty name leaves top-level nodes under the larger whole-load limit.
    if (!template_name.empty()) {
        ctx.expanding = true;
        ctx.expansion_name = template_name;
    }
    Json list = nodes.is_array() ? nodes : Json::array({nodes});
    auto roots = BuildAll(list, ctx, false);
    if (inspect) inspect(roots);
    Discard(roots);
    return ctx.errors;
}

}  // namespace engine
