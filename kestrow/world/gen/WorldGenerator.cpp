/*
 * Runs world generation as a fixed chain of stages: zones, ground, shore and stops, scattered
 * objects and their uids, player height, navigation mesh, saved seed. Start enters it in Runtime
 * mode with either the saved seed or a new one, and the stages pass their results on through the
 * zones list and the world object that parents what is built. The zone stage re-seeds the global
 * random stream, so the order of draws there is part of what a seed means. The stages are also
 * callable alone, which is why several clear their old output first.
 */
#include "kestrow/world/gen/WorldGenerator.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <queue>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/data/BiomeData.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/ui/BlackPanel.h"
#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/gen/BiomeZone.h"
#include "kestrow/world/gen/SeaShore.h"
#include "kestrow/world/gen/Voronoi.h"

namespace Kestrow {
namespace {

engine::Ref<WorldGenerator>& WorldGeneratorInstance() {
    static engine::Ref<WorldGenerator> instance;
    return instance;
}

// Every generator alive, in creation order: a scene without one is not searched object by
// object each time it is asked for, which a late game's tens of thousands made slow.
std::vector<WorldGenerator*>& WorldGeneratorsAlive() {
    // Built on first use, so the list exists by the time the first generator's constructor adds
    // itself.
    static std::vector<WorldGenerator*> alive;
    return alive;
}

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Draws from the global stream. Callers pass the result as an argument, so the draw is made before
// GenerateRandomWorld saves the stream's state, and the game's stream moves on by this draw.
int RandomSeed() {
    int s = engine::Random::Range(INT_MIN, INT_MAX);
    return s == 0 ? 1 : s;  // 0 reads as "no world saved"
}

}  // namespace

KESTROW_REGISTER_COMPONENT(WorldGenerator);

void WorldGenerator::Reflect(engine::TypeBuilder& t) {
    t.Field("mode", &WorldGenerator::mode)
        .Field("seed", &WorldGenerator::seed)
        .Field("map_size", &WorldGenerator::map_size)
        .Field("nb_zones", &WorldGenerator::nb_zones)
        .Field("biomes", &WorldGenerator::biomes)
        .Field("iterations", &WorldGenerator::iterations)
        .Field("walls_color", &WorldGenerator::walls_color)
        .Field("shore_color", &WorldGenerator::shore_color)
        .Field("water_action", &WorldGenerator::water_action)
        .Field("water_group", &WorldGenerator::water_group)
        .Field("start_clearance", &WorldGenerator::start_clearance)
        .Custom(
            "nav_settings",
            [](engine::Component& c, const engine::Json& j, engine::LoadContext&) {
                // A parse failure is raised as a field error carrying the parser's own message, so
                // bad settings do not pass silently.
                std::string error;
                auto& gen = static_cast<WorldGenerator&>(c);
                if (!engine::NavSettings::FromJson(j, gen.nav_settings, &error))
                    throw engine::FieldError(error);
            },
            [](const engine::Component& c) {
                return static_cast<const WorldGenerator&>(c).nav_settings.ToJson();
            });
}

// The beaches fall 3 over 12, about 14 degrees, well below the 45 degree limit, so their slope
// does not keep them off the mesh.
engine::NavSettings WorldGenerator::DefaultNavSettings() {
    engine::NavSettings s;
    s.agent_radius = 0.35f;  // the player's capsule
    s.agent_height = 1.8f;
    s.agent_climb = 0.4f;
    s.agent_max_slope = 45;
    return s;
}

// The list holds raw pointers, so this entry must be matched by the removal in the destructor or
// Get would follow a dangling one.
WorldGenerator::WorldGenerator() { WorldGeneratorsAlive().push_back(this); }

WorldGenerator::~WorldGenerator() {
    auto& alive = WorldGeneratorsAlive();
    alive.erase(std::remove(alive.begin(), alive.end(), this), alive.end());
}

// Returns the remembered generator, or else adopts the first one alive whose object is active. The
// object is tested for null because a generator is listed from its constructor on, before it need
// belong to an object. When none fits, nothing is remembered and the next call looks again.
WorldGenerator* WorldGenerator::Get() {
    if (!WorldGeneratorInstance())
        for (WorldGenerator* g : WorldGeneratorsAlive())
            if (g->GetObject() && g->GetObject()->ActiveInHierarchy()) {
                WorldGeneratorInstance() = g;
                break;
            }
    return WorldGeneratorInstance().get();
}

void WorldGenerator::Awake() {
    // The latest generator to wake replaces one that Get may already have picked.
    WorldGeneratorInstance() = this;
    // The authored start, before a loaded game moves the player: the starting zone must not
    // depend on where the player was when the game was saved.
    auto players = engine::Object::FindObjectsOfType<PlayerCharacter>(true);
    if (!players.empty()) start_point_ = players.front()->GetTransform().Position();
}

// Generation runs to its end inside this call, so scripts are paused and the screen is black
// throughout. Both the game and the panel may be absent, and the world is still built.
void WorldGenerator::Start() {
    if (mode != WorldGeneratorMode::Runtime) return;
    TheGame* game = TheGame::Get();
    if (game) game->PauseScripts();
    BlackPanel* black = BlackPanel::Get();
    if (black) black->Show(true);
    GeneratedOrLoadWorld();
    if (black) black->Hide(false);
    if (game) game->UnpauseScripts();
}

void WorldGenerator::OnDestroy() {
    // A generator that has been replaced must not wipe the navigation mesh of the one now in
    // charge.
    if (WorldGeneratorInstance().get() != this) return;
    WorldGeneratorInstance().reset();
    engine::Navigation::Clear();
}

// Unknown ids are logged and skipped, and the order is kept. That order matters: the weighted pick
// walks it, and the first water biome found in it is the one used for cut-off zones, so reordering
// the ids changes the world a seed gives.
std::vector<const BiomeData*> WorldGenerator::Biomes() const {
    std::vector<const BiomeData*> out;
    for (const std::string& id : biomes) {
        if (const BiomeData* b = BiomeData::Get(id))
            out.push_back(b);
        else
            engine::Log::Error("world generator: no biome with id '" + id + "'");
    }
    return out;
}

const SAction* WorldGenerator::WaterAction() const {
    return water_action.empty() ? nullptr : ActionLibrary::Get(water_action);
}
const GroupData* WorldGenerator::WaterGroup() const {
    return water_group.empty() ? nullptr : CatalogStore::FindGroup(water_group);
}

void WorldGenerator::GeneratedOrLoadWorld() {
    PlayerData* data = PlayerData::Get();
    if (data && data->IsWorldGenerated())
        GenerateRandomWorld(data->world_seed);
    else
        GenerateRandomWorld(RandomSeed());
}

void WorldGenerator::GenerateRandomWorld() { GenerateRandomWorld(RandomSeed()); }

// Later stages read what earlier ones leave behind: ground needs zones with their final biomes,
// players need the ground height, and the bake comes after everything solid has been created. The
// seed field is set first because GenerateZones seeds the stream from it.
void WorldGenerator::GenerateRandomWorld(int world_seed) {
    // The game's own stream goes on afterwards as if nothing had been drawn.
    engine::Random::State outer = engine::Random::GetState();
    auto t0 = std::chrono::steady_clock::now();
    seed = world_seed;
    ClearWorld();
    GenerateZones();
    timings_.zones = MsSince(t0);
    auto t1 = std::chrono::steady_clock::now();
    GenerateAllTerrain();
    GenerateWalls();
    timings_.terrain = MsSince(t1);
    auto t2 = std::chrono::steady_clock::now();
    GenerateAllBiomesObjects();
    GenerateAllUID();
    timings_.placement = MsSince(t2);
    PlacePlayersOnGround();
    auto t3 = std::chrono::steady_clock::now();
    GenerateNavmesh();
    timings_.navmesh = MsSince(t3);
    SaveWorld();
    timings_.total = MsSince(t0);
    engine::Random::SetState(outer);
    size_t objects = 0;
    for (auto& z : zones)
        if (z) objects += z->SpawnedItems().size();
    engine::Log::Info("world " + std::to_string(seed) + ": " + std::to_string(zones.size()) + " zones, " +
                      std::to_string(objects) + " objects, " + std::to_string(last_bake_.polygons) +
                      " polygons in " + std::to_string(static_cast<int>(timings_.total)) + " ms");
    // Listeners run last, when the mesh is baked, the seed is stored and the game's random stream
    // is back, so their own draws do not come from the world's stream.
    afterWorldGen();
}

// The zone, point, link and corner lists refer to each other by index, so they are emptied
// together. The world object is created without a parent, so destroying this object's children
// does not reach it and it is removed separately.
void WorldGenerator::ClearWorld() {
    zones.clear();
    points.clear();
    points_link_.clear();
    zone_corners_.clear();
    walls.clear();
    shore.clear();
    // Loops over a copy of the child list, so that destroying a child cannot disturb the
    // iteration.
    for (engine::Transform* c : std::vector<engine::Transform*>(GetTransform().Children()))
        engine::Object::Destroy(c->GetObject());
    // Destruction waits for the end of the frame; switched off now, the old world's colliders
    // stay out of the new world's navigation mesh.
    if (world) {
        world->SetActive(false);
        engine::Object::Destroy(world.get());
    }
    world.reset();
    GenObjectRules::ClearCache();
}

bool WorldGenerator::AreZonesGenerated() const { return !zones.empty() && world; }

// Weighted pick by walking the list and subtracting weights. With weights 3 and 1 the total is 4;
// a draw of 3.5 is not below 3, becomes 0.5, and is below 1, so the second biome is taken. Null
// comes back when the list is empty or the draw is not below any weight, so callers must test for
// it.
const BiomeData* WorldGenerator::GetRandomBiome() {
    std::vector<const BiomeData*> list = Biomes();
    float total = 0;
    for (const BiomeData* b : list) total += b->probability;
    float r = engine::Random::Range(0.0f, total);
    for (const BiomeData* b : list) {
        if (r < b->probability) return b;
        r -= b->probability;
    }
    return nullptr;
}

// The draws run in a fixed order: the diagram's own, then a biome and a seed for each zone kept,
// then the starting biome. Adding, removing or moving a draw changes the worlds that saved seeds
// give back.
void WorldGenerator::GenerateZones() {
    ClearWorld();
    engine::Random::InitState(seed);
    Voronoi::Generate(map_size, nb_zones);
    engine::Object* root = engine::Object::Create("World");
    world = root;
    for (const VoronoiCell& cell : Voronoi::cells) {
        // Skipped before any draw and before either list grows, so a degenerate cell leaves no
        // gap.
        if (cell.borderCoordinates.size() < 3) continue;
        engine::Object* zo = engine::Object::Create("zone", &root->GetTransform());
        zo->GetTransform().SetPosition(cell.sitePos);
        auto* zone = zo->AddComponent<BiomeZone>();
        zone->data = GetRandomBiome();
        if (zone->data) zo->name = zone->data->id;
        zone->iterations = iterations;
        zone->seed = engine::Random::Range(INT_MIN, INT_MAX);
        std::vector<int> corners;
        std::vector<Vec3> border;
        for (const Vec3& p : cell.borderCoordinates) {
            int index = CornerAt(p);
            corners.push_back(index);
            // Takes the merged corner rather than the cell's own copy, so neighbouring borders use
            // identical positions.
            border.push_back(points[static_cast<size_t>(index)]);
        }
        zone->points = std::move(border);
        zone->keep_clear = start_point_;
        zone->keep_clear_radius = start_clearance;
        // Pushed together with zones: entry i of both lists describes the same zone, and
        // ConnectLandZones relies on it.
        zone_corners_.push_back(std::move(corners));
        zones.emplace_back(zone);
    }
    // The starting biome is settled first, because the search for reachable land begins from that
    // zone.
    FixStartingZone();
    ConnectLandZones();
}

// Neighbouring cells compute their shared corner separately, so it may differ in the last
// bits: corners within 1 cm are one corner, and every zone takes the first one's position, so
// the floors meet without a crack.
int WorldGenerator::CornerAt(const Vec3& p) {
    // An exact repeat is found in the map without a scan. The scan compares squared distance in x
    // and z with 0.01 squared: corners 0.004 apart give 0.000016 and merge, while 0.02 apart gives
    // 0.0004 and makes a new point.
    auto key = std::make_tuple(p.x, p.y, p.z);
    if (auto it = points_link_.find(key); it != points_link_.end()) return it->second;
    int index = -1;
    for (size_t i = 0; i < points.size() && index < 0; ++i) {
        float dx = points[i].x - p.x, dz = points[i].z - p.z;
        if (dx * dx + dz * dz < 1e-4f) index = static_cast<int>(i);
    }
    if (index < 0) {
        index = static_cast<int>(points.size());
        points.push_back(p);
    }
    // A near match is stored under its own exact position too, so asking for it again skips the
    // scan.
    points_link_.emplace(key, index);
    return index;
}

void WorldGenerator::FixStartingZone() {
    std::vector<const BiomeData*> starting;
    for (const BiomeData* b : Biomes())
        if (b->starting_zone) starting.push_back(b);
    if (starting.empty()) return;
    // Drawn before checking whether the nearest zone already has a starting biome, so the draw is
    // made either way.
    const BiomeData* pick =
        starting[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(starting.size())))];
    BiomeZone* nearest = nullptr;
    // Also a limit: a zone whose site is 999 or more from the start is not considered.
    float best = 999;
    for (auto& z : zones) {
        if (!z) continue;
        Vec3 d = z->GetTransform().Position() - start_point_;
        float dist = std::sqrt(d.x * d.x + d.z * d.z);
        if (dist < best) {
            best = dist;
            nearest = z.get();
        }
    }
    if (!nearest || (nearest->data && nearest->data->starting_zone)) return;
    nearest->data = pick;
    nearest->GetObject()->name = pick->id;
}

