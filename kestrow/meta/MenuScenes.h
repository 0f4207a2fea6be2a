#pragma once
// What the scenes of the meta-game do when they start, and the menu scene's own buttons.
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
}  // namespace engine

// The launch screen: time runs and the loading bar opens.
class StartScene : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
};

// The menu: damaged settings repaired, the options applied, the main panel with the reward
// panels greeting the player above it once per launch.
class MenuScene : public engine::Component {
public:
    std::vector<std::string> greet = {"HolidayGiftPanel", "TurnPanel_New", "SignPanel"};

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    // The next menu start greets again (tests).
    static void ResetGreeting();
};

// A world scene saves as soon as it stands (never over a dead player) and then tells the host
// that play has begun. Pause, the lost panel and the other autosaves belong to the interface
// root and the game loop, which every world scene has.
class GameScene : public engine::Component {
public:
    static constexpr float kReadyDelay = 1;  // seconds of game time before the host hears of it

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
};

class FDScene : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
};

class FDYScene : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
};

// A launch screen without a bar: after a moment the menu loads.
class Loading : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
};

// Handlers for buttons placed straight in a menu scene.
class mainMenu : public engine::Component {
public:
    engine::Ref<engine::Object> ExitDialog, LOGoutDialog, loadingPanel;

    static void Reflect(engine::TypeBuilder& t);
    void playbtn();
    void ShowExitDialog();
    void ShowLogoutDialog();
    void YesButtonClicked();
    void ExitAndLogOff();
    void BtnMoreGame();
    void BtnYscl();
    void BtnLogout();
};
