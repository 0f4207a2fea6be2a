#pragma once
#include <string>

namespace Kestrow {

// Slots the player has locked against sorting and depositing. Kept in the settings store, one
// key per inventory and slot, so the save format never changes and a lock outlives a new game.
class SlotLocks {
public:
    static bool IsLocked(const std::string& inventory_uid, int slot);
    static void SetLocked(const std::string& inventory_uid, int slot, bool locked);
    static void Toggle(const std::string& inventory_uid, int slot) {
        SetLocked(inventory_uid, slot, !IsLocked(inventory_uid, slot));
    }
    static std::string Key(const std::string& inventory_uid, int slot);
};

}  // namespace Kestrow
