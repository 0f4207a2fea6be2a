/*
 * Turns gestures on item cells into selections, inventory changes and drops on the world. Start
 * ties the slot events to the handlers, and RefreshPanel copies the inventory, looked up by uid
 * each time, into the cells. A selection lives in two places that must agree: the index in
 * selected_slot and the slot the player character holds. All panels share one registry, so a stack
 * selected in one can be merged by a click in another. Clicks and drags between cells meet in
 * MergeSlots, and a drag released off the interface ends in DropOnWorld.
 */
#include "kestrow/ui/ItemSlotPanel.h"
#include "kestrow/ui/FeedbackToast.h"

#include <algorithm>

#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiRect.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/ActionSelectorUI.h"
#include "kestrow/ui/InventoryTools.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/ui/PlayerUI.h"
#include "kestrow/ui/SlotLocks.h"
#include "kestrow/ui/TheUI.h"
#include "kestrow/world/AAction.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/MAction.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace {
engine::Registry<ItemSlotPanel>& ItemSlotPanelList() {
    // A function-local static is built on first use, so the list exists before the first panel
    // joins it.
    static engine::Registry<ItemSlotPanel> list;
    return list;
}

ItemSlot* AsItem(UISlot* s) { return dynamic_cast<ItemSlot*>(s); }

void HideItemMenu(PlayerCharacter* player) {
    if (ActionSelectorUI* menu = ActionSelectorUI::Get(player ? player->player_id : 0)) menu->Hide(false);
}
}  // namespace

KESTROW_REGISTER_COMPONENT(ItemSlotPanel);

void ItemSlotPanel::Reflect(engine::TypeBuilder& t) {
    UISlotPanel::Reflect(t);
    t.Field("limit_one_item", &ItemSlotPanel::limit_one_item);
}

void ItemSlotPanel::Awake() {
    UISlotPanel::Awake();
    item_registered_.Join(ItemSlotPanelList(), this);
    // Cells stay hidden until RefreshPanel fills them or shows them empty.
    for (const auto& ref : slots)
        if (UISlot* s = ref.get()) s->Hide();
}

void ItemSlotPanel::Start() {
    UISlotPanel::Start();
    // Handlers hold this Ref and test it, so an event raised after the panel is gone does nothing.
    engine::Ref<ItemSlotPanel> self = this;
    auto bind = [this, self](engine::Event<UISlot*>& e, void (ItemSlotPanel::*handler)(UISlot*)) {
        e.Add(this, [self, handler](UISlot* s) {
            if (ItemSlotPanel* p = self.get()) (p->*handler)(s);
        });
    };
    bind(onClickSlot, &ItemSlotPanel::OnClick);
    bind(onPressAccept, &ItemSlotPanel::OnClick);
    bind(onRightClickSlot, &ItemSlotPanel::OnClickRight);
    bind(onDoubleClickSlot, &ItemSlotPanel::OnClickRight);
    bind(onLongClickSlot, &ItemSlotPanel::OnLongClick);
    bind(onPressUse, &ItemSlotPanel::OnClickRight);
    bind(onDragEnd, &ItemSlotPanel::OnDragEnd);
    // The press has already raised a click that may have selected the stack, so a drag starts by
    // clearing that selection.
    onDragStart.Add(this, [self](UISlot*) {
        if (ItemSlotPanel* p = self.get()) p->CancelSelection();
    });
    onDragTo.Add(this, [self](UISlot* a, UISlot* b) {
        if (ItemSlotPanel* p = self.get()) p->OnDragTo(a, b);
    });
    // Cancel clears the selection and focus of every panel, so this handler needs no panel of its
    // own.
    onPressCancel.Add(this, [](UISlot*) {
        CancelSelectionAll();
        UnfocusAll();
    });
    if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get())
        mouse->onRightClick.Add(this, [self](engine::Vec3) {
            if (ItemSlotPanel* p = self.get()) p->CancelSelection();
        });
    InitPanel();
}

void ItemSlotPanel::OnDestroy() {
    item_registered_.Leave();
    UISlotPanel::OnDestroy();
}

