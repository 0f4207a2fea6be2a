#pragma once
#include <string>

#include "kestrow/data/DataEnums.h"
#include "kestrow/ui/UISlot.h"

namespace engine {
struct UiSprite;
class UiAnimator;
class UiImage;
class UiText;
}  // namespace engine

namespace Kestrow {

class CraftData;
class InventoryData;
class ItemData;
class ItemSlotPanel;
struct InventoryItemData;

// The interface cell that shows one inventory entry: icon, count, title while selected,
// durability and the spoilage tint. Actions on items are given this slot, and read from it the
// item, the inventory and the slot's index in it. A slot outside any item panel can be bound to
// an inventory directly (SetSlot with an inventory), which is how code runs an item action
// without a panel.
class ItemSlot : public UISlot {
public:
    engine::Ref<engine::UiImage> icon;
    engine::Ref<engine::UiText> value;
    engine::Ref<engine::UiText> title;
    engine::Ref<engine::UiText> dura;
    engine::Ref<engine::UiImage> default_icon;
    engine::Ref<engine::UiImage> highlight;
    engine::Ref<engine::UiImage> filter;
    engine::Ref<engine::UiAnimator> animator;
    engine::Ref<engine::UiImage> lock_icon;  // shown on a slot the player locked
    const CraftData* item = nullptr;
    int quantity = 0;
    float durability = 0;
    float highlight_opacity = 1;
    // The inventory of a slot outside an item panel.
    InventoryType inventory_type = InventoryType::Inventory;
    std::string inventory_uid;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;

    // Binds a slot outside any panel to an inventory entry.
    void SetSlot(InventoryType type, const std::string& uid, int slot_index) {
        inventory_type = type;
        inventory_uid = uid;
        index = slot_index;
    }
    void SetSlot(const CraftData* item, int quantity, bool selected);
    void SetSlotCustom(const engine::UiSprite* sicon, const std::string& title, int quantity, bool selected);
    void SetDurability(int durability, bool show_value);
    void SetFilter(int filter_level);
    void SetLocked(bool locked);
    void ShowTitle();
    void AnimateGain();
    void Select() { SetSelected(true); }
    void Unselect() { SetSelected(false); }

    // The inventory shown (looked up each time, so a reloaded game is seen), or null; read live
    // so an action never sees a count the panel has not refreshed yet.
    InventoryData* GetInventory() const;
    std::string GetInventoryUID() const;
    const InventoryItemData* GetInventoryItem() const;
    const ItemData* GetItem() const;
    const CraftData* GetCraftable() const { return item; }
    int GetQuantity() const;
    float GetDurability() const { return durability; }
    ItemSlotPanel* GetItemPanel() const;

    // The per-frame highlight (what Update runs after the slot step).
    void StepHighlight();

private:
    const CraftData* prev_item_ = nullptr;
    int prev_quantity_ = 0;
};

}  // namespace Kestrow
