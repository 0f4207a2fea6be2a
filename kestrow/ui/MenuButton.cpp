/*
 * Lets gamepad players step through a named group of buttons and press one. Awake puts each button
 * in a shared registry, and RefreshGroup copies those with the same group name into the button's
 * own list. Each frame a button asks Leader whether it leads; the one that does runs
 * NavigateGroup, which moves its selection and switches the arrows of the whole group. The lists
 * are snapshots, so RefreshGroup has to run again after buttons come or go.
 */
#include "kestrow/ui/MenuButton.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiButton.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/ui/UISlotPanel.h"

namespace Kestrow {
namespace {
engine::Registry<MenuButton>& MenuButtonList() {
    static engine::Registry<MenuButton> list;
    return list;
}

bool MenuButtonShown(const MenuButton& b) { return b.GetObject()->ActiveInHierarchy() && b.IsVisible(); }
}  // namespace

KESTROW_REGISTER_COMPONENT(MenuButton);

void MenuButton::Reflect(engine::TypeBuilder& t) {
    UISlot::Reflect(t);
    t.Field("group", &MenuButton::group)
        .Field("menu_arrow", &MenuButton::menu_arrow)
        .Field("starting", &MenuButton::starting)
        .Field("is_leader", &MenuButton::is_leader);
}

void MenuButton::Awake() {
    UISlot::Awake();
    button_registered_.Join(MenuButtonList(), this);
}

void MenuButton::OnDestroy() {
    button_registered_.Leave();
    UISlot::OnDestroy();
}

void MenuButton::Start() { RefreshGroup(); }

// With no starting button the index stays 0; with several, the last one in registry order wins.
// Any selection made so far is lost.
void MenuButton::RefreshGroup() {
    group_list.clear();
    start_index = 0;
    for (MenuButton* b : MenuButtonList().All())
        if (b->group == group) {
            if (b->starting) start_index = static_cast<int>(group_list.size());
            group_list.emplace_back(b);
        }
    selection = start_index;
}

// Falls back to the first live button when none is flagged, so a group still has a driver after
// its leader is destroyed.
MenuButton* MenuButton::Leader() const {
    MenuButton* first = nullptr;
    for (const auto& ref : group_list)
        if (MenuButton* b = ref.get()) {
            if (b->is_leader) return b;
            if (!first) first = b;
        }
    return first;
}

int MenuButton::GroupIndex() const {
    for (size_t i = 0; i < group_list.size(); ++i)
        if (group_list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void MenuButton::Update() {
    UISlot::Update();
    if (Leader() == this) NavigateGroup();
}

void MenuButton::NavigateGroup() {
    const int count = static_cast<int>(group_list.size());
    // GroupIndex searches the button's own list while selection belongs to the leader, so both
    // lists must hold the same order.
    auto arrows = [&] {
        for (const auto& ref : group_list)
            if (MenuButton* b = ref.get())
                b->ShowArrow(b->key_hover ||
                             (PlayerControls::IsAnyGamePad() && b->GroupIndex() == selection));
    };
    // Resetting while hidden makes the group open at its starting button the next time.
    if (!MenuButtonShown(*this)) {
        selection = start_index;
        arrows();
        return;
    }
    // A panel with the key focus moves its own cursor; the group must not act on the same press.
    UISlotPanel* panel = GetParent();
    const bool key_focus = panel && panel->focused;
    if (PlayerControls::IsAnyGamePad() && !key_focus && count > 0) {
        for (PlayerControls* c : PlayerControls::GetAll()) {
            if (!c->IsGamePad()) continue;
            // The selection stops at the ends instead of wrapping: with three buttons, up at 0
            // stays 0 and down at 2 stays 2.
            if (c->IsMenuPressUp()) selection = std::max(selection - 1, 0);
            if (c->IsMenuPressDown()) selection = std::min(selection + 1, count - 1);
            if (c->IsPressMenuAccept() && selection >= 0 && selection < count)
                if (MenuButton* b = group_list[static_cast<size_t>(selection)].get()) b->Click();
        }
    }
    arrows();
}

void MenuButton::ShowArrow(bool on) {
    if (engine::Object* a = menu_arrow.get(); a && a->ActiveSelf() != on) a->SetActive(on);
}

void MenuButton::Click() {
    engine::UiButton* b = button.get();
    if (b && b->Enabled() && b->IsInteractable()) b->Click();
}

engine::Registry<MenuButton>::Walk MenuButton::GetAll() { return MenuButtonList().All(); }

}  // namespace Kestrow