void ItemSlotPanel::Update() {
    // Before the fade, so a panel that starts hidden can show itself before it switches off.
    InitPanel();
    UISlotPanel::Update();
    // A selection the player dropped elsewhere (an action ran, the world took it) ends here too.
    if (selected_slot >= 0)
        if (PlayerCharacter* p = GetPlayer(); p && p->GetSelectedSlot() != GetSlotByIndex(selected_slot))
            selected_slot = -1;
}

void ItemSlotPanel::InitPanel() {
    // Runs every frame from Update, so a panel created before its player picks one up later. A
    // player already set is kept; otherwise the parent PlayerUI's player comes before the first
    // one in the game.
    if (current_player) return;
    PlayerUI* ui = GetObject()->GetComponentInParent<PlayerUI>();
    PlayerCharacter* p = ui ? ui->GetPlayer() : nullptr;
    current_player = p ? p : PlayerCharacter::GetFirst();
}

void ItemSlotPanel::SetPlayer(PlayerCharacter* player) { current_player = player; }
PlayerCharacter* ItemSlotPanel::GetPlayer() const { return current_player.get(); }

int ItemSlotPanel::GetPlayerID() const {
    PlayerCharacter* p = GetPlayer();
    return p ? p->player_id : 0;
}

bool ItemSlotPanel::IsUnlocked() { return engine::Settings::GetInt(kUnlockKey, 0) == 1; }

// Shown cells and stored capacity differ for the main inventory: it shows 15 cells, but its size
// is 8 until the extra slots are unlocked. Equipment keeps its stored size and shows 15. Other
// types show their own size up to 15, so a chest of 10 shows 10 and one of 40 shows 15; a stored
// size outside 1 to 98 gives way to the size argument.
void ItemSlotPanel::SetInventory(InventoryType type, const std::string& uid, int size) {
    inventory_type = type;
    inventory_uid = uid;
    inventory_size = kShownSlots;
    InventoryData* inv = GetInventory();
    if (!inv) return;
    if (type == InventoryType::Inventory) {
        inv->size = IsUnlocked() ? kShownSlots : kLockedCapacity;
    } else if (type != InventoryType::Equipment) {
        // A bag or a chest keeps the room it was made with; the panel shows that many cells.
        inventory_size = std::min(kShownSlots, inv->size > 0 && inv->size < 99 ? inv->size : size);
    }
}

InventoryData* ItemSlotPanel::GetInventory() const {
    if (inventory_uid.empty() || !InventoryData::Exists(inventory_uid)) return nullptr;
    return InventoryData::Get(inventory_type, inventory_uid);
}

void ItemSlotPanel::RefreshPanel() {
    InventoryData* inv = GetInventory();
    if (!inv) return;
    for (size_t i = 0; i < slots.size(); ++i) {
        ItemSlot* slot = AsItem(slots[i].get());
        if (!slot) continue;
        // The entry is found by the slot's own index, while the test against inventory_size below
        // uses the position in the list. An entry whose item id is unknown is drawn as an empty
        // cell, and a known stack is shown even past inventory_size.
        const InventoryItemData* entry = inv->GetInventoryItem(slot->index);
        const ItemData* item = entry ? ItemData::Get(entry->item_id) : nullptr;
        if (entry && item) {
            const bool sel = selected_slot == slot->index || selected_right_slot == slot->index;
            slot->SetSlot(item, entry->quantity, sel);
            // Must follow SetSlot, which hides the durability text and the tint.
            slot->SetDurability(item->GetDurabilityPercent(entry->durability),
                                ShouldShowDurability(item, entry->durability));
            slot->SetFilter(GetFilterLevel(item, entry->durability));
        } else if (static_cast<int>(i) < inventory_size) {
            slot->SetSlot(nullptr, 0, false);
        } else {
            slot->Hide();
        }
        slot->SetLocked(SlotLocks::IsLocked(inventory_uid, slot->index));
    }
    // A selected stack that has run out is dropped here, so the next click does not try to merge
    // from an empty slot.
    ItemSlot* sel = GetSelectedSlot();
    if (sel && !sel->GetItem()) CancelSelection();
}

