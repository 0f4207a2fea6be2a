/*
 * Turns JSON descriptions into meshes and materials and shares the results through one
 * process-wide cache. A request is looked up by its JSON text first; on a miss the fields are
 * parsed with defaults and checks, the object is built, and only then is it stored. A malformed
 * field throws a runtime_error that names it, so a failed request leaves nothing in the cache.
 * Materials can also be registered by name and fetched with a plain string.
 */
#include "engine/render/RenderAssets.h"

#include <map>
#include <stdexcept>

#include "engine/render/MeshBuilder.h"
#include "engine/render/Models.h"

namespace engine {
namespace {

using Json = nlohmann::json;
using Error = std::runtime_error;

// Described and named materials are kept apart: a "name" field inside a description labels the
// material but does not register it for lookup by name.
struct RenderAssetsCache {
    std::map<std::string, MeshPtr> meshes;
    std::map<std::string, MaterialPtr> materials;  // by description
    std::map<std::string, MaterialPtr> named;
};
// Built on first use, so it does not depend on the order in which globals are initialised. It has
// no lock; callers must not use it from several threads at once.
RenderAssetsCache& RenderAssetsC() {
    static RenderAssetsCache c;
    return c;
}

// Both limits are inclusive and apply only to a value that is present; the default is returned
// unchecked, so it may lie outside them.
float RenderAssetsNum(const Json& j, const char* key, float def, float lo, float hi) {
    if (!j.contains(key)) return def;
    if (!j[key].is_number()) throw Error(std::string(key) + ": expected a number");
    float v = j[key].get<float>();
    // Written as a negated test so that NaN, which fails every comparison, is rejected too.
    if (!(v >= lo && v <= hi)) throw Error(std::string(key) + ": " + j[key].dump() + " is out of range");
    return v;
}
// Requires an integer in the JSON: 10 is accepted, 10.0 is not.
int Int(const Json& j, const char* key, int def, int lo, int hi) {
    if (!j.contains(key)) return def;
    if (!j[key].is_number_integer()) throw Error(std::string(key) + ": expected an integer");
    int v = j[key].get<int>();
    if (v < lo || v > hi) throw Error(std::string(key) + ": " + std::to_string(v) + " is out of range");
    return v;
}
Vec3 RenderAssetsV3(const Json& j, const char* key, Vec3 def) {
    if (!j.contains(key)) return def;
    const Json& a = j[key];
    if (!a.is_array() || a.size() != 3 || !a[0].is_number() || !a[1].is_number() || !a[2].is_number())
        throw Error(std::string(key) + ": expected [x, y, z]");
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}
Color Col(const Json& j, const char* key, Color def) {
    if (!j.contains(key)) return def;
    const Json& a = j[key];
    if (!a.is_array() || (a.size() != 3 && a.size() != 4))
        throw Error(std::string(key) + ": expected [r, g, b] or [r, g, b, a]");
    // Alpha starts at 1, so a three-number colour is opaque.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i].is_number()) throw Error(std::string(key) + ": expected numbers");
        v[i] = a[i].get<float>();
    }
    return {v[0], v[1], v[2], v[3]};
}
bool Bool(const Json& j, const char* key, bool def) {
    if (!j.contains(key)) return def;
    if (!j[key].is_boolean()) throw Error(std::string(key) + ": expected true or false");
    return j[key].get<bool>();
}

// Accepts a bare shape name as shorthand for an object holding only "shape". Works on a copy,
// because the tree aliases below edit it.
MeshPtr BuildMesh(const Json& spec) {
    Json j = spec.is_string() ? Json{{"shape", spec}} : spec;
    if (!j.is_object() || !j.contains("shape") || !j["shape"].is_string())
        throw Error("a mesh is a shape name or an object with \"shape\"");
    std::string shape = j["shape"].get<std::string>();
    if (shape == "tree_pine" || shape == "tree_round" || shape == "tree_birch") {
        // Dropping the five characters of "tree_" leaves the kind: "tree_birch" becomes a "tree"
        // of kind "birch". This replaces a "kind" given in the same object.
        j["kind"] = shape.substr(5);
        shape = "tree";
    }
    // Read for every shape, so a bad seed throws even where the shape makes no use of it.
    uint32_t seed = static_cast<uint32_t>(Int(j, "seed", 1, 0, 1 << 30));
    MeshBuilder b;
    if (shape == "box") {
        b.Box(RenderAssetsV3(j, "size", Vec3(1)));
    } else if (shape == "sphere") {
        b.Sphere(RenderAssetsNum(j, "radius", 0.5f, 0.001f, 1e4f), Int(j, "segments", 10, 3, 128),
                 Int(j, "rings", 6, 2, 128));
    } else if (shape == "cylinder") {
        // Unlike the sphere, cone and capsule, a cylinder may have zero radius or height. The -1
        // for top_radius is the builder's own default, passed on when the field is absent.
        b.Cylinder(RenderAssetsNum(j, "radius", 0.5f, 0, 1e4f), RenderAssetsNum(j, "height", 2, 0, 1e4f),
                   Int(j, "segments", 10, 3, 128), RenderAssetsNum(j, "top_radius", -1, -1, 1e4f));
    } else if (shape == "cone") {
        b.Cone(RenderAssetsNum(j, "radius", 0.5f, 0.001f, 1e4f),
               RenderAssetsNum(j, "height", 1, 0.001f, 1e4f), Int(j, "segments", 10, 3, 128));
    } else if (shape == "capsule") {
        // A capsule needs at least 4 segments, where the other round shapes accept 3.
        b.Capsule(RenderAssetsNum(j, "radius", 0.5f, 0.001f, 1e4f),
                  RenderAssetsNum(j, "height", 2, 0.001f, 1e4f), Int(j, "segments", 10, 4, 128));
    } else if (shape == "plane") {
        Vec2 size(10, 10);
        if (j.contains("size")) {
            const Json& s = j["size"];
            if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number())
                throw Error("size: expected [x, z]");
            size = {s[0].get<float>(), s[1].get<float>()};
        }
        int cols = 1, rows = 1;
        if (j.contains("cells")) {
            const Json& c = j["cells"];
            if (!c.is_array() || c.size() != 2 || !c[0].is_number_integer() || !c[1].is_number_integer())
                throw Error("cells: expected [columns, rows]");
            // Cell counts are clamped instead of rejected: [0, 1000] becomes 1 column by 512 rows.
            cols = std::clamp(c[0].get<int>(), 1, 512);
            rows = std::clamp(c[1].get<int>(), 1, 512);
        }
        b.Plane(size.x, size.y, cols, rows);
    } else if (shape == "tree") {
        // Checked before j.value below, which would throw the JSON library's own type error, not a
        // runtime_error, for a kind that is no string.
        if (j.contains("kind") && !j["kind"].is_string()) throw Error("kind: expected pine, round or birch");
        std::string kind = j.value("kind", "pine");
        // An unknown kind becomes -1, which no TreeKind uses, and the check below turns that into
        // an error.
        models::TreeKind k = kind == "pine"    ? models::TreeKind::Pine
                             : kind == "round" ? models::TreeKind::Round
                             : kind == "birch" ? models::TreeKind::Birch
                                               : static_cast<models::TreeKind>(-1);
        if (static_cast<int>(k) < 0) throw Error("kind: unknown tree kind \"" + kind + "\"");
        return models::Tree(k, seed);
    } else if (shape == "rock") {
        return models::Rock(seed);
    } else if (shape == "bush") {
        return models::Bush(seed);
    } else {
        throw Error("unknown mesh shape \"" + shape + "\"");
    }
    return b.Build(shape);
}

