/*
 * Runs the interface's part of a frame on one shared UiFrame. OnUiEvents reads the pointer source
 * and dispatches events, and OnRender fills the draw list. Event processing, raycasts and drawing
 * each rebuild the frame first, so they work on the current layout.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"

namespace engine {

UiSystem& UiSystem::Get() {
    static UiSystem s;
    return s;
}

void UiSystem::Install() {
    // Removing first keeps a repeated Install from registering the system twice.
    World::RemoveSystem(this);
    World::AddSystem(this);
}

void UiSystem::Reset() {
    events_.Reset();
    camera_ = UiCamera{};
    screen_ = Vec2(800, 600);
    source_ = nullptr;
    last_input_ = UiPointerInput{};
    processed_frame_ = -1;
    draw_.Clear();
}

void UiSystem::ProcessPointer(const UiPointerInput& in) {
    last_input_ = in;
    processed_frame_ = Time::FrameCount();
    frame_.Build();
    events_.Process(in, frame_);
}

void UiSystem::OnUiEvents() {
    if (source_) ProcessPointer(source_());
}

void UiSystem::OnRender() { BuildDrawList(); }

std::vector<UiHit> UiSystem::RaycastAll(Vec2 screen) {
    frame_.Build();
    return frame_.Raycast(screen);
}

bool UiSystem::IsOverUi(Vec2 screen) { return !RaycastAll(screen).empty(); }

bool UiSystem::IsPointerOverUi() {
    // Once this frame's events are sent, or with no source to ask, the event system's answer
    // stands.
    if (processed_frame_ == Time::FrameCount() || !source_) return events_.PointerOverUi();
    const UiPointerInput in = source_();
    return in.present && IsOverUi(in.position);
}

const UiDrawList& UiSystem::BuildDrawList() {
    draw_.Clear();
    frame_.Build();
    frame_.Draw(draw_);
    return draw_;
}

bool UiSystem::ScreenPointToLocal(Vec2 screen, const UiRect& rect, Vec2& local) {
    UiCanvas* c = rect.Canvas();
    if (!c) return false;
    // Placement and layout come before the mapping, since ToCanvas is only valid after a layout.
    c->PlaceRoot();
    const_cast<UiRect&>(rect).Recalculate();
    Vec2 cp;
    if (!c->ScreenToCanvas(screen, cp)) return false;
    local = rect.ToCanvas().Inverse().Apply(cp);
    return true;
}

Vec2 UiSystem::WorldToCanvas(const Vec3& world, const UiCanvas& canvas) {
    // A World canvas needs no camera here: its own transform maps the point.
    if (canvas.mode == UiRenderMode::World)
        return Vec2(canvas.GetObject()->GetTransform().InverseTransformPoint(world));
    Vec2 cp(0);
    const Vec3 s = Get().WorldToScreen(world);
    canvas.ScreenToCanvas(Vec2(s), cp);
    return cp;
}

}  // namespace engine