bool ItemSlotPanel::ShouldShowDurability(const ItemData* item, float durability) {
    if (!item || item->durability_type == DurabilityType::None || item->durability < 0.1f) return false;
    // Spoiling items show their percentage only from 50 down, other kinds as soon as they fall
    // below 100: at 80 a tool shows it and food does not.
    const int pct = item->GetDurabilityPercent(durability);
    if (pct >= 100) return false;
    return item->durability_type != DurabilityType::Spoilage || pct <= 50;
}

int ItemSlotPanel::GetFilterLevel(const ItemData* item, float durability) {
    if (!item || item->durability_type != DurabilityType::Spoilage || item->durability < 0.1f) return 0;
    // 41 percent gives no tint, 40 down to 21 gives level 1, and 20 or less gives level 2.
    const int pct = item->GetDurabilityPercent(durability);
    if (pct > 40) return 0;
    return pct <= 20 ? 2 : 1;
}

ItemSlot* ItemSlotPanel::GetSelectedSlot() const {
    return selected_slot >= 0 ? GetSlotByIndex(selected_slot) : nullptr;
}

ItemSlot* ItemSlotPanel::GetSlotByIndex(int i) const { return AsItem(GetSlot(i)); }

engine::Vec3 ItemSlotPanel::GetSlotWorldPosition(int i) const {
    UISlot* s = GetSlot(i);
    engine::UiRect* r = s ? s->GetRect() : nullptr;
    return r ? r->WorldPosition() : engine::Vec3(0);
}

void ItemSlotPanel::CancelSelection() {
    // The player is told only if the slot it holds is this panel's, so clearing one panel leaves a
    // selection made in another alone. The check must come before the index is reset, since
    // GetSelectedSlot reads it.
    if (PlayerCharacter* p = GetPlayer();
        p && selected_slot >= 0 && p->GetSelectedSlot() == GetSelectedSlot())
        p->CancelSelection();
    selected_slot = -1;
    selected_right_slot = -1;
}

void ItemSlotPanel::CancelSelectionAll() {
    for (ItemSlotPanel* p : ItemSlotPanelList().All()) p->CancelSelection();
}

ItemSlot* ItemSlotPanel::GetSelectedSlotInAllPanels() {
    // Select clears every panel before it sets one, so the first hit is the current selection.
    for (ItemSlotPanel* p : ItemSlotPanelList().All())
        if (ItemSlot* s = p->GetSelectedSlot()) return s;
    return nullptr;
}

ItemSlot* ItemSlotPanel::GetDragSlotInAllPanels() {
    for (ItemSlotPanel* p : ItemSlotPanelList().All())
        if (ItemSlot* s = AsItem(p->GetDragSlot())) return s;
    return nullptr;
}

ItemSlotPanel* ItemSlotPanel::Get(InventoryType type) {
    return ItemSlotPanelList().Find([&](ItemSlotPanel* p) { return p->inventory_type == type; });
}

ItemSlotPanel* ItemSlotPanel::Get(const std::string& uid) {
    // Panels with no inventory have an empty uid, so an empty search must match none of them.
    return ItemSlotPanelList().Find(
        [&](ItemSlotPanel* p) { return !uid.empty() && p->inventory_uid == uid; });
}

engine::Registry<ItemSlotPanel>::Walk ItemSlotPanel::GetAll() { return ItemSlotPanelList().All(); }

void ItemSlotPanel::Select(ItemSlot* slot) {
    // Clearing comes first, because it would also wipe the index set on the next line.
    CancelSelectionAll();
    selected_slot = slot->index;
    if (PlayerCharacter* p = GetPlayer()) p->SetSelectedSlot(slot);
}

