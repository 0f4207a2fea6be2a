/*
 * Runs the pop-up action menu of one inventory slot. Show stores the slot, lets RefreshSelector
 * fill the buttons and opens the menu at the slot's position. A click or the accept key ends in
 * OnClickAction, which hands the chosen action to ActionMenu. Update closes the menu once the slot
 * holds no item and takes the key focus when a gamepad is in use. The slot reference is shared by
 * all these steps and can become null between them, so each reads it again and checks it.
 */
#include "kestrow/ui/ActionSelectorUI.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiAnimator.h"
#include "engine/ui/UiRect.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/ui/ActionSelectorButton.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/ui/ItemSlotPanel.h"
#include "kestrow/ui/PlayerUI.h"
#include "kestrow/world/SAction.h"
#include "kestrow/world/actions/ActionMenu.h"

namespace Kestrow {
namespace {
engine::Registry<ActionSelectorUI>& UiList() {
    static engine::Registry<ActionSelectorUI> list;
    return list;
}

// Gives null for a null slot or one of another type. OnClickAction ignores a null action, so the
// handlers pass the result on unchecked.
const SAction* ButtonAction(UISlot* s) {
    auto* b = dynamic_cast<ActionSelectorButton*>(s);
    return b ? b->GetAction() : nullptr;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(ActionSelectorUI);

void ActionSelectorUI::Reflect(engine::TypeBuilder& t) { UISlotPanel::Reflect(t); }

void ActionSelectorUI::Awake() {
    UISlotPanel::Awake();
    kind_registered_.Join(UiList(), this);
    if (!animator) animator = GetComponent<engine::UiAnimator>();
    if (!parent_ui) parent_ui = GetObject()->GetComponentInParent<PlayerUI>();
    for (const auto& ref : slots)
        if (UISlot* s = ref.get()) s->Hide();
    // The handlers capture a Ref and test it on each call instead of holding a raw this, so they
    // do nothing once it gives null.
    engine::Ref<ActionSelectorUI> self = this;
    onClickSlot.Add(this, [self](UISlot* s) {
        if (ActionSelectorUI* m = self.get()) m->OnClickAction(ButtonAction(s));
    });
    onPressAccept.Add(this, [self](UISlot* s) {
        ActionSelectorUI* m = self.get();
        if (!m) return;
        m->OnClickAction(ButtonAction(s));
        // Focus goes back to the panel that Update noted before the menu took it. With no such
        // panel, nothing stays focused.
        UnfocusAll();
        if (UISlotPanel* prev = m->prev_panel.get()) prev->Focus();
    });
    auto cancel = [self](UISlot*) {
        ItemSlotPanel::CancelSelectionAll();
        if (ActionSelectorUI* m = self.get()) m->Hide(false);
    };
    onPressCancel.Add(this, cancel);
    onPressUse.Add(this, cancel);
    // The base Hide is called directly because the override returns early when the menu is not
    // visible and also fires the closing animation.
    UIPanel::Hide(true);
    GetObject()->SetActive(false);
}

void ActionSelectorUI::Start() {
    UISlotPanel::Start();
    engine::Ref<ActionSelectorUI> self = this;
    if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get())
        mouse->onRightClick.Add(this, [self](engine::Vec3) {
            if (ActionSelectorUI* m = self.get()) m->Hide(false);
        });
}

void ActionSelectorUI::OnDestroy() {
    kind_registered_.Leave();
    UISlotPanel::OnDestroy();
}

void ActionSelectorUI::Update() {
    UISlotPanel::Update();
    // The stack the menu was opened for is used up (eaten, dropped, moved): nothing to act on.
    if (IsVisible()) {
        ItemSlot* s = slot.get();
        if (!s || !s->GetItem()) {
            Hide(false);
            return;
        }
    }
    if (IsVisible() && GetFocusedPanel() != this && PlayerControls::IsAnyGamePad()) {
        // Must be read before Focus, which makes this menu the focused panel and would lose the
        // one to return to.
        prev_panel = GetFocusedPanel();
        Focus();
    }
}

// The first player stands in only when there is no parent_ui. A PlayerUI without a player gives
// null, and Show then refuses to open.
PlayerCharacter* ActionSelectorUI::GetPlayer() const {
    if (PlayerUI* ui = parent_ui.get()) return ui->GetPlayer();
    return PlayerCharacter::GetFirst();
}

void ActionSelectorUI::Show(ItemSlot* s) {
    if (!s || !GetPlayer()) return;
    // Asking again for the slot already shown changes nothing, so the selection and the animation
    // do not restart.
    if (IsVisible() && slot.get() == s) return;
    slot = s;
    RefreshSelector();
    // The menu opens over the slot, in the slot's own canvas.
    engine::UiRect* from = s->GetRect();
    engine::UiRect* to = GetComponent<engine::UiRect>();
    if (from && to) to->SetWorldPosition(from->WorldPosition());
    GetObject()->SetActive(true);
    if (engine::UiAnimator* a = animator.get()) {
        a->Rebind();
        // Counts the buttons in use, so RefreshSelector has to run before this.
        a->SetBool("Solo", CountActiveSlots() == 1);
    }
    selection_index = 0;
    UIPanel::Show(false);
}

void ActionSelectorUI::Hide(bool instant) {
    // Several paths can ask for closing, such as Update, cancel and a right click. This keeps the
    // trigger from being set on a menu already closed.
    if (!IsVisible()) return;
    UIPanel::Hide(instant);
    if (engine::UiAnimator* a = animator.get()) a->SetTrigger("Hide");
}

void ActionSelectorUI::RefreshSelector() {
    // Every button is hidden first, or those of the previous item would remain when the new one
    // has fewer actions.
    for (const auto& ref : slots)
        if (UISlot* s = ref.get()) s->Hide();
    ItemSlot* s = slot.get();
    const ItemData* item = s ? s->GetItem() : nullptr;
    if (!item) return;
    size_t next = 0;
    for (const SAction* a : ActionMenu::SlotActions(GetPlayer(), s)) {
        // Actions beyond the number of slots are dropped: with 4 slots and 6 actions, the last two
        // get no button.
        if (next >= slots.size()) break;
        if (auto* b = dynamic_cast<ActionSelectorButton*>(slots[next].get())) b->SetButton(a);
        next++;
    }
}

void ActionSelectorUI::OnClickAction(const SAction* action) {
    PlayerCharacter* player = GetPlayer();
    ItemSlot* s = slot.get();
    if (!IsVisible() || !player || !action || !s) return;
    if (PlayerUI* ui = PlayerUI::Get(player->player_id)) ui->CancelSelection();
    ItemSlotPanel::CancelSelectionAll();
    Hide(false);
    ActionMenu::RunSlotAction(player, s, action);
}

ItemSlot* ActionSelectorUI::GetSlot() const { return slot.get(); }

ActionSelectorUI* ActionSelectorUI::Get(int player_id) {
    return UiList().Find([&](ActionSelectorUI* m) {
        PlayerCharacter* p = m->GetPlayer();
        return p && p->player_id == player_id;
    });
}

engine::Registry<ActionSelectorUI>::Walk ActionSelectorUI::GetAll() { return UiList().All(); }

}  // namespace Kestrow
