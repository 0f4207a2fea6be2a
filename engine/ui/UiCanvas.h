#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class TypeBuilder;

enum class UiRenderMode {
    ScreenCamera,  // on a plane in front of the game camera
    Overlay,       // over everything, in pixels; needs no camera
    World,         // a plane in the world, seen through the game camera
};
// Expand scales like ScaleWithScreenSize but never below the reference in either direction,
// so a layout made for the reference fits any aspect (wider screens gain width, squarer ones height).
enum class UiScaleMode { ConstantPixelSize, ScaleWithScreenSize, Expand };

// The root of a tree of interface elements. Canvases draw in order of mode (world, then
// camera, then overlay), then sort order; the topmost one is hit first.
class UiCanvas : public Component {
public:
    UiRenderMode mode = UiRenderMode::ScreenCamera;
    int sort_order = 0;
    UiScaleMode scale_mode = UiScaleMode::ScaleWithScreenSize;
    Vec2 reference_resolution{800, 600};
    float match_width_or_height = 0;  // 0 matches width, 1 height
    float scale_factor = 1;           // for constant pixel size
    float plane_distance = 100;       // camera canvases: distance in front of the camera
    bool keep_across_loads = false;

    static void Reflect(TypeBuilder& t);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Live canvases in draw order (bottom first).
    static std::vector<UiCanvas*> Sorted();
    static Registry<UiCanvas>::Walk All();

    // True unless another canvas sits above this one.
    bool IsRoot() const;
    float ScaleFactor() const;
    // Size of the root rectangle in canvas units.
    Vec2 CanvasSize() const;
    Vec2 RootSize(const UiRect& root) const;
    UiRect* Root() const;

    // Puts the root where its mode says (in front of the camera, in pixel space) and lays
    // the whole tree out; the interface does this every frame before drawing and hit tests.
    void PlaceRoot();
    void LayoutTree();

    // Canvas points are in the root rectangle's space (origin at its pivot).
    Vec2 CanvasToScreen(Vec2 canvas_point) const;
    Vec3 CanvasToWorld(Vec2 canvas_point) const;
    // False when the screen ray misses the canvas plane (world canvases seen edge-on or from behind).
    bool ScreenToCanvas(Vec2 screen, Vec2& canvas_point, float* distance = nullptr) const;
    // Screen pixels per canvas unit around the root, for sharp text.
    float PixelsPerUnit() const;

private:
    void LayoutChildren(const UiRect& parent);

    Registry<UiCanvas>::Membership registered_;
};

}  // namespace engine
