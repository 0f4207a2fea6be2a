/*
 * Shows a player's equipped items in cells that are looked up by equipment key instead of by
 * position. Awake gives each cell its key as index and hides the panel; InitPanel binds the
 * equipment inventory and shows it once the player and the record exist. RefreshPanel then copies
 * the equipped entries into the cells. Live panels sit in a static registry that Get searches by
 * player id.
 */
#include "kestrow/ui/EquipPanel.h"

#include "engine/scene/Reflection.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/ui/EquipSlotUI.h"

namespace Kestrow {
namespace {
engine::Registry<EquipPanel>& EquipPanelList() {
    static engine::Registry<EquipPanel> list;
    return list;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(EquipPanel);

void EquipPanel::Reflect(engine::TypeBuilder& t) { ItemSlotPanel::Reflect(t); }

void EquipPanel::Awake() {
    ItemSlotPanel::Awake();
    kind_registered_.Join(EquipPanelList(), this);
    unfocus_when_out = true;
    // The index has to equal the key because RefreshPanel compares it with the selected slot
    // numbers. Cells of another type keep the index they have.
    for (const auto& ref : slots)
        if (auto* e = dynamic_cast<EquipSlotUI*>(ref.get())) e->index = static_cast<int>(e->equip_slot);
    Hide(true);
}

void EquipPanel::OnDestroy() {
    kind_registered_.Leave();
    ItemSlotPanel::OnDestroy();
}

void EquipPanel::InitPanel() {
    ItemSlotPanel::InitPanel();
    PlayerCharacter* p = GetPlayer();
    PlayerData* data = PlayerData::Get();
    // Binds only once. While the player or the equipment record is missing it leaves the panel as
    // it is, so a later call can still succeed.
    if (IsInventorySet() || !p || !data || !data->HasEquipInventory(p->player_id)) return;
    SetInventory(InventoryType::Equipment, data->GetPlayerEquipUID(p->player_id), kShownSlots);
    Show(true);
}

void EquipPanel::RefreshPanel() {
    InventoryData* inv = GetInventory();
    if (!inv) return;
    for (const auto& ref : slots) {
        auto* slot = dynamic_cast<EquipSlotUI*>(ref.get());
        if (!slot) continue;
        const InventoryItemData* entry = inv->GetEquippedItem(slot->equip_slot);
        const ItemData* item = entry ? ItemData::Get(entry->item_id) : nullptr;
        // An entry whose item id has no ItemData is drawn as an empty cell.
        if (entry && item) {
            const bool sel = selected_slot == slot->index || selected_right_slot == slot->index;
            slot->SetSlot(item, entry->quantity, sel);
            slot->SetDurability(item->GetDurabilityPercent(entry->durability),
                                ShouldShowDurability(item, entry->durability));
            slot->SetFilter(GetFilterLevel(item, entry->durability));
        } else {
            slot->SetSlot(nullptr, 0, false);
        }
    }
    ItemSlot* sel = GetSelectedSlot();
    // Runs after the loop, when the cells hold their new items: a selection whose item was just
    // taken off is dropped.
    if (sel && !sel->GetItem()) CancelSelection();
}

EquipPanel* EquipPanel::Get(int player_id) {
    // A panel that has no player yet is passed over.
    return EquipPanelList().Find(
        [&](EquipPanel* p) { return p->GetPlayer() && p->GetPlayer()->player_id == player_id; });
}

engine::Registry<EquipPanel>::Walk EquipPanel::GetAll() { return EquipPanelList().All(); }

}  // namespace Kestrow
