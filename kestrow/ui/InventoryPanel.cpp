/*
 * Binds the slot panel to the player's main inventory and keeps its capacity in step with the
 * video unlock. InitPanel is the centre: it hooks the pickup effect, attaches the inventory once
 * its record exists, sets the capacity and updates the covers. It may run repeatedly, so each of
 * those steps checks the present state first. Callbacks that can outlive the panel hold a tracked
 * reference and test it before use.
 */
#include "kestrow/ui/InventoryPanel.h"

#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/controls/KeyBindings.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/game/AdShow.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/lang/LanguageTexts.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/ui/InventoryTools.h"
#include "kestrow/ui/ItemTakeFX.h"
#include "kestrow/ui/TheUI.h"
#include "kestrow/ui/UISlot.h"
#include "kestrow/world/Item.h"

namespace Kestrow {
namespace {
engine::Registry<InventoryPanel>& InventoryPanelList() {
    static engine::Registry<InventoryPanel> list;
    return list;
}

const bool kInventoryPanelMethods = [] {
    engine::UiMethods::Add<InventoryPanel>("InventoryPanel", "VideoclickAdd", &InventoryPanel::VideoclickAdd);
    engine::UiMethods::Add<InventoryPanel>("InventoryPanel", "OnClickSort", &InventoryPanel::OnClickSort);
    engine::UiMethods::Add<InventoryPanel>("InventoryPanel", "OnClickLockMode",
                                           &InventoryPanel::OnClickLockMode);
    return true;
}();

// Touches the object only when its state differs, and accepts null.
void InventoryPanelSetShown(engine::Object* o, bool shown) {
    if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}
}  // namespace

KESTROW_REGISTER_COMPONENT(InventoryPanel);

void InventoryPanel::Reflect(engine::TypeBuilder& t) {
    ItemSlotPanel::Reflect(t);
    t.Field("VideoBtn", &InventoryPanel::VideoBtn).Field("Panel", &InventoryPanel::Panel);
}

void InventoryPanel::Awake() {
    ItemSlotPanel::Awake();
    kind_registered_.Join(InventoryPanelList(), this);
    unfocus_when_out = true;
    engine::Ref<InventoryPanel> self = this;
    for (const auto& ref : slots)
        if (UISlot* s = ref.get())
            s->onPressKey.Add(this, [self](UISlot* slot) {
                if (InventoryPanel* p = self.get()) {
                    // Drops any selection first, so that a key press starts afresh instead of
                    // acting together with a slot picked earlier.
                    p->CancelSelection();
                    p->PressSlot(slot->index);
                }
            });
    // Starts hidden; InitPanel shows it when the player's inventory is first attached.
    Hide(true);
}

void InventoryPanel::OnDestroy() {
    kind_registered_.Leave();
    ItemSlotPanel::OnDestroy();
}

void InventoryPanel::ShowMainInventory() {
    PlayerCharacter* p = GetPlayer();
    if (!p) return;
    SetInventory(InventoryType::Inventory, PlayerData::GetPlayerUID(p->player_id), kShownSlots);
}

void InventoryPanel::InitPanel() {
    ItemSlotPanel::InitPanel();
    PlayerCharacter* p = GetPlayer();
    PlayerCharacterInventory* pinv = p ? p->Inventory() : nullptr;
    // Remembers which inventory component was hooked. Without this check each further InitPanel
    // would add another handler, and one pickup would play several effects.
    if (pinv && take_fx_source_.get() != pinv) {
        take_fx_source_ = pinv;
        engine::Ref<InventoryPanel> self = this;
        pinv->onTakeItem.Add(this, [self](Item* item) {
            InventoryPanel* panel = self.get();
            InventoryData* inv = panel ? panel->GetInventory() : nullptr;
            if (!inv || !item || !item->data) return;
            // The second argument is the largest count that still leaves room for the whole
            // pickup: with a maximum of 20 and 5 taken, 15 is passed.
            const int slot =
                inv->GetFirstItemSlot(item->data->id, item->data->inventory_max - item->quantity);
            ItemTakeFX::DoTakeFX(item->GetTransform().Position(), item->data, InventoryType::Inventory, slot);
        });
    }
    PlayerData* data = PlayerData::Get();
    // Runs only while no inventory is attached, so later calls do not force the panel open again.
    if (!IsInventorySet() && p && data && data->HasInventory(p->player_id)) {
        ShowMainInventory();
        Show(true);
    }
    // A loaded or new game brings a new record: the locked capacity holds for it too.
    if (InventoryData* inv = GetInventory()) {
        const int capacity = IsUnlocked() ? kShownSlots : kLockedCapacity;
        // This changes the inventory record itself, not just the number of cells drawn.
        if (inv->size != capacity) inv->size = capacity;
    }
    VideoBtnEnable();
}

void InventoryPanel::Update() {
    ItemSlotPanel::Update();
    // The sort key serves player 0 only, and does nothing during a pause or while a blocking panel
    // is open.
    if (GetPlayerID() != 0 || !IsInventorySet()) return;
    const TheGame* game = TheGame::Get();
    const TheUI* ui = TheUI::Get();
    if ((game && game->IsPaused()) || (ui && ui->IsBlockingPanelOpened())) return;
    if (KeyBindings::Down("sort")) OnClickSort();
}

// Attaches the main inventory again after a click.
void InventoryPanel::AfterClick() { ShowMainInventory(); }

void InventoryPanel::VideoBtnEnable() {
    // Without covers there is nothing locked to offer a video for.
    if (Panel.empty()) return;
    const bool unlocked = IsUnlocked();
    for (const auto& cover : Panel) InventoryPanelSetShown(cover.get(), !unlocked);
    InventoryPanelSetShown(VideoBtn.get(), !unlocked);
}

// The answer may come after the panel is destroyed, so the callback holds a tracked reference
// instead of a bare pointer. With the panel gone, a success still stores the flag, while a failure
// is dropped without a message.
void InventoryPanel::VideoclickAdd() {
    engine::Ref<InventoryPanel> self = this;
    AdShow::RequestVideo("buy", [self](bool success) {
        if (InventoryPanel* p = self.get())
            p->OnVideoResult(success);
        else if (success)
            engine::Settings::SetInt(kUnlockKey, 1);  // the reward stands even if the panel went
    });
}

void InventoryPanel::OnVideoResult(bool success) {
    // A failed video only shows a message; flag, covers and capacity are left alone.
    if (!success) {
        AdShow::AdAlert(LanguageTexts::Get("slots.video_failed"));
        return;
    }
    AdShow::AdAlert(LanguageTexts::Get("slots.video_unlocked"));
    InitPanel();
    engine::Settings::SetInt(kUnlockKey, 1);
    VideoBtnEnable();
    PlayerCharacter* p = GetPlayer();
    PlayerData* data = PlayerData::Get();
    if (p && data && data->HasInventory(p->player_id)) {
        ShowMainInventory();
        Show(true);
    }
}

void InventoryPanel::OnClickSort() {
    // Sorting moves stacks between slots, so a selection kept by position could afterwards point
    // at a different stack.
    CancelPlayerSelection();
    InventoryTools::Sort(GetPlayer(), GetInventory());
    RefreshPanel();
}

// Panels without a player are passed over, so the id is never read through null.
InventoryPanel* InventoryPanel::Get(int player_id) {
    return InventoryPanelList().Find(
        [&](InventoryPanel* p) { return p->GetPlayer() && p->GetPlayer()->player_id == player_id; });
}

engine::Registry<InventoryPanel>::Walk InventoryPanel::GetAll() { return InventoryPanelList().All(); }

}  // namespace Kestrow
