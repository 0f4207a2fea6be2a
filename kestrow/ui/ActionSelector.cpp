/*
 * Runs the menu of actions that opens at a point in the world for one player and one object. Show
 * stores the pair, fills the buttons from ActionMenu::ObjectActions and places the menu;
 * StepSelector then follows it each frame and closes it when the player is too far off or the
 * object is gone. Slot events end in OnClickAction, which runs the action and hides the menu. Hide
 * clears both the player and the object, so whatever needs them has to come before it.
 */
#include "kestrow/ui/ActionSelector.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiAnimator.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/ui/ActionSelectorButton.h"
#include "kestrow/ui/TheUI.h"
#include "kestrow/world/SAction.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/actions/ActionMenu.h"

namespace Kestrow {
namespace {
// A local static is built on first use, so the list exists whenever the first menu joins it,
// whatever the order of static initialisation.
engine::Registry<ActionSelector>& ActionSelectorList() {
    static engine::Registry<ActionSelector> list;
    return list;
}

// Null for an empty slot or one of another type; OnClickAction ignores a null action.
const SAction* ActionOf(UISlot* s) {
    auto* b = dynamic_cast<ActionSelectorButton*>(s);
    return b ? b->GetAction() : nullptr;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(ActionSelector);

void ActionSelector::Reflect(engine::TypeBuilder& t) {
    UISlotPanel::Reflect(t);
    t.Field("menu", &ActionSelector::menu).Field("menu_offset", &ActionSelector::menu_offset);
}

void ActionSelector::Awake() {
    UISlotPanel::Awake();
    kind_registered_.Join(ActionSelectorList(), this);
    if (!animator) animator = GetComponent<engine::UiAnimator>();
    for (const auto& ref : slots)
        if (UISlot* s = ref.get()) s->Hide();
    // The handlers keep a Ref and test it on each call, so a menu that is gone is skipped.
    engine::Ref<ActionSelector> self = this;
    onClickSlot.Add(this, [self](UISlot* s) {
        if (ActionSelector* m = self.get()) m->OnClickAction(ActionOf(s));
    });
    onPressAccept.Add(this, [self](UISlot* s) {
        if (ActionSelector* m = self.get()) m->OnClickAction(ActionOf(s));
        UnfocusAll();
    });
    // Shared by cancel and use: either press closes the menu without running an action.
    auto hide = [self](UISlot*) {
        if (ActionSelector* m = self.get()) m->Hide(false);
    };
    onPressCancel.Add(this, hide);
    onPressUse.Add(this, hide);
    // Hidden at once: the menu waits for its first use.
    UIPanel::Hide(true);
    GetObject()->SetActive(false);
}

// A right click in the world closes the menu through PlayerUI::CancelSelection, which also
// opens the menu of the object under the pointer: one handler, so the order is fixed.
void ActionSelector::Start() { UISlotPanel::Start(); }

void ActionSelector::OnDestroy() {
    kind_registered_.Leave();
    UISlotPanel::OnDestroy();
}

void ActionSelector::Update() {
    UISlotPanel::Update();
    StepSelector();
}

void ActionSelector::StepSelector() {
    if (!IsVisible()) return;
    PlayerCharacter* c = character.get();
    Selectable* s = select.get();
    // Measured as the use range is, to the object's nearest point of use: a tap high on a tree
    // must not count as standing far from it.
    if (c && s &&
        glm::length(c->GetPosition() - s->GetClosestInteractPoint(c->GetPosition())) >
            kLeaveFactor * s->GetUseRange(c)) {
        // kLeaveFactor gives some slack: for a use range of 2 the menu stays up to a distance of
        // 2.4, so it does not close at the very edge of the range.
        Hide(false);
        return;
    }
    PlaceMenu();
    if (!s || s->IsDestroyed()) {
        Hide(false);
        return;
    }
    const TheCamera* cam = TheCamera::Get();
    const bool free_rotation = cam && cam->IsFreeRotation();
    // With free camera rotation the gamepad does not take the focus here; the action press below
    // clicks the slots under the cursor instead.
    if (PlayerControls::IsAnyGamePad() && GetFocusedPanel() != this && !free_rotation) Focus();
    PlayerControls* p0 = PlayerControls::Get(0);
    PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    TheUI* ui = TheUI::Get();
    if (PlayerControls::IsAnyGamePad() && free_rotation && p0 && p0->IsPressAction() && mouse && ui)
        for (const engine::UiHit& hit : ui->RaycastAllUI(mouse->GetCursorPosition()))
            for (const auto& ref : slots)
                if (UISlot* b = ref.get(); b && hit.object == b->GetObject()) b->ClickSlot();
}

// On a screen canvas the point is projected and shifted: a point at (400, 200) with the default
// offset puts the menu at (430, 360). Otherwise, also without a canvas, the whole object moves to
// the point and turns about the vertical axis only.
void ActionSelector::PlaceMenu() {
    const engine::UiCanvas* canvas = GetComponent<engine::UiCanvas>();
    if (canvas && canvas->mode != engine::UiRenderMode::World) {
        if (engine::UiRect* m = menu.get())
            m->SetAnchoredPosition(engine::UiSystem::WorldToCanvas(interact_pos, *canvas) + menu_offset);
        return;
    }
    GetTransform().SetPosition(interact_pos);
    if (const TheCamera* cam = TheCamera::Get()) {
        engine::Vec3 f = cam->GetFacingFront();
        f.y = 0;
        // A camera looking straight down leaves no horizontal direction to normalize, so the last
        // rotation is kept.
        if (glm::length(f) > 0.001f)
            GetTransform().SetRotation(engine::math::LookRotation(glm::normalize(f), engine::Vec3(0, 1, 0)));
    }
}

void ActionSelector::Show(PlayerCharacter* who, Selectable* what, engine::Vec3 pos) {
    if (!who || !what) return;
    // Asking again for the same pair keeps the open menu as it is, with its first position and
    // current selection. Another object or player refills it in place.
    if (IsVisible() && select.get() == what && character.get() == who) return;
    character = who;
    select = what;
    // Reads character and select, so both are set first.
    RefreshSelector();
    if (engine::UiAnimator* a = animator.get()) a->Rebind();
    interact_pos = pos;
    PlaceMenu();
    GetObject()->SetActive(true);
    selection_index = 0;
    UIPanel::Show(false);
}

// The early return keeps the animator's trigger from being set again on a closed menu.
void ActionSelector::Hide(bool instant) {
    if (!IsVisible()) return;
    UIPanel::Hide(instant);
    character.reset();
    select.reset();
    if (engine::UiAnimator* a = animator.get()) a->SetTrigger("Hide");
}

// Hiding every slot first keeps entries of a longer, earlier list from staying visible. Actions
// beyond the slots are dropped: with 4 slots and 6 actions the first 4 are offered.
void ActionSelector::RefreshSelector() {
    for (const auto& ref : slots)
        if (UISlot* s = ref.get()) s->Hide();
    Selectable* s = select.get();
    PlayerCharacter* c = character.get();
    if (!s) return;
    size_t next = 0;
    for (const SAction* a : ActionMenu::ObjectActions(c, s)) {
        if (next >= slots.size()) break;
        if (auto* b = dynamic_cast<ActionSelectorButton*>(slots[next].get())) b->SetButton(a);
        next++;
    }
}

void ActionSelector::OnClickAction(const SAction* action) {
    PlayerCharacter* c = character.get();
    Selectable* s = select.get();
    if (!IsVisible() || !action || !c || !s) return;
    // Runs before Hide, while the menu still has its player, object and point of use.
    ActionMenu::RunObjectAction(c, s, action, interact_pos);
    Hide(false);
}

Selectable* ActionSelector::GetSelectable() const { return select.get(); }
PlayerCharacter* ActionSelector::GetPlayer() const { return character.get(); }

ActionSelector* ActionSelector::Get(int player_id) {
    for (ActionSelector* m : ActionSelectorList().All()) {
        // Hide leaves the menu without a player, so a lookup assigns it to the one asked for. With
        // two unassigned menus, Get(0) takes the first; Get(1) then passes over it and takes the
        // second.
        if (!m->character) m->character = PlayerCharacter::Get(player_id);
        if (PlayerCharacter* c = m->character.get(); c && c->player_id == player_id) return m;
    }
    return nullptr;
}

engine::Registry<ActionSelector>::Walk ActionSelector::GetAll() { return ActionSelectorList().All(); }

}  // namespace Kestrow
