#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kestrow {

class PlayerData;

// The save files' layer: paths in the data folder, safe writes, reads, listing.
class SaveTool {
public:
    enum class LoadStatus { Ok, InvalidName, Missing, Damaged };

    // The persistent data folder (default: $KESTROW_DATA_DIR, else $XDG_DATA_HOME/kestrow,
    // else ~/.local/share/kestrow).
    static void SetFolder(const std::string& folder);
    static const std::string& GetFolder();
    static std::string GetPath(const std::string& filename);

    // Writes beside the file, flushes and renames over it: a crash leaves the old file or the
    // new one. A failure is logged as "Error Saving Data " + what went wrong.
    static bool SaveFile(const std::string& filename, const PlayerData& data);
    // The saved game, or null (missing, invalid name, or unreadable: logged as
    // "Error Loading Data " + what was wrong and where).
    static std::unique_ptr<PlayerData> LoadFile(const std::string& filename, LoadStatus* status = nullptr);
    static void DeleteFile(const std::string& filename);
    static bool DoesFileExist(const std::string& filename);
    // False for empty or blank names, characters file systems forbid, control characters,
    // path separators and the names "." and "..".
    static bool IsValidFilename(std::string_view filename);
    // File names (with extension) in the folder ending with extension, sorted.
    static std::vector<std::string> GetAllSave(const std::string& extension);
    // Moves an unreadable file to filename + ".damaged" (numbered if taken); the new path or "".
    static std::string MoveAside(const std::string& filename);
};

}  // namespace Kestrow
