/*
 * Moves items between the player's main inventory, the equipment and the largest equipped bag, and
 * keeps the visuals on the body in step with what is equipped. The records belong to the save data
 * and are looked up on each call by player id or bag uid. Incoming items pass through a choice of
 * inventory, a capacity check and then AddItem. Equipping and unequipping change only the records;
 * Update compares these with the visuals each frame and creates or destroys the difference. Awake
 * has to run before that, since it collects the attachment points that new visuals are bound to.
 */
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/ui/FeedbackToast.h"
#include "kestrow/ui/ItemTakeFX.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "kestrow/data/BonusEffectData.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/game/UidGen.h"
#include "kestrow/player/EquipAttach.h"
#include "kestrow/player/EquipItem.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/save/DroppedItemData.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/Item.h"

namespace Kestrow {

namespace {
// Duration that TakeItem hands to TriggerBusy. The item enters the inventory only in the callback,
// so the conditions checked before the lock are checked again there.
constexpr float kTakeLock = 0.4f;

// New id for units that have no identity yet: starting items, gained items and returned
// containers. A stack that only changes place keeps its uid instead, because a bag's contents are
// found by it.
std::string FreshId() { return GenerateUniqueID(11, 17); }

// A stack's fields, kept apart from the stack, which is replaced on every change.
struct Stack {
    std::string item_id;
    int quantity = 0;
    float durability = 0;
    std::string uid;
    // Copies the fields by value, so they stay usable after the entry has been removed. A null
    // entry gives an empty id and quantity 0, which callers test in place of a pointer.
    static Stack Of(const InventoryItemData* e) {
        return e ? Stack{e->item_id, e->quantity, e->durability, e->uid} : Stack{};
    }
};
}  // namespace

KESTROW_REGISTER_COMPONENT(PlayerCharacterInventory);

// Only the size and the starting items are exposed; the attachment points and visuals are rebuilt
// at run time by Awake and SyncEquippedVisuals.
void PlayerCharacterInventory::Reflect(engine::TypeBuilder& t) {
    t.Field("inventory_size", &PlayerCharacterInventory::inventory_size)
        .Field("starting_items", &PlayerCharacterInventory::starting_items);
}

void PlayerCharacterInventory::Awake() {
    character_ = GetComponent<PlayerCharacter>();
    // Cleared first so that a second call does not list the same points twice.
    equip_attachments_.clear();
    for (EquipAttach* a : GetObject()->GetComponentsInChildren<EquipAttach>(true))
        equip_attachments_.push_back(a);
}

// Applies the sizes on every start, so a changed inventory_size also reaches saved games, but
// hands out the starting items only to a player whose save had no inventory yet.
void PlayerCharacterInventory::Start() {
    PlayerData* data = PlayerData::Get();
    // Read before the first InventoryData() call, so the answer describes the save as it was
    // before this component touched it.
    bool had_inventory = data && data->HasInventory(PlayerID());
    if (Kestrow::InventoryData* main = InventoryData()) main->size = inventory_size;
    if (Kestrow::InventoryData* equip = EquipData()) equip->size = 99;
    if (had_inventory) return;
    // Each list entry adds one unit with its own id; to start with three of an item, list it three
    // times. Null entries are skipped.
    if (Kestrow::InventoryData* main = InventoryData())
        for (const ItemData* item : starting_items)
            if (item) main->AddItem(item->id, 1, item->durability, FreshId());
}

// Polling means that equipment changed by any route, a loaded game included, shows on the body
// without the changing code having to announce it.
void PlayerCharacterInventory::Update() { SyncEquippedVisuals(); }

// The visuals were instantiated as objects of their own, so they are destroyed here explicitly.
// References that no longer hold an object are passed over.
void PlayerCharacterInventory::OnDestroy() {
    for (auto& [id, visual] : equipped_items_)
        if (Kestrow::EquipItem* v = visual.get()) engine::Object::Destroy(v->GetObject());
    equipped_items_.Clear();
}

// Searches again while the cached reference is empty, which covers a character component added
// after this one. The result can still be null, so callers test it.
PlayerCharacter* PlayerCharacterInventory::GetCharacter() const {
    if (!character_) character_ = GetComponent<PlayerCharacter>();
    return character_.get();
}

// Without a character the id falls back to 0, and the record lookups then address player 0.
int PlayerCharacterInventory::PlayerID() const {
    PlayerCharacter* c = GetCharacter();
    return c ? c->player_id : 0;
}

Vec3 PlayerCharacterInventory::OwnPosition() const {
    PlayerCharacter* c = GetCharacter();
    return c ? c->GetPosition() : GetTransform().Position();
}

// Looked up on every call instead of cached, because a loaded game replaces the records. Do not
// keep the pointer across frames or in a callback.
Kestrow::InventoryData* PlayerCharacterInventory::InventoryData() const {
    return InventoryData::Get(InventoryType::Inventory, PlayerID());
}

// The item keys of this inventory are equip slot numbers. That is why an eslot argument can serve
// as a plain slot index in one place and be cast to EquipSlot in another.
Kestrow::InventoryData* PlayerCharacterInventory::EquipData() const {
    return InventoryData::GetEquip(InventoryType::Equipment, PlayerID());
}

// A bag's contents are a separate inventory stored under the bag's own uid. They follow the bag
// wherever it goes, and would be out of reach if a move gave it a new uid. Null when no bag is
// worn.
Kestrow::InventoryData* PlayerCharacterInventory::BagData() const {
    const InventoryItemData* bag = GetBestEquippedBag();
    return bag ? InventoryData::Get(InventoryType::Bag, bag->uid) : nullptr;
}

std::vector<const InventoryItemData*> PlayerCharacterInventory::GetAllEquippedBags() const {
    std::vector<const InventoryItemData*> bags;
    Kestrow::InventoryData* equip = EquipData();
    if (!equip) return bags;
    for (auto& [slot, entry] : equip->items) {
        // An entry without a uid cannot lead to any contents, so it does not count as a bag.
        if (!entry || entry->uid.empty()) continue;
        const ItemData* item = ItemData::Get(entry->item_id);
        // These pointers lead into the equipment record, whose entries are replaced on change; use
        // them before equipping or removing anything.
        if (item && item->IsBag()) bags.push_back(entry.get());
    }
    return bags;
}

const InventoryItemData* PlayerCharacterInventory::GetBestEquippedBag() const {
    const InventoryItemData* best = nullptr;
    int best_size = 0;
    for (const InventoryItemData* bag : GetAllEquippedBags()) {
        const ItemData* item = ItemData::Get(bag->item_id);
        // The strict comparison, starting from 0, keeps the first of equal bags and ignores bags
        // of size 0. With sizes 8, 12 and 12 the first 12 is returned.
        if (item && item->bag_size > best_size) {
            best = bag;
            best_size = item->bag_size;
        }
    }
    return best;
}

// ---- taking and gaining ----

Kestrow::InventoryData* PlayerCharacterInventory::ChooseInventory(const ItemData* item, int quantity) const {
    // Main comes first; the bag is chosen only when main cannot take the whole quantity and the
    // item is not itself a bag. The bag's room is not tested, so the result is just a candidate
    // and callers still ask CanTakeItem. A quantity is not split between the two.
    Kestrow::InventoryData* main = InventoryData();
    if (!item) return main;
    Kestrow::InventoryData* bag = BagData();
    if (bag && main && !main->CanTakeItem(item->id, quantity) && !item->IsBag()) return bag;
    return main;
}

void PlayerCharacterInventory::TakeItem(Item* item) {
    if (!item || !item->data) return;
    TakeItem(ChooseInventory(item->data, item->quantity), item);
}

// Picks up in two phases: the checks, the turn toward the item and onTakeItem happen now, the
// storing after the busy lock. Listeners of onTakeItem therefore run before the item is in the
// inventory, and the callback may still give up.
void PlayerCharacterInventory::TakeItem(Kestrow::InventoryData* inventory, Item* item) {
    PlayerCharacter* c = GetCharacter();
    if (!item || item->IsDestroyed() || !item->data || !inventory || !c || c->IsBusy()) return;
    if (!inventory->CanTakeItem(item->data->id, item->quantity)) {
        FeedbackToast::Say("toast.inventory_full");
        return;
    }
    c->FaceTorward(item->GetTransform().Position());
    onTakeItem(item);
    // The inventory is found again after the lock: a loaded game replaces the records.
    InventoryType type = inventory->type;
    std::string uid = inventory->uid;
    // References rather than raw pointers, so the callback can tell whether the item or this
    // component was destroyed during the lock.
    engine::Ref<Item> ref = item;
    engine::Ref<PlayerCharacterInventory> self = this;
    c->TriggerBusy(kTakeLock, [self, ref, type, uid] {
        PlayerCharacterInventory* me = self.get();
        Item* it = ref.get();
        // During the lock the item may have been taken, the room used up or the records replaced,
        // so each condition is tested anew. Exists is asked before Get, so a uid that is no longer
        // known ends the pick-up and the item stays in the world.
        if (!me || !it || it->IsDestroyed() || !it->data || !InventoryData::Exists(uid)) return;
        Kestrow::InventoryData* inv = InventoryData::Get(type, uid);
        if (inv && inv->CanTakeItem(it->data->id, it->quantity)) me->StoreTakenItem(inv, it);
    });
}

void PlayerCharacterInventory::AutoTakeItem(Item* item) {
    if (!item || !item->data) return;
    AutoTakeItem(ChooseInventory(item->data, item->quantity), item);
}

// The immediate form of TakeItem: no turn, no event, no lock, and no message when the inventory is
// full. The item then simply stays where it is.
void PlayerCharacterInventory::AutoTakeItem(Kestrow::InventoryData* inventory, Item* item) {
    PlayerCharacter* c = GetCharacter();
    if (!item || item->IsDestroyed() || !item->data || !inventory || !c || c->IsBusy()) return;
    if (inventory->CanTakeItem(item->data->id, item->quantity)) StoreTakenItem(inventory, item);
}

// Final step shared by both ways of picking up. It does not check capacity itself; the callers do
// so just before.
void PlayerCharacterInventory::StoreTakenItem(Kestrow::InventoryData* inventory, Item* item) {
    const DroppedItemData* record = item->SaveData();
    // A dropped item remembers its wear in its save record; one without a record starts with the
    // durability of its item data.
    float durability = record ? record->durability : item->data->durability;
    // The world object's uid becomes the uid of the stack. For a bag this is the key to its
    // contents, so a fresh id here would cut it off from them.
    const int slot = inventory->AddItem(item->data->id, item->quantity, durability, item->GetUID());
    FeedbackToast::Gained(item->data, item->quantity, OwnPosition());
    if (slot >= 0) ItemTakeFX::DoTakeFX(item->GetTransform().Position(), item->data, inventory->type, slot);
    // Comes last because the lines above still read the item's data, quantity and position.
    item->TakeItem();
}

void PlayerCharacterInventory::GainItem(const ItemData* item, int quantity) {
    GainItem(item, quantity, OwnPosition());
}

void PlayerCharacterInventory::GainItem(const ItemData* item, int quantity, const Vec3& source_pos) {
    if (!item) return;
    GainItem(ChooseInventory(item, quantity), item, quantity, source_pos);
}

void PlayerCharacterInventory::GainItem(Kestrow::InventoryData* inventory, const ItemData* item,
                                        int quantity) {
    GainItem(inventory, item, quantity, GetTransform().Position());
}

// The quantity is stored whole or dropped whole: if CanTakeItem refuses 5 units, all 5 land on the
// ground, even with room for some. A missing inventory is handled in the same way. source_pos only
// sets where the take effect starts.
void PlayerCharacterInventory::GainItem(Kestrow::InventoryData* inventory, const ItemData* item, int quantity,
                                        const Vec3& source_pos) {
    if (!item || quantity <= 0) return;
    if (!inventory || !inventory->CanTakeItem(item->id, quantity)) {
        // What does not fit falls at the character's feet, so nothing gained is ever lost.
        Item::Create(item, OwnPosition(), quantity);
        FeedbackToast::Say("toast.dropped_full");
        return;
    }
    // Stays -1 for equipment, which skips the take effect below.
    int slot = -1;
    if (inventory->type == InventoryType::Equipment)
        inventory->EquipItem(item->equip_slot, item->id, item->durability, FreshId());
    else
        slot = inventory->AddItem(item->id, quantity, item->durability, FreshId());
    FeedbackToast::Gained(item, quantity, OwnPosition());
    if (slot >= 0) ItemTakeFX::DoTakeFX(source_pos, item, inventory->type, slot);
}

// An emptied container goes back where its contents were; when that inventory is full it
// takes the gain rule (the bag, then the ground) rather than vanish.
void PlayerCharacterInventory::ReturnContainer(Kestrow::InventoryData* inventory, const ItemData* container,
                                               int quantity) {
    // The inventory is used without a null test, since both callers have just removed something
    // from it. That removal may also have freed the slot the container now needs.
    if (inventory->CanTakeItem(container->id, quantity))
        inventory->AddItem(container->id, quantity, container->durability, FreshId());
    else
        GainItem(container, quantity);
}

// One inventory has to take the whole quantity alone; room in main and in the bag is not added
// together.
bool PlayerCharacterInventory::CanTakeItem(const ItemData* item, int quantity) const {
    if (!item) return false;
    Kestrow::InventoryData* main = InventoryData();
    if (main && main->CanTakeItem(item->id, quantity)) return true;
    Kestrow::InventoryData* bag = BagData();
    return bag && bag->CanTakeItem(item->id, quantity);
}

Kestrow::InventoryData* PlayerCharacterInventory::GetValidInventory(const ItemData* item,
                                                                    int quantity) const {
    // Tries main and then the bag like ChooseInventory, but verifies both and returns null when
    // neither has room, so the result can be used without another check.
    if (!item) return nullptr;
    Kestrow::InventoryData* main = InventoryData();
    if (main && main->CanTakeItem(item->id, quantity)) return main;
    Kestrow::InventoryData* bag = BagData();
    if (bag && bag->CanTakeItem(item->id, quantity)) return bag;
    return nullptr;
}

// ---- using and consuming ----

void PlayerCharacterInventory::EatItem(int slot) { EatItem(InventoryData(), slot); }

// Consumes one unit, gives back its container and then applies the effects. Anything that is not a
// consumable is left untouched.
void PlayerCharacterInventory::EatItem(Kestrow::InventoryData* inventory, int slot) {
    if (!inventory) return;
    const ItemData* item = inventory->GetItem(slot);
    if (!item || item->type != ItemType::Consumable || !inventory->IsItemIn(item->id, slot)) return;
    // Removing before the container is returned matters for a last unit: the slot it empties can
    // then receive the container, even in an otherwise full inventory.
    inventory->RemoveItemAt(slot, 1);
    if (const ItemData* container = item->container_data) ReturnContainer(inventory, container, 1);
    PlayerCharacter* c = GetCharacter();
    if (!c) return;
    c->StopSleep();
    if (PlayerCharacterAttribute* attr = c->Attributes()) {
        attr->AddAttribute(AttributeType::Health, static_cast<float>(item->eat_hp));
        attr->AddAttribute(AttributeType::Hunger, static_cast<float>(item->eat_hunger));
        attr->AddAttribute(AttributeType::Thirst, static_cast<float>(item->eat_thirst));
        attr->AddAttribute(AttributeType::Happiness, static_cast<float>(item->eat_happiness));
    }
    // Timed bonuses are written to the character's save data instead of being added to an
    // attribute. They all share the one duration of the item.
    if (PlayerCharacterData* d = c->Data())
        for (const BonusEffectData* bonus : item->eat_bonus)
            if (bonus) d->AddTimedBonus(bonus->type, bonus->value, item->eat_bonus_duration);
}

// Works unit by unit and searches main, equipment and bag afresh each time, so a cost can be
// spread over them. With 2 units in main and 1 in the bag, using 3 takes both from main and then
// the one in the bag. Rounds that find nothing pass silently, so check the count beforehand if the
// full amount matters.
void PlayerCharacterInventory::UseItem(const ItemData* item, int quantity) {
    if (!item) return;
    for (int i = 0; i < quantity; ++i) {
        for (Kestrow::InventoryData* inv : {InventoryData(), EquipData(), BagData()})
            if (inv && inv->HasItem(item->id, 1)) {
                UseItem(inv, item, 1);
                break;
            }
    }
}

// The inventory should hold the full quantity: containers are returned for the number asked for,
// not for the number found.
void PlayerCharacterInventory::UseItem(Kestrow::InventoryData* inventory, const ItemData* item,
                                       int quantity) {
    if (!inventory || !item || quantity <= 0) return;
    inventory->RemoveItem(item->id, quantity);
    if (const ItemData* container = item->container_data) ReturnContainer(inventory, container, quantity);
}

// Each round picks the first inventory holding a member of the group and uses a single unit from
// it, so the units may come from different items and inventories.
void PlayerCharacterInventory::UseItemInGroup(const GroupData* group, int quantity) {
    if (!group) return;
    for (int i = 0; i < quantity; ++i) {
        Kestrow::InventoryData* chosen = nullptr;
        for (Kestrow::InventoryData* inv : {InventoryData(), EquipData(), BagData()})
            if (inv && inv->HasItemInGroup(group, 1)) {
                chosen = inv;
                break;
            }
        if (!chosen) continue;
        int remaining = 1;
        // The use is noted here and carried out after the loop, because UseItem changes the very
        // collection being walked.
        std::vector<std::pair<const ItemData*, int>> uses;
        for (auto& [slot, entry] : chosen->items) {
            if (remaining <= 0) break;
            if (!entry) continue;
            const ItemData* item = ItemData::Get(entry->item_id);
            if (!item || !item->HasGroup(group)) continue;
            int n = std::min(remaining, entry->quantity);
            if (n <= 0) continue;
            uses.emplace_back(item, n);
            remaining -= n;
        }
        for (auto& [item, n] : uses) UseItem(chosen, item, n);
    }
}

void PlayerCharacterInventory::RemoveAll(Kestrow::InventoryData* inventory) {
    if (inventory) inventory->RemoveAll();
}

void PlayerCharacterInventory::BuildItem(int slot) { BuildItem(InventoryData(), slot); }

// Placement is left to the crafting component. The selection is cancelled in either case, even
// when the character has no such component.
void PlayerCharacterInventory::BuildItem(Kestrow::InventoryData* inventory, int slot) {
    PlayerCharacter* c = GetCharacter();
    if (!c) return;
    if (PlayerCharacterCraft* craft = c->Crafting()) craft->BuildItem(inventory, slot);
    c->CancelSelection();
}

void PlayerCharacterInventory::DropItem(int slot) { DropItem(InventoryData(), slot); }

// Drops the entire stack, not one unit. Being droppable takes precedence; an item that can only be
// built goes to placement instead, and one that allows neither stays in its slot.
void PlayerCharacterInventory::DropItem(Kestrow::InventoryData* inventory, int slot) {
    if (!inventory) return;
    // Copied up front, since the quantity, durability and uid are still needed after RemoveItemAt.
    Stack s = Stack::Of(inventory->GetInventoryItem(slot));
    const ItemData* item = ItemData::Get(s.item_id);
    if (s.item_id.empty() || !item || s.quantity <= 0) return;
    if (item->CanBeDropped()) {
        inventory->RemoveItemAt(slot, s.quantity);
        // Wear and uid travel with the dropped object, so that picking it up again can restore the
        // same stack.
        Item* dropped = Item::Create(item, OwnPosition(), s.quantity, s.durability, s.uid);
        if (PlayerCharacter* c = GetCharacter()) c->CancelSelection();
        onDropItem(dropped);
    } else if (item->CanBeBuilt()) {
        BuildItem(inventory, slot);
    }
}

// ---- equipment ----

void PlayerCharacterInventory::EquipItem(int islot) { EquipItem(InventoryData(), islot); }

// The item's own equip_slot decides where it goes; items of another type are ignored.
void PlayerCharacterInventory::EquipItem(Kestrow::InventoryData* inventory, int islot) {
    if (!inventory) return;
    const ItemData* item = inventory->GetItem(islot);
    if (item && item->type == ItemType::Equipment)
        EquipItemTo(inventory, islot, static_cast<int>(item->equip_slot));
}

void PlayerCharacterInventory::EquipItemTo(int islot, int eslot) {
    EquipItemTo(InventoryData(), islot, eslot);
}

// Equips one unit from the given inventory slot. If the equip slot is free, the unit is taken off
// the stack; if it is occupied, the two items change places, under the stricter conditions further
// down.
void PlayerCharacterInventory::EquipItemTo(Kestrow::InventoryData* inventory, int islot, int eslot) {
    Kestrow::InventoryData* equip = EquipData();
    // Equipment cannot be its own source, because the steps below remove from one inventory and
    // add to the other.
    if (!inventory || !equip || inventory == equip || eslot <= 0) return;
    Stack s = Stack::Of(inventory->GetInventoryItem(islot));
    const ItemData* item = ItemData::Get(s.item_id);
    if (s.item_id.empty() || s.quantity <= 0 || !item) return;
    EquipSlot slot = static_cast<EquipSlot>(eslot);
    // From a stack of 3, one unit is equipped under a new uid and 2 stay behind with the old one.
    // A single unit keeps its uid, which a bag needs to find its contents.
    if (!equip->HasEquippedItem(slot)) {
        // The unit leaving a stack is an object of its own: with the stack's uid, dropping
        // one would replace the other's dropped record.
        equip->EquipItem(slot, s.item_id, s.durability, s.quantity > 1 ? Kestrow::GenerateUniqueID() : s.uid);
        inventory->RemoveItemAt(islot, 1);
        return;
    }
    // Only a lone unit can swap: with 2 in the stack one would remain in islot, leaving no place
    // for the old item.
    if (s.quantity != 1 || item->type != ItemType::Equipment) return;
    Stack old = Stack::Of(equip->GetEquippedItem(slot));
    // The old item takes the vacated slot: a bag never goes into a bag (it may be its own).
    const ItemData* old_item = ItemData::Get(old.item_id);
    if (inventory->type == InventoryType::Bag && old_item && old_item->IsBag()) return;
    // Both slots are emptied before either is filled, and the copies in s and old carry the items
    // across.
    inventory->RemoveItemAt(islot, 1);
    equip->UnequipItem(slot);
    equip->EquipItem(slot, s.item_id, s.durability, s.uid);
    inventory->AddItemAt(old.item_id, islot, 1, old.durability, old.uid);
}

// Tries main, then the bag. When neither has room nothing changes and the item stays equipped.
void PlayerCharacterInventory::UnequipItem(int eslot) {
    Kestrow::InventoryData* equip = EquipData();
    Kestrow::InventoryData* main = InventoryData();
    if (!equip || !main) return;
    EquipSlot slot = static_cast<EquipSlot>(eslot);
    Stack s = Stack::Of(equip->GetEquippedItem(slot));
    if (s.item_id.empty()) return;
    const ItemData* item = ItemData::Get(s.item_id);
    Kestrow::InventoryData* bag = BagData();  // before the unequip: it may be this very bag
    // Room is checked before the item leaves its equip slot, so a full inventory cannot lose it.
    // The second branch excludes bags, which must not end up inside a bag.
    if (main->CanTakeItem(s.item_id, 1)) {
        equip->UnequipItem(slot);
        main->AddItem(s.item_id, 1, s.durability, s.uid);
    } else if (bag && item && !item->IsBag() && bag->CanTakeItem(s.item_id, 1)) {
        equip->UnequipItem(slot);
        bag->AddItem(s.item_id, 1, s.durability, s.uid);
    }
}

void PlayerCharacterInventory::UnequipItemTo(int eslot, int islot) {
    UnequipItemTo(InventoryData(), eslot, islot);
}

// Has three outcomes: the item joins a free slot or a matching stack, it swaps with a suitable
// piece of equipment, or nothing moves.
void PlayerCharacterInventory::UnequipItemTo(Kestrow::InventoryData* inventory, int eslot, int islot) {
    Kestrow::InventoryData* equip = EquipData();
    if (!inventory || !equip || inventory == equip) return;
    EquipSlot slot = static_cast<EquipSlot>(eslot);
    Stack s = Stack::Of(equip->GetEquippedItem(slot));
    const ItemData* item = ItemData::Get(s.item_id);
    if (!item) return;
    if (inventory->type == InventoryType::Bag && item->IsBag()) return;
    Stack dest = Stack::Of(inventory->GetInventoryItem(islot));
    // With an inventory_max of 5, a stack of 4 of the same item accepts the unit and becomes 5,
    // while a stack of 5 does not.
    if (dest.item_id.empty() || dest.quantity <= 0 ||
        (dest.item_id == s.item_id && dest.quantity < item->inventory_max)) {
        equip->UnequipItem(slot);
        inventory->AddItemAt(s.item_id, islot, 1, s.durability, s.uid);
        return;
    }
    const ItemData* other = ItemData::Get(dest.item_id);
    // A swap puts the occupant into the equip slot, so it must be a single piece of equipment made
    // for exactly that slot.
    if (dest.quantity != 1 || !other || other->type != ItemType::Equipment || other->equip_slot != slot)
        return;
    inventory->RemoveItemAt(islot, 1);
    equip->UnequipItem(slot);
    equip->EquipItem(slot, dest.item_id, dest.durability, dest.uid);
    inventory->AddItemAt(s.item_id, islot, 1, s.durability, s.uid);
}

// Uses the equipped item up instead of moving it to an inventory. If it has a container, that
// takes over the same equip slot under a new id.
void PlayerCharacterInventory::RemoveEquipItem(int eslot) {
    Kestrow::InventoryData* equip = EquipData();
    if (!equip) return;
    EquipSlot slot = static_cast<EquipSlot>(eslot);
    const ItemData* item = equip->GetEquippedItemData(slot);
    if (!item) return;
    equip->UnequipItem(slot);
    if (const ItemData* container = item->container_data)
        equip->EquipItem(slot, container->id, container->durability, GenerateUniqueID(11, 17));
}

// Null for an empty slot. The pointer leads into the equipment record, so read it at once rather
// than store it.
const InventoryItemData* PlayerCharacterInventory::GetEquippedItem(int eslot) const {
    Kestrow::InventoryData* equip = EquipData();
    return equip ? equip->GetEquippedItem(static_cast<EquipSlot>(eslot)) : nullptr;
}

const ItemData* PlayerCharacterInventory::GetEquippedItemData(int eslot) const {
    Kestrow::InventoryData* equip = EquipData();
    return equip ? equip->GetEquippedItemData(static_cast<EquipSlot>(eslot)) : nullptr;
}

bool PlayerCharacterInventory::HasEquippedItem(int eslot) const { return GetEquippedItem(eslot) != nullptr; }

void PlayerCharacterInventory::UpdateDurability(int eslot, float value) {
    if (Kestrow::InventoryData* equip = EquipData()) equip->AddItemDurability(eslot, value);
}

// The flag selects one side: true reaches only weapons, false only everything else. In both cases
// only items whose durability counts uses are affected.
void PlayerCharacterInventory::UpdateAllEquippedItemsDurability(bool weapon, float value) {
    Kestrow::InventoryData* equip = EquipData();
    if (!equip) return;
    // Slots are gathered first because changing durability may replace or remove entries, which
    // would disturb a running loop over them.
    std::vector<int> slots;
    for (auto& [slot, entry] : equip->items) {
        if (!entry) continue;
        const ItemData* item = ItemData::Get(entry->item_id);
        if (item && item->IsWeapon() == weapon && item->durability_type == DurabilityType::UsageCount)
            slots.push_back(slot);
    }
    for (int slot : slots) equip->AddItemDurability(slot, value);
}

// ---- slot-panel moves ----

void PlayerCharacterInventory::MoveItem(ItemSlot* from, ItemSlot* to, bool limit_one_item) {
    if (!from || !to) return;
    MoveItem(from->GetInventory(), from->index, to->GetInventory(), to->index, limit_one_item);
}

void PlayerCharacterInventory::MoveItem(Kestrow::InventoryData* from_inv, int from_slot,
                                        Kestrow::InventoryData* to_inv, int to_slot, bool limit_one_item) {
    // Routes a move by the kinds of inventory, destination first. For equipment as destination
    // to_slot is ignored, since the item's own equip_slot decides. A move within the player's
    // equipment also ends there, as EquipItemTo refuses equal inventories.
    if (!from_inv || !to_inv) return;
    if (to_inv->type == InventoryType::Equipment) {
        EquipItem(from_inv, from_slot);
        return;
    }
    if (from_inv->type == InventoryType::Equipment) {
        UnequipItemTo(to_inv, from_slot, to_slot);
        return;
    }
    Stack a = Stack::Of(from_inv->GetInventoryItem(from_slot));
    Stack b = Stack::Of(to_inv->GetInventoryItem(to_slot));
    // Two empty slots have equal ids too; the extra test keeps them from counting as the same
    // item.
    bool same = !a.item_id.empty() && a.item_id == b.item_id;
    if (same) {
        if (!limit_one_item) CombineItems(from_inv, from_slot, to_inv, to_slot);
        return;
    }
    // With limit_one_item, a swap needs an empty destination or fewer than 2 units on both sides:
    // 1 against 1 swaps, 3 against 1 stays put. The same flag has already ruled out combining
    // equal items above.
    if (!limit_one_item || b.item_id.empty() || (a.quantity < 2 && b.quantity < 2))
        SwapItems(from_inv, from_slot, to_inv, to_slot);
}

void PlayerCharacterInventory::CombineItems(Kestrow::InventoryData* inventory1, int slot1,
                                            Kestrow::InventoryData* inventory2, int slot2) {
    // Combines completely or not at all, with no partial fill: for an inventory_max of 10, stacks
    // of 4 and 6 merge, while 5 and 6 stay apart.
    PlayerData* data = PlayerData::Get();
    if (!data || !inventory1 || !inventory2) return;
    Stack a = Stack::Of(inventory1->GetInventoryItem(slot1));
    Stack b = Stack::Of(inventory2->GetInventoryItem(slot2));
    const ItemData* item = ItemData::Get(a.item_id);
    if (!item || a.item_id != b.item_id || item->inventory_max < a.quantity + b.quantity) return;
    data->CombineInventoryItems(inventory1, slot1, inventory2, slot2);
}

void PlayerCharacterInventory::SwapItems(Kestrow::InventoryData* inventory1, int slot1,
                                         Kestrow::InventoryData* inventory2, int slot2) {
    if (PlayerData* data = PlayerData::Get(); data && inventory1 && inventory2)
        data->SwapInventoryItems(inventory1, slot1, inventory2, slot2);
}

// ---- counting ----

int PlayerCharacterInventory::CountItem(const ItemData* item) const {
    // Sums over the same three inventories that UseItem draws from, so a cost check and its
    // payment see the same units. Of several worn bags only the best one counts.
    if (!item) return 0;
    int n = 0;
    for (Kestrow::InventoryData* inv : {InventoryData(), EquipData(), BagData()})
        if (inv) n += inv->CountItem(item->id);
    return n;
}

int PlayerCharacterInventory::CountItemInGroup(const GroupData* group) const {
    if (!group) return 0;
    int n = 0;
    for (Kestrow::InventoryData* inv : {InventoryData(), EquipData(), BagData()})
        if (inv) n += inv->CountItemInGroup(group);
    return n;
}

// Equipment is left out, as its slots are tied to particular kinds of item and offer no general
// room.
bool PlayerCharacterInventory::HasEmptySlot() const {
    Kestrow::InventoryData* main = InventoryData();
    Kestrow::InventoryData* bag = BagData();
    return (main && main->HasEmptySlot()) || (bag && bag->HasEmptySlot());
}

// Searches in the same order as UseItemInGroup, so the entry comes from the inventory which that
// method would draw from first.
const InventoryItemData* PlayerCharacterInventory::GetFirstItemInGroup(const GroupData* group) const {
    if (!group) return nullptr;
    for (Kestrow::InventoryData* inv : {InventoryData(), EquipData(), BagData()})
        if (inv)
            if (const InventoryItemData* e = inv->GetFirstItemInGroup(group)) return e;
    return nullptr;
}

// ---- equipment visuals ----

EquipAttach* PlayerCharacterInventory::GetEquipAttachment(EquipSlot slot, EquipSide side) const {
    // Default acts as a wildcard on both sides: a request for Left accepts a Left or a Default
    // point, and a request for Default accepts any point of the slot. The first match in list
    // order wins, even if a later one fits the side exactly.
    if (slot == EquipSlot::None) return nullptr;
    for (const auto& ref : equip_attachments_) {
        EquipAttach* a = ref.get();
        if (a && a->slot == slot &&
            (a->side == side || a->side == EquipSide::Default || side == EquipSide::Default))
            return a;
    }
    return nullptr;
}

// Null does not always mean that no weapon is equipped: the visual may not have been created yet,
// or the item may have no usable template.
Kestrow::EquipItem* PlayerCharacterInventory::GetEquippedWeaponMesh() const {
    Kestrow::InventoryData* equip = EquipData();
    const InventoryItemData* weapon = equip ? equip->GetEquippedWeapon() : nullptr;
    if (!weapon) return nullptr;
    const auto* v = equipped_items_.Find(weapon->item_id);
    return v ? v->get() : nullptr;
}

Kestrow::EquipItem* PlayerCharacterInventory::GetEquippedItemMesh(EquipSlot slot) const {
    const InventoryItemData* e = GetEquippedItem(static_cast<int>(slot));
    if (!e) return nullptr;
    // Visuals are filed by item id, not by slot. Find gives null for an unknown id, while a known
    // id can still hold an empty reference, hence the two tests.
    const auto* v = equipped_items_.Find(e->item_id);
    return v ? v->get() : nullptr;
}

// Compares the equipped ids with the existing visuals, first creating what is missing and then
// removing what is no longer worn. An item equipped in two slots gets one visual. Without an
// equipment record the id list is empty, so all visuals go.
void PlayerCharacterInventory::SyncEquippedVisuals() {
    Kestrow::InventoryData* equip = EquipData();
    std::vector<std::string> ids;
    if (equip)
        for (auto& [slot, entry] : equip->items)
            if (entry && std::find(ids.begin(), ids.end(), entry->item_id) == ids.end())
                ids.push_back(entry->item_id);

    for (const std::string& id : ids) {
        // Items already handled cost only this lookup, which keeps the per-frame call cheap.
        if (equipped_items_.Contains(id)) continue;
        engine::Ref<Kestrow::EquipItem> visual;
        const ItemData* data = ItemData::Get(id);
        if (data && data->equipped_template.IsSet() &&
            engine::TemplateLibrary::Exists(data->equipped_template.name)) {
            engine::Object* o = engine::TemplateLoader::Instantiate(data->equipped_template.name,
                                                                    OwnPosition(), engine::math::kIdentity);
            Kestrow::EquipItem* e = o ? o->GetComponent<Kestrow::EquipItem>() : nullptr;
            if (e) {
                e->data = data;
                // The attachment may be null when the body has no matching point. The separate
                // left and right targets are looked up only for visuals that have those parts.
                e->target = GetEquipAttachment(data->equip_slot, data->equip_side);
                if (e->child_left.get())
                    e->target_left = GetEquipAttachment(data->equip_slot, EquipSide::Left);
                if (e->child_right.get())
                    e->target_right = GetEquipAttachment(data->equip_slot, EquipSide::Right);
                visual = e;
            } else if (o) {
                // Nothing could keep it on the body.
                engine::Object::Destroy(o);
            }
        }
        // Stored even when the reference is empty. Otherwise an item without a usable template
        // would be tried again, and perhaps instantiated and destroyed, on every frame.
        equipped_items_.Set(id, visual);
    }

    // The ids to remove are collected first, because removing from the map while walking it would
    // disturb the loop.
    std::vector<std::string> gone;
    for (auto& [id, visual] : equipped_items_)
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) gone.push_back(id);
    for (const std::string& id : gone) {
        if (auto* v = equipped_items_.Find(id))
            if (Kestrow::EquipItem* e = v->get()) engine::Object::Destroy(e->GetObject());
        // Dropping the entry as well lets the visual be created anew when the item is next
        // equipped.
        equipped_items_.Remove(id);
    }
}

}  // namespace Kestrow
