/*
 * Fills a collider volume with the spawn groups of one biome, repeatably from a seed. In Runtime
 * mode Start takes the world seed from the save or draws a new one, and GenerateRandomWorld then
 * clears, scatters, hands out uids and stores the seed, in that order. The placing itself is done
 * by ScatterGroup, which gets the volume as a box plus three callbacks and records its results in
 * scatter_. The uid step reads that record, so it has to come after the scattering.
 */
#include "kestrow/world/gen/BiomeGenerator.h"

#include <climits>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/controls/PhysicsTool.h"
#include "kestrow/data/BiomeData.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/ui/BlackPanel.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(BiomeGenerator);

void BiomeGenerator::Reflect(engine::TypeBuilder& t) {
    t.Field("data", &BiomeGenerator::data)
        .Field("mode", &BiomeGenerator::mode)
        .Field("zone", &BiomeGenerator::zone)
        .Field("seed", &BiomeGenerator::seed)
        .Field("iterations", &BiomeGenerator::iterations)
        .Field("floor_layer", &BiomeGenerator::floor_layer);
}

const BiomeData* BiomeGenerator::Data() const { return BiomeData::Get(data); }

void BiomeGenerator::Awake() {
    // Kept apart because GenerateRandomWorld overwrites seed with a sum built from this value.
    original_seed_ = seed;
    if (!zone) zone = GetObject()->GetComponentInChildren<engine::Collider>(true);
}

void BiomeGenerator::Start() {
    if (mode != WorldGeneratorMode::Runtime) return;
    TheGame* game = TheGame::Get();
    if (game) game->PauseScripts();
    BlackPanel* black = BlackPanel::Get();
    if (black) black->Show(true);
    GeneratedOrLoadWorld();
    if (black) black->Hide(false);
    if (game) game->UnpauseScripts();
    // The collider is needed by the inside and edge tests during generation, so it may be switched
    // off only now.
    if (engine::Collider* c = zone.get()) c->SetEnabled(false);
}

void BiomeGenerator::GeneratedOrLoadWorld() {
    const PlayerData* d = PlayerData::Get();
    if (d && d->IsWorldGenerated())
        GenerateRandomWorld(d->world_seed);
    else
        GenerateRandomWorld();
}

// Draws from the shared random state; a drawn 0 is replaced by 1.
void BiomeGenerator::GenerateRandomWorld() {
    int s = engine::Random::Range(INT_MIN, INT_MAX);
    GenerateRandomWorld(s == 0 ? 1 : s);
}

void BiomeGenerator::GenerateRandomWorld(int wseed) {
    // The steps below reseed the shared random generator. Its state is put back at the end, so
    // other users of it go on as if nothing had been drawn.
    engine::Random::State outer = engine::Random::GetState();
    world_seed_ = wseed;
    // Built from original_seed_, not from seed, so repeated calls do not add up: with 100
    // authored, world seeds 7 and then 9 give 107 and 109. The unsigned sum wraps where a signed
    // one would overflow.
    seed = static_cast<int>(static_cast<uint32_t>(original_seed_) + static_cast<uint32_t>(wseed));
    ClearBiomeObjects();
    GenerateBiomeObjects();
    GenerateBiomeUID();
    SaveWorld();
    engine::Random::SetState(outer);
}

// The zone's own object counts as one child, so it takes a second child to mean generated objects.
bool BiomeGenerator::AreObjectsGenerated() const { return GetTransform().Children().size() > 1; }

void BiomeGenerator::ClearBiomeObjects() {
    engine::Object* keep = zone ? zone->GetObject() : nullptr;
    // Walks a copy of the child list, since the loop changes the children. The object that carries
    // the zone collider is kept, as the next generation needs it.
    for (engine::Transform* c : std::vector<engine::Transform*>(GetTransform().Children()))
        if (c->GetObject() != keep) {
            // Destruction is only queued, so old objects are switched off at once. Otherwise they
            // would still stand in the way of the ground search in the same frame.
            c->GetObject()->SetActive(false);
            engine::Object::Destroy(c->GetObject());
        }
    scatter_ = ScatterState(BiomeZone::scan_placement);
}

