/*
 * Turns the player's craft groups into a column of category buttons and drives the recipe column
 * that goes with it. RefreshCategories is the centre: it filters the groups into shown_, fills the
 * buttons and brings CraftSubPanel into line. Changes of the search, the filter or the craft
 * station lead there, and clicks then pick from shown_ by index. Update reads typed keys every
 * frame but polls the station at most ten times a second. Hide drops the selection and the typing
 * but keeps filter_, so a search outlives closing.
 */
#include "kestrow/ui/CraftPanel.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/ui/CraftInfoPanel.h"
#include "kestrow/ui/CraftSubPanel.h"
#include "kestrow/ui/CraftUiText.h"
#include "kestrow/ui/KeyControlsUI.h"
#include "kestrow/ui/UISlot.h"

namespace Kestrow {
namespace {
engine::Registry<CraftPanel>& List() {
    static engine::Registry<CraftPanel> list;
    return list;
}

constexpr int kCraftPanelSlotLimit = 32;
constexpr size_t kSearchMax = 24;

const bool kCraftPanelMethods = [] {
    engine::UiMethods::Add<CraftPanel>("CraftPanel", "OnClickCategory", &CraftPanel::OnClickCategory);
    engine::UiMethods::Add<CraftPanel>("CraftPanel", "OnClickSearch", &CraftPanel::OnClickSearch);
    engine::UiMethods::Add<CraftPanel>("CraftPanel", "OnClickCanMake", &CraftPanel::OnClickCanMake);
    engine::UiMethods::Add<CraftPanel>("CraftPanel", "OnClickClearSearch", &CraftPanel::OnClickClearSearch);
    // Hide takes a flag of its own, so this adapter ignores the event's argument and passes false.
    engine::UiMethods::Add("CraftPanel", "Close", [](engine::Component& c, const engine::UiArg&) {
        static_cast<CraftPanel&>(c).Hide(false);
    });
    return true;
}();

std::string CatPath(int i) { return "Categories/Cat" + std::to_string(i); }
}  // namespace

KESTROW_REGISTER_COMPONENT(CraftPanel);

void CraftPanel::Reflect(engine::TypeBuilder& t) {
    UISlotPanel::Reflect(t);
    t.Field("player_id", &CraftPanel::player_id).Field("default_categories", &CraftPanel::default_categories);
}

void CraftPanel::Awake() {
    UISlotPanel::Awake();
    registered_.Join(List(), this);
    engine::Ref<CraftPanel> self = this;
    // While a search is typed its own keys end it (Return, Escape) and Backspace deletes.
    onPressAccept.Add(this, [self](UISlot* slot) {
        CraftPanel* p = self.get();
        // The press comes before the test below because it can run OnClickCategory, which changes
        // selected_slot. A press that closes the open category leaves -1 there, and the cursor
        // stays in this column.
        if (!p || p->typing_ || !slot || !slot->PressButton()) return;
        CraftSubPanel* sub = CraftSubPanel::Get(p->player_id);
        if (sub && sub->IsVisible() && p->selected_slot >= 0 &&
            slot->index == p->CategorySlot(p->selected_slot))
            sub->FocusSlot(0);  // a category opened by keys hands the cursor to its recipes
    });
    onPressCancel.Add(this, [self](UISlot*) {
        if (CraftPanel* p = self.get(); p && !p->typing_) p->Hide(false);
    });
}

// Category numbers and key slot indices are separate, as the search and filter buttons are slots
// too.
int CraftPanel::CategorySlot(int category) const {
    const engine::Transform* t = GetTransform().Find(CatPath(category));
    const UISlot* slot = t ? t->GetObject()->GetComponent<UISlot>() : nullptr;
    return slot ? slot->index : -1;
}

void CraftPanel::Start() {
    UIPanel::Start();
    RefreshCategories();
}

void CraftPanel::OnDestroy() {
    registered_.Leave();
    UISlotPanel::OnDestroy();
}

CraftPanel* CraftPanel::Get(int id) {
    return List().Find([&](CraftPanel* p) { return p->player_id == id; });
}

engine::Registry<CraftPanel>::Walk CraftPanel::GetAll() { return List().All(); }

PlayerCharacter* CraftPanel::GetPlayer() const {
    PlayerCharacter* p = PlayerCharacter::Get(player_id);
    return p ? p : PlayerCharacter::GetFirst();
}

void CraftPanel::Toggle(bool instant) {
    // The craft key is a letter too: while typing a search it types instead.
    if (typing_ && IsVisible()) return;
    UIPanel::Toggle(instant);
}

void CraftPanel::Show(bool instant) {
    UIPanel::Show(instant);
    // The selection goes first, since the refresh colours the buttons by selected_slot.
    CancelSelection();
    RefreshCategories();
    if (KeyControlsUI::IsAnyKeyNavigation()) FocusSlot(CategorySlot(0));
}

void CraftPanel::Hide(bool instant) {
    UIPanel::Hide(instant);
    if (focused) UnfocusAll();
    typing_ = false;
    selected_slot = -1;
    if (CraftSubPanel* sub = CraftSubPanel::Get(player_id)) sub->Hide(instant);
}

void CraftPanel::Update() {
    UIPanel::Update();
    if (!IsVisible()) return;
    // Runs ahead of the timer check: a key-down lasts one frame and would be missed at the slower
    // pace.
    if (typing_) TypeKeys();
    refresh_timer_ += engine::Time::UnscaledDeltaTime();
    if (refresh_timer_ < 0.1f) return;
    refresh_timer_ = 0;
    PlayerCharacter* p = GetPlayer();
    PlayerCharacterCraft* craft = p ? p->Crafting() : nullptr;
    const CraftStation* station = craft ? craft->GetCraftStation() : nullptr;
    // last_station_ starts as null, which also means no station, so station_seen_ makes sure that
    // the first pass refreshes in either case.
    if (!station_seen_ || station != last_station_) {
        station_seen_ = true;
        last_station_ = station;
        RefreshCategories();
    }
    RefreshTexts();
}

void CraftPanel::TypeKeys() {
    using engine::Input;
    using engine::Key;
    // The keys work on a copy, so several in one frame cause a single SetSearch and one rebuild.
    std::string s = filter_.search;
    // Relies on the codes from Key::A to Key::Z being consecutive: Key::C is 2 past Key::A and
    // gives 'c'. Letters are stored in lower case.
    for (int k = static_cast<int>(Key::A); k <= static_cast<int>(Key::Z); ++k)
        if (Input::GetKeyDown(static_cast<Key>(k)) && s.size() < kSearchMax)
            s.push_back(static_cast<char>('a' + (k - static_cast<int>(Key::A))));
    if (Input::GetKeyDown(Key::Space) && s.size() < kSearchMax) s.push_back(' ');
    if (Input::GetKeyDown(Key::Backspace) && !s.empty()) {
        // Drop one whole UTF-8 character.
        size_t cut = s.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        // For a final "é", bytes C3 A9, the loop steps back from the continuation byte A9 to C3,
        // and both are cut off.
        s.resize(cut);
    }
    if (Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::Escape)) typing_ = false;
    if (s != filter_.search) SetSearch(s);
}

