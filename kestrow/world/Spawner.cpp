/*
 * Adds up game time and, each time the interval has passed, places one random kind from spawn_data
 * on the ground nearby unless the area is full. Update turns frame time into game hours for Tick,
 * which stores the timer in the player data; Start reads it back.
 */
#include "kestrow/world/Spawner.h"

#include <cmath>
#include <numbers>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/controls/PhysicsTool.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/CraftData.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/save/PlayerData.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(Spawner);

void Spawner::Reflect(engine::TypeBuilder& t) {
    t.Field("spawn_interval", &Spawner::spawn_interval)
        .Field("spawn_radius", &Spawner::spawn_radius)
        .Field("spawn_max", &Spawner::spawn_max)
        .Field("spawn_max_radius", &Spawner::spawn_max_radius)
        .Field("valid_floor_layer", &Spawner::valid_floor_layer)
        .Field("spawn_data", &Spawner::spawn_data);
}

std::string Spawner::TimerKey() const {
    std::string uid = UniqueID::IdOf(GetObject());
    return uid.empty() ? std::string() : uid + "_timer";
}

void Spawner::Start() {
    if (PlayerData* pdata = PlayerData::Get(); pdata && pdata->HasCustomFloat(TimerKey()))
        spawn_timer = pdata->GetCustomFloat(TimerKey());
}

void Spawner::Update() {
    TheGame* game = TheGame::Get();
    if (!game || game->IsPaused()) return;
    Tick(game->game_speed_per_sec * engine::Time::DeltaTime());
}

void Spawner::Tick(float game_hours) {
    spawn_timer += game_hours;
    // Without a uid the timer lives only in memory.
    if (PlayerData* pdata = PlayerData::Get(); pdata && !TimerKey().empty())
        pdata->SetCustomFloat(TimerKey(), spawn_timer);
    // The interval must be exceeded, and the surplus is dropped: with an interval of 8, 7.9 plus
    // 0.3 gives 8.2 and restarts at 0. One call spawns at most once, however long the step. The
    // timer restarts even when the area is full, so a freed place waits for the next expiry.
    if (spawn_timer > spawn_interval) {
        spawn_timer = 0;
        SpawnIfNotMax();
    }
}

int Spawner::CountObjectsInRange() const {
    int count = 0;
    engine::Vec3 pos = GetTransform().Position();
    // A kind listed twice is counted twice.
    for (const CraftData* d : spawn_data) count += CraftData::CountObjectInRadius(d, pos, spawn_max_radius);
    return count;
}

void Spawner::SpawnIfNotMax() {
    if (!IsFull()) Spawn();
}

// Does not look at spawn_max itself; SpawnIfNotMax does that.
void Spawner::Spawn() {
    if (spawn_data.empty()) return;
    const CraftData* d = spawn_data[engine::Random::Range(0, static_cast<int>(spawn_data.size()))];
    if (!d) return;
    // Drawing the radius evenly crowds spawns towards the centre: half of them land within half
    // the radius, a quarter of the area.
    float r = engine::Random::Range(0.0f, spawn_radius);
    float a = engine::Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
    engine::Vec3 at = GetTransform().Position() + engine::Vec3{std::cos(a), 0, std::sin(a)} * r;
    engine::Vec3 ground;
    // With no valid floor at the chosen point nothing is created, and there is no second try in
    // this call.
    if (PhysicsTool::FindGroundPosition(at, 100, valid_floor_layer, ground)) CraftData::Create(d, ground);
}

}  // namespace Kestrow
