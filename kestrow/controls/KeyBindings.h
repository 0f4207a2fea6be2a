#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Key.h"

namespace Kestrow {

// The keys and pad buttons behind each game action, kept in the settings store ("bind.<action>"
// for keys, "bind.<action>.pad" for buttons) and read by the controls every frame, so a change
// applies at once. What the player never changed follows the defaults.
class KeyBindings {
public:
    // Actions that may share a key without meeting: play happens over the world, panel inside
    // an open panel.
    enum class Context { Play, Panel };
    enum class Device { Keys, Pad };

    struct Action {
        const char* name;      // as the console and the store spell it
        const char* text_key;  // its title in content/text
        Context context;
        std::vector<engine::Key> keys;
        std::vector<engine::PadButton> buttons;
    };
    static constexpr int kQuickSlots = 10;

    // Every action, in the order the Controls page lists them.
    static const std::vector<Action>& Actions();
    static const Action* Find(std::string_view name);
    // "slot_1" for index 0.
    static const std::string& QuickSlotAction(int index);

    static const std::vector<engine::Key>& Keys(std::string_view action);
    static const std::vector<engine::PadButton>& Buttons(std::string_view action);
    // Held or went down this frame, on any key of the action (and any pad button of it when a
    // controller is connected).
    static bool Held(std::string_view action);
    static bool Down(std::string_view action);
    static bool KeyDown(std::string_view action);
    static bool PadDown(std::string_view action);

    // The action of the same context that already uses this key or button, or "".
    static std::string Conflict(std::string_view action, engine::Key key);
    static std::string Conflict(std::string_view action, engine::PadButton button);
    // Binds the one key (or button); an action of the same context that used it gets this
    // action's old one when swap is true, else loses it. Returns the other action ("" when none).
    static std::string SetKey(std::string_view action, engine::Key key, bool swap = true);
    static std::string SetButton(std::string_view action, engine::PadButton button, bool swap = true);
    static void Clear(std::string_view action, Device device);
    static void Reset(Device device);
    static void ResetAll();
    // Drops what was read, so the next use reads the store again (tests, a store swapped under it).
    static void Forget();

    static std::string_view ButtonName(engine::PadButton b);
    // "" or unknown names give PadButton::Count.
    static engine::PadButton ButtonFromName(std::string_view name);
    // "W", "Left Shift", "1"; "" for none.
    static std::string KeyLabel(engine::Key k);

    // While the Controls page waits for a new key, nothing else reads the keyboard.
    static bool Capturing();
    static void SetCapturing(bool on);

    // Settings of the same page.
    static constexpr const char* kSensitivity = "mouse_sensitivity";  // 0.2 .. 3, default 1
    static constexpr const char* kInvertY = "invert_y";               // 0 or 1
    static constexpr const char* kDeadZone = "stick_dead_zone";       // 0 .. 0.5, default 0.15
    static float Sensitivity();
    static void SetSensitivity(float v);
    static bool InvertY();
    static void SetInvertY(bool on);
    static float DeadZone();
    static void SetDeadZone(float v);
    // A stick's value past the dead zone, rescaled so the edge of the zone reads 0.
    static engine::Vec2 ApplyDeadZone(engine::Vec2 v);
};

}  // namespace Kestrow
