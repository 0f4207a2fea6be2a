/*
 * Turns a polygon of corners into a piece of world: a solid ground prism, lake water when the
 * biome data asks for it, and scattered objects with repeatable ids. The order is terrain first,
 * then objects, then ids: scattering does nothing without a floor, and ids are handed out over
 * whatever objects stand at that moment. Each spawn group reseeds the shared random generator from
 * the zone seed plus its index, and id generation reseeds it again, so the order of draws is part
 * of the result. The scatter state carries placed objects from one group to the next, so later
 * groups keep clear of earlier ones.
 */
#include "kestrow/world/gen/BiomeZone.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Template.h"
#include "kestrow/data/BiomeData.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/gen/WorldGenerator.h"
#include "kestrow/world/sky/TransparentBehindFX.h"

namespace Kestrow {
namespace {

// Entries live in a std::map, so a reference handed out by GenObjectRules::Of survives later
// insertions and ends only with ClearCache.
std::map<std::string, GenObjectRules>& RulesCache() {
    static std::map<std::string, GenObjectRules> cache;
    return cache;
}

// A missing key and a value that is not a number both give the fallback.
float JsonFloat(const engine::Json& c, const char* key, float fallback) {
    auto it = c.find(key);
    return it != c.end() && it->is_number() ? it->get<float>() : fallback;
}

constexpr const char* kWaterDrink = "water-drink";

// Hierarchy order, leaving out what a clear earlier in the frame queued for destruction. The
// lake's drinking surface is named after its zone, so it draws no uid from the seed.
void CollectIds(engine::Transform& t, std::vector<UniqueID*>& out) {
    if (t.GetObject()->IsDestroyed() || t.GetObject()->name == kWaterDrink) return;
    t.GetObject()->GetComponents(out);
    for (engine::Transform* c : t.Children()) CollectIds(*c, out);
}

}  // namespace

KESTROW_REGISTER_COMPONENT(BiomeZone);

// The first WorldGenObject component decides and later ones are ignored. A template without one
// keeps the struct defaults (size 0.25), while one that has it but omits its size gets 1. The
// answer for an unknown template is cached too, so a template changed or added afterwards is seen
// only after ClearCache.
const GenObjectRules& GenObjectRules::Of(const std::string& name) {
    auto it = RulesCache().find(name);
    if (it != RulesCache().end()) return it->second;
    GenObjectRules r;
    if (const engine::Json* t = engine::TemplateLibrary::Get(name); t && t->contains("components")) {
        for (const engine::Json& c : (*t)["components"]) {
            if (!c.is_object() || c.value("type", engine::Json()) != "WorldGenObject") continue;
            r.has_rules = true;
            r.size = JsonFloat(c, "size", 1);
            r.size_group = JsonFloat(c, "size_group", 1);
            r.edge_dist = JsonFloat(c, "edge_dist", 0);
            // An edge type name that matches no enum entry leaves the type at Default.
            if (auto ty = c.find("edge_type"); ty != c.end()) {
                if (ty->is_number_integer())
                    r.type = static_cast<WorldGenObjectType>(ty->get<int>());
                else if (ty->is_string())
                    for (auto& [e, n] : engine::EnumNames<WorldGenObjectType>::values)
                        if (ty->get<std::string>() == n) r.type = e;
            }
            break;
        }
    }
    return RulesCache().emplace(name, r).first->second;
}

void GenObjectRules::ClearCache() { RulesCache().clear(); }

void BiomeZone::Reflect(engine::TypeBuilder& t) {
    t.Field("seed", &BiomeZone::seed)
        .Field("iterations", &BiomeZone::iterations)
        .Field("points", &BiomeZone::points);
}

float BiomeZone::Elevation() const { return data ? data->elevation : 0.0f; }

// The floor is one direct child and each spawn group's holder is another, so more than one child
// means groups were scattered, even if a holder stayed empty. Water parts hang under the floor and
// do not count.
bool BiomeZone::AreObjectsGenerated() const { return GetTransform().Children().size() > 1; }

Vec3 BiomeZone::FindZoneCenter() const {
    Vec3 c(0);
    for (const Vec3& p : points) c += p;
    return points.empty() ? c : c / static_cast<float>(points.size());
}

// Each cap is a fan around the average of the corners, so that point must see every corner. Sides
// get their own vertices instead of sharing the caps', which keeps the rim hard-edged. Four
// corners give 2 x 5 cap and 4 x 4 side vertices, 26 in all, and 8 + 8 triangles. Fewer than three
// corners leave the mesh empty.
void BiomeZone::BuildPrism(engine::Mesh& mesh, const std::vector<Vec3>& corners, const Vec3& origin,
                           float top, float bottom) {
    mesh.positions.clear();
    mesh.normals.clear();
    mesh.uvs.clear();
    mesh.colors.clear();
    mesh.indices.clear();
    size_t n = corners.size();
    if (n < 3) return;
    Vec3 center(0);
    for (const Vec3& p : corners) center += p;
    center /= static_cast<float>(n);
    auto add = [&](Vec3 p, Vec3 normal, engine::Vec2 uv) {
        // Only x and z become relative to the origin; the height is stored as given.
        mesh.positions.push_back(p - Vec3(origin.x, 0, origin.z));
        mesh.normals.push_back(normal);
        mesh.uvs.push_back(uv);
        return static_cast<uint32_t>(mesh.positions.size() - 1);
    };
    // Winding follows the engine's rule: cross(b - a, c - a) points out of the front.
    auto tri = [&](uint32_t a, uint32_t b, uint32_t c, const Vec3& want) {
        Vec3 pa = mesh.positions[a], pb = mesh.positions[b], pc = mesh.positions[c];
        // Flips a triangle that faces away from the wanted normal, so the corners may run round
        // the zone in either direction.
        if (glm::dot(glm::cross(pb - pa, pc - pa), want) < 0) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    };
    for (int face = 0; face < 2; ++face) {
        float h = face == 0 ? top : bottom;
        Vec3 normal(0, face == 0 ? 1.0f : -1.0f, 0);
        uint32_t c = add(Vec3(center.x, h, center.z), normal, {center.x, center.z});
        for (const Vec3& p : corners) add(Vec3(p.x, h, p.z), normal, {p.x, p.z});
        for (size_t i = 0; i < n; ++i)
            tri(c, c + 1 + static_cast<uint32_t>(i), c + 1 + static_cast<uint32_t>((i + 1) % n), normal);
    }
    for (size_t i = 0; i < n; ++i) {
        const Vec3 &a = corners[i], &b = corners[(i + 1) % n];
        // The sum of the directions from the center to both ends points outwards. It serves as the
        // normal and as the side tri must face; when it nearly vanishes a fixed axis stands in,
        // since a zero vector cannot be normalized.
        Vec3 out = Vec3(a.x - center.x, 0, a.z - center.z) + Vec3(b.x - center.x, 0, b.z - center.z);
        out = glm::length(out) > 1e-6f ? glm::normalize(out) : Vec3(1, 0, 0);
        uint32_t ta = add(Vec3(a.x, top, a.z), out, {a.x + a.z, top});
        uint32_t ba = add(Vec3(a.x, bottom, a.z), out, {a.x + a.z, bottom});
        uint32_t tb = add(Vec3(b.x, top, b.z), out, {b.x + b.z, top});
        uint32_t bb = add(Vec3(b.x, bottom, b.z), out, {b.x + b.z, bottom});
        tri(ta, ba, bb, out);
        tri(ta, bb, tb, out);
    }
    mesh.RecalculateBounds();
    mesh.MarkChanged();
}

// The top is offset above the biome's elevation, but bottom does not follow the elevation: with
// elevation 2, offset 5 and bottom -10 the prism spans 7 down to -10.
engine::Object* BiomeZone::MakePrismChild(const std::string& name, int layer, float offset, float bottom,
                                          bool trigger, bool visible) {
    // With no floor yet the child goes under the zone itself, which is how the floor is made;
    // everything built later goes under the floor and is removed with it.
    engine::Transform* parent = floor ? &floor->GetTransform() : &GetTransform();
    engine::Object* o = engine::Object::Create(name, parent);
    // Woken only once the collider has its mesh.
    o->SetActive(false);
    o->layer = layer;
    o->is_static = true;
    o->GetTransform().SetPosition(GetTransform().Position());
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = name;
    BuildPrism(*mesh, points, GetTransform().Position(), Elevation() + offset, bottom);
    if (visible) {
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->SetMesh(mesh);
        r->SetCastShadows(false);
    }
    auto* col = o->AddComponent<engine::MeshCollider>();
    col->SetConvex(true);
    col->SetTrigger(trigger);
    col->SetMesh(mesh->positions, mesh->indices);
    o->SetActive(true);
    return o;
}

void BiomeZone::ClearTerrain() {
    // Walks a copy of the child list, so the loop does not depend on what Destroy does to the
    // original.
    for (engine::Transform* c : std::vector<engine::Transform*>(GetTransform().Children()))
        engine::Object::Destroy(c->GetObject());
    floor.reset();
    scatter_.placed.Clear();
    scatter_.group.Clear();
    scatter_.spawned_items.clear();
    scatter_.spawned_items_group.clear();
}

void BiomeZone::GenerateTerrain() {
    // Objects already scattered keep the terrain as it is; to rebuild it, they have to be cleared
    // first.
    if (AreObjectsGenerated()) return;
    ClearTerrain();
    if (data) GetObject()->name = data->id;
    // A lake's floor is made on the water layer at once (its collider keeps the layer it wakes on).
    bool water = data && data->is_water;
    engine::Object* f = MakePrismChild("floor", water ? kWaterLayer : kGroundLayer, 0, -10, false, true);
    // Must be set before GenerateWater, which returns without a floor and parents its prisms to
    // it.
    floor = f;
    if (auto* r = f->GetComponent<engine::MeshRenderer>()) {
        engine::Color c = data ? data->floor_color : engine::Color{0.5f, 0.5f, 0.5f, 1};
        auto mat = engine::Material::Create("floor_" + GetObject()->name, c);
        mat->cast_shadows = false;
        r->SetMaterials({mat});
    }
    if (data && data->is_water) GenerateWater();
}

// Gives the floor the water look, replacing the plain material, then adds two unseen prisms: a
// solid one reaching 5 above the elevation on the blocking layer, and a trigger reaching 1 above
// it that carries the drinking action.
void BiomeZone::GenerateWater() {
    if (!floor) return;
    floor->layer = kWaterLayer;
    if (auto* r = floor->GetComponent<engine::MeshRenderer>()) {
        engine::Color c = data ? data->floor_color : engine::Color{0.2f, 0.5f, 0.75f, 0.85f};
        auto mat = engine::Material::Create("water_" + GetObject()->name, c, engine::Shading::Water);
        mat->SetRenderMode(engine::BlendMode::Transparent);
        mat->cast_shadows = false;
        r->SetMaterials({mat});
    }
    MakePrismChild("water-collider", kWaterBlockLayer, 5, -10, false, false);
    engine::Object* drink = MakePrismChild(kWaterDrink, kWaterLayer, 1, -1, true, false);
    // A uid of its own lets scripts name the lake like any other target; it is never saved.
    Vec3 at = GetTransform().Position();
    // The id comes from the rounded zone position: a zone at x 12.4, z -7.6 becomes water_12_-8.
    // It stays the same from run to run as long as the zone does not move, and two lakes need
    // positions that still differ after rounding.
    UniqueID::SetIdOf(drink, "water_" + std::to_string(static_cast<int>(std::lround(at.x))) + "_" +
                                 std::to_string(static_cast<int>(std::lround(at.z))));
    auto* sel = drink->AddComponent<Selectable>();
    sel->type = SelectableType::InteractSurface;
    if (WorldGenerator* gen = WorldGenerator::Get()) {
        if (const SAction* a = gen->WaterAction()) sel->actions = {a};
        // The selectable woke when it was added, so its live groups need the group too.
        if (const GroupData* g = gen->WaterGroup()) {
            sel->groups = {g};
            sel->AddGroup(g);
        }
    }
}

// Spares the floor, and with it the water parts below it. The fresh state also takes up the
// current scan_placement setting.
void BiomeZone::ClearBiomeObjects() {
    for (engine::Transform* c : std::vector<engine::Transform*>(GetTransform().Children()))
        if (c->GetObject() != floor.get()) engine::Object::Destroy(c->GetObject());
    scatter_ = ScatterState(scan_placement);
}

// Clearing comes before the data check, so a zone without data ends up empty. Groups run in list
// order and earlier ones claim their ground first.
void BiomeZone::GenerateBiomeObjects() {
    if (!IsTerrainGenerated()) return;
    ClearBiomeObjects();
    if (!data) return;
    for (size_t k = 0; k < data->spawns.size(); ++k) SpawnBiomeGroup(data->spawns[k], static_cast<int>(k));
}

bool BiomeZone::IsNearPolyEdge(const Vec3& pos, float size) const {
    // A size near zero turns the test off: an AvoidEdge object with edge_dist 0 is not held back,
    // while a NearEdge one with edge_dist 0 finds no place.
    if (size < 0.01f) return false;
    for (size_t i = 0; i < points.size(); ++i)
        if (WorldGenTool::GetEdgeDist(pos, points[i], points[(i + 1) % points.size()]) < size) return true;
    return false;
}

bool BiomeZone::IsNearShore(const Vec3& pos, float d) const {
    const WorldGenerator* gen = WorldGenerator::Get();
    if (!gen || d < 0.01f) return false;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3& a = points[i];
        const Vec3& b = points[(i + 1) % points.size()];
        float dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz;
        // A side of no length would divide by zero below.
        if (len2 < 1e-8f) continue;
        // The nearest point of the side itself, not of the line through it.
        float t = std::clamp(((pos.x - a.x) * dx + (pos.z - a.z) * dz) / len2, 0.0f, 1.0f);
        Vec3 foot(a.x + dx * t, pos.y, a.z + dz * t);
        if (std::hypot(pos.x - foot.x, pos.z - foot.z) >= d) continue;
        // Steps 0.75 off the side at a right angle and turns round if that lands inside this zone,
        // so the corner order does not matter. A side with no zone beyond it, or with another
        // lake, is no shore.
        Vec3 out = glm::normalize(Vec3(dz, 0, -dx)) * 0.75f;
        if (IsInsideZone(foot + out)) out = -out;
        const BiomeZone* other = gen->ZoneAt(foot + out);
        if (other && other->data && !other->data->is_water) return true;
    }
    return false;
}

