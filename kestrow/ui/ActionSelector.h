#pragma once
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Trackable.h"
#include "kestrow/ui/UISlotPanel.h"

namespace engine {
class UiAnimator;
class UiRect;
}  // namespace engine

namespace Kestrow {

class PlayerCharacter;
class SAction;
class Selectable;

// The world menu of an object: shown where the object was used, facing the screen, it offers
// the object's plain actions that can be done now. It closes when the player walks away, the
// object goes, an action is chosen or the player right-clicks the world.
class ActionSelector : public UISlotPanel {
public:
    static constexpr float kLeaveFactor = 1.2f;

    engine::Ref<engine::UiAnimator> animator;
    // On a screen canvas the menu is this element, kept over the point of use every frame.
    engine::Ref<engine::UiRect> menu;
    engine::Vec2 menu_offset{30, 160};  // canvas units from the point of use to the menu's corner
    engine::Ref<PlayerCharacter> character;
    engine::Ref<Selectable> select;
    engine::Vec3 interact_pos{0};

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Show(PlayerCharacter* character, Selectable* select, engine::Vec3 pos);
    using UIPanel::Show;
    void Hide(bool instant = false) override;
    void RefreshSelector();
    void OnClickAction(const SAction* action);
    Selectable* GetSelectable() const;
    PlayerCharacter* GetPlayer() const;

    // The per-frame step after the slot panel's (what Update runs).
    void StepSelector();
    // Where the menu goes for the point of use (screen canvases; world canvases stand there).
    void PlaceMenu();

    static ActionSelector* Get(int player_id);
    static engine::Registry<ActionSelector>::Walk GetAll();

private:
    engine::Registry<ActionSelector>::Membership kind_registered_;
};

}  // namespace Kestrow
