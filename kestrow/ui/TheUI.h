/*
 * Gives other interface code one place to ask about the canvas and the open panels. The tooltip
 * turns the mouse position into canvas coordinates here and takes the canvas size to choose the
 * side it opens on. Both answers meet in one comparison, so they have to stay in the same units.
 * Widgets are held through Ref handles and their types are only forward declared, so a source file
 * that uses one includes its header itself.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiFrame.h"

namespace engine {
class TypeBuilder;
class UiAlphaGroup;
class UiCanvas;
class UiRect;
}  // namespace engine

namespace Kestrow {

class UIPanel;

// The interface root of a gameplay scene: the pause and game-over panels, screen and canvas
// conversions and hit tests over the interface.
class TheUI : public engine::Component {
public:
    engine::Ref<engine::UiAlphaGroup> gameplay_ui;
    engine::Ref<UIPanel> pause_panel;
    engine::Ref<UIPanel> game_over_panel;
    std::string ui_sound;
    engine::Color filter_red{1, 0.4f, 0.4f, 1};
    engine::Color filter_yellow{1, 0.9f, 0.4f, 1};
    engine::Ref<engine::UiCanvas> canvas;
    engine::Ref<engine::UiRect> rect;

    TheUI() = default;
    ~TheUI() override;
    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The result can be null: the tooltip tests it before use and falls back to a zero position or
    // size.
    static TheUI* Get();

    bool IsBlockingPanelOpened() const;
    bool IsFullPanelOpened() const;
    bool IsMenuOpened() const { return IsFullPanelOpened(); }
    void OnClickPause();
    void ShowGameOver();

    engine::Vec2 ScreenPointToCanvasPos(engine::Vec2 pos) const;
    engine::Vec2 ScreenPointToCanvasPos(engine::Vec2 pos, const engine::UiRect& local_rect) const;
    engine::Vec2 WorldToScreenPos(engine::Vec3 world) const;
    engine::Vec2 WorldToCanvasPos(engine::Vec3 world) const;
    engine::Vec2 GetCanvasSize() const;
    std::vector<engine::UiHit> RaycastAllUI(engine::Vec2 pos) const;
    engine::Object* RaycastUI(engine::Vec2 pos) const;
    bool IsMouseOverUI(engine::Vec2 pos) const;
};

}  // namespace Kestrow