// A land zone that lakes cut off from the start could never be walked to: it becomes a lake
// too. Neighbours share a side (two corners); no draw is made, so the seed's world is unchanged
// elsewhere.
void WorldGenerator::ConnectLandZones() {
    const BiomeData* water = nullptr;
    for (const BiomeData* b : Biomes())
        if (b->is_water) {
            water = b;
            break;
        }
    BiomeZone* start = ZoneAt(start_point_);
    if (!water || !start) return;
    size_t n = zones.size();
    // A zone without a biome is not land, so the search does not pass through it.
    auto land = [&](size_t i) { return zones[i] && zones[i]->data && !zones[i]->data->is_water; };
    auto neighbours = [&](size_t a, size_t b) {
        int shared = 0;
        for (int c : zone_corners_[a])
            if (std::find(zone_corners_[b].begin(), zone_corners_[b].end(), c) != zone_corners_[b].end())
                ++shared;
        // Comparing indices works because CornerAt gives matching corners one index. Zones that
        // meet at a single corner have no side to walk across, so one shared index is not enough.
        return shared >= 2;
    };
    std::vector<bool> reached(n, false);
    std::queue<size_t> open;
    for (size_t i = 0; i < n; ++i)
        if (zones[i].get() == start && land(i)) {
            reached[i] = true;
            open.push(i);
        }
    while (!open.empty()) {
        size_t a = open.front();
        open.pop();
        for (size_t b = 0; b < n; ++b)
            if (!reached[b] && land(b) && neighbours(a, b)) {
                reached[b] = true;
                open.push(b);
            }
    }
    for (size_t i = 0; i < n; ++i)
        if (land(i) && !reached[i]) {
            zones[i]->data = water;
            zones[i]->GetObject()->name = water->id;
        }
}

