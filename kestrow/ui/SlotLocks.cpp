/*
 * Stores a lock as a settings entry of 1 and reads a missing entry as unlocked, so unlocking
 * deletes the key.
 */
#include "kestrow/ui/SlotLocks.h"

#include "engine/core/Settings.h"

namespace Kestrow {

// Slot 4 of an inventory with uid chest gives slot_lock.chest.4.
std::string SlotLocks::Key(const std::string& inventory_uid, int slot) {
    return "slot_lock." + inventory_uid + "." + std::to_string(slot);
}

bool SlotLocks::IsLocked(const std::string& inventory_uid, int slot) {
    return !inventory_uid.empty() && engine::Settings::GetInt(Key(inventory_uid, slot), 0) == 1;
}

void SlotLocks::SetLocked(const std::string& inventory_uid, int slot, bool locked) {
    if (inventory_uid.empty() || slot < 0) return;
    if (locked)
        engine::Settings::SetInt(Key(inventory_uid, slot), 1);
    else
        engine::Settings::DeleteKey(Key(inventory_uid, slot));
}

}  // namespace Kestrow
