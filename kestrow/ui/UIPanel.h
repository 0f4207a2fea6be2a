#pragma once
#include "engine/core/Event.h"
#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
class UiAlphaGroup;
}  // namespace engine

namespace Kestrow {

// Base of the in-game panels: an alpha group that fades towards shown or hidden; a hidden panel
// deactivates its object once the fade ends. Virtual operations, in order: the creation step,
// the start step, the per-frame step, Toggle, Show, Hide, AfterHide.
class UIPanel : public engine::Component {
public:
    float display_speed = 4;  // alpha per second; below 0.01 the panel switches at once
    engine::Event<> onShow;
    engine::Event<> onHide;
    engine::Ref<engine::UiAlphaGroup> canvas_group;
    bool visible = false;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    virtual void Toggle(bool instant = false);
    virtual void Show(bool instant = false);
    virtual void Hide(bool instant = false);
    virtual void AfterHide();

    void SetVisible(bool v);
    bool IsVisible() const { return visible; }
    bool IsFullyVisible() const;
    bool IsFullyHidden() const;
    float GetAlpha() const;

    // The fade step for a frame time (what Update runs).
    void Fade(float dt);

private:
    void SetAlpha(float a);

    bool show_at_once_ = false;  // the last Show skipped the fade
};

}  // namespace Kestrow
