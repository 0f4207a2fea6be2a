#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Registry.h"
#include "engine/core/Trackable.h"
#include "kestrow/ui/UIPanel.h"

namespace Kestrow {

class UISlot;

// A panel of slots: it numbers them, turns their gestures into panel events, refreshes itself
// while visible and keeps the key-navigation cursor (selection_index) and focus. At most one
// panel has the focus at a time.
class UISlotPanel : public UIPanel {
public:
    float refresh_rate = 0.1f;
    int slots_per_row = 99;
    // The cells in order; empty in a template means every slot below the panel, in tree order.
    std::vector<engine::Ref<UISlot>> slots;
    engine::Event<UISlot*> onClickSlot, onRightClickSlot, onLongClickSlot, onDoubleClickSlot, onDragStart,
        onDragEnd, onPressAccept, onPressCancel, onPressUse;
    engine::Event<UISlot*, UISlot*> onDragTo;
    int selection_index = 0;
    bool unfocus_when_out = false;
    // Where the key cursor goes when a push leaves this panel to that side (unset or hidden:
    // it stays), so side-by-side columns hand the focus on.
    engine::Ref<UISlotPanel> left_panel, right_panel, top_panel, down_panel;
    bool focused = false;
    float timer = 0;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    virtual void RefreshPanel() {}

    void Focus();
    // Takes the focus on that slot, or on the first one shown when that one is not.
    void FocusSlot(int index);
    UISlot* FirstVisibleSlot() const;
    static void UnfocusAll();
    static UISlotPanel* GetFocusedPanel();
    UISlot* GetSelectSlot() const { return GetSlot(selection_index); }
    // The slot whose index is that (equipment slots are numbered by their equipment key).
    UISlot* GetSlot(int index) const;
    void PressSlot(int index);
    int CountActiveSlots() const;
    UISlot* GetDragSlot() const;
    bool IsSelectedInvisible() const;
    bool IsSelectedValid() const;
    static engine::Registry<UISlotPanel>::Walk GetAll();

    // The refresh step for a frame time, after the fade (what Update runs).
    void StepSlots(float dt);

protected:
    // Numbers the slots and forwards their gestures; panels that renumber call it again.
    void BindSlots();

private:
    engine::Registry<UISlotPanel>::Membership registered_;
    bool bound_ = false;
};

}  // namespace Kestrow