// Takes either a name, matched with exact case, or the stored number of the BlendMode, so 2 and
// "Fade" mean the same.
BlendMode ParseMode(const Json& j) {
    if (!j.contains("mode")) return BlendMode::Opaque;
    const Json& m = j["mode"];
    if (m.is_number_integer()) {
        int v = m.get<int>();
        if (v < 0 || v > 3) throw Error("mode: " + std::to_string(v) + " is not 0..3");
        return static_cast<BlendMode>(v);
    }
    if (m.is_string()) {
        std::string s = m.get<std::string>();
        if (s == "Opaque") return BlendMode::Opaque;
        if (s == "Cutout") return BlendMode::Cutout;
        if (s == "Fade") return BlendMode::Fade;
        if (s == "Transparent") return BlendMode::Transparent;
        throw Error("mode: unknown render mode \"" + s + "\"");
    }
    throw Error("mode: expected a render mode name");
}

Shading ParseShading(const Json& j) {
    if (!j.contains("shading")) return Shading::Lit;
    std::string s = j["shading"].is_string() ? j["shading"].get<std::string>() : "";
    if (s == "Lit") return Shading::Lit;
    if (s == "Unlit") return Shading::Unlit;
    if (s == "Terrain") return Shading::Terrain;
    if (s == "Water") return Shading::Water;
    throw Error("shading: expected Lit, Unlit, Terrain or Water");
}

}  // namespace

