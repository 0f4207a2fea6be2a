#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/ZeroedArray.h"

namespace Kestrow {

class PlayerData;

// The save files' layer: paths in the data folder, safe writes, reads, listing.
class SaveTool {
public:
    // Unreadable: the file could not be opened or read, is not a regular file or is too large
    // (it may be fine: it stays where it is). Damaged: its bytes were read and are not a save.
    enum class LoadStatus { Ok, InvalidName, Missing, Unreadable, Damaged };

    // Far above any real save; a larger file is refused rather than read into memory.
    static constexpr size_t kMaxSaveBytes = size_t{512} << 20;
    // Longest file name accepted, in bytes; the suffixes the save code adds beside it
    // (".tmp" + a process id, ".damaged.N") still fit the file systems' 255.
    static constexpr size_t kMaxFilename = 200;

    // The persistent data folder (default: $KESTROW_DATA_DIR, else $XDG_DATA_HOME/kestrow,
    // else ~/.local/share/kestrow).
    static void SetFolder(const std::string& folder);
    static const std::string& GetFolder();
    static std::string GetPath(const std::string& filename);

    // Two games on one data folder would write over each other's saves: the first to start
    // holds an advisory lock on the folder (the file ".lock" in it, naming its process) for as
    // long as it runs. True when this process holds it; false, with who holds it in reason,
    // when another does, and then this process runs read-only.
    static bool LockFolder(std::string* reason = nullptr);
    static void UnlockFolder();
    // While a reason is set every write to the folder is refused with it (saves, restores,
    // damaged files moved aside); "" allows writes again.
    static void SetReadOnly(const std::string& reason);
    static const std::string& ReadOnlyReason();

    // Writes beside the file, flushes and renames over it: a crash leaves the old file or the
    // new one. A failure is logged as "Error Saving Data " + what went wrong (also in error).
    static bool SaveFile(const std::string& filename, const PlayerData& data, std::string* error = nullptr);
    // The saved game, or null (missing, invalid name, or unreadable or damaged: logged as
    // "Error Loading Data " + what was wrong and where, also in error).
    static std::unique_ptr<PlayerData> LoadFile(const std::string& filename, LoadStatus* status = nullptr,
                                                std::string* error = nullptr);
    // Reads a save file whole: a regular file of at most kMaxSaveBytes, nothing else (a pipe or
    // a device would block or never end). Empty on success, else what went wrong.
    static std::string ReadSaveBytes(const std::string& path, std::string& bytes);
    // The same into an array of large pages, for a process that reads one save and ends (a
    // check): faulting in a buffer page by page costs more than reading the file into it.
    static std::string ReadSaveBytes(const std::string& path, engine::ZeroedArray<char>& bytes);
    static void DeleteFile(const std::string& filename);
    static bool DoesFileExist(const std::string& filename);
    // False for empty or blank names (any Unicode white space is blank), names longer than
    // kMaxFilename or not UTF-8, characters file systems forbid, control characters (C0, C1),
    // invisible and direction-changing format characters (U+200B, U+FEFF, U+202E, ...), path
    // separators and the names "." and "..".
    static bool IsValidFilename(std::string_view filename);
    // File names (with extension) in the folder ending with extension, sorted.
    static std::vector<std::string> GetAllSave(const std::string& extension);
    // Moves an unreadable file to filename + ".damaged" (numbered if taken); the new path or ""
    // (also when the folder is read-only).
    static std::string MoveAside(const std::string& filename);
    // Deletes the temporary files that saves killed midway left in the folder (only the names
    // SaveFile makes, only when their writer is gone); the number deleted. Runs by itself the
    // first time the game reads or writes in a folder.
    static int RemoveStaleTemporaries();

    // Every save keeps the slot's previous good file as backup 1, moving 1 to 2 and 2 to 3 (the
    // oldest goes), once the new file is in place: a save that fails leaves every backup. A
    // slot file that does not read is never rotated in.
    static constexpr int kBackups = 3;
    // "SLOT.kestrow.bakN" for n in 1..kBackups, else "".
    static std::string BackupName(const std::string& filename, int n);
    // Puts backup n back as the slot file; the slot's own file, if any, is kept beside it as
    // filename + ".replaced" (numbered if taken). False with why in error.
    static bool RestoreBackup(const std::string& filename, int n, std::string* error = nullptr);
};

}  // namespace Kestrow
