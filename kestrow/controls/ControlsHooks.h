#pragma once
#include <functional>

namespace engine {
class Object;
}

namespace Kestrow {

// What the controls and the camera ask of parts that sit above them (the player registry,
// the player's interface). Those parts fill the hooks; every answer has a default: the game
// loop's mobile flag, the interface root's blocking panels, no build mode, the first player
// character.
class ControlsHooks {
public:
    static inline std::function<bool()> is_mobile;
    static inline std::function<bool()> is_blocking_panel_opened;
    static inline std::function<bool()> is_build_mode;  // the first player's interface
    static inline std::function<engine::Object*()> first_player;

    static bool IsMobile();
    static bool IsBlockingPanelOpened();
    static bool IsBuildMode() { return is_build_mode && is_build_mode(); }
    static engine::Object* FirstPlayer();

    static void Reset() {
        is_mobile = nullptr;
        is_blocking_panel_opened = nullptr;
        is_build_mode = nullptr;
        first_player = nullptr;
    }
};

}  // namespace Kestrow
