#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrow/save/SaveDateTime.h"

namespace Kestrow {

// The slots of the data folder as the player manages them: list, copy, rename, delete to a
// trash and back, restore a backup. A slot is its file with its companion and backups; every
// operation moves them together, commits with one link or rename (a kill before it leaves the
// old state, after it the new one, every slot readable either way) and never writes over a slot
// that is there.
class SaveSlots {
public:
    // One save file's details, as read from it (damaged when it does not read as a save).
    struct File {
        bool present = false;
        bool damaged = false;
        std::string error;
        int day = 0;
        float day_time = 0;
        float play_time = 0;
        SaveDateTime last_save;
        int seed = 0;
        std::string scene;
    };
    struct Slot {
        std::string slot;  // the name, without extension
        File file;         // the slot's own file (not present when only backups are left)
        File backups[3];   // backups 1 to 3
    };
    struct Trashed {
        std::string slot;
        std::string entry;    // the folder in the trash that holds it
        int64_t deleted = 0;  // unix seconds
        File file;
    };

    // Trashed slots are kept this long, then removed when the slots are next listed.
    static constexpr int64_t kTrashSeconds = 30 * 24 * 3600;

    // Every slot of the folder, sorted by name: those with a file and those with backups only.
    static std::vector<Slot> List();
    static File Describe(const std::string& path);
    static std::vector<Trashed> Trash();

    // False with why in error; none touches a slot that is not named.
    static bool Copy(const std::string& slot, const std::string& to, std::string* error = nullptr);
    static bool Rename(const std::string& slot, const std::string& to, std::string* error = nullptr);
    static bool Delete(const std::string& slot, std::string* error = nullptr);
    // Brings back the slot's latest deletion.
    static bool Undelete(const std::string& slot, std::string* error = nullptr);
    static bool Restore(const std::string& slot, int backup, std::string* error = nullptr);

    // A slot is taken when its file or any of its backups is in the folder.
    static bool Taken(const std::string& slot);
    // Finishes a deletion or undeletion that was killed after its commit (or undoes one killed
    // before); runs before every operation and listing.
    static void FinishPending();

    // Called between the steps of every operation with the step's name (a test stops there).
    static std::function<void(std::string_view)> step_hook;
};

// "2024-05-17 14:03" from a save's date-time, on the clock it was saved with.
std::string SaveDateText(const SaveDateTime& t);

}  // namespace Kestrow