void CraftPanel::RefreshTexts() {
    engine::Transform& root = GetTransform();
    // The underscore serves as a caret: "axe" shows as "axe_" while typing. The hint text appears
    // only when the search is empty and not being typed.
    std::string shown = filter_.search + (typing_ ? "_" : "");
    if (filter_.search.empty() && !typing_)
        CraftUiText::SetKey(root, "Search", "craft.search");
    else
        CraftUiText::Set(root, "Search", shown, shown);
    CraftUiText::SetKey(root, "CanMake", filter_.can_make ? "craft.can_make_on" : "craft.can_make_off");
}

void CraftPanel::RefreshCategories() {
    engine::Transform& root = GetTransform();
    PlayerCharacter* p = GetPlayer();
    PlayerCharacterCraft* craft = p ? p->Crafting() : nullptr;
    shown_.clear();
    std::vector<const GroupData*> groups = craft ? craft->GetCraftGroups() : default_categories;
    if (groups.empty()) groups = default_categories;
    // Groups with no recipe left under the filter are skipped, so button i stands for shown_[i],
    // not groups[i].
    for (const GroupData* g : groups)
        if (g && !CraftRecipes::InGroup(craft, g, filter_).empty()) shown_.push_back(g);
    for (int i = 0; i < kCraftPanelSlotLimit; ++i) {
        if (!root.Find(CatPath(i))) {
            // With 6 categories but only Cat0 to Cat4 in the scene, i is 5 here and shown_ is cut
            // to 5, so no entry is left without a button.
            if (static_cast<int>(shown_.size()) > i) shown_.resize(i);  // more categories than slots
            break;
        }
        bool has = i < static_cast<int>(shown_.size());
        CraftUiText::SetShown(root, CatPath(i), has);
        if (has) CraftUiText::Set(root, CatPath(i), shown_[i]->title, shown_[i]->titlech);
        CraftUiText::SetColor(
            root, CatPath(i),
            i == selected_slot ? engine::Color(1, 0.85f, 0.3f, 1) : engine::Color(1, 1, 1, 1));
    }
    RefreshTexts();
    CraftSubPanel* sub = CraftSubPanel::Get(player_id);
    const GroupData* open = sub ? sub->GetCurrentCategory() : nullptr;
    if (sub && open) {
        // The recipe column knows which category is open, and its place is looked up again because
        // filtering can move it: with two earlier groups gone, index 3 becomes 1. A category that
        // is no longer listed closes the column.
        auto it = std::find(shown_.begin(), shown_.end(), open);
        if (it == shown_.end()) {
            selected_slot = -1;
            sub->Hide(true);
        } else {
            selected_slot = static_cast<int>(it - shown_.begin());
            sub->RefreshCraftPanel();
        }
    } else if (sub) {
        sub->Hide(true);
    }
}

