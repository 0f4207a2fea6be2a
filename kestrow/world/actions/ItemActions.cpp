/*
 * Carries out the actions an item offers in its own menu: dropping, eating, equipping, splitting,
 * opening, learning and reading. They share one pattern: find the inventory, item or character
 * data behind the arguments, give up quietly if it is missing, then hand the work to the
 * inventory, the save data or a panel. The actions are const and shared, so what changes is the
 * character, the slot's inventory or the panels. The constant at the end registers them by name
 * together with their designer fields.
 */
#include "kestrow/world/actions/ItemActions.h"

#include "engine/core/Random.h"
#include "kestrow/data/DisplayLanguage.h"
#include "kestrow/game/TheAudio.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/actions/ActionContext.h"
#include "kestrow/world/actions/PanelRequests.h"

namespace Kestrow {

using namespace ActionContext;

// The slot is passed on as its inventory and index, so the player's inventory can drop from a
// container that is not its own.
void ActionDrop::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    if (PlayerCharacterInventory* inv = InventoryOf(character); inv && slot)
        inv->DropItem(InventoryOf(slot), slot->index);
}

// Only the item type counts here; the character is not looked at.
bool ActionEat::CanDoAction(PlayerCharacter*, ItemSlot* slot) const {
    const ItemData* item = ItemOf(slot);
    return item && item->type == ItemType::Consumable;
}

// The type is not asked again, so callers check CanDoAction first, as RunSlotAction does.
void ActionEat::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    if (PlayerCharacterInventory* inv = InventoryOf(character); inv && slot)
        inv->EatItem(InventoryOf(slot), slot->index);
}

bool ActionEquip::CanDoAction(PlayerCharacter*, ItemSlot* slot) const {
    const ItemData* item = ItemOf(slot);
    return item && item->type == ItemType::Equipment;
}

// One action serves both directions, and the kind of slot decides which. Anything that is not
// equipment is turned away here as well as in CanDoAction.
void ActionEquip::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    PlayerCharacterInventory* inv = InventoryOf(character);
    const ItemData* item = ItemOf(slot);
    if (!inv || !item || item->type != ItemType::Equipment) return;
    // An equipment slot is addressed by its body slot, an ordinary one by inventory and index.
    if (IsEquipSlot(slot))
        inv->UnequipItem(static_cast<int>(EquipSlotOf(slot)));
    else
        inv->EquipItem(InventoryOf(slot), slot->index);
}

// Two units are the least that can be split, and the free slot must be in the inventory that holds
// the stack.
bool ActionSplit::CanDoAction(PlayerCharacter*, ItemSlot* slot) const {
    InventoryData* inv = InventoryOf(slot);
    return ItemOf(slot) && inv && slot->GetQuantity() >= 2 && inv->HasEmptySlot();
}

void ActionSplit::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    InventoryData* inv = InventoryOf(slot);
    const ItemData* item = ItemOf(slot);
    const InventoryItemData* entry = slot ? slot->GetInventoryItem() : nullptr;
    if (!inv || !item || !entry) return;
    // Rounds down, so a stack of 5 sends 2 away and keeps 3.
    int half = slot->GetQuantity() / 2;
    if (half <= 0) return;
    // Copied now because the stack is changed before the new one is added.
    float durability = entry->durability;
    InventoryData* dest = inv;
    // When the stack's own inventory refuses the half, one of the character's inventories may take
    // it; without a character there is no fallback.
    if (!inv->CanTakeItem(item->id, half)) {
        PlayerCharacterInventory* pinv = InventoryOf(character);
        dest = pinv ? pinv->GetValidInventory(item, half) : nullptr;
    }
    // Only a free slot keeps the halves apart; without one the split would merge straight back
    // or lose the half, so nothing is done.
    int target = dest ? dest->GetFirstEmptySlot() : -1;
    if (target < 0) return;
    // Both slots are known by now, so the half leaves the stack only when it has somewhere to go.
    inv->RemoveItemAt(slot->index, half);
    dest->AddItemAt(item->id, target, half, durability, UniqueID::GenerateUniqueID(11, 17));
}

