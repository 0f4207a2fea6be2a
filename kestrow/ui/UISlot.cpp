/*
 * Turns the pointer events of one interface element into clicks, double clicks, long presses and
 * drags, and raises them as events for listeners. Awake joins the slot to a shared registry and
 * hooks the element's trigger and button; those callbacks set the hold and drag flags, while the
 * per-frame Step advances the timers and turns a long hold into a long click. A drag needs its
 * calls in order: press, exit with the left button held, release. The registry lets the static
 * lookups find the dragged slot and the slot nearest to a drop.
 */
#include "kestrow/ui/UISlot.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiEventTrigger.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "kestrow/controls/KeyBindings.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/game/AdShow.h"
#include "kestrow/ui/UISlotPanel.h"

namespace Kestrow {
namespace {
engine::Registry<UISlot>& UISlotList() {
    static engine::Registry<UISlot> list;
    return list;
}

// The pointer counts as in use while it moved lately; key navigation hovers only otherwise.
bool PointerInUse() {
    // With no mouse controls at all the pointer counts as in use, which keeps key_hover off.
    PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    return !mouse || mouse->IsUsingMouse();
}
}  // namespace

KESTROW_REGISTER_COMPONENT(UISlot);

UISlot::~UISlot() = default;

void UISlot::Reflect(engine::TypeBuilder& t) {
    t.Field("top", &UISlot::top)
        .Field("down", &UISlot::down)
        .Field("left", &UISlot::left)
        .Field("right", &UISlot::right)
        .Field("active", &UISlot::active);
}

void UISlot::Awake() {
    registered_.Join(UISlotList(), this);
    rect = GetComponent<engine::UiRect>();
    button = GetComponent<engine::UiButton>();
    if (!parent) parent = GetObject()->GetComponentInParent<UISlotPanel>();
    // A button click that no press of ours began (the console, a key) is a click of the slot.
    if (engine::UiButton* b = button.get()) {
        engine::Ref<UISlot> self = this;
        b->on_click.Add(this, [self] {
            UISlot* s = self.get();
            if (!s) return;
            // PointerDown has already raised onClick for this press, so the button's own click is
            // swallowed once; otherwise one press would count twice.
            if (s->pointer_click_pending_)
                s->pointer_click_pending_ = false;
            else
                s->ClickSlot();
        });
    }
    // Only interface elements take the pointer; a slot made in code for an action has none.
    if (rect && !evt_trigger) {
        engine::UiEventTrigger* trigger = GetComponent<engine::UiEventTrigger>();
        if (!trigger) trigger = GetObject()->AddComponent<engine::UiEventTrigger>();
        evt_trigger = trigger;
        engine::Ref<UISlot> self = this;
        trigger->on_down.Add(this, [self](const engine::UiPointerEvent& e) {
            if (UISlot* s = self.get()) s->PointerDown(e.button);
        });
        trigger->on_exit.Add(this, [self](const engine::UiPointerEvent&) {
            if (UISlot* s = self.get()) s->PointerExit(engine::UiSystem::Get().LastPointer().down[0]);
        });
        trigger->on_up.Add(this, [self](const engine::UiPointerEvent& e) {
            if (UISlot* s = self.get()) s->PointerUp(e.position);
        });
    }
}

void UISlot::OnDestroy() { registered_.Leave(); }

void UISlot::Update() { Step(engine::Time::UnscaledDeltaTime()); }

void UISlot::Step(float dt) {
    if (double_timer < 1) double_timer += dt;
    // A press released away from the button may bring no button click. Dropping the flag once the
    // left button is up keeps it from swallowing a later click from a key or the console.
    if (!engine::UiSystem::Get().LastPointer().down[0]) pointer_click_pending_ = false;
    if (is_holding) {
        holding_timer += dt;
        if (holding_timer > kLongClickTime) {
            can_click = false;
            // Ending the hold here makes the long click fire once per press, and also stops
            // PointerExit from starting a drag afterwards.
            is_holding = false;
            onClickLong(this);
        }
    }
    UISlotPanel* p = parent.get();
    key_hover = !PointerInUse() && p && p->focused && p->selection_index == index;
    // The quick slot keys (1..9 and 0 unless rebound) answer the first ten slots.
    if (index >= 0 && index < KeyBindings::kQuickSlots &&
        KeyBindings::Down(KeyBindings::QuickSlotAction(index)))
        onPressKey(this);
    // Hide only clears the flag; the object is switched off here, after this frame's key events.
    if (!active && GetObject()->ActiveSelf()) GetObject()->SetActive(false);
}

bool UISlot::PressButton() {
    engine::UiButton* b = button.get();
    // IsVisible also asks the panel, so a slot that is active inside a hidden panel refuses the
    // click.
    if (!b || !b->Enabled() || !b->IsInteractable() || !IsVisible()) return false;
    b->Click();
    return true;
}

void UISlot::Show() {
    active = true;
    // Step only ever switches the object off, so showing has to switch it on directly.
    if (!GetObject()->ActiveSelf()) GetObject()->SetActive(true);
}

bool UISlot::IsVisible() const {
    const UISlotPanel* p = parent.get();
    return GetObject()->ActiveInHierarchy() && (!p || p->IsVisible());
}

void UISlot::PointerDown(int button_index, bool) {
    is_holding = true;
    is_dragging = false;
    can_click = true;
    holding_timer = 0;
    AdShow::AdInGame();
    pointer_click_pending_ = button_index == 0;
    if (button_index == 0) {
        // A negative timer means a left press came less than 0.3 s ago. After a click it starts at
        // -0.3: a press 0.2 s later finds about -0.1 and is a double click, one 0.4 s later finds
        // about 0.1 and is a new click. A double click resets it to 0, so a third quick press
        // counts as single.
        if (double_timer < 0) {
            onClickDouble(this);
            double_timer = 0;
        } else {
            onClick(this);
            double_timer = -kDoubleClickTime;
        }
    } else if (button_index == 1) {
        onClickRight(this);
    }
}

void UISlot::PointerExit(bool raw_left_held) {
    if (!raw_left_held || !is_holding) return;
    is_holding = false;
    is_dragging = true;
    onDragStart(this);
}

void UISlot::PointerUp(engine::Vec2 screen_pos) {
    is_holding = false;
    if (!is_dragging) return;
    // Cleared before the events go out, so handlers that call GetDrag no longer find this slot.
    is_dragging = false;
    onDragEnd(this);
    UISlot* target = GetNearestActive(screen_pos, kDropRange);
    if (target && target != this) onDragTo(this, target);
}

engine::Vec2 UISlot::ScreenPosition() const {
    const engine::UiRect* r = rect.get();
    const engine::UiCanvas* c = r ? r->Canvas() : nullptr;
    // Without a rect or canvas the slot reports the bottom-left screen corner.
    if (!c) return engine::Vec2(0);
    const engine::Vec2 mid = (r->RectMin() + r->RectMax()) * 0.5f;
    return c->CanvasToScreen(r->ToCanvas().Apply(mid));
}

engine::UiRect* UISlot::GetRect() const { return rect.get(); }
UISlotPanel* UISlot::GetParent() const { return parent.get(); }

UISlot* UISlot::GetDrag() {
    return UISlotList().Find([](UISlot* s) { return s->is_dragging; });
}

UISlot* UISlot::GetNearestActive(engine::Vec2 screen_pos, float range) {
    UISlot* best = nullptr;
    float bound = range;
    for (UISlot* s : UISlotList().All()) {
        const engine::UiRect* r = s->rect.get();
        const engine::UiCanvas* c = r ? r->Canvas() : nullptr;
        if (!c || !s->GetObject()->ActiveInHierarchy()) continue;
        // Distances are measured in pixels and divided by the canvas scale, so the range feels the
        // same at any resolution: at scale 2, a slot 80 pixels away is 40 units off and within a
        // range of 50. A scale of zero or less falls back to 1 to keep the division valid.
        const float scale = c->ScaleFactor() > 0 ? c->ScaleFactor() : 1;
        const float d = glm::length(s->ScreenPosition() - screen_pos) / scale;
        if (d < bound) {
            bound = d;
            best = s;
        }
    }
    return best;
}

engine::Registry<UISlot>::Walk UISlot::GetAll() { return UISlotList().All(); }

}  // namespace Kestrow
