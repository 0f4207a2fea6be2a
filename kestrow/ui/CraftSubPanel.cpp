/*
 * Lists the recipes of one craft category in numbered slots and opens the clicked one in the same
 * player's CraftInfoPanel. ShowCategory picks the category and RefreshCraftPanel turns it into
 * shown_, whose index is the slot number OnClickSlot receives. The refresh runs on show, after a
 * recipe is toggled and about twice a second while visible, so list and colours follow the game.
 * Hiding drops the category and the list and closes the info panel too.
 */
#include "kestrow/ui/CraftSubPanel.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/data/CraftData.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/player/CraftRecipes.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/ui/CraftInfoPanel.h"
#include "kestrow/ui/CraftPanel.h"
#include "kestrow/ui/CraftUiText.h"
#include "kestrow/ui/PlayerUI.h"
#include "kestrow/ui/UISlot.h"

namespace Kestrow {
namespace {
std::vector<CraftSubPanel*>& CraftSubPanelPanels() {
    static std::vector<CraftSubPanel*> list;
    return list;
}

// Runs during static initialisation, so the UI can bind a button to the handler by these two
// names; renaming either string breaks such a binding.
const bool kCraftSubPanelMethods = [] {
    engine::UiMethods::Add<CraftSubPanel>("CraftSubPanel", "OnClickSlot", &CraftSubPanel::OnClickSlot);
    return true;
}();

std::string SlotPath(int i) { return "Slot" + std::to_string(i); }
// Upper bound for the slot scan: Slot0 to Slot63 at most, even if the panel has more children.
constexpr int kCraftSubPanelSlotLimit = 64;
}  // namespace

KESTROW_REGISTER_COMPONENT(CraftSubPanel);

void CraftSubPanel::Reflect(engine::TypeBuilder& t) {
    UISlotPanel::Reflect(t);
    t.Field("player_id", &CraftSubPanel::player_id);
}

void CraftSubPanel::Awake() {
    UISlotPanel::Awake();
    CraftSubPanelPanels().push_back(this);
    // The handlers hold a Ref and look it up again on each press, so a press arriving after the
    // panel is gone does nothing.
    engine::Ref<CraftSubPanel> self = this;
    onPressAccept.Add(this, [self](UISlot* slot) {
        CraftSubPanel* p = self.get();
        // The press may have closed the open recipe instead of opening one, so the info panel's
        // visibility is read only after it.
        if (!p || !slot || !slot->PressButton()) return;
        // A recipe opened by keys puts the cursor on its craft button.
        if (CraftInfoPanel* info = CraftInfoPanel::Get(p->player_id); info && info->IsVisible())
            info->FocusSlot(info->CraftButtonSlot());
    });
    onPressCancel.Add(this, [self](UISlot*) {
        CraftSubPanel* p = self.get();
        CraftPanel* cats = p ? CraftPanel::Get(p->player_id) : nullptr;
        // The second press on the open category closes it, as a click does.
        if (cats && cats->selected_slot >= 0)
            cats->OnClickCategory(cats->selected_slot);
        else if (p)
            p->Hide(false);
    });
}

void CraftSubPanel::OnDestroy() {
    // Without this, Get would walk over a dangling pointer.
    std::erase(CraftSubPanelPanels(), this);
    UISlotPanel::OnDestroy();
}

CraftSubPanel* CraftSubPanel::Get(int id) {
    for (CraftSubPanel* p : CraftSubPanelPanels())
        if (p->player_id == id) return p;
    return nullptr;
}

void CraftSubPanel::ShowCategory(const GroupData* group) {
    // Must come before the assignment below: Hide resets current_category_, so hiding afterwards
    // would leave Show with nothing to list. It also closes a recipe left open from the previous
    // category.
    Hide(true);
    current_category_ = group;
    if (group) CraftUiText::Set(GetTransform(), "Title", group->title, group->titlech);
    Show(false);
}

void CraftSubPanel::Show(bool instant) {
    // The base call goes first because the refresh lists recipes only while IsVisible is true.
    UIPanel::Show(instant);
    RefreshCraftPanel();
}

void CraftSubPanel::Hide(bool instant) {
    UIPanel::Hide(instant);
    if (focused) {
        // The key cursor goes back to the category it came from.
        if (CraftPanel* cats = CraftPanel::Get(player_id); cats && cats->IsVisible())
            cats->FocusSlot(cats->selection_index);
        else
            UnfocusAll();
    }
    // A later Show without ShowCategory therefore comes up with no recipes.
    current_category_ = nullptr;
    shown_.clear();
    if (CraftInfoPanel* info = CraftInfoPanel::Get(player_id)) info->Hide(instant);
}

void CraftSubPanel::Update() {
    UIPanel::Update();
    if (!IsVisible()) return;
    // Unscaled time keeps the refresh going when the game's time scale is zero.
    refresh_timer_ += engine::Time::UnscaledDeltaTime();
    if (refresh_timer_ >= 0.5f) {
        refresh_timer_ = 0;
        RefreshCraftPanel();
    }
}

void CraftSubPanel::RefreshCraftPanel() {
    engine::Transform& root = GetTransform();
    CraftPanel* cats = CraftPanel::Get(player_id);
    // Without a category panel the first player stands in, and the list below is built with an
    // empty filter.
    PlayerCharacter* p = cats ? cats->GetPlayer() : PlayerCharacter::GetFirst();
    PlayerCharacterCraft* craft = p ? p->Crafting() : nullptr;
    shown_.clear();
    if (current_category_ && IsVisible() && p)
        shown_ = CraftRecipes::InGroup(craft, current_category_,
                                       cats ? cats->GetFilter() : CraftRecipes::Filter{});
    CraftInfoPanel* info = CraftInfoPanel::Get(player_id);
    for (int i = 0; i < kCraftSubPanelSlotLimit; ++i) {
        // Slots must be numbered without gaps, as the first missing one ends the scan. The list is
        // cut to the slots that exist: with 12 recipes and Slot0 to Slot9, i is 10 and shown_
        // shrinks to 10, so it never holds a recipe that has no slot.
        if (!root.Find(SlotPath(i))) {
            if (static_cast<int>(shown_.size()) > i) shown_.resize(i);
            break;
        }
        bool has = i < static_cast<int>(shown_.size());
        CraftUiText::SetShown(root, SlotPath(i), has);
        if (!has) continue;
        const CraftData* d = shown_[i];
        CraftUiText::Set(root, SlotPath(i), d->title, d->titlech);
        bool can = craft && craft->CanCraft(d);
        bool open = info && info->IsVisible() && info->GetData() == d;
        // The open recipe's gold wins over craftability; otherwise white means craftable and grey
        // means not, which includes having no crafting component.
        CraftUiText::SetColor(root, SlotPath(i),
                              open  ? engine::Color(1, 0.85f, 0.3f, 1)
                              : can ? engine::Color(1, 1, 1, 1)
                                    : engine::Color(0.65f, 0.65f, 0.65f, 1));
    }
}

void CraftSubPanel::OnClickSlot(int slot) {
    // Rejects slots past the current list, which can be shorter than the row of slots.
    if (slot < 0 || slot >= static_cast<int>(shown_.size())) return;
    CraftInfoPanel* info = CraftInfoPanel::Get(player_id);
    if (!info) return;
    if (info->IsVisible() && info->GetData() == shown_[slot]) {
        info->Hide(false);  // a second click on the open recipe closes it
    } else {
        if (PlayerUI* ui = PlayerUI::Get(player_id)) ui->CancelSelection();
        info->ShowData(shown_[slot]);
    }
    // Moves the highlight at once instead of at the next timed refresh.
    RefreshCraftPanel();
}

// Closes only the recipe; the category and its list stay.
void CraftSubPanel::CancelSelection() {
    if (CraftInfoPanel* info = CraftInfoPanel::Get(player_id)) info->Hide(false);
}

}  // namespace Kestrow
