/*
 * Shows one recipe with its costs, its uses and a quantity, and starts the crafting. ShowData sets
 * the recipe and draws it through RefreshPanel, which Update repeats twice a second so the counts
 * follow the inventory. The plus and minus buttons change the quantity that OnClickCraft passes
 * on. data_ is a borrowed pointer that ties these together: it is null when no recipe is shown,
 * Hide clears it, and the other methods stop early on null.
 */
#include "kestrow/ui/CraftInfoPanel.h"
#include "kestrow/ui/FeedbackToast.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/data/CraftData.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/game/AdShow.h"
#include "kestrow/lang/LanguageTexts.h"
#include "kestrow/player/CraftRecipes.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/ui/CraftPanel.h"
#include "kestrow/ui/CraftSubPanel.h"
#include "kestrow/ui/CraftUiText.h"
#include "kestrow/ui/UISlot.h"

namespace Kestrow {
namespace {
// Holds raw pointers: Awake adds a panel and OnDestroy has to remove it, or Get would read a
// destroyed one.
std::vector<CraftInfoPanel*>& CraftInfoPanelPanels() {
    static std::vector<CraftInfoPanel*> list;
    return list;
}

// The initialiser is here for its side effect: it runs once at static initialisation and registers
// the click handlers by class and method name.
const bool kCraftInfoPanelMethods = [] {
    engine::UiMethods::Add<CraftInfoPanel>("CraftInfoPanel", "OnClickCraft", &CraftInfoPanel::OnClickCraft);
    engine::UiMethods::Add<CraftInfoPanel>("CraftInfoPanel", "OnClickPlus", &CraftInfoPanel::OnClickPlus);
    engine::UiMethods::Add<CraftInfoPanel>("CraftInfoPanel", "OnClickMinus", &CraftInfoPanel::OnClickMinus);
    return true;
}();

const engine::Color kShort{1, 0.4f, 0.4f, 1};
const engine::Color kEnough{1, 1, 1, 1};

// One cost row in both languages. ok chooses the colour: white when the need is met, red when it
// is not.
struct Line {
    std::string en, zh;
    bool ok;
};

// What the used-in line lists by name before it counts the rest (English letters; the Chinese
// names are shorter on screen).
constexpr size_t kUsedInChars = 48;

// The held amount is not capped at the need: 12 held of 5 needed reads "12/5".
std::string Count(int have, int need) { return std::to_string(have) + "/" + std::to_string(need); }
}  // namespace

KESTROW_REGISTER_COMPONENT(CraftInfoPanel);

void CraftInfoPanel::Reflect(engine::TypeBuilder& t) {
    UISlotPanel::Reflect(t);
    t.Field("player_id", &CraftInfoPanel::player_id).Field("quantity_max", &CraftInfoPanel::quantity_max);
}

void CraftInfoPanel::Awake() {
    UISlotPanel::Awake();
    CraftInfoPanelPanels().push_back(this);
    onPressAccept.Add(this, [](UISlot* slot) {
        if (slot) slot->PressButton();
    });
    engine::Ref<CraftInfoPanel> self = this;
    onPressCancel.Add(this, [self](UISlot*) {
        if (CraftInfoPanel* p = self.get()) p->Hide(false);
    });
}

void CraftInfoPanel::OnDestroy() {
    std::erase(CraftInfoPanelPanels(), this);
    UISlotPanel::OnDestroy();
}

// Gives the key slot index of the craft button, or -1 when the child or its UISlot is missing.
int CraftInfoPanel::CraftButtonSlot() const {
    const engine::Transform* t = GetTransform().Find("CraftButton");
    const UISlot* slot = t ? t->GetObject()->GetComponent<UISlot>() : nullptr;
    return slot ? slot->index : -1;
}

CraftInfoPanel* CraftInfoPanel::Get(int id) {
    for (CraftInfoPanel* p : CraftInfoPanelPanels())
        if (p->player_id == id) return p;
    return nullptr;
}

// The first player is used only when no CraftPanel has this id. A CraftPanel without a player
// gives null, which callers must handle.
PlayerCharacter* CraftInfoPanel::GetPlayer() const {
    CraftPanel* cats = CraftPanel::Get(player_id);
    return cats ? cats->GetPlayer() : PlayerCharacter::GetFirst();
}

// The recipe is set before RefreshPanel, which returns at once on null. The quantity restarts at 1
// even for the same recipe, and the data is not copied, so it must outlive its display.
void CraftInfoPanel::ShowData(const CraftData* data) {
    data_ = data;
    quantity = 1;
    Show(false);
    RefreshPanel();
}

void CraftInfoPanel::Hide(bool instant) {
    UIPanel::Hide(instant);
    // Only a panel that holds the key focus passes it on, so closing this one does not take the
    // cursor from another panel.
    if (focused) {
        // The key cursor goes back to the recipe list, or further when that is gone too.
        CraftSubPanel* sub = CraftSubPanel::Get(player_id);
        CraftPanel* cats = CraftPanel::Get(player_id);
        if (sub && sub->IsVisible())
            sub->FocusSlot(sub->selection_index);
        else if (cats && cats->IsVisible())
            cats->FocusSlot(cats->selection_index);
        else
            UnfocusAll();
    }
    data_ = nullptr;
}

void CraftInfoPanel::Update() {
    UIPanel::Update();
    if (!IsVisible() || !data_) return;
    // Unscaled time keeps the counts fresh even while game time is slowed or stopped.
    update_timer_ += engine::Time::UnscaledDeltaTime();
    if (update_timer_ >= 0.5f) {
        update_timer_ = 0;
        RefreshPanel();
    }
}

void CraftInfoPanel::RefreshPanel() {
    engine::Transform& root = GetTransform();
    const CraftData* d = data_;
    if (!d) return;
    PlayerCharacter* p = GetPlayer();
    PlayerCharacterCraft* craft = p ? p->Crafting() : nullptr;
    PlayerCharacterInventory* inv = p ? p->Inventory() : nullptr;
    // A recipe that makes 4 at once gets " x4" after its title; one that makes a single piece gets
    // nothing.
    std::string qty = d->craft_quantity > 1 ? " x" + std::to_string(d->craft_quantity) : "";
    CraftUiText::Set(root, "Title", d->title + qty, d->titlech + qty);
    CraftUiText::Set(root, "Desc", d->desc, d->descch);

    std::vector<Line> lines;
    CraftCostData cost = d->GetCraftCost();
    for (const auto& [item, n] : cost.craft_items) {
        if (!item) continue;
        int have = inv ? inv->CountItem(item) : 0;
        lines.push_back(
            {item->title + " " + Count(have, n), item->titlech + " " + Count(have, n), have >= n});
    }
    for (const auto& [group, n] : cost.craft_fillers) {
        if (!group) continue;
        // The group count also includes items the recipe asks for by name, so their amounts are
        // added to the need. With 2 of a named item and 3 fillers of its group, the need is 5;
        // holding 2 of that item and 2 others shows "4/5" in red.
        int need = n;
        for (const auto& [item, m] : cost.craft_items)
            if (item && item->HasGroup(group)) need += m;
        int have = inv ? inv->CountItemInGroup(group) : 0;
        lines.push_back(
            {group->title + " " + Count(have, need), group->titlech + " " + Count(have, need), have >= need});
    }
    for (const auto& [req, n] : cost.craft_requirements) {
        if (!req) continue;
        int have = craft ? craft->CountRequirements(req) : 0;
        lines.push_back({req->title + " " + Count(have, n), req->titlech + " " + Count(have, n), have >= n});
    }
    if (const GroupData* near = d->craft_near) {
        // Being near is a yes or no, so this row has no count. Without a player it shows as not
        // met.
        bool ok = craft && craft->HasCraftNear(d);
        const LanguageTexts::Pair* near_text = LanguageTexts::Find("craft.near");
        std::string en = near_text ? near_text->english : "Near";
        std::string zh = near_text ? near_text->chinese : "Near";
        lines.push_back({en + " " + near->title, zh + " " + near->titlech, ok});
    }
    // The layout sets the number of rows: the loop ends at the first missing CostN child. With 3
    // lines and 6 children, the last three are hidden; lines beyond the children are not shown.
    for (int i = 0;; ++i) {
        std::string path = "Cost" + std::to_string(i);
        if (!root.Find(path)) break;
        bool has = i < static_cast<int>(lines.size());
        CraftUiText::SetShown(root, path, has);
        if (!has) continue;
        CraftUiText::Set(root, path, lines[i].en, lines[i].zh);
        CraftUiText::SetColor(root, path, lines[i].ok ? kEnough : kShort);
    }

    // Where the item goes next: the recipes that need it, the first few by name and then how
    // many more, since a common material goes into more recipes than the line can hold.
    std::string used_en, used_zh;
    int more = 0;
    if (const ItemData* item = d->GetItem())
        for (const CraftData* u : CraftRecipes::UsedIn(item)) {
            // Once one title does not fit, all later ones are only counted, even short ones. At 40
            // characters a title of 10 would make 50, over 48, so it and the rest go into more.
            // The separator about to be added is not measured, so the list can run slightly past
            // the limit.
            if (more > 0 || used_en.size() + u->title.size() > kUsedInChars) {
                more++;
                continue;
            }
            used_en += (used_en.empty() ? "" : ", ") + u->title;
            used_zh += (used_zh.empty() ? "" : "、") + u->titlech;
        }
    if (more > 0) {
        const LanguageTexts::Pair* rest = LanguageTexts::Find("craft.used_in_more");
        // Works on its own copy and fills in the first "{n}": with 5 left over, "and {n} more"
        // becomes "and 5 more". A text without the mark stays as it is.
        auto count = [&](std::string s) {
            if (size_t at = s.find("{n}"); at != std::string::npos) s.replace(at, 3, std::to_string(more));
            return s;
        };
        used_en += " " + count(rest ? rest->english : "and {n} more");
        used_zh += count(rest ? rest->chinese : "and {n} more");
    }
    const LanguageTexts::Pair* used = LanguageTexts::Find("craft.used_in");
    CraftUiText::SetShown(root, "UsedIn", !used_en.empty());
    if (!used_en.empty())
        CraftUiText::Set(root, "UsedIn", (used ? used->english : "Used in") + " " + used_en,
                         (used ? used->chinese : "Used in") + " " + used_zh);

    // The quantity controls appear only for recipes that yield an item. For others they are hidden
    // and the quantity stays at the 1 set by ShowData.
    bool several = d->GetItem() != nullptr;
    CraftUiText::SetShown(root, "Minus", several);
    CraftUiText::SetShown(root, "Plus", several);
    CraftUiText::SetShown(root, "Quantity", several);
    CraftUiText::Set(root, "Quantity", std::to_string(quantity), std::to_string(quantity));
    // With no player the test stops at the null craft and the button is off. It is also off while
    // another craft is running.
    CraftUiText::SetInteractable(root, "CraftButton", craft && craft->CanCraft(d) && !craft->IsCrafting());
}

void CraftInfoPanel::OnClickPlus() {
    // Together with OnClickMinus this keeps the quantity between 1 and quantity_max; a press at
    // either end changes nothing.
    if (quantity < quantity_max) quantity++;
    RefreshPanel();
}

void CraftInfoPanel::OnClickMinus() {
    if (quantity > 1) quantity--;
    RefreshPanel();
}

void CraftInfoPanel::OnClickCraft() {
    // Called before the checks, so a press that is then refused gets here too.
    AdShow::AdInGame();
    const CraftData* d = data_;
    PlayerCharacter* p = GetPlayer();
    PlayerCharacterCraft* craft = p ? p->Crafting() : nullptr;
    if (!d || !craft) return;
    // Asked again at the click because the button's state can be half a second old and the
    // materials may be gone by now. An empty answer means the craft can go ahead.
    std::string why = craft->WhyNot(d);
    if (!why.empty()) {
        engine::Log::Info("craft refused: " + why);
        FeedbackToast::CraftRefused(craft, d);
        // Brings the counts and the button in line with the refusal at once instead of at the next
        // timed refresh.
        RefreshPanel();
        return;
    }
    craft->StartCraftingOrBuilding(d, quantity);
    // Switched off by hand because Hide clears data_ and so stops the refreshes that would do it.
    // The next ShowData works out the state again.
    CraftUiText::SetInteractable(GetTransform(), "CraftButton", false);
    Hide(false);
    // Placing needs the world: the panels step aside.
    if (craft->IsBuildMode())
        if (CraftPanel* cats = CraftPanel::Get(player_id)) cats->Hide(false);
}

}  // namespace Kestrow