void BiomeZone::SpawnBiomeGroup(const BiomeSpawnData& group, int index) {
    ScatterArea area;
    area.min = WorldGenTool::GetPolygonMin(points);
    area.max = WorldGenTool::GetPolygonMax(points);
    area.min.y = area.max.y = Elevation();
    area.area = WorldGenTool::AreaSizePolygon(points);
    area.iterations = iterations;
    area.drop = [](Vec3&) { return true; };
    area.inside = [this](const Vec3& p) { return IsInsideZone(p); };
    area.near_edge = [this](const Vec3& p, float d) { return IsNearPolyEdge(p, d); };
    // Land zones leave near_shore unset, and ScatterGroup then falls back to near_edge.
    if (data && data->is_water)
        area.near_shore = [this](const Vec3& p, float d) { return IsNearShore(p, d); };
    // Added as unsigned so a large seed wraps instead of overflowing. With seed 100 the third
    // group gets 102, so inserting or reordering groups in the data reseeds those that shift.
    ScatterGroup(group, static_cast<int>(static_cast<uint32_t>(seed) + static_cast<uint32_t>(index)), area,
                 &GetTransform(), scatter_, keep_clear, keep_clear_radius);
}

// Ids are drawn in hierarchy order from a fresh seed, so an object added or removed changes the
// ids drawn after it. Run it once the scatter is complete.
void BiomeZone::GenerateBiomeUID() {
    std::vector<UniqueID*> ids;
    for (engine::Transform* c : GetTransform().Children()) CollectIds(*c, ids);
    UniqueID::ClearAll(ids);
    engine::Random::InitState(seed);
    UniqueID::GenerateAll(ids);
}

