/*
 * Turns a press and drag into a direction of length 0 to 1 and draws the stick that shows it.
 * `Awake` registers the component and `Start` takes its resting place. Each `Update` then decides
 * whether a press grabs the stick, derives the direction from the drag, fades the picture and
 * calls `Place` to move base and knob. `joystick_down` means grabbed, while `joystick_active`
 * means the drag has also passed the threshold.
 */
#include "kestrow/controls/JoystickMobile.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacterCraft.h"

namespace Kestrow {

using engine::Input;
using engine::UiCanvas;
using engine::UiRect;
namespace math = engine::math;

namespace {
engine::Registry<JoystickMobile>& JoystickMobileList() {
    static engine::Registry<JoystickMobile> list;
    return list;
}
engine::Ref<JoystickMobile>& JoystickMobileInstance() {
    static engine::Ref<JoystickMobile> i;
    return i;
}
float JoystickMobileLen(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Moves an element so that its pivot sits on a point of its canvas root.
void PlaceAt(UiRect& r, Vec2 canvas_point) {
    // The parent's layout is brought up to date first, because its inverse turns the canvas point
    // into a local one. An element without a parent stays put, and depth is kept.
    UiRect* parent = r.ParentRect();
    if (!parent) return;
    parent->Recalculate();
    Vec2 local = parent->ToCanvas().Inverse().Apply(canvas_point);
    r.SetLocalPosition(engine::Vec3(local, r.GetObject()->GetTransform().LocalPosition().z));
}
}  // namespace

void JoystickMobile::Reflect(engine::TypeBuilder& t) {
    t.Field("joystick_id", &JoystickMobile::joystick_id)
        .Field("sensitivity", &JoystickMobile::sensitivity)
        .Field("threshold", &JoystickMobile::threshold)
        .Field("range", &JoystickMobile::range)
        .Field("fixed_position", &JoystickMobile::fixed_position)
        .Field("pin", &JoystickMobile::pin)
        .Field("canvas", &JoystickMobile::canvas)
        .Field("rect", &JoystickMobile::rect);
}

void JoystickMobile::Awake() {
    // The last stick to wake is the one `Get()` returns; the others can still be found by id.
    JoystickMobileInstance() = this;
    registered_.Join(JoystickMobileList(), this);
    if (!canvas) canvas = GetComponent<engine::UiAlphaGroup>();
    if (!rect) rect = GetComponent<UiRect>();
    if (engine::UiAlphaGroup* g = canvas.get()) g->SetAlpha(0);
    // Off mobile the stick is disabled but stays registered, so a caller of `Get` has to check
    // that it is enabled.
    if (!TheGame::IsMobile()) SetEnabled(false);
}

void JoystickMobile::Start() { joystick_pos = RestingScreenPosition(); }

void JoystickMobile::OnDestroy() {
    registered_.Leave();
    // Cleared only by its holder, so destroying an old stick doesn't drop a newer one.
    if (JoystickMobileInstance().get() == this) JoystickMobileInstance().reset();
}

JoystickMobile* JoystickMobile::Get() { return JoystickMobileInstance().get(); }

JoystickMobile* JoystickMobile::Get(int id) {
    return JoystickMobileList().Find([&](const JoystickMobile* j) { return j->joystick_id == id; });
}

Vec2 JoystickMobile::RestingScreenPosition() const {
    UiRect* r = rect.get();
    UiCanvas* c = r ? r->Canvas() : nullptr;
    if (!c) return joystick_pos;
    // The layout may not have run yet, so root and rect are computed before the pivot is converted
    // to screen pixels.
    c->PlaceRoot();
    r->Recalculate();
    return c->CanvasToScreen(r->ToCanvas().Apply(Vec2(0)));
}

void JoystickMobile::Update() {
    const Vec2 pointer = Input::MousePosition();
    const float screen_h = Input::ScreenSize().y;
    PlayerControlsMouse* mouse = PlayerControlsMouse::Get();

    if (Input::GetMouseButtonDown(0) && mouse && mouse->IsInGameplay()) {
        if (!fixed_position) joystick_pos = pointer;
        joystick_dir = Vec2(0);
        joystick_active = false;
        // A floating stick was just moved under the pointer, so its distance is zero. A fixed one
        // must be hit: range 0.1 on a height of 1000 allows less than 100 pixels.
        joystick_down = JoystickMobileLen(pointer - joystick_pos) < range * screen_h;
    }
    if (!Input::GetMouseButton(0)) {
        joystick_active = joystick_down = false;
        joystick_dir = Vec2(0);
    }
    const bool multi_touch = Input::TouchCount() > 1;
    // A second finger means pinch or twist: the stick lets go and its direction holds still.
    if (Input::GetMouseButton(0) && joystick_down && !multi_touch && screen_h > 0) {
        // Dividing by screen height makes the same share of the screen count equally at every
        // resolution.
        Vec2 offset = (pointer - joystick_pos) / screen_h;
        float len = JoystickMobileLen(offset);
        if (len > threshold) {
            joystick_active = true;
            // With sensitivity 0.1, an offset of 0.05 gives 0.5, and 0.2 gives 2, which is cut to
            // length 1.
            Vec2 dir = sensitivity > 0 ? offset / sensitivity : Vec2(0);
            float dl = JoystickMobileLen(dir);
            joystick_dir = dl > 1 ? dir / dl : dir;
        }
        // Back inside the threshold the direction is zero, but the stick stays active until
        // release or a second finger.
        if (len < threshold) joystick_dir = Vec2(0);
    }
    // `joystick_down` is left alone, so the drag can resume when the second finger lifts.
    if (multi_touch) joystick_active = false;

    if (engine::UiAlphaGroup* g = canvas.get()) {
        float target = PlayerCharacterCraft::IsFirstPlayerBuilding() ? 0.f : 1.f;
        // A floating stick fades out when idle; a fixed one stays visible. `show_at_rest`
        // overrides this and the building case.
        if (!joystick_active && !fixed_position) target = 0;
        target *= opacity;
        if (show_at_rest)
            g->SetAlpha(opacity);
        else
            g->SetAlpha(math::MoveTowards(g->alpha, target, kFadeSpeed * engine::Time::DeltaTime()));
    }
    Place();
}

void JoystickMobile::Place() {
    UiRect* base = rect.get();
    UiCanvas* c = base ? base->Canvas() : nullptr;
    if (!c) return;
    c->PlaceRoot();
    Vec2 cp;
    if (!c->ScreenToCanvas(joystick_pos, cp)) return;
    PlaceAt(*base, cp);
    // The direction is at most 1 long, so the knob never strays further than `kKnobReach` canvas
    // units from the base.
    if (UiRect* knob = pin.get()) PlaceAt(*knob, cp + joystick_dir * kKnobReach);
}

KESTROW_REGISTER_COMPONENT(JoystickMobile);

}  // namespace Kestrow
