#include "engine/ui/UiHost.h"

#include "engine/input/Input.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiConsole.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
// Tweens run after late update, so they win over what updates set this frame.
class TweenSystem final : public System {
public:
    void OnAfterLate() override { TweenManager::Get().Update(); }
};

// Screen size and the game camera, refreshed before the pointer is read and before drawing.
class UiFeed final : public System {
public:
    int Order() const override { return -200; }
    void OnUiEvents() override { Refresh(); }
    void OnRender() override { Refresh(); }
    static void Refresh() {
        RenderSystem& rs = RenderSystem::Get();
        UiSystem& ui = UiSystem::Get();
        ui.SetScreenSize(Vec2(static_cast<float>(rs.FrameWidth()), static_cast<float>(rs.FrameHeight())));
        // A copy of this frame's view: nothing here outlives a camera that dies with its scene,
        // and world canvases project every vertex without looking the camera up again.
        UiCamera cam;
        if (CameraComponent* c = CameraComponent::Main()) {
            const Camera view = c->View();
            cam.world_to_screen = [view](const Vec3& w) { return view.WorldToScreenPoint(w); };
            cam.screen_to_world = [view](const Vec2& s, float d) {
                return view.ScreenToWorldPoint(Vec3(s, d));
            };
        }
        ui.SetCamera(std::move(cam));
    }
};

// One pointer for the interface: the first finger while there is one, else the mouse.
UiPointerInput ReadPointer() {
    static bool touching = false;
    static Vec2 last_touch{0};
    UiPointerInput in;
    if (Input::TouchCount() > 0) {
        const Touch t = Input::GetTouch(0);
        touching = true;
        last_touch = t.position;
        in.position = t.position;
        in.down[0] = true;
        in.touch = true;
        return in;
    }
    if (touching) {  // the finger just left the glass: release where it was
        touching = false;
        in.position = last_touch;
        in.touch = true;
        in.present = false;
        return in;
    }
    in.position = Input::MousePosition();
    for (int b = 0; b < 3; ++b) in.down[b] = Input::GetMouseButton(b);
    in.wheel = Input::MouseWheel();
    return in;
}
}  // namespace

void UiHost::Install() {
    static TweenSystem tweens;
    static UiFeed feed;
    World::RemoveSystem(&tweens);
    World::AddSystem(&tweens);
    World::RemoveSystem(&feed);
    World::AddSystem(&feed);
    UiSystem& ui = UiSystem::Get();
    ui.SetPointerSource(ReadPointer);
    ui.Install();
    UiFeed::Refresh();
    RenderSystem::Get().SetUiSource([] { return &UiSystem::Get().DrawList(); });
    UiConsole::Register();
}

}  // namespace engine
