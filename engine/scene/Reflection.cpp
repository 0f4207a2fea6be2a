/*
 * Keeps the registry of component kinds and turns JSON values into typed fields. Kinds are looked
 * up by name when data asks for one and by C++ type when a live component needs its description.
 * The readers throw FieldError on malformed values, while object paths that match nothing resolve
 * to null. LoadContext supplies the root and scene roots for those paths and collects error
 * messages.
 */
#include "engine/scene/Reflection.h"

#include <map>

#include "engine/scene/Object.h"
#include "engine/scene/Template.h"

namespace engine {
namespace {
struct ReflectionRegistry {
    // Owns the kinds; both maps hold raw pointers into it, which stay valid as the vector grows
    // because each TypeInfo has its own allocation.
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::map<std::string, TypeInfo*> by_name;
    std::map<std::type_index, TypeInfo*> by_type;
};
ReflectionRegistry& ReflectionR() {
    // Built on first use, so a registration made during static initialisation finds it ready
    // whatever the order of the source files.
    static ReflectionRegistry r;
    return r;
}
}  // namespace

// Joins the parts that are known, as in "a.json: Root/Lamp: range: out of range: 1e39". A line
// identical to an earlier one is dropped, so repeated loads of the same bad field report once per
// context.
void LoadContext::Error(const std::string& f, const std::string& message) {
    std::string where = file;
    if (!object_path.empty()) where += ": " + object_path;
    if (!f.empty()) where += ": " + f;
    std::string line = where + ": " + message;
    if (reported.insert(line).second) errors.push_back(std::move(line));
}

// Accepts "." for the root, a relative path searched below the root, or a leading slash for a
// search from the top. "/Island/Dock/Boat" splits into the root name "Island" and the tail
// "Dock/Boat".
Object* LoadContext::ResolvePath(const std::string& path) const {
    if (path.empty()) return nullptr;
    if (path == ".") return root;
    if (path[0] == '/') {
        std::string rest = path.substr(1);
        size_t slash = rest.find('/');
        std::string first = rest.substr(0, slash);
        std::string tail = slash == std::string::npos ? "" : rest.substr(slash + 1);
        auto from = [&](Object* r) -> Object* {
            if (r->name != first) return nullptr;
            if (tail.empty()) return r;
            Transform* t = r->GetTransform().Find(tail);
            return t ? t->GetObject() : nullptr;
        };
        // The scene's own roots win over equally named roots elsewhere in the world. A root that
        // matches by name but lacks the tail does not end the search.
        for (Object* r : scene_roots)
            if (Object* o = from(r)) return o;
        Object* found = nullptr;
        World::ForEachObject([&](Object& o) {
            if (!o.GetTransform().Parent()) found = from(&o);
            return found == nullptr;
        });
        return found;
    }
    if (!root) return nullptr;
    Transform* t = root->GetTransform().Find(path);
    return t ? t->GetObject() : nullptr;
}

const FieldInfo* TypeInfo::FindField(const std::string& f) const {
    for (auto& fi : fields)
        if (fi.name == f) return &fi;
    return nullptr;
}

TypeInfo& TypeRegistry::Register(std::unique_ptr<TypeInfo> info) {
    ReflectionRegistry& r = ReflectionR();
    TypeInfo* raw = info.get();
    // Registering a name or type again points the lookup at the newer entry; the older one stays
    // owned and still appears in All.
    r.by_name[raw->name] = raw;
    r.by_type[raw->type] = raw;
    r.types.push_back(std::move(info));
    return *raw;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto it = ReflectionR().by_name.find(name);
    return it == ReflectionR().by_name.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindFor(const Component& c) {
    // typeid on the reference gives the most derived type, so a subclass of a registered kind is
    // not found unless it is registered itself.
    auto it = ReflectionR().by_type.find(typeid(c));
    return it == ReflectionR().by_type.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& t : ReflectionR().types) out.push_back(t.get());
    return out;
}

namespace detail {
float ReadFloat(const Json& j) {
    // A double beyond a float's range would become infinity, and spread through every
    // transform and layout below it.
    double d = j.get<double>();
    // Compared as a double, before narrowing: 1e39 is finite here but too large for a float.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        throw FieldError("out of range: " + j.dump());
    return static_cast<float>(d);
}

// Elements are written as they are read, so a bad third element throws with the first two already
// in `out`.
void ReadFloats(const Json& j, float* out, int n, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) throw FieldError(std::string("expected ") + what);
    for (int i = 0; i < n; ++i) {
        if (!j[static_cast<size_t>(i)].is_number()) throw FieldError(std::string("expected ") + what);
        out[i] = ReadFloat(j[static_cast<size_t>(i)]);
    }
}

Object* ResolveObjectRef(const Json& j, LoadContext& ctx, std::string* component_kind) {
    if (j.is_string()) return ctx.ResolvePath(j.get<std::string>());
    if (!j.contains("object") || !j["object"].is_string()) throw FieldError("expected {\"object\": path}");
    // The kind is optional; without it the caller's string is left as it was.
    if (component_kind && j.contains("component") && j["component"].is_string())
        *component_kind = j["component"].get<std::string>();
    return ctx.ResolvePath(j["object"].get<std::string>());
}

// Returns the first match in attach order. An empty `kind` accepts any name and leaves the choice
// to `matches`; `o` must not be null.
Component* FindComponentOn(Object* o, const std::function<bool(Component*)>& matches,
                           const std::string& kind) {
    for (auto& c : o->Components()) {
        if (!kind.empty() && c->TypeName() != kind) continue;
        if (matches(c.get())) return c.get();
    }
    return nullptr;
}
}  // namespace detail

void FieldCodec<Color>::Read(const Json& j, Color& v, LoadContext&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            throw FieldError("expected \"#rrggbb\" or \"#rrggbbaa\"");
        auto hex = [&](size_t i) {
            int x = 0;
            for (size_t k = i; k < i + 2; ++k) {
                char ch = s[k];
                int d = ch >= '0' && ch <= '9'   ? ch - '0'
                        : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                        : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                 : -1;
                if (d < 0) throw FieldError("bad hex colour " + s);
                x = x * 16 + d;
            }
            return x / 255.0f;
        };
        // "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with alpha 1 because only
        // nine-character strings carry it. `v` is assigned after every digit has parsed, so a bad
        // string leaves it unchanged.
        v = Color(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f);
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        throw FieldError("expected [r, g, b] or [r, g, b, a]");
    // Preset to ones so that a three-number array comes out opaque. Values are not clamped to
    // 0..1.
    float f[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) throw FieldError("expected numbers in the colour");
        f[i] = detail::ReadFloat(j[i]);
    }
    v = Color(f[0], f[1], f[2], f[3]);
}

void FieldCodec<TemplateRef>::Read(const Json& j, TemplateRef& v, LoadContext&) {
    if (j.is_null()) {
        v.name.clear();
        return;
    }
    if (!j.is_string()) throw FieldError("expected a template name");
    std::string name = j.get<std::string>();
    // An empty name passes and means no template, like null. Any other name must already be known
    // to the library when the field is read.
    if (!name.empty() && !TemplateLibrary::Exists(name))
        throw FieldError("no template named \"" + name + "\"");
    v.name = name;
}

}  // namespace engine