void ScatterGroup(const BiomeSpawnData& group, int seed, const ScatterArea& area, engine::Transform* parent,
                  ScatterState& state, const Vec3& keep_clear, float keep_clear_radius) {
    engine::Random::InitState(seed);
    state.group.Clear();
    state.spawned_items_group.clear();
    // Both values are divisors below.
    if (group.density <= 0 || group.variance <= 0) return;
    // An area of 1000 with density 5 and variance 10 wants 1000 * 5 / 100 = 50 objects, spaced by
    // (150 - 10) / 5 = 28.
    double wanted = static_cast<double>(area.area) * group.density / (group.variance * 10.0);
    int count = static_cast<int>(std::nearbyint(wanted));
    float density_dist = (150 - group.variance) / group.density;

    engine::Object* holder = engine::Object::Create(group.id.empty() ? "group" : group.id, parent);
    holder->GetTransform().SetLocalPosition(Vec3(0));

    // Every rejected candidate uses up an iteration, so a crowded area may end with fewer objects
    // than wanted. A rejection also skips the rotation and scale draws, so changing any test moves
    // the objects that follow.
    for (int i = 0; i < area.iterations; ++i) {
        if (static_cast<int>(state.spawned_items_group.size()) > count) break;
        float x = engine::Random::Range(area.min.x, area.max.x);
        float z = engine::Random::Range(area.min.z, area.max.z);
        Vec3 p(x, area.min.y, z);
        if (!area.drop(p) || !area.inside(p)) continue;
        const BiomeSpawn* pick = group.PickRandomTemplate();
        if (!pick || !pick->template_ref.IsSet()) continue;
        const std::string& name = pick->template_ref.name;
        if (!engine::TemplateLibrary::Exists(name)) continue;  // reported by the content check
        const GenObjectRules& rules = GenObjectRules::Of(name);
        float size = rules.size, size_group = rules.size_group;
        if (state.placed.AnyCloser(p, size)) continue;
        if (state.group.AnyWithin(p, density_dist, size_group)) continue;
        switch (rules.has_rules ? rules.type : WorldGenObjectType::Default) {
            case WorldGenObjectType::AvoidEdge:
                if (area.near_edge(p, rules.edge_dist)) continue;
                break;
            // Accepts a band along the edge: with size 1 and edge_dist 3 the object lies no nearer
            // than 1 to any side and within 3 of a suitable one.
            case WorldGenObjectType::NearEdge:
                if (!(area.near_shore ? area.near_shore : area.near_edge)(p, rules.edge_dist) ||
                    area.near_edge(p, size))
                    continue;
                break;
            default:
                if (area.near_edge(p, size)) continue;
                break;
        }
        if (keep_clear_radius > 0) {
            float dx = p.x - keep_clear.x, dz = p.z - keep_clear.z;
            if (dx * dx + dz * dz < keep_clear_radius * keep_clear_radius) continue;
        }
        engine::Quat rot = engine::math::kIdentity;
        if (group.random_rotation) rot = engine::math::Euler(0, engine::Random::Range(0.0f, 360.0f), 0);
        engine::Object* obj = engine::TemplateLoader::Instantiate(name, p, rot, &holder->GetTransform());
        // The scale is drawn before the null check, so a template that fails to load uses up the
        // same random numbers as one that loads.
        if (group.random_scale > 0.01f) {
            float s = 1 + engine::Random::Range(-group.random_scale, group.random_scale);
            if (obj) obj->GetTransform().SetLocalScale(obj->GetTransform().LocalScale() * s);
        }
        if (!obj) continue;
        if (!obj->GetComponent<UniqueID>()) obj->AddComponent<UniqueID>();
        if (group.see_through && !obj->GetComponent<TransparentBehindFX>())
            obj->AddComponent<TransparentBehindFX>();
        float clearance = size;
        // Without rules the collider's bounds set the room kept from later objects: extents of (3,
        // 0, 4) give 5. The object's own test above still used the default size.
        if (!rules.has_rules) {
            clearance = 0.25f;
            if (auto* col = obj->GetComponentInChildren<engine::Collider>(true))
                clearance = glm::length(col->GetBounds().extents);
        }
        state.placed.Add(p, clearance);
        state.group.Add(p, size_group);
        state.spawned_items.emplace_back(obj);
        state.spawned_items_group.emplace_back(obj);
    }
}

}  // namespace Kestrow