void ItemSlotPanel::OnClick(UISlot* uslot) {
    ItemSlot* slot = AsItem(uslot);
    if (!slot) return;
    // A press raises the click at once, so a long press must know what was selected before it.
    pressed_selected_ = GetSelectedSlotInAllPanels() == slot ? slot->index : -1;
    if (lock_mode) {
        SlotLocks::Toggle(inventory_uid, slot->index);
        RefreshPanel();
        return;
    }
    // Remembered before the reset, so a click on the stack whose menu is open just closes the menu
    // and selects nothing.
    const int right = selected_right_slot;
    HideItemMenu(GetPlayer());
    selected_right_slot = -1;
    if (slot->index == right) {
        CancelSelection();
        return;
    }
    // The selection may sit in any panel, this slot included; MergeSlots then treats a second
    // click on the same stack as a deselect. With nothing selected, a click on an empty cell does
    // nothing.
    if (ItemSlot* selected = GetSelectedSlotInAllPanels()) {
        MergeSlots(selected, slot);
        onMergeSlot(selected, slot);
        AfterClick();
    } else if (const ItemData* item = slot->GetItem()) {
        Select(slot);
        if (const auto* a = dynamic_cast<const AAction*>(item->FindAutoAction(GetPlayer(), slot)))
            a->DoSelectAction(GetPlayer(), slot);
        // The menu of a stack is a hold or a right click away; the first taps say so.
        if (!item->actions.empty() && engine::Settings::GetInt(kSlotTipKey) < kSlotTipTimes) {
            // The count is stored in the settings, so the tip shows while it reads 0, 1 or 2 and
            // stops for good at 3.
            engine::Settings::SetInt(kSlotTipKey, engine::Settings::GetInt(kSlotTipKey) + 1);
            FeedbackToast::Say("toast.slot_tip");
        }
        onSelectSlot(slot);
        AfterClick();
    }
}

void ItemSlotPanel::MergeSlots(ItemSlot* selected, ItemSlot* clicked) {
    PlayerCharacter* player = GetPlayer();
    if (!selected || !clicked || !player) return;
    if (selected == clicked) {
        CancelSelectionAll();
        return;
    }
    // The selected stack can be used up between the two clicks.
    if (!selected->GetItem()) return;
    // The panel a stack lands in decides whether it carries only one.
    ItemSlotPanel* dest = clicked->GetItemPanel();
    InventoryTools::Combine(player, selected, clicked, dest ? dest->limit_one_item : limit_one_item);
    CancelPlayerSelection();
}

void ItemSlotPanel::DoMergeAction(const MAction* action, ItemSlot* slot_action, ItemSlot* slot_other) {
    if (action) action->DoAction(GetPlayer(), slot_action, slot_other);
    CancelPlayerSelection();
}

void ItemSlotPanel::MoveItem(ItemSlot* slot1, ItemSlot* slot2) {
    // An empty source leaves the selection as it is, while a missing player moves nothing but
    // still clears it below.
    if (!slot1 || !slot1->GetItem()) return;
    PlayerCharacter* p = GetPlayer();
    if (PlayerCharacterInventory* inv = p ? p->Inventory() : nullptr) {
        // The panel a stack lands in decides whether it carries only one.
        ItemSlotPanel* dest = slot2 ? slot2->GetItemPanel() : nullptr;
        inv->MoveItem(slot1, slot2, dest ? dest->limit_one_item : limit_one_item);
    }
    CancelPlayerSelection();
}

void ItemSlotPanel::CancelPlayerSelection() {
    // Clears the panels first, then the selection kept by the player's own interface.
    CancelSelectionAll();
    if (PlayerCharacter* p = GetPlayer())
        if (PlayerUI* ui = PlayerUI::Get(p->player_id)) ui->CancelSelection();
}

void ItemSlotPanel::OnClickRight(UISlot* uslot) {
    ItemSlot* slot = AsItem(uslot);
    if (!slot) return;
    PlayerCharacter* player = GetPlayer();
    CancelSelection();
    HideItemMenu(player);
    const ItemData* item = slot->GetItem();
    if (item)
        if (const SAction* a = item->FindAutoAction(player, slot)) a->DoAction(player, slot);
    // Read again because the action just run may have used up or replaced the stack; the menu
    // opens only for an entry that still exists.
    item = slot->GetItem();
    if (slot->GetInventoryItem() && item && !item->actions.empty()) {
        // Marks the cell as selected on the next refresh and lets OnClick recognize a click that
        // should close the menu.
        selected_right_slot = slot->index;
        if (ActionSelectorUI* menu = ActionSelectorUI::Get(GetPlayerID())) menu->Show(slot);
    }
}