void WorldGenerator::GenerateAllTerrain() {
    for (auto& z : zones)
        if (z) {
            // Copied again, since the setting may have changed after the zones were made.
            z->iterations = iterations;
            z->GenerateTerrain();
        }
}

void WorldGenerator::GenerateWalls() {
    if (zones.empty()) return;
    // Removes the previous ring first, so this stage can be repeated on the same world without
    // doubling it.
    for (auto& w : walls)
        if (w) engine::Object::Destroy(w.get());
    for (auto& w : shore)
        if (w) engine::Object::Destroy(w.get());
    shore.clear();
    walls.clear();
    // Beaches run down into the sea on every side; the stops stand unseen in knee-deep water.
    engine::Transform* parent = world ? &world->GetTransform() : nullptr;
    for (engine::Object* o : SeaShore::Build(parent, map_size, BiomeZone::kGroundLayer, shore_color))
        shore.emplace_back(o);
    // With map_size 200, m is 205. The x stops are 440 long and reach past the corners, while the
    // z stops are 410 wide and fit exactly between them, so the ring has no gap.
    float m = map_size + SeaShore::kWade, s = map_size;
    walls.emplace_back(GenerateWall(Vec3(m, 0, 0), 20, 20, 2 * s + 40));
    walls.emplace_back(GenerateWall(Vec3(-m, 0, 0), 20, 20, 2 * s + 40));
    walls.emplace_back(GenerateWall(Vec3(0, 0, m), 2 * m, 20, 20));
    walls.emplace_back(GenerateWall(Vec3(0, 0, -m), 2 * m, 20, 20));
}

