/*
 * Picks the nearest dig spot and the nearest plant when the action starts, plays the dig
 * animation, and applies the result after 1.5 of busy time. The callback holds tracked references
 * and copied slot coordinates, because the targets, the character and the slot can all disappear
 * in between.
 */
#include "kestrow/world/ActionDig.h"

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAnim.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/DigSpot.h"
#include "kestrow/world/Plant.h"

namespace Kestrow {

bool ActionDig::CanDoAction(PlayerCharacter*, ItemSlot* slot) const {
    return slot && slot->inventory_type == InventoryType::Equipment;
}

void ActionDig::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    if (!character || !slot) return;
    DigSpot* spot = DigSpot::GetNearest(character->GetPosition(), dig_range);
    Plant* plant = Plant::GetNearest(character->GetPosition(), dig_range);
    // A spot takes precedence over a plant even when the plant is closer; with neither, the
    // character's own position is used.
    engine::Vec3 face = spot    ? spot->GetTransform().Position()
                        : plant ? plant->GetTransform().Position()
                                : character->GetPosition();
    engine::Ref<DigSpot> target(spot);
    engine::Ref<Plant> dug_plant(plant);
    engine::Ref<PlayerCharacter> who(character);
    InventoryType type = slot->inventory_type;
    std::string inv_uid = slot->inventory_uid;
    int index = slot->index;
    character->TriggerAnim(PlayerCharacterAnim::DigAnim(character), face);
    character->TriggerProgressBusy(1.5f, [who, target, dug_plant, type, inv_uid, index] {
        if (!who) return;
        // The choice is made again here: if the spot has vanished but the plant remains, the plant
        // is killed instead.
        if (DigSpot* s = target.get())
            s->Dig();
        else if (Plant* p = dug_plant.get())
            p->Kill();
        if (InventoryData* inv = InventoryData::Exists(inv_uid) ? InventoryData::Get(type, inv_uid) : nullptr)
            inv->AddItemDurability(index, -1);
    });
}

}  // namespace Kestrow
