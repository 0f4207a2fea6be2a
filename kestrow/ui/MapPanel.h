#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Math.h"
#include "engine/ui/UiPointer.h"
#include "kestrow/ui/UIPanel.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

// The island map over the game, which pauses under it: the picture, the fog of the unseen,
// the player's camp and markers, the player and his facing. Zoomed by the wheel and the pad's
// shoulders, panned by dragging or the stick. A tap only picks the nearest marker.
class MapPanel : public UIPanel {
public:
    static constexpr int kViewPixels = 384;
    static constexpr float kMaxZoom = 6;

    // After the controls are read, before the interface acts on the pause key.
    static constexpr int kExecutionOrder = -160;

    static void Reflect(engine::TypeBuilder& t);
    int ExecutionOrder() const override { return kExecutionOrder; }
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    ~MapPanel() override;
    void Show(bool instant = false) override;
    void Hide(bool instant = false) override;

    static MapPanel* Get();
    // Opens or closes the map of the running scene, making the panel the first time.
    static bool SetOpen(bool open);
    static bool IsOpen();
    static void Toggle();

    void OnClickClose();
    void OnClickMarkHere();
    void OnClickTarget();
    void OnClickColour();
    void OnClickRemove();
    void OnClickRow(int row);
    void OnClickZoomIn();
    void OnClickZoomOut();

    void Pan(engine::Vec2 view_delta);  // in view fractions
    void Zoom(float steps);
    void PickAt(engine::Vec2 view_t);  // 0..1 across the view
    float ZoomLevel() const { return zoom_; }
    int Selected() const { return selected_; }
    const engine::Image& View() const { return view_; }

private:
    void Compose();
    void KeepInside();
    void RefreshList();
    engine::Vec2 ViewToMap(engine::Vec2 view_t) const;

    engine::Image view_;
    float zoom_ = 1;
    engine::Vec2 center_{0.5f, 0.5f};  // map fraction at the middle of the view
    int selected_ = 0;
    bool dirty_ = true;
    uint32_t fog_seen_ = 0;
    size_t markers_seen_ = 0;
    int target_seen_ = 0;
    bool paused_here_ = false;
};

// The map's picture as a pointer target: drag pans, the wheel zooms, a click picks.
class MapView : public engine::Component, public engine::UiPointerHandler {
public:
    static void Reflect(engine::TypeBuilder& t);
    uint32_t PointerEvents() const override { return kClick | kDrag | kScroll; }
    void OnDrag(const engine::UiPointerEvent& e) override;
    void OnScroll(const engine::UiPointerEvent& e) override;
    void OnPointerClick(const engine::UiPointerEvent& e) override;
};

}  // namespace Kestrow
