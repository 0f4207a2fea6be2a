/*
 * Moves the interface focus by pad or keyboard and passes select, use, cancel and attack presses
 * to the focused slot or panel. Step reads the controls once per update: it notes whether keys or
 * pointer are in use, navigates, checks that the focus is still on screen, and only then handles
 * the presses, so they act on the slot just reached. Navigate follows a slot's explicit link
 * through NavigateTo, or else steps through the grid in NavigateAuto. These three call each other
 * to pass over hidden slots and panels, with depth_ as their common limit. The focus itself
 * belongs to UISlotPanel and is shared by all users of it.
 */
#include "kestrow/ui/KeyControlsUI.h"

#include <algorithm>

#include "engine/scene/Reflection.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/ui/ActionSelector.h"
#include "kestrow/ui/ActionSelectorUI.h"
#include "kestrow/ui/EquipPanel.h"
#include "kestrow/ui/InventoryPanel.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/ui/ItemSlotPanel.h"
#include "kestrow/ui/PausePanel.h"
#include "kestrow/ui/ReadPanel.h"
#include "kestrow/ui/UISlot.h"
#include "kestrow/ui/UISlotPanel.h"

namespace Kestrow {
namespace {
engine::Registry<KeyControlsUI>& KeyControlsUIList() {
    static engine::Registry<KeyControlsUI> list;
    return list;
}

// Hidden slots chain through their neighbours; a loop of hidden slots must end somewhere.
constexpr int kMaxHops = 64;

bool KeyControlsUIVisible(const UISlotPanel* p) { return p && p->IsVisible(); }

// The panel a push to that side hands the focus to, when it is on screen.
UISlotPanel* Beside(const UISlotPanel& p, engine::Vec2 dir) {
    UISlotPanel* next = KeyControlsUI::IsLeft(dir)    ? p.left_panel.get()
                        : KeyControlsUI::IsRight(dir) ? p.right_panel.get()
                        : KeyControlsUI::IsUp(dir)    ? p.top_panel.get()
                        : KeyControlsUI::IsDown(dir)  ? p.down_panel.get()
                                                      : nullptr;
    // A panel linked to itself counts as having no neighbour, so the push stays in its own grid.
    return next != &p && KeyControlsUIVisible(next) ? next : nullptr;
}

// The cursor stands in the first or last column, or the top row, on the side of the push; a
// single column is both first and last.
bool AtEdge(const UISlotPanel& p, engine::Vec2 dir) {
    // The floor of 1 keeps the remainder below from dividing by zero. With 5 per row, index 5 is
    // on the left edge, 9 on the right, and 0 to 4 are the top row.
    const int per_row = std::max(1, p.slots_per_row), i = p.selection_index;
    if (KeyControlsUI::IsLeft(dir)) return i % per_row == 0;
    if (KeyControlsUI::IsRight(dir)) return i % per_row == per_row - 1;
    if (KeyControlsUI::IsUp(dir)) return i < per_row;
    return false;  // downwards the end of the slots decides
}

bool AnyReadPanelFullyVisible() {
    for (int id : {0, 1})
        if (ReadPanel* r = ReadPanel::Get(id); r && r->IsFullyVisible()) return true;
    return false;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(KeyControlsUI);

void KeyControlsUI::Reflect(engine::TypeBuilder& t) {
    t.Field("player_id", &KeyControlsUI::player_id)
        .Field("default_top", &KeyControlsUI::default_top)
        .Field("default_down", &KeyControlsUI::default_down)
        .Field("default_left", &KeyControlsUI::default_left)
        .Field("default_right", &KeyControlsUI::default_right)
        .Field("keyboard", &KeyControlsUI::keyboard);
}

void KeyControlsUI::Awake() { registered_.Join(KeyControlsUIList(), this); }
void KeyControlsUI::OnDestroy() { registered_.Leave(); }

KeyControlsUI* KeyControlsUI::Get(int id) {
    return KeyControlsUIList().Find([&](const KeyControlsUI* k) { return k->player_id == id; });
}

engine::Registry<KeyControlsUI>::Walk KeyControlsUI::GetAll() { return KeyControlsUIList().All(); }

bool KeyControlsUI::IsAnyKeyNavigation() {
    return std::ranges::any_of(KeyControlsUIList().All(),
                               [](const KeyControlsUI* k) { return k->IsKeyNavigation(); });
}

PlayerControls* KeyControlsUI::Controls() const { return PlayerControls::Get(player_id); }

bool KeyControlsUI::IsGamePad() const {
    const PlayerControls* c = Controls();
    return c && c->IsGamePad();
}

// A pad always navigates by keys. A keyboard does so only when enabled here and used since the
// pointer last moved.
bool KeyControlsUI::IsKeyNavigation() const { return IsGamePad() || (keyboard && keys_used_); }

void KeyControlsUI::Update() { Step(); }

void KeyControlsUI::Step() {
    PlayerControls* c = Controls();
    if (!c || !(c->IsGamePad() || keyboard)) return;

    // The keys count as the way of play until the pointer moves again.
    const bool pressed = c->IsUIPressAny() || c->IsPressUISelect() || c->IsPressUIUse() ||
                         c->IsPressUICancel() || c->IsPressPause() || c->IsPressCraft();
    if (const PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) {
        const float since = mouse->GetTimeSinceLastMouseMove();
        // The time since the last move grows while the pointer rests, so a smaller value than last
        // time means it moved: 1.5 followed by 0.02 switches key use off.
        if (since < last_pointer_time_) keys_used_ = false;
        last_pointer_time_ = since;
    }
    // Comes after the pointer test, so a key pressed in the same step as a mouse move wins.
    if (pressed) keys_used_ = true;

    // One direction is taken per step; when several are pressed, left goes before right, up and
    // down.
    if (c->IsUIPressLeft())
        Navigate(GetFocusedPanel(), {-1, 0});
    else if (c->IsUIPressRight())
        Navigate(GetFocusedPanel(), {1, 0});
    else if (c->IsUIPressUp())
        Navigate(GetFocusedPanel(), {0, 1});
    else if (c->IsUIPressDown())
        Navigate(GetFocusedPanel(), {0, -1});

    // The focus is read again because navigation may have moved it. If its panel or slot is
    // hidden, navigation ends, so later presses don't reach something off screen.
    if (UISlotPanel* focused = GetFocusedPanel()) {
        UISlot* slot = focused->GetSelectSlot();
        if (!focused->IsVisible() || (slot && !slot->IsVisible())) StopNavigate();
    }
    FollowActionMenu();

    // Escape backs out of a focused panel or a page before it pauses the game.
    if (!c->IsGamePad() && c->IsPressPause()) {
        UISlotPanel* focused = GetFocusedPanel();
        const bool page = ReadPanel::IsAnyVisible();
        // The pause panel is left out, so Escape still reaches the pause handling while that panel
        // has the focus.
        if (page || (focused && focused != PausePanel::Get())) {
            // Clearing the flag uses up the press, so code that reads it later doesn't pause as
            // well. An open page is closed first and the focused panel keeps its focus for the
            // next press.
            c->press_pause = false;
            if (page)
                ReadPanel::HideAll();
            else
                OnPressCancel();
        }
    }

    if (c->IsPressUISelect()) OnPressSelect();
    if (c->IsPressUIUse()) OnPressUse();
    if (c->IsPressUICancel()) OnPressCancel();
    if (c->IsPressAttack()) OnPressAttack();
}

// A menu opened from a focused slot takes the focus, as it does for pad players by itself.
void KeyControlsUI::FollowActionMenu() {
    if (IsGamePad() || !IsKeyNavigation()) return;
    UISlotPanel* focused = GetFocusedPanel();
    if (ActionSelectorUI* menu = ActionSelectorUI::Get(player_id);
        menu && menu->IsVisible() && focused != menu) {
        // Notes the panel the focus came from before Focus changes it.
        menu->prev_panel = focused;
        menu->Focus();
    } else if (ActionSelector* world = ActionSelector::Get(player_id);
               world && world->IsVisible() && focused != world) {
        world->Focus();
    }
}

void KeyControlsUI::Navigate(engine::Vec2 dir) { Navigate(GetFocusedPanel(), dir); }

// With no slot selected, the push goes to the default panel for that side. Otherwise an explicit
// link on the slot takes precedence over the grid.
void KeyControlsUI::Navigate(UISlotPanel* panel, engine::Vec2 dir) {
    // Counts the nested calls, including those made through NavigateTo and NavigateAuto. Each way
    // out must lower the count again, or later pushes would run into the limit.
    if (++depth_ > kMaxHops) {
        --depth_;
        return;
    }
    UISlot* slot = panel ? panel->GetSelectSlot() : nullptr;
    if (!slot) {
        UISlotPanel* target = nullptr;
        if (IsLeft(dir))
            target = default_left.get();
        else if (IsRight(dir))
            target = default_right.get();
        else if (IsUp(dir))
            target = default_top.get();
        else if (IsDown(dir))
            target = default_down.get();
        // A default panel that is not on screen takes no focus.
        if (KeyControlsUIVisible(target)) target->Focus();
    } else {
        UISlot* link = nullptr;
        if (IsLeft(dir))
            link = slot->left.get();
        else if (IsRight(dir))
            link = slot->right.get();
        else if (IsUp(dir))
            link = slot->top.get();
        else if (IsDown(dir))
            link = slot->down.get();
        if (link)
            NavigateTo(link, dir);
        else
            NavigateAuto(panel, dir);
    }
    --depth_;
}

// When the linked slot's panel is hidden, the push carries on in the same direction from that
// panel's own selected slot, so a chain of hidden panels is crossed in one press.
void KeyControlsUI::NavigateTo(UISlot* slot, engine::Vec2 dir) {
    if (!slot) return;
    UISlotPanel* panel = slot->GetParent();
    if (!KeyControlsUIVisible(panel)) {
        if (panel) Navigate(panel, dir);
        return;
    }
    // Focus goes first, so the linked slot is what stays selected whatever Focus does to the
    // index.
    panel->Focus();
    panel->selection_index = slot->index;
}

// Tries the neighbouring panel at an edge, then a step in the grid, then the neighbour again if
// the step left the slots. Without a neighbour it either drops the focus or stays put.
void KeyControlsUI::NavigateAuto(UISlotPanel* panel, engine::Vec2 dir) {
    if (!panel) return;
    if (UISlotPanel* next = Beside(*panel, dir); next && AtEdge(*panel, dir)) {
        next->FocusSlot(next->selection_index);
        return;
    }
    // Kept so that a step that leads nowhere can be undone. With 5 per row, index 7 goes to 6, 8,
    // 2 or 12 for left, right, up or down.
    const int old = panel->selection_index;
    if (IsLeft(dir))
        panel->selection_index -= 1;
    else if (IsRight(dir))
        panel->selection_index += 1;
    else if (IsUp(dir))
        panel->selection_index -= panel->slots_per_row;
    else if (IsDown(dir))
        panel->selection_index += panel->slots_per_row;
    // Landing on a hidden slot repeats the push from there. The nested call changes the same
    // selection_index, so the check on the next line judges where the whole chain ended.
    if (panel->IsSelectedInvisible()) Navigate(panel, dir);
    if (panel->IsSelectedValid()) return;
    // This is where a downward push leaves the panel, since AtEdge doesn't report a bottom edge.
    // The old index is restored first, so the panel keeps a valid cursor for the way back.
    if (UISlotPanel* next = Beside(*panel, dir)) {
        panel->selection_index = old;
        next->FocusSlot(next->selection_index);
        return;
    }
    if (panel->unfocus_when_out)
        UISlotPanel::UnfocusAll();
    else
        panel->selection_index = old;
}

// Closes this player's visible action menus as well, so none stays open without the focus.
void KeyControlsUI::StopNavigate() {
    if (ActionSelector* s = ActionSelector::Get(player_id); s && s->IsVisible()) s->Hide(false);
    if (ActionSelectorUI* s = ActionSelectorUI::Get(player_id); s && s->IsVisible()) s->Hide(false);
    UISlotPanel::UnfocusAll();
}

void KeyControlsUI::OnPressSelect() {
    // An open page takes the press: it closes and nothing under it is chosen.
    if (AnyReadPanelFullyVisible()) {
        ReadPanel::HideAll();
        return;
    }
    // The slot decides what accepting means; ItemSlotPanel, for one, treats it as a click.
    if (UISlot* slot = GetSelectedSlot()) slot->KeyPressAccept();
}

void KeyControlsUI::OnPressUse() {
    if (UISlot* slot = GetSelectedSlot()) slot->KeyPressUse();
}

// The slot hears the cancel before the pages close, and open pages close even when no slot is
// selected.
void KeyControlsUI::OnPressCancel() {
    if (UISlot* slot = GetSelectedSlot()) slot->KeyPressCancel();
    if (ReadPanel::IsAnyVisible()) ReadPanel::HideAll();
}

// Attacking gives up the focus only from the inventory and equipment panels; other panels keep it.
// With no focused panel both casts give null and nothing happens.
void KeyControlsUI::OnPressAttack() {
    UISlotPanel* focused = GetFocusedPanel();
    if (dynamic_cast<InventoryPanel*>(focused) || dynamic_cast<EquipPanel*>(focused)) {
        ItemSlotPanel::CancelSelectionAll();
        UISlotPanel::UnfocusAll();
    }
}

UISlotPanel* KeyControlsUI::GetFocusedPanel() const { return UISlotPanel::GetFocusedPanel(); }

UISlot* KeyControlsUI::GetSelectedSlot() const {
    UISlotPanel* p = GetFocusedPanel();
    return p ? p->GetSelectSlot() : nullptr;
}

int KeyControlsUI::GetSelectedIndex() const {
    UISlotPanel* p = GetFocusedPanel();
    return p ? p->selection_index : -1;
}

bool KeyControlsUI::IsActionSelector() const {
    const ActionSelector* a = ActionSelector::Get(0);
    const ActionSelectorUI* b = ActionSelectorUI::Get(0);
    return (a && !a->IsFullyHidden()) || (b && !b->IsFullyHidden());
}

bool KeyControlsUI::IsPanelFocus() const { return GetFocusedPanel() || IsActionSelector(); }

// True only for an item slot that holds something; an empty slot, another kind of slot or no focus
// gives false.
bool KeyControlsUI::IsPanelFocusItem() const {
    const auto* slot = dynamic_cast<const ItemSlot*>(GetSelectedSlot());
    return slot && slot->GetItem();
}

}  // namespace Kestrow
