/*
 * Runs the window of a mixing station: it lists what lies in the station's storage, turns it into
 * a recipe's item and hands that to the player. ShowMixing sets the player, station and storage
 * uid that the other methods work on, and Hide clears the station and uid. While visible, the
 * panel refreshes itself on a timer and closes once the station or player is gone or too far
 * apart. A mix runs from MixItems through CanCraft and PayCraftingCost into slot 0 of the
 * station's result inventory, where OnClickResult collects it.
 */
#include "kestrow/ui/MixingPanel.h"

#include "engine/core/Time.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/data/CraftCostData.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/InventoryItemData.h"
#include "kestrow/ui/CraftUiText.h"

namespace Kestrow {
namespace {
MixingPanel* instance = nullptr;

const bool kMixingPanelMethods = [] {
    engine::UiMethods::Add<MixingPanel>("MixingPanel", "OnClickMix", &MixingPanel::OnClickMix);
    engine::UiMethods::Add<MixingPanel>("MixingPanel", "OnClickResult", &MixingPanel::OnClickResult);
    return true;
}();

// Units of cost items that belong to the group: a group cost comes on top of them.
int GroupNeed(const CraftCostData& cost, const GroupData* group, int quantity) {
    int need = quantity;
    for (const auto& [item, n] : cost.craft_items)
        if (item && item->HasGroup(group)) need += n;
    return need;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(MixingPanel);

void MixingPanel::Reflect(engine::TypeBuilder& t) { UIPanel::Reflect(t); }

void MixingPanel::Awake() {
    UIPanel::Awake();
    instance = this;
}

void MixingPanel::OnDestroy() {
    // Cleared only by the panel it points to, so a late teardown cannot drop a newer panel.
    if (instance == this) instance = nullptr;
}

MixingPanel::~MixingPanel() {
    if (instance == this) instance = nullptr;
}

MixingPanel* MixingPanel::Get() { return instance; }

InventoryData* MixingPanel::GetInventory() const {
    // The uid is empty while no station is shown, and callers must then cope with null.
    return storage_uid_.empty() ? nullptr : InventoryData::Get(InventoryType::Storage, storage_uid_);
}

// Code that calls into station_ must pass this test first, directly or through GetResult, because
// a station can disappear while its panel is open.
bool MixingPanel::StationGone() const { return !station_ || !station_object_; }

void MixingPanel::ShowMixing(PlayerCharacter* player, MixingStation* station, const std::string& uid) {
    // The fields are filled before Show and RefreshPanel, as the refresh closes the panel at once
    // if the station or player is missing.
    if (uid.empty() || !station) return;
    player_ = player;
    station_ = station;
    station_object_ = station->MixingObject();
    storage_uid_ = uid;
    Show(false);
    RefreshPanel();
}

void MixingPanel::Hide(bool instant) {
    UIPanel::Hide(instant);
    storage_uid_.clear();
    station_ = nullptr;
    station_object_ = nullptr;
}

void MixingPanel::Update() {
    UIPanel::Update();
    if (!IsVisible()) return;
    // Unscaled time keeps the refresh, and with it the distance check, running at any game speed.
    refresh_timer_ += engine::Time::UnscaledDeltaTime();
    if (refresh_timer_ < 0.1f) return;
    refresh_timer_ = 0;
    RefreshPanel();
}

void MixingPanel::RefreshPanel() {
    if (!IsVisible()) return;
    PlayerCharacter* p = player_.get();
    // The player stops to use the pot at its use range plus his own reach, from its edge: the
    // same allowance as the storage panel's, or the panel would close as soon as it opened.
    if (StationGone() || !p ||
        glm::distance(p->GetPosition(), station_->MixingPosition()) >
            1.2f * (station_->MixingUseRange() + 2 * p->interact_range)) {
        Hide(false);
        return;
    }
    engine::Transform& root = GetTransform();
    std::string en, zh;
    if (InventoryData* inv = GetInventory())
        for (const auto& [slot, e] : inv->items)
            if (const ItemData* item = e ? ItemData::Get(e->item_id) : nullptr) {
                std::string n = " x" + std::to_string(e->quantity);
                // Builds one list per language side by side, such as "Berry x2, Herb x1". Entries
                // whose item id is unknown are left out of both.
                en += (en.empty() ? "" : ", ") + item->title + n;
                zh += (zh.empty() ? "" : "、") + item->titlech + n;
            }
    CraftUiText::Set(root, "Ingredients", en, zh);
    const ItemData* result = GetResult();
    CraftUiText::Set(root, "Result", result ? result->title : "", result ? result->titlech : "");
    CraftUiText::SetInteractable(root, "MixButton", CanMix());
}

// Adds up all stacks of the item. A null item or a missing inventory counts as 0, which would
// still meet a need of 0, so CanCraft tests for null itself.
int MixingPanel::CountItem(const ItemData* item) const {
    InventoryData* inv = GetInventory();
    int n = 0;
    if (inv && item)
        for (const auto& [slot, e] : inv->items)
            if (e && e->item_id == item->id) n += e->quantity;
    return n;
}

int MixingPanel::CountItemInGroup(const GroupData* group) const {
    InventoryData* inv = GetInventory();
    int n = 0;
    if (inv && group)
        for (const auto& [slot, e] : inv->items)
            if (const ItemData* item = e ? ItemData::Get(e->item_id) : nullptr; item && item->HasGroup(group))
                n += e->quantity;
    return n;
}

bool MixingPanel::HasItem(const ItemData* item, int quantity) const { return CountItem(item) >= quantity; }
bool MixingPanel::HasItemInGroup(const GroupData* group, int quantity) const {
    return CountItemInGroup(group) >= quantity;
}

bool MixingPanel::CanMix() const {
    InventoryData* inv = GetInventory();
    // A result still waiting blocks the next mix, which would go into the same slot.
    if (StationGone() || !inv || GetResult()) return false;
    // Any ingredient enables the button, whether or not a recipe fits; a click without a fitting
    // recipe uses nothing up.
    for (const auto& [slot, e] : inv->items)
        if (e && e->quantity > 0) return true;
    return false;
}

bool MixingPanel::CanCraft(const ItemData* item) const {
    if (!item) return false;
    CraftCostData cost = item->GetCraftCost();
    for (const auto& [need, n] : cost.craft_items)
        if (!need || !HasItem(need, n)) return false;
    // Fillers are checked with the named items of the same group added in, since both are drawn
    // from the same stacks.
    for (const auto& [group, n] : cost.craft_fillers)
        if (!group || !HasItemInGroup(group, GroupNeed(cost, group, n))) return false;
    return true;
}

void MixingPanel::RemoveItem(const ItemData* item, int quantity) {
    InventoryData* inv = GetInventory();
    if (!inv || !item) return;
    // Whole stacks go: a stack of five pays for a cost of two.
    std::vector<int> slots;
    for (const auto& [slot, e] : inv->items)
        if (e && e->item_id == item->id) slots.push_back(slot);
    for (int slot : slots) {
        if (quantity <= 0) break;
        const InventoryItemData* e = inv->GetInventoryItem(slot);
        int stack = e ? e->quantity : 0;
        inv->RemoveItemAt(slot, stack);
        // May go below zero, which ends the loop too: a cost of 3 against stacks of 2 and 5
        // removes both and leaves -4.
        quantity -= stack;
    }
}

// Works as RemoveItem does, whole stacks included, but accepts any item of the group.
void MixingPanel::RemoveItemInGroup(const GroupData* group, int quantity) {
    InventoryData* inv = GetInventory();
    if (!inv || !group) return;
    std::vector<int> slots;
    for (const auto& [slot, e] : inv->items)
        if (const ItemData* item = e ? ItemData::Get(e->item_id) : nullptr; item && item->HasGroup(group))
            slots.push_back(slot);
    for (int slot : slots) {
        if (quantity <= 0) break;
        const InventoryItemData* e = inv->GetInventoryItem(slot);
        int stack = e ? e->quantity : 0;
        inv->RemoveItemAt(slot, stack);
        quantity -= stack;
    }
}

void MixingPanel::RemoveAll() {
    if (InventoryData* inv = GetInventory()) inv->RemoveAll();
}

void MixingPanel::PayCraftingCost(const ItemData* item) {
    if (!item) return;
    CraftCostData cost = item->GetCraftCost();
    // Named items are paid first; a group cost taken before them could use up the very stack they
    // need.
    for (const auto& [need, n] : cost.craft_items) RemoveItem(need, n);
    for (const auto& [group, n] : cost.craft_fillers) RemoveItemInGroup(group, n);
}

void MixingPanel::MixItems() {
    if (!CanMix()) return;
    for (const ItemData* recipe : station_->MixingRecipes()) {
        // The station's order of recipes decides: the first one that can be paid wins and the rest
        // are not tried. A null recipe is passed over, as CanCraft refuses it.
        if (!CanCraft(recipe)) continue;
        InventoryData* result = station_->MixingResult();
        // Checked before paying, so no ingredients are lost when there is nowhere to put the
        // result.
        if (!result) break;
        PayCraftingCost(recipe);
        result->AddItemAt(recipe->id, 0, 1, recipe->durability, UniqueID::GenerateUniqueID());
        // What the recipe did not use is thrown away too at stations that ask for it, and only
        // after a successful mix.
        if (station_->ClearOnMix()) RemoveAll();
        break;
    }
    RefreshPanel();
}

void MixingPanel::OnClickMix() { MixItems(); }

const ItemData* MixingPanel::GetResult() const {
    // Null covers a missing station, an empty slot and an unknown item id alike.
    InventoryData* result = StationGone() ? nullptr : station_->MixingResult();
    const InventoryItemData* e = result ? result->GetInventoryItem(0) : nullptr;
    return e && e->quantity > 0 ? ItemData::Get(e->item_id) : nullptr;
}

void MixingPanel::OnClickResult() {
    PlayerCharacter* p = player_.get();
    PlayerCharacterInventory* inv = p ? p->Inventory() : nullptr;
    const ItemData* made = GetResult();
    // A result found here also means that the station and its result inventory exist, so the next
    // line uses them without asking again.
    if (!inv || !made) return;
    // Taken out of the station first, so the gain can never hand it out twice.
    station_->MixingResult()->RemoveItemAt(0, 1);
    inv->GainItem(made, 1);
    RefreshPanel();
}

}  // namespace Kestrow
