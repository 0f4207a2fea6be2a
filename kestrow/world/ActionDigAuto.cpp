/*
 * Checks that a tool of the required group is equipped, then digs the selected spot after a busy
 * time and wears the tool. CanDoAction holds the tool test; DoAction itself starts without one, so
 * permission has to be asked first.
 */
#include "kestrow/world/ActionDigAuto.h"

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAnim.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/world/DigSpot.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {

bool ActionDigAuto::CanDoAction(PlayerCharacter* character, Selectable*) const {
    InventoryData* equip = character ? character->EquipData() : nullptr;
    const GroupData* group = CatalogStore::FindGroup(required_item);
    return equip && group && equip->HasItemInGroup(group, 1);
}

void ActionDigAuto::DoAction(PlayerCharacter* character, Selectable* select) const {
    DigSpot* spot = select ? select->GetComponent<DigSpot>() : nullptr;
    if (!character || !spot) return;
    engine::Ref<DigSpot> target(spot);
    engine::Ref<PlayerCharacter> who(character);
    const GroupData* group = CatalogStore::FindGroup(required_item);
    character->TriggerAnim(PlayerCharacterAnim::DigAnim(character), spot->GetTransform().Position());
    character->TriggerProgressBusy(1.5f, [who, target, group] {
        PlayerCharacter* c = who.get();
        DigSpot* s = target.get();
        // A spot that vanished during the wait costs no durability.
        if (!c || !s) return;
        s->Dig();
        InventoryData* equip = c->EquipData();
        // The tool is looked up only now, so the one equipped at the end wears, and none does if
        // it was taken off.
        const InventoryItemData* tool = equip ? equip->GetFirstItemInGroup(group) : nullptr;
        if (!tool) return;
        // Durability is changed by slot key, but the group search returns just the entry, so its
        // key is found by comparing pointers.
        for (const auto& [eslot, entry] : equip->items)
            if (entry.get() == tool) {
                equip->AddItemDurability(eslot, -1);
                break;
            }
    });
}

}  // namespace Kestrow