// Takes edge_pos as the middle of the inner face and pushes the box outward by half its thickness:
// 205 with a thickness of 20 centres it at 215, covering 205 to 225. The box is not rotated, so
// the edge should lie along x or z. It has a collider and no renderer, which is what keeps it
// unseen.
engine::Object* WorldGenerator::GenerateWall(const Vec3& edge_pos, float size_x, float size_y, float size_z) {
    engine::Transform* parent = world ? &world->GetTransform() : nullptr;
    engine::Object* o = engine::Object::Create("wall", parent);
    o->is_static = true;
    // A zero vector has no direction and normalising it would give NaN, so the box then stays
    // centred on the point.
    Vec3 n = glm::length(edge_pos) > 1e-6f ? glm::normalize(edge_pos) : Vec3(0);
    o->GetTransform().SetPosition(edge_pos + Vec3(n.x * size_x / 2, 0, n.z * size_z / 2));
    Vec3 size(size_x, size_y, size_z);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    return o;
}

void WorldGenerator::ClearTerrain() {
    for (auto& z : zones)
        if (z) z->ClearTerrain();
}

void WorldGenerator::ClearAllBiomes() {
    for (auto& z : zones)
        if (z) z->ClearBiomeObjects();
}

void WorldGenerator::GenerateAllBiomesObjects() {
    // Clears every zone before filling the first, so objects from an earlier run are gone before
    // new ones are placed.
    ClearAllBiomes();
    for (auto& z : zones)
        if (z) {
            z->iterations = iterations;
            z->GenerateBiomeObjects();
        }
}

