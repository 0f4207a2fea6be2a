/*
 * Generates low-poly models in code: trees, rocks and bushes as single meshes, animals, people and
 * birds as linked parts. The single meshes draw their variation from a generator seeded by the
 * caller and carry colours in their vertices. The jointed models get their colours from materials
 * made for each model, while their part meshes come from a shared cache. PartMatrix chains a
 * part's pose through its parents, and Bake uses it to flatten the parts into one mesh.
 */
#include "engine/render/Models.h"

#include <cmath>
#include <map>
#include <mutex>

#include "engine/render/MeshBuilder.h"

namespace engine {
namespace {

// A small private generator: shapes must not consume the game's seeded sequence.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 0x6d2b79f5u) {
        // The shifts and xors in Next would keep a zero state at zero for ever.
        if (!s) s = 1;
    }
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The upper 24 bits divided by 2^24: a float holds them exactly, and the result stays
        // below 1.
        return (s >> 8) * (1.0f / 16777216.0f);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

Color Vary(Color c, Rng& r, float amount) {
    // One factor for all three channels changes the brightness and keeps the hue, unless a channel
    // is clamped: an amount of 0.1 takes 0.45 to somewhere from 0.405 to 0.495.
    float k = 1 + r.Range(-amount, amount);
    return {math::Clamp01(c.r * k), math::Clamp01(c.g * k), math::Clamp01(c.b * k), c.a};
}

// Part meshes are cached by name so every model of a kind shares them.
MeshPtr Cached(const std::string& key, const std::function<void(MeshBuilder&)>& build) {
    static std::mutex mutex;
    static std::map<std::string, MeshPtr> cache;
    // Held while build runs, so build must not call Cached itself: the mutex is not recursive.
    std::lock_guard lock(mutex);
    auto it = cache.find(key);
    // On a hit build is not run, so the key has to stand for everything that shapes the mesh.
    // Callers share the result, and editing it would change the other models too.
    if (it != cache.end()) return it->second;
    MeshBuilder b;
    build(b);
    MeshPtr m = b.Build(key);
    cache.emplace(key, m);
    return m;
}

}  // namespace

int Model::Find(const std::string& part) const {
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].name == part) return static_cast<int>(i);
    return -1;
}

Mat4 Model::PartMatrix(int index) const {
    Mat4 m(1);
    for (int i = index; i >= 0 && i < static_cast<int>(parts.size()); i = parts[i].parent) {
        const ModelPart& p = parts[i];
        // Parents multiply from the left: a person's head at 0.51 on a body at 1.13 ends up at
        // 1.64. An index out of range gives the identity.
        m = math::TRS(p.position, p.rotation, p.scale) * m;
        if (p.parent >= i) break;  // parents come first; guard against loops
    }
    return m;
}

MeshPtr Model::Bake(const std::string& name) const {
    MeshBuilder b;
    int slots = std::max<int>(1, static_cast<int>(materials.size()));
    // Goes slot by slot so that each material's triangles form one run. A slot without parts still
    // gets an empty sub-mesh, which keeps sub-mesh and slot numbers equal; a part whose material
    // is not one of the slots is left out.
    for (int slot = 0; slot < slots; ++slot) {
        if (slot > 0) b.NextSubMesh();
        for (size_t i = 0; i < parts.size(); ++i) {
            if (!parts[i].mesh || parts[i].material != slot) continue;
            b.SetTransform(PartMatrix(static_cast<int>(i)));
            b.Append(*parts[i].mesh);
        }
    }
    return b.Build(name);
}