void BiomeGenerator::GenerateBiomeObjects() {
    ClearBiomeObjects();
    const BiomeData* biome = Data();
    if (!biome) {
        engine::Log::Error("biome generator: no biome with id '" + data + "'");
        return;
    }
    if (!zone) {
        engine::Log::Error("biome generator on " + GetObject()->name + ": no zone collider");
        return;
    }
    // Brings the colliders up to date with transforms moved this frame before the ground and zone
    // queries run.
    engine::Physics::SyncTransforms();
    for (size_t k = 0; k < biome->spawns.size(); ++k) SpawnBiomeGroup(biome->spawns[k], static_cast<int>(k));
}

bool BiomeGenerator::IsInsideZone(const Vec3& pos) const {
    engine::Collider* c = zone.get();
    if (!c) return false;
    // A point inside the collider is its own closest point, so the distance is 0; the small
    // tolerance absorbs rounding.
    return glm::length(c->ClosestPoint(pos) - pos) < 1e-4f;
}

bool BiomeGenerator::IsNearEdge(const Vec3& pos, float size) const {
    engine::Collider* c = zone.get();
    if (!c || size < 0.01f) return false;
    Vec3 to = c->ClosestPointOnBounds(pos) - pos;
    to.y = 0;
    // Normalizing a zero vector would give NaN, so a point with no horizontal offset falls back to
    // +x.
    Vec3 dir = glm::length(to) > 1e-6f ? glm::normalize(to) : Vec3(1, 0, 0);
    return !IsInsideZone(pos + dir * size);
}

void BiomeGenerator::SpawnBiomeGroup(const BiomeSpawnData& group, int index) {
    engine::Collider* c = zone.get();
    if (!c) return;
    engine::Bounds b = c->GetBounds();
    ScatterArea area;
    area.min = b.center - b.extents;
    area.max = b.center + b.extents;
    // The drop starts at mid height and gets half the height as its search distance. Extents of 50
    // by 30 give an area of 100 * 60 = 6000.
    area.min.y = b.center.y;
    area.area = b.extents.x * 2 * b.extents.z * 2;
    area.iterations = iterations;
    float half = b.extents.y;
    engine::LayerMask floor = floor_layer;
    area.drop = [half, floor](Vec3& p) {
        Vec3 ground;
        if (!PhysicsTool::FindGroundPosition(p, half, floor, ground)) return false;
        p = ground;
        return true;
    };
    area.inside = [this](const Vec3& p) { return IsInsideZone(p); };
    area.near_edge = [this](const Vec3& p, float d) { return IsNearEdge(p, d); };
    // The index gives each group its own random sequence, so reordering the spawns changes the
    // layout. A keep-clear radius of 0 turns that test off.
    ScatterGroup(group, static_cast<int>(static_cast<uint32_t>(seed) + static_cast<uint32_t>(index)), area,
                 &GetTransform(), scatter_, Vec3(0), 0);
}

void BiomeGenerator::GenerateBiomeUID() {
    std::vector<UniqueID*> ids;
    for (const auto& ref : scatter_.spawned_items)
        if (engine::Object* o = ref.get()) {
            std::vector<UniqueID*> mine = o->GetComponentsInChildren<UniqueID>(true);
            ids.insert(ids.end(), mine.begin(), mine.end());
        }
    UniqueID::ClearAll(ids);
    // Seeding afresh makes the uids independent of how many numbers the scattering used up.
    engine::Random::InitState(seed);
    UniqueID::GenerateAll(ids);
}

void BiomeGenerator::SaveWorld() {
    // Saves the world seed, not the sum in seed: loading adds original_seed_ again, so a saved sum
    // would count it twice.
    if (PlayerData* d = PlayerData::Get()) d->world_seed = world_seed_;
}

}  // namespace Kestrow
