#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "kestrow/save/SaveDateTime.h"

namespace Kestrow {

// Per-save state the slot's fixed format has no room for (the map's fog and markers, the tips
// shown), in a file beside the slot: SLOT.kestrow.extra. .NET peers read the slot alone and
// never see it. Each state is stored under the save time its slot carries, written before the
// slot and marked once the slot is in place; the last few of each stay, so whatever point a
// crash stops a save at, and whichever backup is restored, the slot finds its own state or
// none, never another save's. A damaged file is set aside and the slot
// still loads.
class SlotCompanion {
public:
    static constexpr const char* kExtension = ".extra";
    static constexpr int kVersion = 1;
    static constexpr size_t kKeepLanded = 4;   // the slot and its three backups
    static constexpr size_t kKeepPending = 4;  // saves a kill may have stopped
    static constexpr size_t kMaxBytes = size_t{1} << 20;

    // The running game's sections, by name; owners fill them on beforeWrite.
    static void Set(const std::string& section, nlohmann::json value);
    static const nlohmann::json* Find(const std::string& section);
    static void Clear();
    static inline engine::Event<> beforeWrite;
    static inline engine::Event<> afterRead;

    // Adds the sections under the save's time, before the slot itself is written. `before`
    // gets the file as it was (empty optional: there was none), for Undo.
    static bool Write(const std::string& slot, const SaveDateTime& saved, std::optional<std::string>* before,
                      std::string* error = nullptr);
    // Marks the save's state as the one its slot file now holds, once the slot is in place.
    static void Landed(const std::string& slot, const SaveDateTime& saved);
    // Puts the file back as Write found it, after the slot's own write failed: a failed save
    // changes nothing on disk.
    static void Undo(const std::string& slot, const std::optional<std::string>& before);
    // Takes the sections stored for this save time; none (and a log line) when the file is
    // missing, damaged or holds only other saves.
    static bool Read(const std::string& slot, const SaveDateTime& saved, std::string* error = nullptr);
    static std::string FileOf(const std::string& slot);
};

}  // namespace Kestrow