void WorldGenerator::GenerateAllUID() {
    for (auto& z : zones)
        if (z) z->GenerateBiomeUID();
}

void WorldGenerator::GenerateNavmesh() {
    // Lakes stay off the mesh: neither their floor nor the blocker above them is walked on.
    engine::LayerMask layers =
        engine::kAllLayers & ~(1u << BiomeZone::kWaterLayer) & ~(1u << BiomeZone::kWaterBlockLayer);
    last_bake_ = engine::Navigation::Bake(nav_settings, layers);
    // A failed bake is logged and generation carries on; the result stays readable through
    // LastBake.
    if (!last_bake_.ok) engine::Log::Error("world navigation: bake failed: " + last_bake_.message);
}

void WorldGenerator::SaveWorld() {
    // Without player data the seed is not kept, and the next run draws a new one.
    if (PlayerData* data = PlayerData::Get()) data->world_seed = seed;
}

// On a border that two zones both claim, the earlier one in the list wins.
BiomeZone* WorldGenerator::ZoneAt(const Vec3& p) const {
    for (auto& z : zones)
        if (z && z->IsInsideZone(p)) return z.get();
    return nullptr;
}

float WorldGenerator::GroundHeight(const Vec3& p) const {
    BiomeZone* z = ZoneAt(p);
    return z ? z->Elevation() : 0.0f;
}

// A new game starts on the authored x and z: the ground there is only known now.
void WorldGenerator::PlacePlayersOnGround() {
    for (PlayerCharacter* player : PlayerCharacter::GetAll()) {
        Vec3 p = player->GetTransform().Position();
        float top = GroundHeight(p);
        // Leaves alone a player standing on or above the ground, with 1 cm of tolerance. With the
        // ground at 1, a player at 0.995 stays put, and one at 0 is lifted to 1.05, just clear of
        // the surface.
        if (p.y >= top - 0.01f) continue;
        p.y = top + 0.05f;
        player->GetTransform().SetPosition(p);
        // The camera is given the new position as well, so that it does not stay aimed at the old
        // height.
        if (TheCamera* cam = TheCamera::Get()) cam->MoveToTarget(p);
    }
}

}  // namespace Kestrow