void CraftPanel::OnClickCategory(int slot) {
    // The slot number comes from outside, and shown_ may be shorter than the row of buttons.
    if (slot < 0 || slot >= static_cast<int>(shown_.size())) return;
    CraftSubPanel* sub = CraftSubPanel::Get(player_id);
    if (!sub) return;
    if (sub->IsVisible() && sub->GetCurrentCategory() == shown_[slot]) {
        // A second click on the open category closes the recipes.
        selected_slot = -1;
        sub->Hide(false);
    } else {
        selected_slot = slot;
        sub->ShowCategory(shown_[slot]);
    }
    // Only the highlight changes here, so the buttons are recoloured without a rebuild.
    engine::Transform& root = GetTransform();
    for (int i = 0; i < static_cast<int>(shown_.size()); ++i)
        CraftUiText::SetColor(
            root, CatPath(i),
            i == selected_slot ? engine::Color(1, 0.85f, 0.3f, 1) : engine::Color(1, 1, 1, 1));
}

void CraftPanel::OnClickSearch() {
    typing_ = !typing_;
    RefreshTexts();
}

void CraftPanel::OnClickCanMake() {
    // The refresh also redraws the filter's own caption through RefreshTexts.
    filter_.can_make = !filter_.can_make;
    RefreshCategories();
}

void CraftPanel::OnClickClearSearch() {
    // Cleared before SetSearch so that its redraw shows the hint and not the caret.
    typing_ = false;
    SetSearch("");
}

void CraftPanel::SetSearch(const std::string& text) {
    // Text set from code may reach 64 bytes; typing adds nothing at 24 or more, though Backspace
    // still works.
    filter_.search = text.substr(0, 64);
    RefreshCategories();
    // With a search the first matching category opens, so the match is in view at once.
    CraftSubPanel* sub = CraftSubPanel::Get(player_id);
    // Only a hidden column is opened this way, as OnClickCategory on the category already open
    // would close it.
    if (!filter_.search.empty() && sub && !sub->IsVisible() && !shown_.empty()) OnClickCategory(0);
}

void CraftPanel::CancelSelection() {
    selected_slot = -1;
    if (CraftSubPanel* sub = CraftSubPanel::Get(player_id)) sub->CancelSelection();
}

const GroupData* CraftPanel::GetSelected() const {
    // Null when nothing is selected or the index lies outside the current list.
    return selected_slot >= 0 && selected_slot < static_cast<int>(shown_.size()) ? shown_[selected_slot]
                                                                                 : nullptr;
}

}  // namespace Kestrow
