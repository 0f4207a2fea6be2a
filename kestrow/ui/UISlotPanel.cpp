/*
 * Joins a group of slots into one panel with a shared selection, keyboard focus and a timed
 * refresh. Awake gathers the slots, numbers them and subscribes to their events, which then come
 * out again as events of the panel. Focus is a flag on each panel, and the panels share a list so
 * that focusing one can clear the rest. A slot reads that flag and selection_index from its parent
 * in its own step to know if it is hovered by keys.
 */
#include "kestrow/ui/UISlotPanel.h"

#include <functional>

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "kestrow/ui/UISlot.h"

namespace Kestrow {
namespace {
engine::Registry<UISlotPanel>& UISlotPanelList() {
    static engine::Registry<UISlotPanel> list;
    return list;
}

// Walks depth first with a parent before its children, so slot numbers follow the order of the
// hierarchy. The root is exempt from the panel test, as it carries the collecting panel itself.
void CollectSlots(engine::Transform& t, std::vector<engine::Ref<UISlot>>& out, bool root) {
    engine::Object* o = t.GetObject();
    if (!root && o->GetComponent<UISlotPanel>()) return;  // a nested panel keeps its own slots
    if (UISlot* s = o->GetComponent<UISlot>()) out.emplace_back(s);
    for (int i = 0; i < t.ChildCount(); ++i) CollectSlots(*t.GetChild(i), out, false);
}
}  // namespace

KESTROW_REGISTER_COMPONENT(UISlotPanel);

void UISlotPanel::Reflect(engine::TypeBuilder& t) {
    UIPanel::Reflect(t);
    t.Field("refresh_rate", &UISlotPanel::refresh_rate)
        .Field("slots_per_row", &UISlotPanel::slots_per_row)
        .Field("slots", &UISlotPanel::slots)
        .Field("unfocus_when_out", &UISlotPanel::unfocus_when_out)
        .Field("left_panel", &UISlotPanel::left_panel)
        .Field("right_panel", &UISlotPanel::right_panel)
        .Field("top_panel", &UISlotPanel::top_panel)
        .Field("down_panel", &UISlotPanel::down_panel);
}

void UISlotPanel::Awake() {
    UIPanel::Awake();
    registered_.Join(UISlotPanelList(), this);
    // A slot list that is already filled takes precedence, and the hierarchy is searched only when
    // it is empty.
    if (slots.empty()) CollectSlots(GetTransform(), slots, true);
    BindSlots();
}

void UISlotPanel::BindSlots() {
    engine::Ref<UISlotPanel> self = this;
    for (size_t i = 0; i < slots.size(); ++i) {
        UISlot* s = slots[i].get();
        if (!s) continue;
        // The index is the place in the list, and empty entries still count: with slots[1] unset,
        // the next slot remains number 2.
        s->index = static_cast<int>(i);
        s->parent = this;
        // A later call renumbers the slots but must not subscribe again, or each click would be
        // reported twice.
        if (bound_) continue;
        auto forward = [this, self](engine::Event<UISlot*>& from, engine::Event<UISlot*> UISlotPanel::*to) {
            from.Add(this, [self, to](UISlot* slot) {
                // The panel is looked up through its Ref when the event fires, so a slot that
                // outlives the panel calls nothing.
                if (UISlotPanel* p = self.get()) (p->*to)(slot);
            });
        };
        forward(s->onClick, &UISlotPanel::onClickSlot);
        forward(s->onClickRight, &UISlotPanel::onRightClickSlot);
        forward(s->onClickLong, &UISlotPanel::onLongClickSlot);
        forward(s->onClickDouble, &UISlotPanel::onDoubleClickSlot);
        forward(s->onDragStart, &UISlotPanel::onDragStart);
        forward(s->onDragEnd, &UISlotPanel::onDragEnd);
        forward(s->onPressAccept, &UISlotPanel::onPressAccept);
        forward(s->onPressCancel, &UISlotPanel::onPressCancel);
        forward(s->onPressUse, &UISlotPanel::onPressUse);
        s->onDragTo.Add(this, [self](UISlot* a, UISlot* b) {
            if (UISlotPanel* p = self.get()) p->onDragTo(a, b);
        });
    }
    bound_ = true;
}

void UISlotPanel::OnDestroy() { registered_.Leave(); }

void UISlotPanel::Update() {
    UIPanel::Update();
    StepSlots(engine::Time::UnscaledDeltaTime());
}

void UISlotPanel::StepSlots(float dt) {
    if (!IsVisible()) return;
    timer += dt;
    if (timer > refresh_rate) {
        // The excess is dropped, so one long frame causes a single refresh. With refresh_rate at
        // 0.1 and steps of 0.04 s, the third step reaches 0.12 and refreshes.
        timer = 0;
        RefreshPanel();
    }
}

void UISlotPanel::Focus() {
    UnfocusAll();
    focused = true;
    // A selection that still matches a slot survives a change of focus; otherwise it moves to the
    // first entry, visible or not.
    if (!GetSlot(selection_index) && !slots.empty() && slots.front()) selection_index = slots.front()->index;
}

void UISlotPanel::FocusSlot(int index) {
    Focus();
    // Focus runs first and may pick a hidden slot, so the choice is made again here among visible
    // ones. If none is visible, the selection stays as Focus left it.
    if (UISlot* s = GetSlot(index); s && s->IsVisible())
        selection_index = index;
    else if (UISlot* first = FirstVisibleSlot())
        selection_index = first->index;
}

UISlot* UISlotPanel::FirstVisibleSlot() const {
    for (const auto& ref : slots)
        if (UISlot* s = ref.get(); s && s->IsVisible()) return s;
    return nullptr;
}

void UISlotPanel::UnfocusAll() {
    for (UISlotPanel* p : UISlotPanelList().All()) p->focused = false;
}

UISlotPanel* UISlotPanel::GetFocusedPanel() {
    return UISlotPanelList().Find([](UISlotPanel* p) { return p->focused; });
}

UISlot* UISlotPanel::GetSlot(int index) const {
    for (const auto& ref : slots)
        if (UISlot* s = ref.get(); s && s->index == index) return s;
    return nullptr;
}

void UISlotPanel::PressSlot(int index) {
    // Raises the panel's event directly, so listeners on the slot's own onPressAccept are not
    // called.
    if (UISlot* s = GetSlot(index)) onPressAccept(s);
}

int UISlotPanel::CountActiveSlots() const {
    int n = 0;
    for (const auto& ref : slots)
        if (UISlot* s = ref.get(); s && s->active) n++;
    return n;
}

UISlot* UISlotPanel::GetDragSlot() const {
    for (const auto& ref : slots)
        if (UISlot* s = ref.get(); s && s->IsDrag()) return s;
    return nullptr;
}

bool UISlotPanel::IsSelectedInvisible() const {
    UISlot* s = GetSelectSlot();
    // With no selected slot both this and IsSelectedValid are false, so one is not the negation of
    // the other.
    return s && !s->IsVisible();
}

bool UISlotPanel::IsSelectedValid() const {
    UISlot* s = GetSelectSlot();
    return s && s->IsVisible();
}

engine::Registry<UISlotPanel>::Walk UISlotPanel::GetAll() { return UISlotPanelList().All(); }

}  // namespace Kestrow
