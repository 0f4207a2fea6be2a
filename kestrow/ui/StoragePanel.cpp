/*
 * Shows the inventory of a storage under its uid and closes itself when the chest disappears or
 * the player gets too far away. ShowStorage binds player, inventory and chest before showing;
 * RefreshPanel then checks on each call whether the panel may stay open. Hide undoes the binding,
 * so a hidden panel keeps no uid or chest. The sort, take-all and deposit buttons change the
 * inventory through InventoryTools and refresh at once.
 */
#include "kestrow/ui/StoragePanel.h"

#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/InventoryTools.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace {
// A static inside the function is built on first use, so the list exists whichever caller comes
// first.
engine::Registry<StoragePanel>& StoragePanelList() {
    static engine::Registry<StoragePanel> list;
    return list;
}

const bool kStoragePanelMethods = [] {
    engine::UiMethods::Add<StoragePanel>("StoragePanel", "OnClickSort", &StoragePanel::OnClickSort);
    engine::UiMethods::Add<StoragePanel>("StoragePanel", "OnClickTakeAll", &StoragePanel::OnClickTakeAll);
    engine::UiMethods::Add<StoragePanel>("StoragePanel", "OnClickDeposit", &StoragePanel::OnClickDeposit);
    engine::UiMethods::Add<StoragePanel>("StoragePanel", "OnClickClose", &StoragePanel::OnClickClose);
    engine::UiMethods::Add<StoragePanel>("StoragePanel", "OnClickLockMode", &StoragePanel::OnClickLockMode);
    return true;
}();
}  // namespace

KESTROW_REGISTER_COMPONENT(StoragePanel);

void StoragePanel::Reflect(engine::TypeBuilder& t) { ItemSlotPanel::Reflect(t); }

void StoragePanel::Awake() {
    ItemSlotPanel::Awake();
    kind_registered_.Join(StoragePanelList(), this);
    unfocus_when_out = true;
}

void StoragePanel::Start() {
    ItemSlotPanel::Start();
    // The handler holds a Ref, so it can tell when the panel is gone before calling Hide.
    engine::Ref<StoragePanel> self = this;
    onPressCancel.Add(this, [self](UISlot*) {
        if (StoragePanel* p = self.get()) p->Hide(false);
    });
}

void StoragePanel::OnDestroy() {
    kind_registered_.Leave();
    ItemSlotPanel::OnDestroy();
}

void StoragePanel::Update() {
    ItemSlotPanel::Update();
    if (!IsVisible()) return;
    if (PlayerControls* c = PlayerControls::Get(0); c && c->IsPressMenuCancel()) Hide(false);
}

void StoragePanel::ShowStorage(PlayerCharacter* player, const std::string& uid, int max) {
    if (uid.empty()) return;
    SetPlayer(player);
    // Asked before Get, which makes a missing inventory; afterwards it would always exist. Only a
    // new inventory takes max as its size here.
    const bool fresh = !InventoryData::Exists(uid);
    InventoryData* inv = InventoryData::Get(InventoryType::Storage, uid);
    if (inv && fresh && max > 0) inv->size = max;
    SetInventory(InventoryType::Storage, uid, max);
    chest_ = Selectable::GetByUID(uid);
    // A null chest_ alone cannot tell a chest that is gone from one that was not found at opening.
    // Only the first case closes the panel.
    had_chest_ = chest_.get() != nullptr;
    RefreshPanel();
    Show(false);
}

void StoragePanel::RefreshPanel() {
    Selectable* chest = chest_.get();
    // Before the slots refresh, which would make the gone chest's inventory anew.
    if (IsVisible() && had_chest_ && (!chest || chest->GetObject()->IsDestroyed())) {
        Hide(false);
        return;
    }
    ItemSlotPanel::RefreshPanel();
    PlayerCharacter* p = GetPlayer();
    if (!IsVisible()) return;
    // Covers a panel opened before its chest could be found; the distance rule then applies once
    // the uid resolves.
    if (!chest) chest = Selectable::GetByUID(inventory_uid);
    if (!p || !chest) return;
    // The extra fifth keeps the panel from closing right at the edge of use. With a use range of 2
    // and an interact range of 0.5 the reach is 3, so it stays open at 2.9 and closes at 3.1.
    const float reach = 1.2f * (chest->GetUseRange(p) + p->interact_range);
    if (glm::length(chest->GetTransform().Position() - p->GetPosition()) > reach) Hide(false);
}

void StoragePanel::Hide(bool instant) {
    ItemSlotPanel::Hide(instant);
    inventory_uid.clear();
    chest_ = nullptr;
    had_chest_ = false;
    CancelSelection();
}

void StoragePanel::OnClickSort() {
    // The selection goes first, because sorting can put another item into the selected slot.
    // Taking all and depositing follow the same order.
    CancelPlayerSelection();
    InventoryTools::Sort(GetPlayer(), GetInventory());
    RefreshPanel();
}

void StoragePanel::OnClickTakeAll() {
    CancelPlayerSelection();
    InventoryTools::TakeAll(GetPlayer(), GetInventory());
    RefreshPanel();
}

void StoragePanel::OnClickDeposit() {
    CancelPlayerSelection();
    InventoryTools::DepositMatching(GetPlayer(), GetInventory());
    RefreshPanel();
}

StoragePanel* StoragePanel::Get(int player_id) {
    return StoragePanelList().Find(
        [&](StoragePanel* p) { return p->GetPlayer() && p->GetPlayer()->player_id == player_id; });
}

engine::Registry<StoragePanel>::Walk StoragePanel::GetAll() { return StoragePanelList().All(); }

bool StoragePanel::IsAnyVisible() {
    return StoragePanelList().Find([](StoragePanel* p) { return p->IsVisible(); }) != nullptr;
}

}  // namespace Kestrow
