#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/UiButton.h"

namespace engine {
class TypeBuilder;
}  // namespace engine

// Keys and a game controller on the menu screens, which have no slot panels: the arrows (or the
// pad's cross and stick) move a marked focus to the nearest button that way, Return (A) presses
// it and Escape (B) presses the screen's way back. The screen is the topmost meta-game panel
// open; with none, the buttons below this component's own object. While a meta-game panel is
// open over the world, the game's own panel keys stand aside.
class MenuKeyNav : public engine::Component {
public:
    static constexpr int kExecutionOrder = -190;  // after the controls poll, before the panels

    // Names of the buttons that lead back from a screen, first found wins.
    std::vector<std::string> back_buttons = {"Close", "No", "Resume", "Back"};
    // With no meta-game panel open, steer the buttons below this object (a scene's own screen);
    // off on the meta-game canvas, whose only buttons are its panels'.
    bool own_buttons = true;

    static void Reflect(engine::TypeBuilder& t);
    int ExecutionOrder() const override { return kExecutionOrder; }
    void Update() override;
    void OnDestroy() override;

    // The instance acting now and the button under its focus (null when none).
    static MenuKeyNav* Active();
    engine::UiButton* Focused() const { return focused_.get(); }
    // The focused button's path below its screen ("" when none).
    std::string FocusedPath() const;

    // One step with these presses (what Update runs with the keys and the pad).
    void Step(engine::Vec2 move, bool accept, bool back);

private:
    engine::Object* Screen() const;
    std::vector<engine::UiButton*> Buttons(engine::Object& screen) const;
    void SetFocus(engine::UiButton* b);

    engine::Ref<engine::UiButton> focused_;
    engine::Ref<engine::Object> marker_;
    engine::Ref<engine::Object> screen_;
    bool pad_moved_ = false;
};
