#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Trackable.h"
#include "kestrow/data/DataEnums.h"
#include "kestrow/ui/UISlotPanel.h"

namespace Kestrow {

class InventoryData;
class ItemData;
class ItemSlot;
class MAction;
class PlayerCharacter;
class SAction;
class Selectable;

// A slot panel bound to one inventory: it shows the stacks and decides what each gesture
// means (select, merge, move or swap, the right-click menu, a drop on the world). Moves go
// through the player's inventory component, so a panel never changes stacks by itself.
class ItemSlotPanel : public UISlotPanel {
public:
    static constexpr const char* kUnlockKey = "InventoryData.size";
    // How many first taps on a stack have shown the "hold or right-click" tip.
    static constexpr const char* kSlotTipKey = "tips.slot_actions";
    static constexpr int kSlotTipTimes = 3;
    static constexpr int kShownSlots = 15;
    static constexpr int kLockedCapacity = 8;

    bool limit_one_item = false;
    engine::Event<ItemSlot*> onSelectSlot;
    engine::Event<ItemSlot*, ItemSlot*> onMergeSlot;
    engine::Ref<PlayerCharacter> current_player;
    InventoryType inventory_type = InventoryType::None;
    std::string inventory_uid;
    int inventory_size = 99;
    int selected_slot = -1;
    int selected_right_slot = -1;
    // While on, a click locks or unlocks the clicked slot instead of selecting it.
    bool lock_mode = false;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RefreshPanel() override;

    virtual void InitPanel();
    void SetInventory(InventoryType type, const std::string& uid, int size);
    InventoryData* GetInventory() const;
    bool IsInventorySet() const { return !inventory_uid.empty(); }
    bool IsPlayerSet() const { return GetPlayer() != nullptr; }
    void SetPlayer(PlayerCharacter* player);
    PlayerCharacter* GetPlayer() const;
    int GetPlayerID() const;
    const std::string& GetInventoryUID() const { return inventory_uid; }
    ItemSlot* GetSelectedSlot() const;
    int GetSelectedSlotIndex() const { return selected_slot; }
    bool HasSlotSelected() const { return selected_slot >= 0; }
    ItemSlot* GetSlotByIndex(int i) const;
    engine::Vec3 GetSlotWorldPosition(int i) const;
    void CancelSelection();
    static void CancelSelectionAll();
    static ItemSlot* GetSelectedSlotInAllPanels();
    static ItemSlot* GetDragSlotInAllPanels();
    static ItemSlotPanel* Get(InventoryType type);
    static ItemSlotPanel* Get(const std::string& inventory_uid);
    static engine::Registry<ItemSlotPanel>::Walk GetAll();

    // The gesture rules.
    void OnClick(UISlot* slot);
    void OnClickRight(UISlot* slot);
    void OnLongClick(UISlot* slot);
    void OnDragEnd(UISlot* slot);
    void OnDragTo(UISlot* slot, UISlot* target);
    void MergeSlots(ItemSlot* selected, ItemSlot* clicked);
    void MoveItem(ItemSlot* slot1, ItemSlot* slot2);
    void DoMergeAction(const MAction* action, ItemSlot* slot_action, ItemSlot* slot_other);
    void UseItem(ItemSlot* slot, int quantity);
    void OnClickLockMode();
    // A drop of a dragged slot on the world at a ground point, with the selectable under the
    // pointer (or null): a merge action onto it when it can be done, else the stack is laid on
    // the ground there.
    void DropOnWorld(ItemSlot* slot, Selectable* target, engine::Vec3 ground);

    static bool ShouldShowDurability(const ItemData* item, float durability);
    static int GetFilterLevel(const ItemData* item, float durability);
    // Whether the extra slots of every inventory panel are open (the settings store).
    static bool IsUnlocked();

protected:
    void CancelPlayerSelection();
    // After a click that selected or merged; the main inventory panel points itself at the
    // main inventory again, the other panels keep what they show.
    virtual void AfterClick() {}

private:
    void Select(ItemSlot* slot);
    int pressed_selected_ = -1;
    engine::Registry<ItemSlotPanel>::Membership item_registered_;
};

}  // namespace Kestrow