namespace models {

MeshPtr Tree(TreeKind kind, uint32_t seed) {
    // Mixing in the kind gives each kind its own sequence for the same seed. Adding or moving a
    // draw below changes what existing seeds look like.
    Rng r(seed + static_cast<uint32_t>(kind) * 7919u);
    MeshBuilder b;
    const Color bark{0.45f, 0.32f, 0.22f, 1};
    switch (kind) {
        case TreeKind::Pine: {
            float h = r.Range(0.9f, 1.2f);
            b.SetColor(Vary(bark, r, 0.1f)).SetTransform({0, 0.5f * h, 0});
            b.Cylinder(0.12f, 1.0f * h, 6, 0.09f);
            Color leaf = Vary({0.18f, 0.45f, 0.26f, 1}, r, 0.12f);
            for (int i = 0; i < 3; ++i) {
                // Tiers are 1.3h tall and start 0.1h below y: 0.8h to 2.1h, 1.55h to 2.85h and
                // 2.3h to 3.6h. They overlap, and the lowest hides the trunk's top at h.
                float y = (0.9f + i * 0.75f) * h, rad = (1.05f - i * 0.27f) * h;
                b.SetColor(Vary(leaf, r, 0.06f))
                    .SetTransform({0, y + 0.55f * h, 0}, math::Euler(0, r.Range(0, 360), 0));
                b.Cone(rad, 1.3f * h, 7);
            }
            break;
        }
        case TreeKind::Round: {
            float h = r.Range(0.9f, 1.15f);
            b.SetColor(Vary(bark, r, 0.1f)).SetTransform({0, 0.75f * h, 0});
            b.Cylinder(0.16f, 1.5f * h, 6, 0.12f);
            Color leaf = Vary({0.33f, 0.58f, 0.24f, 1}, r, 0.12f);
            // The crown reaches down to roughly 1.05h, well below the trunk's top at 1.5h.
            b.SetColor(leaf).SetTransform({0, 2.1f * h, 0}, math::Euler(r.Range(0, 30), r.Range(0, 360), 0),
                                          Vec3(1.25f, 1.05f, 1.2f) * h);
            b.Sphere(1.0f, 7, 5);
            for (int i = 0; i < 2; ++i) {
                float a = r.Range(0, 6.28f);
                b.SetColor(Vary(leaf, r, 0.08f))
                    .SetTransform(
                        {std::cos(a) * 0.7f * h, (1.8f + r.Range(0, 0.5f)) * h, std::sin(a) * 0.7f * h},
                        math::Euler(0, r.Range(0, 360), 0), Vec3(0.65f * h));
                b.Sphere(1.0f, 6, 4);
            }
            break;
        }
        case TreeKind::Birch: {
            float h = r.Range(0.95f, 1.25f);
            b.SetColor({0.88f, 0.86f, 0.8f, 1}).SetTransform({0, 1.1f * h, 0});
            b.Cylinder(0.1f, 2.2f * h, 6, 0.08f);
            Color leaf = Vary({0.62f, 0.72f, 0.28f, 1}, r, 0.1f);
            // The crown covers 1.1h to 4.1h, so the upper half of the 2.2h trunk is inside it.
            b.SetColor(leaf).SetTransform({0, 2.6f * h, 0}, math::Euler(0, r.Range(0, 360), 0),
                                          Vec3(0.8f, 1.5f, 0.8f) * h);
            b.Sphere(1.0f, 6, 5);
            break;
        }
    }
    return b.Build("Tree");
}

MeshPtr Rock(uint32_t seed) {
    Rng r(seed * 31 + 5);
    // A squashed sphere with every vertex pushed in or out: a boulder of flat facets.
    MeshBuilder base;
    base.Sphere(0.5f, 7, 5);
    MeshPtr m = base.Build("Rock");
    std::map<std::tuple<int, int, int>, float> offsets;  // shared corners move together
    for (Vec3& p : m->positions) {
        // Each triangle has its own copies of its corners, so copies are matched by position,
        // rounded to a thousandth. Different offsets for them would tear the facets apart.
        auto key = std::tuple(int(std::lround(p.x * 1000)), int(std::lround(p.y * 1000)),
                              int(std::lround(p.z * 1000)));
        auto it = offsets.find(key);
        if (it == offsets.end()) it = offsets.emplace(key, r.Range(0.78f, 1.12f)).first;
        p *= it->second;
        // Flattens and lifts: with an offset of 1 the top goes from 0.5 to 0.47 and the bottom
        // from -0.5 to -0.23, so the rock is partly below y = 0.
        p.y = p.y * 0.7f + 0.12f;
    }
    Color grey = Vary({0.55f, 0.54f, 0.52f, 1}, r, 0.12f);
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        uint32_t a = m->indices[i], b = m->indices[i + 1], c = m->indices[i + 2];
        // Moving the corners has made the builder's normals stale.
        Vec3 n = math::Normalized(
            glm::cross(m->positions[b] - m->positions[a], m->positions[c] - m->positions[a]));
        Color col = Vary(grey, r, 0.05f);
        for (uint32_t v : {a, b, c}) {
            m->normals[v] = n;
            m->colors[v] = col;
        }
    }
    m->MarkChanged();
    return m;
}

