/*
 * Sends the game to another scene when a player character enters a zone's trigger, and finds the
 * zone with a given entry index. Zones are tracked twice: a plain list holds them from constructor
 * to destructor, while the registry holds them from Awake to OnDestroy. GetIndex and GetAll use
 * the registry, All the plain list.
 */
#include "kestrow/world/ExitZone.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/world/Buildable.h"

namespace Kestrow {
namespace {
engine::Registry<ExitZone>& ExitZoneList() {
    static engine::Registry<ExitZone> list;
    return list;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(ExitZone);

namespace {
std::vector<ExitZone*>& ExitZonesAlive() {
    static std::vector<ExitZone*> alive;
    return alive;
}
}  // namespace

ExitZone::ExitZone() { ExitZonesAlive().push_back(this); }

ExitZone::~ExitZone() {
    auto& alive = ExitZonesAlive();
    // std::remove keeps the remaining zones in order, which All relies on.
    alive.erase(std::remove(alive.begin(), alive.end(), this), alive.end());
}

const std::vector<ExitZone*>& ExitZone::All() { return ExitZonesAlive(); }

void ExitZone::Reflect(engine::TypeBuilder& t) {
    t.Field("scene", &ExitZone::scene)
        .Field("go_to_index", &ExitZone::go_to_index)
        .Field("entry_index", &ExitZone::entry_index)
        .Field("entry_offset", &ExitZone::entry_offset);
}

void ExitZone::Awake() { registered_.Join(ExitZoneList(), this); }
void ExitZone::OnDestroy() { registered_.Leave(); }
// Unscaled time lets the zone arm even while game time is slowed or stopped.
void ExitZone::Update() { timer_ += engine::Time::UnscaledDeltaTime(); }

void ExitZone::OnTriggerEnter(engine::Collider& other) {
    // An entry at 0.05 seconds is dropped, not remembered for later. The parent search accepts a
    // collider on a child of the character.
    if (timer_ <= kArmDelay || !other.GetObject()->GetComponentInParent<PlayerCharacter>() ||
        Buildable::IsPreview(GetObject()))
        return;
    EnterZone();
}

void ExitZone::EnterZone() {
    if (TheGame* game = TheGame::Get()) game->TransitionToScene(scene, go_to_index);
}

ExitZone* ExitZone::GetIndex(int index) {
    return ExitZoneList().Find([&](const ExitZone* z) { return z->entry_index == index; });
}

engine::Registry<ExitZone>::Walk ExitZone::GetAll() { return ExitZoneList().All(); }

}  // namespace Kestrow
