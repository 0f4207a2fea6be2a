#pragma once
#include <functional>

namespace Kestrow {

class InventoryData;

// What the player components ask of the game loop and the interface that sit above them.
// Those layers fill the hooks when they exist; every answer has a default that lets the
// player run on its own (not paused, no panel open, nothing selected).
class PlayerHooks {
public:
    static inline std::function<bool()> is_paused;
    static inline std::function<bool()> is_full_panel_opened;
    static inline std::function<void(float mult)> set_speed_multiplier;
    // The slot selected in a player's interface and its inventory; -1 when none.
    static inline std::function<int(int player_id, InventoryData** inventory)> selected_slot;
    static inline std::function<void(int player_id)> cancel_selection;
    // The fly-to-slot effect of a taken item.
    static inline std::function<void(float x, float y, float z, InventoryData* inventory, int slot)> take_fx;

    static bool IsPaused() { return is_paused && is_paused(); }
    static bool IsFullPanelOpened() { return is_full_panel_opened && is_full_panel_opened(); }
    static void SetSpeedMultiplier(float mult) {
        if (set_speed_multiplier) set_speed_multiplier(mult);
    }
    static int SelectedSlot(int player_id, InventoryData** inventory) {
        *inventory = nullptr;
        return selected_slot ? selected_slot(player_id, inventory) : -1;
    }
    static void CancelSelection(int player_id) {
        if (cancel_selection) cancel_selection(player_id);
    }
    static void Reset() {
        is_paused = nullptr;
        is_full_panel_opened = nullptr;
        set_speed_multiplier = nullptr;
        selected_slot = nullptr;
        cancel_selection = nullptr;
        take_fx = nullptr;
    }
};

}  // namespace Kestrow
