#pragma once
#include <string>

namespace Kestrow {

// Slots the player has locked against sorting and depositing. They belong to the saved game:
// kept in the companion file of its slot (section "slot_locks": inventory uid → locked slot
// numbers), so each slot has its own and a new game starts with none. Locks that older
// versions kept in the settings store (one key per inventory and slot, shared by every slot)
// move into the first game played after them.
class SlotLocks {
public:
    static constexpr const char* kSection = "slot_locks";

    static bool IsLocked(const std::string& inventory_uid, int slot);
    static void SetLocked(const std::string& inventory_uid, int slot, bool locked);
    static void Toggle(const std::string& inventory_uid, int slot) {
        SetLocked(inventory_uid, slot, !IsLocked(inventory_uid, slot));
    }
    // The settings key older versions kept a lock under.
    static std::string LegacyKey(const std::string& inventory_uid, int slot);
};

}  // namespace Kestrow