void ActionOpen::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    PlayerCharacterInventory* pinv = InventoryOf(character);
    if (!pinv || !slot) return;
    // The container goes first and is not given back, whatever the entries below turn out to hold.
    RemoveAtSlot(slot, 1);
    for (const ActionLootEntry& entry : items) {
        const ItemData* item = entry.item.Get();
        int quantity = entry.quantity;
        float probability = entry.probability;
        // An entry marked as loot is rolled with its own numbers; one that matches a loot record
        // instead takes the item, quantity and probability from that record.
        bool roll = entry.is_loot;
        // A bare name that is no item may be a loot record of the catalog.
        if (!item && !entry.is_loot)
            if (const LootData* loot = CatalogStore::FindLoot(entry.item.id)) {
                item = loot->item;
                quantity = loot->quantity;
                probability = loot->probability;
                roll = true;
            }
        if (!item) continue;
        // Certain entries give a single unit. A rolled entry gives its whole quantity or nothing:
        // a quantity of 4 at 0.5 gives 4 on a draw of 0.5 or less.
        if (!roll) {
            pinv->GainItem(item, 1);
        } else if (engine::Random::Value() <= probability) {
            pinv->GainItem(item, quantity);
        }
    }
}

// Learnt recipes are ids unlocked in the character's saved data. One set entry that is still
// locked is enough, so a half-known book can be used and a fully known one cannot.
bool ActionLearn::CanDoAction(PlayerCharacter* character, ItemSlot*) const {
    PlayerCharacterData* data = character ? character->Data() : nullptr;
    if (!data) return false;
    for (const CatalogId<CraftData>& entry : learn_list)
        if (entry.IsSet() && !data->IsIDUnlocked(entry.id)) return true;
    return false;
}

void ActionLearn::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    PlayerCharacterData* data = character ? character->Data() : nullptr;
    if (!data) return;
    // Runs through the whole list, including ids that are unlocked already; unset entries are
    // skipped.
    for (const CatalogId<CraftData>& entry : learn_list)
        if (entry.IsSet()) data->UnlockID(entry.id);
    if (TheAudio* audio = TheAudio::Get(); audio && !learn_audio.empty())
        audio->PlaySFX("learn", learn_audio, 0.8f);
    // Reached even when no new recipe was unlocked, which is why the check in CanDoAction matters:
    // it keeps a known book from being used up.
    if (destroy_on_learn) RemoveAtSlot(slot, 1);
    PanelRequests::RefreshCraftPanel(character->player_id);
}

// The text comes from the item alone, so without one there is nothing to show.
void ActionRead::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    const ItemData* item = ItemOf(slot);
    if (!item) return;
    PanelRequests::OpenRead({0, character ? character->player_id : 0, item->GetTitle(), item->GetDesc(), {}});
}

// The picture comes from the action's own field, so a missing item costs only the title.
void ActionReadImage::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    const ItemData* item = ItemOf(slot);
    PanelRequests::OpenRead(
        {1, character ? character->player_id : 0, item ? item->GetTitle() : std::string(), {}, image});
}

namespace {
// The value itself is not used; initialising it runs the registrations. A new action in this group
// needs a line here, and a new designer field an entry in its ActionFields list.
const bool kRegistered = [] {
    RegisterAction<ActionDrop>("ActionDrop", {});
    RegisterAction<ActionEat>("ActionEat", {});
    RegisterAction<ActionEquip>("ActionEquip", {});
    RegisterAction<ActionSplit>("ActionSplit", {});
    RegisterAction<ActionOpen>("ActionOpen", ActionFields<ActionOpen>().Loot("items", &ActionOpen::items));
    RegisterAction<ActionLearn>("ActionLearn", ActionFields<ActionLearn>()
                                                   .String("learn_audio", &ActionLearn::learn_audio)
                                                   .Bool("destroy_on_learn", &ActionLearn::destroy_on_learn)
                                                   .Ids("learn_list", &ActionLearn::learn_list));
    RegisterAction<ActionRead>("ActionRead", {});
    RegisterAction<ActionReadImage>("ActionReadImage",
                                    ActionFields<ActionReadImage>().String("image", &ActionReadImage::image));
    return true;
}();
}  // namespace

}  // namespace Kestrow