MeshPtr Bush(uint32_t seed) {
    Rng r(seed * 17 + 3);
    MeshBuilder b;
    Color leaf = Vary({0.27f, 0.52f, 0.22f, 1}, r, 0.1f);
    // Next stays below 1, so this gives 3 or 4.
    int n = 3 + static_cast<int>(r.Next() * 2);
    for (int i = 0; i < n; ++i) {
        // The first ball stands in the middle. Centres are at 0.8 of the radius, which sinks the
        // balls a little: s = 0.5 reaches from -0.1 to 0.9.
        float a = r.Range(0, 6.28f), d = i == 0 ? 0 : r.Range(0.25f, 0.45f), s = r.Range(0.35f, 0.55f);
        b.SetColor(Vary(leaf, r, 0.08f))
            .SetTransform({std::cos(a) * d, s * 0.8f, std::sin(a) * d}, math::Euler(0, r.Range(0, 360), 0),
                          Vec3(s));
        b.Sphere(1.0f, 6, 4);
    }
    return b.Build("Bush");
}

Model Animal(const AnimalLook& look, const std::string& kind) {
    Model m;
    m.name = kind;
    m.materials = {Material::Create(kind + " fur", look.fur),
                   Material::Create(kind + " detail", look.detail)};
    std::string k = kind + ":";
    Vec3 body = look.body;
    float leg = look.leg_length, hs = look.head_size;
    // The key holds the kind but not the sizes, so one kind must keep one set of sizes; colours
    // may differ.
    auto body_mesh = Cached(k + "body", [&](MeshBuilder& b) { b.Box(body); });
    auto head_mesh = Cached(k + "head", [&](MeshBuilder& b) {
        b.Box(Vec3(hs * 0.85f, hs * 0.8f, hs));
        // SetTransform replaces the previous transform, so each box is placed from the head's
        // centre. The muzzle is at +z, the way the animal faces.
        b.SetTransform({0, -hs * 0.12f, hs * 0.55f}).Box(Vec3(hs * 0.5f, hs * 0.4f, hs * 0.35f));
        if (look.ears) {
            b.SetTransform({-hs * 0.3f, hs * 0.5f, -hs * 0.15f}).Box(Vec3(hs * 0.18f, hs * 0.3f, hs * 0.12f));
            b.SetTransform({hs * 0.3f, hs * 0.5f, -hs * 0.15f}).Box(Vec3(hs * 0.18f, hs * 0.3f, hs * 0.12f));
        }
    });
    // Legs hang from their hip so a rotation about x swings them.
    auto leg_mesh = Cached(k + "leg", [&](MeshBuilder& b) {
        b.SetTransform({0, -leg / 2, 0}).Box(Vec3(body.x * 0.22f, leg, body.x * 0.22f));
    });
    float hip_y = leg;
    // Must be part 0, as the others name it as their parent. With legs of 0.5 and a body height of
    // 0.4 the body is at 0.66, the hips at 0.66 - 0.16 = 0.5 and the feet at 0.
    m.parts.push_back({"body", -1, {0, hip_y + body.y * 0.4f, 0}, math::kIdentity, Vec3(1), body_mesh, 0});
    m.parts.push_back(
        {"head", 0, {0, body.y * 0.45f, body.z * 0.5f + hs * 0.3f}, math::kIdentity, Vec3(1), head_mesh, 0});
    float lx = body.x * 0.32f, lz = body.z * 0.36f, ly = -body.y * 0.4f;
    m.parts.push_back({"leg_fl", 0, {-lx, ly, lz}, math::kIdentity, Vec3(1), leg_mesh, 1});
    m.parts.push_back({"leg_fr", 0, {lx, ly, lz}, math::kIdentity, Vec3(1), leg_mesh, 1});
    m.parts.push_back({"leg_bl", 0, {-lx, ly, -lz}, math::kIdentity, Vec3(1), leg_mesh, 1});
    m.parts.push_back({"leg_br", 0, {lx, ly, -lz}, math::kIdentity, Vec3(1), leg_mesh, 1});
    if (look.tail) {
        auto tail_mesh = Cached(k + "tail", [&](MeshBuilder& b) {
            b.SetTransform({0, 0, -body.z * 0.15f}).Box(Vec3(body.x * 0.15f, body.x * 0.15f, body.z * 0.3f));
        });
        m.parts.push_back(
            {"tail", 0, {0, body.y * 0.3f, -body.z * 0.5f}, math::Euler(-25, 0, 0), Vec3(1), tail_mesh, 1});
    }
    return m;
}

