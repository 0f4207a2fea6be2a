#pragma once
#include <string>
#include <vector>

#include "engine/core/DotNetDictionary.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "kestrow/data/DataEnums.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

using engine::Vec3;

class EquipAttach;
class EquipItem;
class GroupData;
class InventoryData;
class Item;
class ItemData;
class ItemSlot;
class PlayerCharacter;
struct InventoryItemData;

// Moves items into, out of and between a player's inventories (main, equipment, bag) and
// keeps the equipment shown on the body in step. It holds no items: the inventories are
// records of the saved game, looked up by player id on every call, so a loaded game never
// leaves it with stale copies.
class PlayerCharacterInventory : public engine::Component {
public:
    int inventory_size = 15;
    std::vector<const ItemData*> starting_items;

    engine::Event<Item*> onTakeItem;  // a take from the ground begins
    engine::Event<Item*> onDropItem;  // after a drop, with the new item on the ground

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    Kestrow::InventoryData* InventoryData() const;
    Kestrow::InventoryData* EquipData() const;
    Kestrow::InventoryData* BagData() const;  // null without an equipped bag
    int PlayerID() const;

    // Taking and gaining.
    void TakeItem(Item* item);
    void TakeItem(Kestrow::InventoryData* inventory, Item* item);
    void AutoTakeItem(Item* item);
    void AutoTakeItem(Kestrow::InventoryData* inventory, Item* item);
    void GainItem(const ItemData* item, int quantity = 1);
    void GainItem(const ItemData* item, int quantity, const Vec3& source_pos);
    void GainItem(Kestrow::InventoryData* inventory, const ItemData* item, int quantity);
    void GainItem(Kestrow::InventoryData* inventory, const ItemData* item, int quantity,
                  const Vec3& source_pos);
    bool CanTakeItem(const ItemData* item, int quantity) const;
    Kestrow::InventoryData* GetValidInventory(const ItemData* item, int quantity) const;

    // Using and consuming.
    void EatItem(int slot);
    void EatItem(Kestrow::InventoryData* inventory, int slot);
    void UseItem(const ItemData* item, int quantity = 1);
    void UseItem(Kestrow::InventoryData* inventory, const ItemData* item, int quantity = 1);
    void RemoveItem(const ItemData* item, int quantity = 1) { UseItem(item, quantity); }
    void UseItemInGroup(const GroupData* group, int quantity = 1);
    void RemoveAll(Kestrow::InventoryData* inventory);
    void BuildItem(int slot);
    void BuildItem(Kestrow::InventoryData* inventory, int slot);
    void DropItem(int slot);
    void DropItem(Kestrow::InventoryData* inventory, int slot);

    // Equipment.
    void EquipItem(int islot);
    void EquipItem(Kestrow::InventoryData* inventory, int islot);
    void EquipItemTo(int islot, int eslot);
    void EquipItemTo(Kestrow::InventoryData* inventory, int islot, int eslot);
    void UnequipItem(int eslot);
    void UnequipItemTo(int eslot, int islot);
    void UnequipItemTo(Kestrow::InventoryData* inventory, int eslot, int islot);
    void RemoveEquipItem(int eslot);
    const InventoryItemData* GetEquippedItem(int eslot) const;
    const ItemData* GetEquippedItemData(int eslot) const;
    bool HasEquippedItem(int eslot) const;
    void UpdateDurability(int eslot, float value);
    void UpdateAllEquippedItemsDurability(bool weapon, float value);
    std::vector<const InventoryItemData*> GetAllEquippedBags() const;
    const InventoryItemData* GetBestEquippedBag() const;

    // Moves between panel slots.
    void MoveItem(ItemSlot* from, ItemSlot* to, bool limit_one_item);
    // The same move by inventories and slot indices (what MoveItem resolves the slots to).
    void MoveItem(Kestrow::InventoryData* from_inv, int from_slot, Kestrow::InventoryData* to_inv,
                  int to_slot, bool limit_one_item);
    void CombineItems(Kestrow::InventoryData* inventory1, int slot1, Kestrow::InventoryData* inventory2,
                      int slot2);
    void SwapItems(Kestrow::InventoryData* inventory1, int slot1, Kestrow::InventoryData* inventory2,
                   int slot2);

    // Counting over main inventory, equipment and bag.
    int CountItem(const ItemData* item) const;
    int CountItemInGroup(const GroupData* group) const;
    bool HasItem(const ItemData* item, int quantity = 1) const { return CountItem(item) >= quantity; }
    bool HasItemInGroup(const GroupData* group, int quantity = 1) const {
        return CountItemInGroup(group) >= quantity;
    }
    bool HasEmptySlot() const;
    const InventoryItemData* GetFirstItemInGroup(const GroupData* group) const;

    // Equipment visuals.
    EquipAttach* GetEquipAttachment(EquipSlot slot, EquipSide side) const;
    Kestrow::EquipItem* GetEquippedWeaponMesh() const;
    Kestrow::EquipItem* GetEquippedItemMesh(EquipSlot slot) const;
    size_t EquippedVisualCount() const { return equipped_items_.Count(); }
    void SyncEquippedVisuals();
    PlayerCharacter* GetCharacter() const;

private:
    Kestrow::InventoryData* ChooseInventory(const ItemData* item, int quantity) const;
    void StoreTakenItem(Kestrow::InventoryData* inventory, Item* item);
    void ReturnContainer(Kestrow::InventoryData* inventory, const ItemData* container, int quantity);
    Vec3 OwnPosition() const;

    mutable engine::Ref<PlayerCharacter> character_;  // found again on first use when added before it
    std::vector<engine::Ref<EquipAttach>> equip_attachments_;
    // Item id -> visual (null Ref: the item shows nothing, so it is not retried every frame).
    engine::DotNetDictionary<std::string, engine::Ref<Kestrow::EquipItem>> equipped_items_;
};

}  // namespace Kestrow
