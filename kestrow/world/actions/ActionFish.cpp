/*
 * Lets a player with a rod equipped fish at an object that has an ItemProvider with stock left.
 * CanDoAction holds the rod and swimming rules, while DoAction checks only the provider again and
 * leaves the catch to the character's FishItem.
 */
#include "kestrow/world/actions/ActionFish.h"

#include "engine/scene/Object.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/world/ItemProvider.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {

namespace {
constexpr int kFishingXP = 10;
}  // namespace

bool ActionFish::CanDoAction(PlayerCharacter* character, Selectable* select) const {
    ItemProvider* provider = select ? select->GetComponent<ItemProvider>() : nullptr;
    InventoryData* equip = character ? character->EquipData() : nullptr;
    // Null when fishing_rod is unset or unknown, and then fishing is never offered. The rod must
    // be in the equipment inventory; one carried in a bag does not count.
    const GroupData* rod = fishing_rod.Get();
    return provider && provider->HasItem() && equip && rod && equip->HasItemInGroup(rod) &&
           !character->IsSwimming();
}

void ActionFish::DoAction(PlayerCharacter* character, Selectable* select) const {
    if (!character || !select) return;
    // The turn comes before the stock check, so the player faces the spot even when it is empty.
    character->FaceTorward(select->GetPosition());
    ItemProvider* provider = select->GetComponent<ItemProvider>();
    if (!provider || !provider->HasItem()) return;
    character->FishItem(provider, 1, fish_time);
    // A flat 10 XP for each call that reaches FishItem; a character without attributes just gains
    // none.
    if (PlayerCharacterAttribute* attr = character->Attributes()) attr->GainXP("fishing", kFishingXP);
}

namespace {
const bool kActionFishRegistered = [] {
    RegisterAction<ActionFish>("ActionFish", ActionFields<ActionFish>()
                                                 .Id("fishing_rod", &ActionFish::fishing_rod)
                                                 .Float("fish_time", &ActionFish::fish_time));
    return true;
}();
}  // namespace

}  // namespace Kestrow
