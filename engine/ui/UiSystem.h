#pragma once
#include <functional>
#include <vector>

#include "engine/core/UiDrawList.h"
#include "engine/scene/World.h"
#include "engine/ui/UiCamera.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiFrame.h"
#include "engine/ui/UiPointer.h"

namespace engine {

class UiCanvas;
class UiRect;

// The interface service: screen size and camera, pointer events after the game's updates
// (settled before world clicks read IsPointerOverUi), and the draw list for the renderer.
class UiSystem : public System {
public:
    static UiSystem& Get();
    // Joins the world's frame (again after a world reset).
    void Install();
    void Reset();

    void SetScreenSize(Vec2 size) { screen_ = size; }
    Vec2 ScreenSize() const { return screen_; }
    void SetCamera(UiCamera camera) { camera_ = std::move(camera); }
    const UiCamera& Camera() const { return camera_; }

    // Where the pointer comes from each frame (the input layer, a test, the console).
    void SetPointerSource(std::function<UiPointerInput()> source) { source_ = std::move(source); }
    // Lays out, hit tests and sends this frame's pointer events.
    void ProcessPointer(const UiPointerInput& in);
    const UiPointerInput& LastPointer() const { return last_input_; }

    // Every raycast-target graphic under a screen point, over all canvases, topmost first.
    std::vector<UiHit> RaycastAll(Vec2 screen);
    bool IsOverUi(Vec2 screen);
    // Whether the pointer is over the interface now. Game updates run before this frame's
    // pointer events, so until those are sent it hit tests the pointer source directly:
    // a world click in Update already knows it landed on the interface.
    bool IsPointerOverUi();
    UiEventSystem& Events() { return events_; }

    Vec3 WorldToScreen(const Vec3& world) const { return camera_.WorldToScreen(world); }
    Vec3 ScreenToWorld(Vec2 screen, float depth) const { return camera_.ScreenToWorld(screen, depth); }
    // The local point of a rectangle under a screen point (through its canvas's camera).
    static bool ScreenPointToLocal(Vec2 screen, const UiRect& rect, Vec2& local);
    // A world point in a canvas's root space.
    static Vec2 WorldToCanvas(const Vec3& world, const UiCanvas& canvas);

    // Lays out and fills the draw list; the renderer reads DrawList() afterwards.
    const UiDrawList& BuildDrawList();
    const UiDrawList& DrawList() const { return draw_; }
    const UiFrame& Frame() const { return frame_; }

    int Order() const override { return -100; }
    void OnUiEvents() override;
    void OnRender() override;

private:
    Vec2 screen_{800, 600};
    UiCamera camera_;
    std::function<UiPointerInput()> source_;
    UiPointerInput last_input_;
    int64_t processed_frame_ = -1;
    UiEventSystem events_;
    UiFrame frame_;
    UiDrawList draw_;
};

}  // namespace engine
