/*
 * Keeps a list of live craft stations, answers which one serves a given position, and opens the
 * craft panel when one is used. A station joins the list in Awake and leaves it in OnDestroy, and
 * the nearest search walks that list. Start ties the object's selectable to OnUse, so an object
 * without a selectable can still be found by distance but not opened by use.
 */
#include "kestrow/world/CraftStation.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/ui/CraftPanel.h"
#include "kestrow/world/Buildable.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace {
engine::Registry<CraftStation>& CraftStationList() {
    static engine::Registry<CraftStation> list;
    return list;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(CraftStation);

void CraftStation::Reflect(engine::TypeBuilder& t) {
    t.Field("craft_groups", &CraftStation::craft_groups).Field("range", &CraftStation::range);
}

void CraftStation::Awake() { registered_.Join(CraftStationList(), this); }
void CraftStation::OnDestroy() { registered_.Leave(); }

void CraftStation::Start() {
    // The handler holds a Ref and asks it again at each use, so it does nothing once the station
    // is gone.
    engine::Ref<CraftStation> self = this;
    if (Selectable* s = GetComponent<Selectable>())
        s->onUse.Add(this, [self](PlayerCharacter* character) {
            if (CraftStation* st = self.get()) st->OnUse(character);
        });
}

bool CraftStation::IsBeingPlaced() const {
    const Buildable* b = GetComponent<Buildable>();
    return b && b->IsBuilding();
}

void CraftStation::OnUse(PlayerCharacter* character) {
    // Without a character, the panel of player 0 is used.
    CraftPanel* panel = CraftPanel::Get(character ? character->player_id : 0);
    if (panel && !panel->IsVisible()) panel->Show(false);
}

CraftStation* CraftStation::GetNearestInRange(engine::Vec3 pos) {
    CraftStation* best = nullptr;
    float best_d = 99;
    for (CraftStation* s : GetAll()) {
        if (s->IsBeingPlaced() || !s->GetObject()->ActiveInHierarchy()) continue;
        float d = glm::distance(s->GetTransform().Position(), pos);
        // A station must reach pos with its own range before nearness counts: with ranges 3 and 10
        // at distances 4 and 6, the farther one wins.
        if (d < s->range && d < best_d) {
            best_d = d;
            best = s;
        }
    }
    return best;
}

engine::Registry<CraftStation>::Walk CraftStation::GetAll() { return CraftStationList().All(); }

}  // namespace Kestrow
