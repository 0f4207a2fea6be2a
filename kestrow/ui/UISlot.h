#pragma once
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
class UiButton;
class UiEventTrigger;
class UiRect;
struct UiPointerEvent;
}  // namespace engine

namespace Kestrow {

class UISlotPanel;

// One cell of a slot panel. It turns the raw pointer of its element into gestures (click on
// press, double click, right click, long press, drag start, drag end and drop on another
// slot) and forwards the keys of key navigation. The panel numbers its slots.
class UISlot : public engine::Component {
public:
    static constexpr float kDoubleClickTime = 0.3f;
    static constexpr float kLongClickTime = 0.5f;
    static constexpr float kDropRange = 50;  // canvas units

    engine::Ref<UISlot> top, down, left, right;
    int index = -1;
    engine::Event<UISlot*> onClick, onClickRight, onClickLong, onClickDouble, onDragStart, onDragEnd,
        onPressKey, onPressAccept, onPressCancel, onPressUse;
    engine::Event<UISlot*, UISlot*> onDragTo;
    engine::Ref<engine::UiButton> button;
    engine::Ref<engine::UiEventTrigger> evt_trigger;
    engine::Ref<engine::UiRect> rect;
    engine::Ref<UISlotPanel> parent;
    bool active = true;
    bool selected = false;
    bool key_hover = false;
    bool is_holding = false, is_dragging = false, can_click = false;
    float holding_timer = 0;
    float double_timer = 0;

    ~UISlot() override;
    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void SelectSlot() { SetSelected(true); }
    void UnselectSlot() { SetSelected(false); }
    virtual void SetSelected(bool b) { selected = b; }
    bool IsSelected() const { return selected; }
    void Show();
    void Hide() { active = false; }
    void ClickSlot() { onClick(this); }
    void ClickRightSlot() { onClickRight(this); }
    void KeyPressAccept() { onPressAccept(this); }
    void KeyPressCancel() { onPressCancel(this); }
    void KeyPressUse() { onPressUse(this); }
    // Clicks the slot's own button when it takes clicks now; false otherwise.
    bool PressButton();
    bool IsVisible() const;
    bool IsDrag() const { return is_dragging; }
    engine::UiRect* GetRect() const;
    UISlotPanel* GetParent() const;

    // The gesture steps, public so that tests can drive them without a pointer.
    void PointerDown(int button_index, bool raw_left_held = true);
    void PointerExit(bool raw_left_held);
    void PointerUp(engine::Vec2 screen_pos);
    // The per-frame step for a frame time (what Update runs).
    void Step(float dt);

    // Where the slot sits on screen, in pixels (origin bottom-left).
    engine::Vec2 ScreenPosition() const;

    static UISlot* GetDrag();
    // The active slot nearest to a screen point, strictly closer than range canvas units.
    static UISlot* GetNearestActive(engine::Vec2 screen_pos, float range);
    static engine::Registry<UISlot>::Walk GetAll();

private:
    engine::Registry<UISlot>::Membership registered_;
    bool pointer_click_pending_ = false;  // the press already clicked; the button's click is its echo
};

}  // namespace Kestrow