// The result is shared: changing the returned mesh changes it for everyone who asked for the same
// description.
MeshPtr RenderAssets::Mesh(const Json& spec) {
    // Expanding the shorthand first makes "box" and {"shape": "box"} share one entry. The library
    // sorts object keys, so field order does not matter, but a default written out does: adding
    // "seed": 1 to a box makes a second entry.
    std::string key = (spec.is_string() ? Json{{"shape", spec}} : spec).dump();
    auto& c = RenderAssetsC();
    if (auto it = c.meshes.find(key); it != c.meshes.end()) return it->second;
    MeshPtr m = BuildMesh(spec);
    c.meshes.emplace(key, m);
    return m;
}

// A string must name a registered material and throws if there is none, whereas FindMaterial
// returns null. An object is built once per distinct description and then shared, so a caller that
// wants to tint its own needs a Copy.
MaterialPtr RenderAssets::Material(const Json& spec) {
    auto& c = RenderAssetsC();
    if (spec.is_string()) {
        auto it = c.named.find(spec.get<std::string>());
        if (it == c.named.end()) throw Error("no material named \"" + spec.get<std::string>() + "\"");
        return it->second;
    }
    if (!spec.is_object()) throw Error("a material is a name or an object");
    std::string key = spec.dump();
    // A hit skips the checks below, because only descriptions that passed them are stored.
    if (auto it = c.materials.find(key); it != c.materials.end()) return it->second;
    // Rejects unknown fields, so a misspelt "colour" is an error and not a silently ignored
    // setting.
    for (auto& [k, v] : spec.items()) {
        static const char* known[] = {"name",         "color",           "mode",
                                      "shading",      "cutoff",          "emission",
                                      "cast_shadows", "receive_shadows", "double_sided"};
        if (std::ranges::find_if(known, [&](const char* n) { return k == n; }) == std::end(known))
            throw Error("unknown material field \"" + k + "\"");
    }
    Shading shading = ParseShading(spec);
    if (spec.contains("name") && !spec["name"].is_string()) throw Error("name: expected a string");
    auto m = Material::Create(spec.value("name", std::string("material")), Col(spec, "color", {}), shading);
    // Without a "mode" the material keeps the mode Create gave it; ParseMode's Opaque fallback is
    // not reached from here.
    m->SetRenderMode(spec.contains("mode") ? ParseMode(spec) : m->GetRenderMode());
    m->cutoff = RenderAssetsNum(spec, "cutoff", 0.5f, 0, 1);
    m->emission = Col(spec, "emission", {0, 0, 0, 1});
    // Water casts no shadow unless the description asks for one; other shadings cast by default.
    m->cast_shadows = Bool(spec, "cast_shadows", shading != Shading::Water);
    m->receive_shadows = Bool(spec, "receive_shadows", true);
    m->double_sided = Bool(spec, "double_sided", false);
    c.materials.emplace(key, m);
    return m;
}

// Registering a name again replaces the entry, but holders of the earlier material keep it.
void RenderAssets::RegisterMaterial(const std::string& name, MaterialPtr material) {
    RenderAssetsC().named[name] = std::move(material);
}

MaterialPtr RenderAssets::FindMaterial(const std::string& name) {
    auto it = RenderAssetsC().named.find(name);
    return it == RenderAssetsC().named.end() ? nullptr : it->second;
}

// Drops only the cache's references, so meshes and materials still held elsewhere survive. Named
// materials go too and must be registered again, and a repeated description then builds a new
// object.
void RenderAssets::Clear() { RenderAssetsC() = RenderAssetsCache{}; }

}  // namespace engine
