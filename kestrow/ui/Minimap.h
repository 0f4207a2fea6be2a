#pragma once
#include <string>

#include "engine/core/Image.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

// The small round map in a HUD corner: the island around the player, nearby creatures as dots
// (hostile ones red), the target pinned to the rim, and an arrow at the screen's edge with the
// target's distance. North up, or turning with the camera when the setting says so. Hidden in
// build mode and under panels. Taps pass through it to the world; its Map button, or the M
// key, opens the big map.
class Minimap : public engine::Component {
public:
    static constexpr int kPixels = 128;
    static constexpr float kSpanMetres = 70;  // world metres across the view
    static constexpr float kRedrawSeconds = 0.1f;
    static constexpr const char* kRotateKey = "minimap_rotate";

    static void Reflect(engine::TypeBuilder& t);
    // After the controls are read, with the map panel, so one M press toggles once.
    int ExecutionOrder() const override { return -161; }
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    ~Minimap() override;

    static Minimap* Get();
    // Puts one under the running scene's HUD when it has a map and none yet.
    static Minimap* Ensure();
    static bool Rotates();
    // The way a world direction (x-z) points on screen: x right, y up.
    static engine::Vec2 ArrowDirection(engine::Vec2 world_dir);

    void OnClickMap();
    bool IsShown() const { return shown_; }
    // Milliseconds the last redraw took.
    double LastDrawMs() const { return last_draw_ms_; }
    void Redraw();

private:
    void PlaceArrow();

    engine::Image view_;
    engine::Image arrow_;
    int arrow_angle_ = 1000;
    float since_draw_ = 1;
    bool shown_ = false;
    double last_draw_ms_ = 0;
};

}  // namespace Kestrow
