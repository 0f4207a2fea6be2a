/*
 * Turns one pointer's raw state per frame into hover, press, drag, click and scroll calls on
 * interface objects. Process raycasts the laid-out frame, climbs from the hit object to the
 * nearest ancestor that handles the event kind, and passes the event to that object's components
 * through Send. The targets of a press are remembered until its release, and one button owns the
 * press during that time. Within a frame the order is hover, then press or drag, then release,
 * then wheel.
 */
#include "engine/ui/UiEventSystem.h"

#include <vector>

#include "engine/scene/Object.h"

namespace engine {

namespace {
// Drag phases all go to handlers of kDrag.
constexpr uint32_t kBeginDrag = 0x100, kDragMove = 0x200, kEndDrag = 0x400;

// Begin, move and end need separate codes for the switch in Send, but components declare just
// kDrag, so the three codes are mapped to that bit before the check.
uint32_t MaskOf(uint32_t kind) { return kind >= kBeginDrag ? UiPointerHandler::kDrag : kind; }

bool Handles(const Object* o, uint32_t mask) {
    for (auto& c : o->Components()) {
        auto* h = dynamic_cast<UiPointerHandler*>(c.get());
        if (h && (h->PointerEvents() & mask) && c->IsActiveAndEnabled()) return true;
    }
    return false;
}
}  // namespace

// Starts with the object itself and climbs, so a hit on a button's label reaches the button. Takes
// a handler bit and not a drag phase code; a null start gives null.
Object* UiEventSystem::FindHandler(Object* from, uint32_t kind) {
    for (Object* o = from; o;) {
        if (Handles(o, kind)) return o;
        Transform* p = o->GetTransform().Parent();
        o = p ? p->GetObject() : nullptr;
    }
    return nullptr;
}

void UiEventSystem::Send(Object* target, uint32_t kind, const UiPointerEvent& e) {
    if (!target) return;
    const uint32_t mask = MaskOf(kind);
    // Handlers may add or remove components while we walk: collect them first, then check
    // each is still alive before calling it.
    std::vector<Ref<Component>> list;
    for (auto& c : target->Components())
        if (auto* h = dynamic_cast<UiPointerHandler*>(c.get()); h && (h->PointerEvents() & mask))
            list.emplace_back(c.get());
    for (auto& ref : list) {
        Component* c = ref.get();
        // Tested again right before the call, since an earlier handler in the list may have
        // destroyed or disabled this component.
        if (!c || !c->IsActiveAndEnabled()) continue;
        auto* h = dynamic_cast<UiPointerHandler*>(c);
        switch (kind) {
            case UiPointerHandler::kDown:
                h->OnPointerDown(e);
                break;
            case UiPointerHandler::kUp:
                h->OnPointerUp(e);
                break;
            case UiPointerHandler::kEnter:
                h->OnPointerEnter(e);
                break;
            case UiPointerHandler::kExit:
                h->OnPointerExit(e);
                break;
            case UiPointerHandler::kClick:
                h->OnPointerClick(e);
                break;
            case UiPointerHandler::kScroll:
                h->OnScroll(e);
                break;
            case kBeginDrag:
                h->OnBeginDrag(e);
                break;
            case kDragMove:
                h->OnDrag(e);
                break;
            case kEndDrag:
                h->OnEndDrag(e);
                break;
            default:
                break;
        }
    }
}

void UiEventSystem::Reset() {
    hovered_.reset();
    press_.reset();
    click_.reset();
    drag_.reset();
    press_button_ = -1;
    for (bool& b : was_down_) b = false;
    dragging_ = eligible_click_ = over_ui_ = false;
}

void UiEventSystem::SetHovered(Object* now, const UiPointerEvent& e) {
    Object* old = hovered_.get();
    if (old == now) return;
    // Stored before the events go out, so hovered_ already names the new object while the handlers
    // run.
    hovered_ = now;
    // If the old object has been destroyed, its reference reads as null and no exit is sent.
    if (old) Send(old, UiPointerHandler::kExit, e);
    if (now) Send(now, UiPointerHandler::kEnter, e);
}

void UiEventSystem::Process(const UiPointerInput& in, const UiFrame& frame) {
    const bool held = press_button_ >= 0;
    // A pointer that disappears ends the press just as a released button does, so pressed and
    // dragged objects still get their closing events.
    const bool releasing = held && (!in.present || !in.down[press_button_]);
    // A lifted finger still counts where it left the glass, for its release.
    const bool can_hit = in.present || (in.touch && held);
    UiHit top;
    over_ui_ = false;
    if (can_hit) {
        auto hits = frame.Raycast(in.position);
        if (!hits.empty()) top = hits.front();
        over_ui_ = !hits.empty();
    }
    Object* hit = top.object;
    UiPointerEvent e;
    e.position = in.position;
    e.press_position = press_pos_;
    e.touch = in.touch;
    e.hit = hit;
    const uint32_t kHover = UiPointerHandler::kEnter | UiPointerHandler::kExit;

    // Hover: a mouse always; a finger only while it is down (its exit follows its release).
    if (!in.touch)
        SetHovered(in.present ? FindHandler(hit, kHover) : nullptr, e);
    else if (held && !releasing)
        SetHovered(FindHandler(hit, kHover), e);

    // Press: the first button that went down this frame.
    if (!held) {
        // Runs only while no press is active: a right button pressed during a left press is
        // ignored, and was_down_ keeps it from counting as new once the left one is released.
        for (int b = 0; b < 3; ++b) {
            if (!in.down[b] || was_down_[b] || !in.present) continue;
            // A finger has no hover before it touches, so enter is sent ahead of down; a button
            // shows its pressed colour only when both have arrived.
            if (in.touch) SetHovered(FindHandler(hit, kHover), e);
            press_button_ = b;
            press_pos_ = in.position;
            last_pos_ = in.position;
            Object* down = FindHandler(hit, UiPointerHandler::kDown);
            Object* click = FindHandler(hit, UiPointerHandler::kClick);
            // An object that handles clicks but not down is remembered as pressed too; Send then
            // filters out the kinds it did not ask for.
            press_ = down ? down : click;
            click_ = click;
            drag_ = FindHandler(hit, UiPointerHandler::kDrag);
            dragging_ = false;
            eligible_click_ = true;
            e.button = b;
            e.press_position = press_pos_;
            Send(press_.get(), UiPointerHandler::kDown, e);
            break;
        }
    } else if (can_hit && in.position != last_pos_) {
        e.button = press_button_;
        e.delta = in.position - last_pos_;
        // Distance is measured from the press point and not from the last frame: with a threshold
        // of 10, three steps of 4 in one direction start the drag on the third. Without a drag
        // handler the press stays a click, however far the pointer moves.
        if (!dragging_ && drag_ && glm::length(in.position - press_pos_) >= drag_threshold) {
            dragging_ = true;
            // Once a drag has begun, the release no longer clicks, even if the pointer returns to
            // where it started.
            eligible_click_ = false;
            Send(drag_.get(), kBeginDrag, e);
        }
        if (dragging_) Send(drag_.get(), kDragMove, e);
        last_pos_ = in.position;
    }

    // Release of the pressed button (or the finger lifting).
    if (releasing) {
        e.button = press_button_;
        Object* pressed = press_.get();
        // Up goes to the object that was pressed, wherever the pointer is now, so it can always
        // clear its pressed state.
        Send(pressed, UiPointerHandler::kUp, e);
        Object* click_now = FindHandler(hit, UiPointerHandler::kClick);
        // Handlers are compared, not hit objects: pressing a button's label and releasing on its
        // icon still clicks. The reference is read after the up event because that handler may
        // have destroyed the object, and the null test stops a press and release over empty space
        // from matching.
        if (eligible_click_ && click_.get() && click_now == click_.get())
            Send(click_.get(), UiPointerHandler::kClick, e);
        if (dragging_) Send(drag_.get(), kEndDrag, e);
        press_.reset();
        click_.reset();
        drag_.reset();
        press_button_ = -1;
        dragging_ = eligible_click_ = false;
        // The finger is gone, so its exit is sent last, after up, click and end of drag.
        if (in.touch) SetHovered(nullptr, e);
    }

    // Wheel to the nearest scroll handler under the pointer.
    if (in.wheel != 0 && in.present) {
        e.wheel = in.wheel;
        Send(FindHandler(hit, UiPointerHandler::kScroll), UiPointerHandler::kScroll, e);
    }
    // Recorded for all three buttons at the end, so the next frame can tell a new press from one
    // still held. An absent pointer counts as having no buttons down.
    for (int b = 0; b < 3; ++b) was_down_[b] = in.down[b] && in.present;
}

}  // namespace engine
