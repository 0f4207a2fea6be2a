#pragma once
// What the scenes of the meta-game do when they start, and the menu scene's own buttons.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/UiPanels.h"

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

// The menu: damaged settings repaired, the options applied, the main panel, and once per launch
// the reward panels greeting the player above it: one at a time, the last named first, each
// once the one before is closed and the bare menu shows, and only those with something to give
// today. Play drops the greetings still to come.
class MenuScene : public engine::Component {
public:
    std::vector<engine::UiPanelName> greet = {{"HolidayGiftPanel"}, {"TurnPanel_New"}, {"SignPanel"}};

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    void Update() override;
    // The next menu start greets again (tests).
    static void ResetGreeting();
    // Whether the reward panel of that name has something for the player now.
    static bool Offers(const std::string& panel);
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
