#pragma once
#include <functional>
#include <string>

// The level number kept in the settings store, and the way into the world scene.
class LevelManager {
public:
    static constexpr const char* levelPPName = "ZelmoLevel";
    static constexpr const char* kWorldScene = "LargeMap";
    static constexpr const char* kMenuScene = "mainMenu";

    static int Level();
    static void SetLevel(int v);
    // The next read comes from the store (tests).
    static void ResetCache();
    // Loads the world scene, where the saved game goes on.
    static void StartLevel();
    // The slot-size key every new-game button clears (the bought inventory slots go).
    static void ResetInventorySize();
    // Starts a new game under the last save name in the world scene.
    static void NewGame();
    // The loading bar, then action; a bar still fading out from before runs it at once.
    static void Loading(std::function<void()> action);
};