Model Person(Color shirt, Color pants, Color skin) {
    Model m;
    m.name = "person";
    m.materials = {Material::Create("shirt", shirt), Material::Create("pants", pants),
                   Material::Create("skin", skin)};
    auto torso = Cached("person:body", [](MeshBuilder& b) { b.Box({0.5f, 0.62f, 0.28f}); });
    auto head = Cached("person:head", [](MeshBuilder& b) {
        b.Box({0.34f, 0.36f, 0.34f});
        b.SetTransform({0, 0, 0.18f}).Box({0.08f, 0.08f, 0.06f});  // nose shows which way it faces
    });
    auto arm = Cached("person:arm", [](MeshBuilder& b) {
        b.SetTransform({0, -0.3f, 0}).Box({0.14f, 0.6f, 0.14f});
    });
    auto leg = Cached("person:leg", [](MeshBuilder& b) {
        b.SetTransform({0, -0.41f, 0}).Box({0.18f, 0.82f, 0.2f});
    });
    // The hips come to 1.13 - 0.31 = 0.82, the length of a leg, so the feet touch y = 0. The top
    // of the head is at 1.13 + 0.51 + 0.18 = 1.82.
    m.parts.push_back({"body", -1, {0, 1.13f, 0}, math::kIdentity, Vec3(1), torso, 0});
    m.parts.push_back({"head", 0, {0, 0.51f, 0}, math::kIdentity, Vec3(1), head, 2});
    m.parts.push_back({"arm_l", 0, {-0.33f, 0.28f, 0}, math::kIdentity, Vec3(1), arm, 0});
    m.parts.push_back({"arm_r", 0, {0.33f, 0.28f, 0}, math::kIdentity, Vec3(1), arm, 0});
    m.parts.push_back({"leg_l", 0, {-0.13f, -0.31f, 0}, math::kIdentity, Vec3(1), leg, 1});
    m.parts.push_back({"leg_r", 0, {0.13f, -0.31f, 0}, math::kIdentity, Vec3(1), leg, 1});
    return m;
}

Model Bird(Color feathers) {
    Model m;
    m.name = "bird";
    m.materials = {Material::Create("feathers", feathers), Material::Create("beak", {0.95f, 0.75f, 0.2f, 1})};
    auto body = Cached("bird:body", [](MeshBuilder& b) {
        b.SetTransform({}, {}, {0.8f, 0.8f, 1.2f}).Sphere(0.15f, 6, 4);
    });
    auto head = Cached("bird:head", [](MeshBuilder& b) { b.Sphere(0.1f, 6, 4); });
    auto wing = Cached("bird:wing", [](MeshBuilder& b) {
        // Runs from x = 0 to 0.3, so a rotation about z flaps the wing from its root.
        b.SetTransform({0.15f, 0, 0}).Box({0.3f, 0.03f, 0.16f});
    });
    auto tail = Cached("bird:tail", [](MeshBuilder& b) {
        b.SetTransform({0, 0, -0.08f}).Box({0.12f, 0.02f, 0.16f});
    });
    m.parts.push_back({"body", -1, {0, 0.2f, 0}, math::kIdentity, Vec3(1), body, 0});
    m.parts.push_back({"head", 0, {0, 0.1f, 0.17f}, math::kIdentity, Vec3(1), head, 0});
    // The same mesh turned half round z points to -x. Code that animates this wing has to keep the
    // turn.
    m.parts.push_back({"wing_l", 0, {-0.1f, 0.03f, 0}, math::Euler(0, 0, 180), Vec3(1), wing, 0});
    m.parts.push_back({"wing_r", 0, {0.1f, 0.03f, 0}, math::kIdentity, Vec3(1), wing, 0});
    m.parts.push_back({"tail", 0, {0, 0.02f, -0.16f}, math::Euler(-15, 0, 0), Vec3(1), tail, 0});
    return m;
}

}  // namespace models
}  // namespace engine
