#include "kestrow/player/PlayerCharacterInventory.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "kestrow/data/BonusEffectData.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/player/EquipAttach.h"
#include "kestrow/player/EquipItem.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/player/PlayerHooks.h"
#include "kestrow/save/DroppedItemData.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/UidGen.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/Item.h"

namespace Kestrow {

namespace {
constexpr float kTakeLock = 0.4f;

std::string FreshId() { return GenerateUniqueID(11, 17); }

// A stack's fields, kept apart from the stack, which is replaced on every change.
struct Stack {
    std::string item_id;
    int quantity = 0;
    float durability = 0;
    std::string uid;
    static Stack Of(const InventoryItemData* e) { return e ? Stack{e->item_id, e->quantity, e->durability, e->uid} : Stack{}; }
};
}  // namespace

KESTROW_REGISTER_COMPONENT(PlayerCharacterInventory);

void PlayerCharacterInventory::Reflect(engine::TypeBuilder& t) {
    t.Field("inventory_size", &PlayerCharacterInventory::inventory_size)
        .Field("starting_items", &PlayerCharacterInventory::starting_items);
}

void PlayerCharacterInventory::Awake() {
    character_ = GetComponent<PlayerCharacter>();
    equip_attachments_.clear();
    for (EquipAttach* a : object()->GetComponentsInChildren<EquipAttach>(true)) equip_attachments_.push_back(a);
}

void PlayerCharacterInventory::Start() {
    PlayerData* data = PlayerData::Get();
    bool had_inventory = data && data->HasInventory(PlayerID());
    if (Kestrow::InventoryData* main = InventoryData()) main->size = inventory_size;
    if (Kestrow::InventoryData* equip = EquipData()) equip->size = 99;
    if (had_inventory) return;
    if (Kestrow::InventoryData* main = InventoryData())
        for (const ItemData* item : starting_items)
            if (item) main->AddItem(item->id, 1, item->durability, FreshId());
}

void PlayerCharacterInventory::Update() { SyncEquippedVisuals(); }

void PlayerCharacterInventory::OnDestroy() {
    for (auto& [id, visual] : equipped_items_)
        if (Kestrow::EquipItem* v = visual.get()) engine::Object::Destroy(v->gameObject());
    equipped_items_.Clear();
}

PlayerCharacter* PlayerCharacterInventory::GetCharacter() const {
    if (!character_) character_ = GetComponent<PlayerCharacter>();
    return character_.get();
}

int PlayerCharacterInventory::PlayerID() const {
    PlayerCharacter* c = GetCharacter();
    return c ? c->player_id : 0;
}

Vec3 PlayerCharacterInventory::OwnPosition() const {
    PlayerCharacter* c = GetCharacter();
    return c ? c->GetPosition() : transform().position();
}

Kestrow::InventoryData* PlayerCharacterInventory::InventoryData() const {
    return InventoryData::Get(InventoryType::Inventory, PlayerID());
}

Kestrow::InventoryData* PlayerCharacterInventory::EquipData() const {
    return InventoryData::GetEquip(InventoryType::Equipment, PlayerID());
}

Kestrow::InventoryData* PlayerCharacterInventory::BagData() const {
    const InventoryItemData* bag = GetBestEquippedBag();
    return bag ? InventoryData::Get(InventoryType::Bag, bag->uid) : nullptr;
}

std::vector<const InventoryItemData*> PlayerCharacterInventory::GetAllEquippedBags() const {
    std::vector<const InventoryItemData*> bags;
    Kestrow::InventoryData* equip = EquipData();
    if (!equip) return bags;
    for (auto& [slot, entry] : equip->items) {
        if (!entry || entry->uid.empty()) continue;
        const ItemData* item = ItemData::Get(entry->item_id);
        if (item && item->IsBag()) bags.push_back(entry.get());
    }
    return bags;
}

const InventoryItemData* PlayerCharacterInventory::GetBestEquippedBag() const {
    const InventoryItemData* best = nullptr;
    int best_size = 0;
    for (const InventoryItemData* bag : GetAllEquippedBags()) {
        const ItemData* item = ItemData::Get(bag->item_id);
        if (item && item->bag_size > best_size) {
            best = bag;
            best_size = item->bag_size;
        }
    }
    return best;
}

// ---- taking and gaining ----

Kestrow::InventoryData* PlayerCharacterInventory::ChooseInventory(const ItemData* item, int quantity) const {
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

void PlayerCharacterInventory::TakeItem(Kestrow::InventoryData* inventory, Item* item) {
    PlayerCharacter* c = GetCharacter();
    if (!item || item->IsDestroyed() || !item->data || !inventory || !c || c->IsBusy()) return;
    if (!inventory->CanTakeItem(item->data->id, item->quantity)) return;
    c->FaceTorward(item->transform().position());
    onTakeItem(item);
    // The inventory is found again after the lock: a loaded game replaces the records.
    InventoryType type = inventory->type;
    std::string uid = inventory->uid;
    engine::Ref<Item> ref = item;
    engine::Ref<PlayerCharacterInventory> self = this;
    c->TriggerBusy(kTakeLock, [self, ref, type, uid] {
        PlayerCharacterInventory* me = self.get();
        Item* it = ref.get();
        if (!me || !it || it->IsDestroyed() || !it->data || !InventoryData::Exists(uid)) return;
        Kestrow::InventoryData* inv = InventoryData::Get(type, uid);
        if (inv && inv->CanTakeItem(it->data->id, it->quantity)) me->StoreTakenItem(inv, it);
    });
}

void PlayerCharacterInventory::AutoTakeItem(Item* item) {
    if (!item || !item->data) return;
    AutoTakeItem(ChooseInventory(item->data, item->quantity), item);
}

void PlayerCharacterInventory::AutoTakeItem(Kestrow::InventoryData* inventory, Item* item) {
    PlayerCharacter* c = GetCharacter();
    if (!item || item->IsDestroyed() || !item->data || !inventory || !c || c->IsBusy()) return;
    if (inventory->CanTakeItem(item->data->id, item->quantity)) StoreTakenItem(inventory, item);
}

void PlayerCharacterInventory::StoreTakenItem(Kestrow::InventoryData* inventory, Item* item) {
    const DroppedItemData* record = item->SaveData();
    float durability = record ? record->durability : item->data->durability;
    int slot = inventory->AddItem(item->data->id, item->quantity, durability, item->GetUID());
    if (PlayerHooks::take_fx) {
        Vec3 p = item->transform().position();
        PlayerHooks::take_fx(p.x, p.y, p.z, inventory, slot);
    }
    item->TakeItem();
}

void PlayerCharacterInventory::GainItem(const ItemData* item, int quantity) { GainItem(item, quantity, OwnPosition()); }

void PlayerCharacterInventory::GainItem(const ItemData* item, int quantity, const Vec3& source_pos) {
    if (!item) return;
    GainItem(ChooseInventory(item, quantity), item, quantity, source_pos);
}

void PlayerCharacterInventory::GainItem(Kestrow::InventoryData* inventory, const ItemData* item, int quantity) {
    GainItem(inventory, item, quantity, transform().position());
}

void PlayerCharacterInventory::GainItem(Kestrow::InventoryData* inventory, const ItemData* item, int quantity,
                                        const Vec3& source_pos) {
    if (!item || quantity <= 0) return;
    if (!inventory || !inventory->CanTakeItem(item->id, quantity)) {
        // What does not fit falls at the character's feet, so nothing gained is ever lost.
        Item::Create(item, OwnPosition(), quantity);
        return;
    }
    int slot;
    if (inventory->type == InventoryType::Equipment) {
        inventory->EquipItem(item->equip_slot, item->id, item->durability, FreshId());
        slot = static_cast<int>(item->equip_slot);
    } else {
        slot = inventory->AddItem(item->id, quantity, item->durability, FreshId());
    }
    if (PlayerHooks::take_fx) PlayerHooks::take_fx(source_pos.x, source_pos.y, source_pos.z, inventory, slot);
}

bool PlayerCharacterInventory::CanTakeItem(const ItemData* item, int quantity) const {
    if (!item) return false;
    Kestrow::InventoryData* main = InventoryData();
    if (main && main->CanTakeItem(item->id, quantity)) return true;
    Kestrow::InventoryData* bag = BagData();
    return bag && bag->CanTakeItem(item->id, quantity);
}

Kestrow::InventoryData* PlayerCharacterInventory::GetValidInventory(const ItemData* item, int quantity) const {
    if (!item) return nullptr;
    Kestrow::InventoryData* main = InventoryData();
    if (main && main->CanTakeItem(item->id, quantity)) return main;
    Kestrow::InventoryData* bag = BagData();
    if (bag && bag->CanTakeItem(item->id, quantity)) return bag;
    return nullptr;
}

// ---- using and consuming ----

void PlayerCharacterInventory::EatItem(int slot) { EatItem(InventoryData(), slot); }

void PlayerCharacterInventory::EatItem(Kestrow::InventoryData* inventory, int slot) {
    if (!inventory) return;
    const ItemData* item = inventory->GetItem(slot);
    if (!item || item->type != ItemType::Consumable || !inventory->IsItemIn(item->id, slot)) return;
    inventory->RemoveItemAt(slot, 1);
    if (const ItemData* container = item->container_data)
        inventory->AddItem(container->id, 1, container->durability, FreshId());
    PlayerCharacter* c = GetCharacter();
    if (!c) return;
    c->StopSleep();
    if (PlayerCharacterAttribute* attr = c->Attributes()) {
        attr->AddAttribute(AttributeType::Health, static_cast<float>(item->eat_hp));
        attr->AddAttribute(AttributeType::Hunger, static_cast<float>(item->eat_hunger));
        attr->AddAttribute(AttributeType::Thirst, static_cast<float>(item->eat_thirst));
        attr->AddAttribute(AttributeType::Happiness, static_cast<float>(item->eat_happiness));
    }
    if (PlayerCharacterData* d = c->Data())
        for (const BonusEffectData* bonus : item->eat_bonus)
            if (bonus) d->AddTimedBonus(bonus->type, bonus->value, item->eat_bonus_duration);
}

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

void PlayerCharacterInventory::UseItem(Kestrow::InventoryData* inventory, const ItemData* item, int quantity) {
    if (!inventory || !item || quantity <= 0) return;
    inventory->RemoveItem(item->id, quantity);
    if (const ItemData* container = item->container_data)
        inventory->AddItem(container->id, quantity, container->durability, FreshId());
}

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

void PlayerCharacterInventory::BuildItem(Kestrow::InventoryData* inventory, int slot) {
    PlayerCharacter* c = GetCharacter();
    if (!c) return;
    if (PlayerCharacterCraft* craft = c->Crafting()) craft->BuildItem(inventory, slot);
    c->CancelSelection();
    PlayerHooks::CancelSelection(PlayerID());
}

void PlayerCharacterInventory::DropItem(int slot) { DropItem(InventoryData(), slot); }

void PlayerCharacterInventory::DropItem(Kestrow::InventoryData* inventory, int slot) {
    if (!inventory) return;
    Stack s = Stack::Of(inventory->GetInventoryItem(slot));
    const ItemData* item = ItemData::Get(s.item_id);
    if (s.item_id.empty() || !item || s.quantity <= 0) return;
    if (item->CanBeDropped()) {
        inventory->RemoveItemAt(slot, s.quantity);
        Item* dropped = Item::Create(item, OwnPosition(), s.quantity, s.durability, s.uid);
        if (PlayerCharacter* c = GetCharacter()) c->CancelSelection();
        PlayerHooks::CancelSelection(PlayerID());
        onDropItem(dropped);
    } else if (item->CanBeBuilt()) {
        BuildItem(inventory, slot);
    }
}

}  // namespace Kestrow
