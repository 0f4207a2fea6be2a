/*
 * Stores the running game's extra sections as one JSON document per slot, holding a list of
 * entries that each carry a save time, a landed flag and the sections. Set fills a process-wide
 * section object, Write copies it into a new entry, and the caller then reports how the slot's own
 * write went through Landed or Undo. Read goes the other way, replacing the shared object with the
 * entry whose time matches. Write and Landed load the whole list, change it and store it again,
 * pruned, in one atomic write.
 */
#include "kestrow/save/SlotCompanion.h"

#include <algorithm>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveTool.h"

namespace Kestrow {
namespace {
using SlotCompanionJson = nlohmann::json;

// Built on first use, so a caller running during static initialisation still finds an object.
SlotCompanionJson& SlotCompanionSections() {
    static SlotCompanionJson sections = SlotCompanionJson::object();
    return sections;
}

// Entries are matched by this decimal text of the ticks, compared for equality only; age comes
// from their position in the list.
std::string SlotCompanionKey(const SaveDateTime& t) { return std::to_string(t.ticks); }

// The stored saves, oldest first; empty on any fault (error says which).
SlotCompanionJson SlotCompanionLoad(const std::string& path, std::string* error, bool* damaged) {
    *damaged = false;
    // A missing file is no fault: the list is empty and error stays untouched, as for a slot's
    // first save.
    if (!engine::files::Exists(path)) return SlotCompanionJson::array();
    std::string why;
    auto bytes = engine::files::ReadAll(path, &why);
    // A failed read leaves damaged false, which is how callers know to leave the file where it is.
    if (!bytes) {
        if (error) *error = why;
        return SlotCompanionJson::array();
    }
    auto bad = [&](const std::string& what) {
        *damaged = true;
        if (error) *error = what;
        return SlotCompanionJson::array();
    };
    // Exactly 1048576 bytes still passes; one byte more counts as damage and is never parsed.
    if (bytes->size() > SlotCompanion::kMaxBytes) return bad("it is larger than 1 MB");
    // With exceptions turned off, bad text gives a discarded value, tested next, instead of a
    // throw.
    SlotCompanionJson doc = SlotCompanionJson::parse(*bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return bad("it is not JSON");
    // The order matters: get<int> throws on a value that is not a number, so presence and type are
    // tested first.
    if (!doc.contains("version") || !doc["version"].is_number_integer() ||
        doc["version"].get<int>() != SlotCompanion::kVersion)
        return bad("it has an unknown version");
    if (!doc.contains("saves") || !doc["saves"].is_array()) return bad("it has no list of saves");
    // One bad entry condemns the whole file. Callers rely on this check when they read "saved" and
    // "sections" without testing them again.
    for (const SlotCompanionJson& s : doc["saves"])
        if (!s.is_object() || !s.contains("saved") || !s["saved"].is_string() || !s.contains("sections") ||
            !s["sections"].is_object())
            return bad("a save in it lacks its time or sections");
    return doc["saves"];
}
// Keeps the states the slot and its backups may still ask for: the newest landed saves (whose
// slot file was put in place), and the newest of those a kill may have stopped before or after
// their slot landed. States of saves killed early never push out the ones on disk.
SlotCompanionJson SlotCompanionPrune(SlotCompanionJson saves) {
    size_t landed = 0, pending = 0;
    SlotCompanionJson kept = SlotCompanionJson::array();
    // Walks from the newest entry back, with a separate count for each kind. With landed saves 1
    // to 5 and a pending 6, it keeps 6, 5, 4, 3 and 2 and drops 1, the fifth landed one.
    for (auto it = saves.rbegin(); it != saves.rend(); ++it) {
        // An entry without the flag counts as landed.
        bool is_landed = it->value("landed", true);
        size_t& count = is_landed ? landed : pending;
        if (count >= (is_landed ? SlotCompanion::kKeepLanded : SlotCompanion::kKeepPending)) continue;
        count++;
        // Inserting at the front restores the oldest-first order that the next prune depends on.
        kept.insert(kept.begin(), std::move(*it));
    }
    return kept;
}

std::string SlotCompanionStore(const std::string& path, const std::string& slot, SlotCompanionJson saves) {
    SlotCompanionJson doc = {{"version", SlotCompanion::kVersion},
                             {"slot", slot},
                             {"saves", SlotCompanionPrune(std::move(saves))}};
    return engine::files::WriteAtomic(path, doc.dump());
}
}  // namespace

void SlotCompanion::Set(const std::string& section, nlohmann::json value) {
    SlotCompanionSections()[section] = std::move(value);
}

// The pointer leads into the shared object, which Clear and Read replace, so don't hold it across
// either call.
const nlohmann::json* SlotCompanion::Find(const std::string& section) {
    const SlotCompanionJson& s = SlotCompanionSections();
    auto it = s.find(section);
    return it == s.end() ? nullptr : &*it;
}

void SlotCompanion::Clear() { SlotCompanionSections() = SlotCompanionJson::object(); }

std::string SlotCompanion::FileOf(const std::string& slot) {
    return SaveTool::GetPath(slot + PlayerData::kExtension + kExtension);
}

bool SlotCompanion::Write(const std::string& slot, const SaveDateTime& saved,
                          std::optional<std::string>* before, std::string* error) {
    // Must come first: listeners refresh their sections here, before they are copied into the new
    // entry.
    beforeWrite();
    std::string path = FileOf(slot);
    // Taken before a damaged file is moved aside or the list is stored, since either changes what
    // is at the path.
    if (before) {
        before->reset();
        if (engine::files::Exists(path)) *before = engine::files::ReadAll(path);
    }
    std::string why;
    bool damaged = false;
    SlotCompanionJson saves = SlotCompanionLoad(path, &why, &damaged);
    if (damaged) {
        // Moved away before the store below, which would otherwise overwrite it; the new list then
        // starts with this save alone.
        std::string aside = engine::files::MoveAside(path, ".damaged");
        engine::Log::Warning("The extra save file " + path + " is damaged (" + why + "); kept as " + aside);
    }
    std::string key = SlotCompanionKey(saved);
    SlotCompanionJson kept = SlotCompanionJson::array();
    // An entry with the same time is replaced, so a key occurs once and the new entry goes last,
    // as the newest.
    for (SlotCompanionJson& s : saves)
        if (s["saved"].get<std::string>() != key) kept.push_back(std::move(s));
    // The sections are copied, so the running game keeps its own.
    kept.push_back({{"saved", key}, {"landed", false}, {"sections", SlotCompanionSections()}});
    std::string fault = SlotCompanionStore(path, slot, std::move(kept));
    if (!fault.empty()) {
        if (error) *error = fault;
        engine::Log::Warning("The extra save file " + path + " could not be written: " + fault);
        return false;
    }
    return true;
}

void SlotCompanion::Landed(const std::string& slot, const SaveDateTime& saved) {
    std::string path = FileOf(slot), why;
    bool damaged = false;
    SlotCompanionJson saves = SlotCompanionLoad(path, &why, &damaged);
    // Going on would store an empty list over the file.
    if (damaged || !why.empty()) return;  // Write said so already
    std::string key = SlotCompanionKey(saved);
    for (SlotCompanionJson& s : saves)
        if (s["saved"].get<std::string>() == key) s["landed"] = true;
    // Flagging an entry moves it from the pending count to the landed one, so with four landed
    // already, this store drops the oldest of them.
    std::string fault = SlotCompanionStore(path, slot, std::move(saves));
    if (!fault.empty())
        engine::Log::Warning("The extra save file " + path + " could not be written: " + fault);
}

void SlotCompanion::Undo(const std::string& slot, const std::optional<std::string>& before) {
    std::string path = FileOf(slot);
    if (!before) {
        engine::files::Remove(path);
        return;
    }
    // The bytes go back unparsed, so even a file Write found damaged returns as it was.
    std::string fault = engine::files::WriteAtomic(path, *before);
    if (!fault.empty())
        engine::Log::Warning("The extra save file " + path + " could not be put back: " + fault);
}

bool SlotCompanion::Read(const std::string& slot, const SaveDateTime& saved, std::string* error) {
    // Cleared before anything can fail, so sections of the game played before never carry over
    // into this one.
    Clear();
    std::string path = FileOf(slot);
    std::string why;
    bool damaged = false;
    SlotCompanionJson saves = SlotCompanionLoad(path, &why, &damaged);
    // Only a damaged file is moved; one that could not be read stays for a later try. Either way
    // the list is empty and the result is false.
    if (damaged) {
        std::string aside = engine::files::MoveAside(path, ".damaged");
        engine::Log::Warning("The extra save file " + path + " is damaged (" + why + "); kept as " + aside +
                             "; the map and tips start afresh");
        if (error) *error = why;
    } else if (!why.empty()) {
        engine::Log::Warning("The extra save file " + path + " could not be read: " + why);
        if (error) *error = why;
    }
    std::string key = SlotCompanionKey(saved);
    bool found = false;
    for (const SlotCompanionJson& s : saves)
        if (s["saved"].get<std::string>() == key) {
            SlotCompanionSections() = s["sections"];
            found = true;
        }
    // An empty list is passed over: the file was missing, held no saves or has been logged above.
    // A mere mismatch leaves error unset.
    if (!found && !saves.empty())
        engine::Log::Info("The extra save file " + path +
                          " holds no state of this save; the map and tips start afresh");
    // Raised whether or not a state was found, once the sections are final; listeners may find
    // none.
    afterRead();
    return found;
}

}  // namespace Kestrow
