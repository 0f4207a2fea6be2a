#pragma once
#include <functional>

namespace engine {
class Object;
}

namespace Kestrow {

// What the controls and the camera ask of the rest of the game (game loop, interface root,
// player interface, player registry, selectables). Those parts fill the hooks when they
// exist; every answer has a default that lets the controls run on their own: mobile mode,
// no panel open, no build mode, no player, nothing selectable.
class ControlsHooks {
public:
    static inline std::function<bool()> is_mobile;
    static inline std::function<bool()> is_blocking_panel_opened;
    static inline std::function<bool()> is_build_mode;  // the first player's interface
    static inline std::function<engine::Object*()> first_player;
    // The selectable on a hit collider's object or one of its parents, as its object.
    static inline std::function<engine::Object*(engine::Object* hit)> find_selectable;
    static inline std::function<void(engine::Object* selectable, bool hover)> set_hover;
    static inline std::function<bool(engine::Object* selectable)> can_be_clicked;

    static bool IsMobile() { return is_mobile ? is_mobile() : true; }
    static bool IsBlockingPanelOpened() { return is_blocking_panel_opened && is_blocking_panel_opened(); }
    static bool IsBuildMode() { return is_build_mode && is_build_mode(); }
    static engine::Object* FirstPlayer() { return first_player ? first_player() : nullptr; }
    static engine::Object* FindSelectable(engine::Object* hit) { return find_selectable ? find_selectable(hit) : nullptr; }
    static void SetHover(engine::Object* s, bool hover) {
        if (set_hover) set_hover(s, hover);
    }
    static bool CanBeClicked(engine::Object* s) { return can_be_clicked ? can_be_clicked(s) : true; }

    static void Reset() {
        is_mobile = nullptr;
        is_blocking_panel_opened = nullptr;
        is_build_mode = nullptr;
        first_player = nullptr;
        find_selectable = nullptr;
        set_hover = nullptr;
        can_be_clicked = nullptr;
    }
};

}  // namespace Kestrow