void ItemSlotPanel::OnLongClick(UISlot* uslot) {
    ItemSlot* slot = AsItem(uslot);
    if (!slot) return;
    // Holding a stack that was already selected halves it; any other long press is a right click.
    if (pressed_selected_ >= 0 && pressed_selected_ == slot->index && slot->GetQuantity() >= 2) {
        // For a selected stack of 6, the press first reaches OnClick, which records the index and
        // deselects it; the hold then arrives here and splits it. Clearing the record keeps one
        // press from splitting twice.
        pressed_selected_ = -1;
        CancelSelection();
        InventoryTools::Split(GetPlayer(), slot->GetInventory(), slot->index);
        return;
    }
    OnClickRight(uslot);
}

void ItemSlotPanel::OnDragEnd(UISlot* uslot) {
    ItemSlot* slot = AsItem(uslot);
    PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    if (!slot || !mouse || mouse->IsMouseOverUI()) return;
    // Both raycasts are renewed before their results are read, so the drop uses the pointer's
    // place at release.
    mouse->RaycastFloor();
    mouse->RaycastHover();
    const engine::Vec3 ground = mouse->GetPointingPos();
    DropOnWorld(slot, mouse->GetNearestRaycastList(ground), ground);
}

void ItemSlotPanel::DropOnWorld(ItemSlot* slot, Selectable* target, engine::Vec3 ground) {
    PlayerCharacter* player = GetPlayer();
    const ItemData* item = slot ? slot->GetItem() : nullptr;
    if (!item || !player) return;
    // A target ends the drop either way: if there is no merge action, the player is out of range
    // or the action refuses, the stack stays in its slot and is not laid on the ground.
    if (target) {
        const auto* merge = dynamic_cast<const MAction*>(item->FindMergeAction(target));
        if (merge && target->IsInUseRange(player) && merge->CanDoAction(player, slot, target))
            merge->DoAction(player, slot, target);
        return;
    }
    // Empty ground: the stack is laid where it was let go.
    InventoryData* inv = slot->GetInventory();
    const InventoryItemData* entry = slot->GetInventoryItem();
    PlayerCharacterInventory* pinv = player->Inventory();
    if (!inv || !entry || !pinv || !item->CanBeDropped() || entry->quantity <= 0) return;
    // A copy, because entry points into the inventory and may not survive the removal below.
    const InventoryItemData taken = *entry;
    // Made first, so a stack the world cannot hold stays in its slot.
    Item* dropped = Item::Create(item, ground, taken.quantity, taken.durability, taken.uid);
    if (!dropped) return;
    inv->RemoveItemAt(slot->index, taken.quantity);
    CancelPlayerSelection();
    // Raised last, so listeners find the stack already out of the inventory and the selection
    // cleared.
    pinv->onDropItem(dropped);
}

void ItemSlotPanel::OnDragTo(UISlot* slot, UISlot* target) {
    ItemSlot* a = AsItem(slot);
    ItemSlot* b = AsItem(target);
    // The dragged slot stands in for the selected one, so a drag follows the same rules as two
    // clicks.
    MergeSlots(a, b);
    onMergeSlot(a, b);
}

void ItemSlotPanel::OnClickLockMode() {
    lock_mode = !lock_mode;
    // Clicks only toggle locks in this mode, so a stack left selected could not be placed by
    // clicking.
    CancelPlayerSelection();
}

void ItemSlotPanel::UseItem(ItemSlot* slot, int quantity) {
    // Removes by slot index, so it takes from whatever stack is there now; a null slot or one
    // without an inventory is ignored.
    if (InventoryData* inv = slot ? slot->GetInventory() : nullptr) inv->RemoveItemAt(slot->index, quantity);
}

}  // namespace Kestrow
