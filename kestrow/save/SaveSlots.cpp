/*
 * Lists, copies, renames, deletes, undeletes and restores the slots of the save folder. A slot is
 * a main file plus companions and backups that share its name as a prefix, and the file system is
 * the only record of what state it is in. Operations are sequences of links and renames in which
 * the step on the main file is the commit. Delete and Undelete also mark their progress in the
 * name of a trash directory, and FinishPending, which the listing and changing operations run
 * early on, completes or undoes what was interrupted. The text-returning helpers answer with a
 * reason, empty for success.
 */
#include "kestrow/save/SaveSlots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveCompanion.h"
#include "kestrow/save/SaveFormat.h"
#include "kestrow/save/SaveTool.h"

namespace Kestrow {

std::function<void(std::string_view)> SaveSlots::step_hook;

namespace {

namespace fs = std::filesystem;

constexpr const char* kTrashFolder = ".trash";
// Endings of a trash entry's name: ".out" while a delete is moving files in, ".in" while an
// undelete is moving them back, none once the entry is at rest. The mark has to be on disk, since
// a later run has nothing else to tell it what was going on.
constexpr std::string_view kOut = ".out", kIn = ".in";

void SlotsStep(std::string_view what) {
    if (SaveSlots::step_hook) SaveSlots::step_hook(what);
}

std::string SlotsMain(const std::string& slot) { return slot + PlayerData::kExtension; }

// The names beside a slot's own file, companions first: ".bak0" is a save killed mid-rotation,
// which the slot's next save sorts out, so it travels with the rest.
std::vector<std::string> SlotsCompanions(const std::string& slot) {
    // The slot's own companion has to stay first, because Rename takes it as companions[0] and
    // removes it last.
    std::vector<std::string> out = {SlotsMain(slot) + SaveCompanion::kSuffix};
    for (int n = 0; n <= SaveTool::kBackups; ++n)
        out.push_back(SlotsMain(slot) + ".bak" + std::to_string(n) + SaveCompanion::kSuffix);
    return out;
}
std::vector<std::string> SlotsBackups(const std::string& slot) {
    std::vector<std::string> out;
    for (int n = 0; n <= SaveTool::kBackups; ++n) out.push_back(SlotsMain(slot) + ".bak" + std::to_string(n));
    return out;
}

bool SlotsExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Links, renames and unlinks are changes to the directory, so it is the directory that has to be
// synced for them to survive a power loss.
void SlotsSyncDir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string SlotsIn(const std::string& name) { return SaveTool::GetPath(name); }
std::string SlotsTrash() { return SaveTool::GetPath(kTrashFolder); }

// A second name for a file, never over one that is there. Files of a slot are never changed in
// place (every save writes a new file and renames it in), so a copy may share them; where the
// file system has no links, the bytes are copied to a temporary file that is then linked.
std::string SlotsLink(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) return {};
    if (errno != EPERM && errno != ENOTSUP && errno != EMLINK && errno != EXDEV)
        return "cannot make " + to + ": " + std::strerror(errno);
    std::string bytes;
    if (std::string what = SaveTool::ReadSaveBytes(from, bytes); !what.empty()) return what;
    const std::string tmp = to + ".tmp" + std::to_string(::getpid());
    ::unlink(tmp.c_str());
    if (std::string what = engine::files::WriteAtomic(tmp, bytes); !what.empty()) return what;
    const int rc = ::link(tmp.c_str(), to.c_str());
    // Saved before unlink, which can overwrite errno, so that the message gives the reason link
    // failed.
    const int err = errno;
    ::unlink(tmp.c_str());
    return rc == 0 ? std::string() : "cannot make " + to + ": " + std::strerror(err);
}

// Sets `*error` (when asked for) to `what`; returns false, for `return SlotsFail(error, ...)`.
bool SlotsFail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

// The name is tested before anything else because it becomes part of the paths that are then
// linked, renamed and unlinked.
std::string SlotsCheck(const std::string& slot) {
    if (!PlayerData::IsValidSlot(slot)) return "invalid slot name '" + slot + "'";
    if (!SaveTool::ReadOnlyReason().empty()) return SaveTool::ReadOnlyReason();
    return {};
}

struct TrashName {
    std::string slot;
    int64_t time = 0;
    std::string state;  // "", ".out" or ".in"
};

bool ParseTrashName(std::string name, TrashName& out) {
    out.state.clear();
    for (std::string_view s : {kOut, kIn})
        if (name.ends_with(s)) {
            out.state = s;
            name.resize(name.size() - s.size());
        }
    size_t at = name.rfind('@');
    if (at == std::string::npos) return false;
    std::string_view digits = std::string_view(name).substr(at + 1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out.time);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return false;
    out.slot = name.substr(0, at);
    return PlayerData::IsValidSlot(out.slot);
}

// Every file of the slot that is in `from`, moved into `to` (over what is there).
void SlotsMoveRest(const std::string& slot, const std::string& from, const std::string& to) {
    std::vector<std::string> names = SlotsCompanions(slot);
    for (const std::string& b : SlotsBackups(slot)) names.push_back(b);
    for (const std::string& n : names)
        if (SlotsExists(from + "/" + n)) ::rename((from + "/" + n).c_str(), (to + "/" + n).c_str());
}

// Links every file of `slot` under the name `to`, leaving `slot` in place; `verb` names the
// steps. Companions first: without their slot they are never read. The slot's own file commits.
// Returns the reason it failed, empty on success.
std::string SlotsLinkAs(const std::string& slot, const std::string& to, std::string_view verb) {
    if (std::string w = SlotsCheck(slot); !w.empty()) return w;
    if (!PlayerData::IsValidSlot(to)) return "invalid slot name '" + to + "'";
    // Comes before the tests below, because settling a half-done delete or undelete can move files
    // of either name in or out of the folder.
    SaveSlots::FinishPending();
    if (!SlotsExists(SlotsIn(SlotsMain(slot)))) return "no saved game in slot '" + slot + "'";
    if (slot == to || SaveSlots::Taken(to)) return "slot '" + to + "' exists";
    const std::string v(verb);
    for (const std::string& c : SlotsCompanions(slot)) {
        const std::string from = SlotsIn(c), dest = SlotsIn(to + c.substr(slot.size()));
        // Taken looks at main files and backups, not companions, so an old companion may still sit
        // under the new name. link would fail on it, hence the unlink.
        if (!SlotsExists(from)) continue;
        ::unlink(dest.c_str());
        if (std::string w = SlotsLink(from, dest); !w.empty()) return w;
        SlotsStep(v + " companion");
    }
    if (std::string w = SlotsLink(SlotsIn(SlotsMain(slot)), SlotsIn(SlotsMain(to))); !w.empty())
        return errno == EEXIST ? "slot '" + to + "' exists" : w;
    SlotsStep(v + " slot");
    // Backups wait for the main file. Linked earlier, one left by an interrupted run would make
    // Taken report the new name as in use, and a second try would be refused.
    for (const std::string& b : SlotsBackups(slot)) {
        const std::string from = SlotsIn(b), dest = SlotsIn(to + b.substr(slot.size()));
        if (SlotsExists(from) && SlotsLink(from, dest).empty()) SlotsStep(v + " backup");
    }
    return "";
}

}  // namespace

std::string SaveDateText(const SaveDateTime& t) {
    if (t.ticks <= SaveDateTime::kUnixEpochTicks) return "";
    // A tick is 100 nanoseconds, 10,000,000 to the second: 864,000,000,000 ticks past the epoch
    // are 86,400 seconds and print as "1970-01-02 00:00". t.kind is not consulted, so the stored
    // clock time is shown without a zone shift.
    time_t secs = static_cast<time_t>((t.ticks - SaveDateTime::kUnixEpochTicks) / 10000000);
    tm parts{};
    char buf[32] = "";
    if (gmtime_r(&secs, &parts)) std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &parts);
    return buf;
}

// Tells three cases apart: no file (present stays false), a file that cannot be read or does not
// pass Check (present and damaged, with the reason in error), and a good one. The whole file is
// read and checked for a handful of summary fields, which makes a listing as costly as loading
// each save.
SaveSlots::File SaveSlots::Describe(const std::string& path) {
    File f;
    if (!SlotsExists(path)) return f;
    f.present = true;
    std::string bytes;
    f.error = SaveTool::ReadSaveBytes(path, bytes);
    std::unique_ptr<PlayerData> data;
    if (f.error.empty()) data = SaveFormat::Check(bytes, f.error);
    if (!data) {
        f.damaged = true;
        return f;
    }
    f.day = data->day;
    f.day_time = data->day_time;
    f.play_time = data->play_time;
    f.last_save = data->last_save;
    f.seed = data->world_seed;
    f.scene = data->current_scene;
    return f;
}

// Backups count too: a slot whose main file is gone still owns them, and a copy or undelete onto
// its name would mix two games.
bool SaveSlots::Taken(const std::string& slot) {
    if (SlotsExists(SlotsIn(SlotsMain(slot)))) return true;
    for (const std::string& b : SlotsBackups(slot))
        if (SlotsExists(SlotsIn(b))) return true;
    return false;
}

// Settles each trash entry by looking at where the main file is, since moving it is the commit of
// both delete and undelete. Without a trash folder the iterator sets ec and the loop does not run.
// An entry renamed during the walk may come up again under its plain name, and then only its age
// matters.
void SaveSlots::FinishPending() {
    if (!SaveTool::ReadOnlyReason().empty()) return;
    std::error_code ec;
    const std::string trash = SlotsTrash();
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    for (auto it = fs::directory_iterator(trash, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        TrashName t;
        if (!it->is_directory(ec) || !ParseTrashName(it->path().filename().string(), t)) continue;
        const std::string dir = it->path().string();
        const std::string final_dir = trash + "/" + t.slot + "@" + std::to_string(t.time);
        const std::string main = SlotsMain(t.slot), held = dir + "/" + main;
        const bool in_folder = SlotsExists(SlotsIn(main)), in_dir = SlotsExists(held);
        if (t.state == kOut) {
            // Its own file left the folder: the rest follows (unless a new game took the name
            // since). Otherwise nothing had moved yet.
            if (in_dir) {
                // Once a new game has the name, companions and backups in the folder may be its
                // own, so they stay.
                if (!in_folder) SlotsMoveRest(t.slot, SaveTool::GetFolder(), dir);
                ::rename(dir.c_str(), final_dir.c_str());
            } else {
                // Also covers a slot of backups alone, which has no main file to commit: those
                // already moved go back, and the delete is undone.
                SlotsMoveRest(t.slot, dir, SaveTool::GetFolder());
                fs::remove(dir, ec);
            }
        } else if (t.state == kIn) {
            struct stat a {
            }, b{};
            // Device and inode tell whether both names are one file. Between Undelete's link and
            // its unlink of the held name both exist with the same inode, which counts as
            // committed. A different inode means another game has taken the name, and the held
            // file stays in the trash.
            const bool committed = in_folder && (!in_dir || (::lstat(held.c_str(), &a) == 0 &&
                                                             ::lstat(SlotsIn(main).c_str(), &b) == 0 &&
                                                             a.st_ino == b.st_ino && a.st_dev == b.st_dev));
            if (committed) {
                ::unlink(held.c_str());
                SlotsMoveRest(t.slot, dir, SaveTool::GetFolder());
                fs::remove(dir, ec);
            } else {
                // Not brought back: its companions go back with it.
                for (const std::string& c : SlotsCompanions(t.slot))
                    if (!in_folder && !SlotsExists(dir + "/" + c) && SlotsExists(SlotsIn(c)))
                        ::rename(SlotsIn(c).c_str(), (dir + "/" + c).c_str());
                ::rename(dir.c_str(), final_dir.c_str());
            }
        } else if (now - t.time > kTrashSeconds) {
            // Reached once the entry is more than kTrashSeconds old. If the clock was set back the
            // difference is negative and the entry is kept.
            fs::remove_all(dir, ec);
            engine::Log::Info("Removed the deleted slot '" + t.slot + "' from the trash");
        }
        ec.clear();
    }
}

std::vector<SaveSlots::Slot> SaveSlots::List() {
    FinishPending();
    // Keyed by slot name, so a main file and its backups fall into one entry and the list comes
    // out sorted.
    std::map<std::string, Slot> slots;
    const std::string ext = PlayerData::kExtension;
    std::error_code ec;
    for (auto it = fs::directory_iterator(SaveTool::GetFolder(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        // Here n = 0 stands for the main file, not for ".bak0". A slot with only numbered backups
        // from 1 up is still listed, with its file not present. The size test turns away a name
        // that is nothing but the tail.
        for (int n = 0; n <= SaveTool::kBackups; ++n) {
            std::string tail = n == 0 ? ext : ext + ".bak" + std::to_string(n);
            if (name.size() > tail.size() && name.ends_with(tail)) {
                std::string slot = name.substr(0, name.size() - tail.size());
                if (PlayerData::IsValidSlot(slot)) slots[slot].slot = slot;
            }
        }
    }
    std::vector<Slot> out;
    for (auto& [name, s] : slots) {
        s.file = Describe(SlotsIn(SlotsMain(name)));
        for (int n = 1; n <= SaveTool::kBackups; ++n)
            s.backups[n - 1] = Describe(SlotsIn(SaveTool::BackupName(SlotsMain(name), n)));
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<SaveSlots::Trashed> SaveSlots::Trash() {
    FinishPending();
    std::vector<Trashed> out;
    std::error_code ec;
    for (auto it = fs::directory_iterator(SlotsTrash(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        // An entry that still has a state was not settled by FinishPending, as happens when saves
        // are read-only, and is not offered.
        TrashName t;
        if (!it->is_directory(ec) || !ParseTrashName(it->path().filename().string(), t) || !t.state.empty())
            continue;
        Trashed e{t.slot, it->path().string(), t.time,
                  Describe(it->path().string() + "/" + SlotsMain(t.slot))};
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(), [](const Trashed& a, const Trashed& b) {
        return a.slot != b.slot ? a.slot < b.slot : a.deleted > b.deleted;
    });
    return out;
}

bool SaveSlots::Copy(const std::string& slot, const std::string& to, std::string* error) {
    if (std::string w = SlotsLinkAs(slot, to, "copy"); !w.empty()) return SlotsFail(error, w);
    SlotsSyncDir(SaveTool::GetFolder());
    engine::Log::Info("Copied slot '" + slot + "' to '" + to + "'");
    return true;
}

bool SaveSlots::Rename(const std::string& slot, const std::string& to, std::string* error) {
    // Until the new name's own file is linked the old slot is whole; after it both names read,
    // and the old one's files go, its own file first.
    if (std::string w = SlotsLinkAs(slot, to, "rename"); !w.empty()) return SlotsFail(error, w);
    // Backups before the file, so the old name never lingers as a slot of backups alone; its
    // companion last, so it never reads without it.
    const std::vector<std::string> companions = SlotsCompanions(slot);
    for (const std::string& b : SlotsBackups(slot)) {
        ::unlink(SlotsIn(b).c_str());
        ::unlink(SlotsIn(b + SaveCompanion::kSuffix).c_str());
    }
    SlotsStep("rename unlink backups");
    ::unlink(SlotsIn(SlotsMain(slot)).c_str());
    SlotsStep("rename unlink slot");
    ::unlink(SlotsIn(companions[0]).c_str());
    SlotsSyncDir(SaveTool::GetFolder());
    // Left alone, the last-save record would go on naming a slot whose files have just been
    // removed.
    if (PlayerData::GetLastSave() == slot) PlayerData::SetLastSave(to);
    engine::Log::Info("Renamed slot '" + slot + "' to '" + to + "'");
    return true;
}

bool SaveSlots::Delete(const std::string& slot, std::string* error) {
    if (std::string w = SlotsCheck(slot); !w.empty()) return SlotsFail(error, w);
    FinishPending();
    if (!Taken(slot)) return SlotsFail(error, "no saved game in slot '" + slot + "'");
    const std::string trash = SlotsTrash();
    if (!engine::files::MakeDirs(trash)) return SlotsFail(error, "cannot create the folder " + trash);
    // Deleting the same slot twice within a second would give the same entry name, so the time
    // moves on until it is free: with farm@1700000000 taken, the entry becomes farm@1700000001.
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    while (SlotsExists(trash + "/" + slot + "@" + std::to_string(now))) ++now;
    const std::string entry = trash + "/" + slot + "@" + std::to_string(now),
                      moving = entry + std::string(kOut);
    if (::mkdir(moving.c_str(), 0755) != 0)
        return SlotsFail(error, "cannot create " + moving + ": " + std::strerror(errno));
    SlotsStep("delete start");
    // The slot's own file goes first: from then on the slot is gone and the rest follows it.
    const std::string main = SlotsMain(slot);
    if (SlotsExists(SlotsIn(main)) && ::rename(SlotsIn(main).c_str(), (moving + "/" + main).c_str()) != 0) {
        // The message is built before rmdir, which can change errno. Nothing has been moved in
        // yet, so the directory is empty and rmdir can remove it.
        const std::string what = "cannot move " + SlotsIn(main) + ": " + std::strerror(errno);
        ::rmdir(moving.c_str());
        return SlotsFail(error, what);
    }
    SlotsStep("delete slot");
    SlotsMoveRest(slot, SaveTool::GetFolder(), moving);
    SlotsStep("delete rest");
    ::rename(moving.c_str(), entry.c_str());
    SlotsSyncDir(SaveTool::GetFolder());
    SlotsSyncDir(trash);
    engine::Log::Info("Deleted slot '" + slot + "' to the trash (" + entry + ")");
    return true;
}

bool SaveSlots::Undelete(const std::string& slot, std::string* error) {
    if (std::string w = SlotsCheck(slot); !w.empty()) return SlotsFail(error, w);
    const Trashed* latest = nullptr;
    std::vector<Trashed> trash = Trash();
    for (const Trashed& t : trash)
        if (t.slot == slot && (!latest || t.deleted > latest->deleted)) latest = &t;
    if (!latest) return SlotsFail(error, "no deleted slot '" + slot + "' in the trash");
    if (Taken(slot)) return SlotsFail(error, "slot '" + slot + "' exists");
    // The ".in" ending marks the undelete as under way, so that after an interruption
    // FinishPending can tell this entry from one at rest.
    const std::string moving = latest->entry + std::string(kIn), main = SlotsMain(slot);
    if (::rename(latest->entry.c_str(), moving.c_str()) != 0)
        return SlotsFail(error, "cannot move " + latest->entry + ": " + std::strerror(errno));
    SlotsStep("undelete start");
    for (const std::string& c : SlotsCompanions(slot))
        if (SlotsExists(moving + "/" + c)) {
            ::rename((moving + "/" + c).c_str(), SlotsIn(c).c_str());
            SlotsStep("undelete companion");
        }
    if (SlotsExists(moving + "/" + main)) {
        // link is used because rename would replace a game saved under this name since the Taken
        // test; link fails with EEXIST instead.
        if (::link((moving + "/" + main).c_str(), SlotsIn(main).c_str()) != 0) {
            const std::string what = errno == EEXIST
                                         ? "slot '" + slot + "' exists"
                                         : "cannot restore " + SlotsIn(main) + ": " + std::strerror(errno);
            // The main file was not linked, so the attempt is not committed, and FinishPending
            // gives the entry its plain name again, where a later Undelete can find it.
            FinishPending();
            return SlotsFail(error, what);
        }
        SlotsStep("undelete slot");
        ::unlink((moving + "/" + main).c_str());
    }
    SlotsMoveRest(slot, moving, SaveTool::GetFolder());
    std::error_code ec;
    fs::remove(moving, ec);
    SlotsSyncDir(SaveTool::GetFolder());
    engine::Log::Info("Brought back the deleted slot '" + slot + "'");
    return true;
}

bool SaveSlots::Restore(const std::string& slot, int backup, std::string* error) {
    if (std::string w = SlotsCheck(slot); !w.empty()) return SlotsFail(error, w);
    FinishPending();
    const std::string main = SlotsMain(slot), backup_name = SaveTool::BackupName(main, backup);
    if (backup_name.empty()) return SlotsFail(error, "no backup " + std::to_string(backup) + " (1 to 3)");
    const std::string to = SlotsIn(main), from = SlotsIn(backup_name);
    const std::string companion = to + SaveCompanion::kSuffix;
    std::string bytes, what;
    if (what = SaveTool::ReadSaveBytes(from, bytes); !what.empty()) return SlotsFail(error, what);
    // The backup is checked before any file is touched, and the same bytes are written further
    // down, so a backup that changes in between does not matter.
    if (!SaveFormat::Check(bytes, what)) return SlotsFail(error, from + ": " + what);
    // The slot's own file (and companion) stays beside it by a second name, so nothing is lost.
    if (SlotsExists(to)) {
        std::string kept = to + ".replaced";
        // Tries ".replaced", then ".replaced.1", ".replaced.2" and so on up to ".replaced.9999".
        // If even that is in use, link fails and Restore stops with the slot unchanged.
        for (int i = 1; SlotsExists(kept) && i < 10000; ++i) kept = to + ".replaced." + std::to_string(i);
        if (::link(to.c_str(), kept.c_str()) != 0)
            return SlotsFail(error, "cannot keep " + to + " as " + kept + ": " + std::strerror(errno));
        (void)::link(companion.c_str(), (kept + SaveCompanion::kSuffix).c_str());
    }
    // Until the slot file is replaced, its old companion is still read for it by the name a
    // save uses for the same moment (".bak0.json").
    const std::string pending = to + ".bak0" + SaveCompanion::kSuffix;
    // True only if this call made the name. With a ".bak0" or its companion already there, or no
    // companion to link, it is false, and the unlink at the end leaves that name alone.
    const bool kept_companion = !SlotsExists(to + ".bak0") && !SlotsExists(pending) &&
                                ::link(companion.c_str(), pending.c_str()) == 0;
    SlotsStep("restore keep");
    std::string companion_text;
    // Without a readable companion beside the backup, the slot's old one is removed, because it
    // belongs to the save being replaced.
    if (SaveTool::ReadSaveBytes(from + SaveCompanion::kSuffix, companion_text).empty()) {
        if (std::string w = engine::files::WriteAtomic(companion, companion_text); !w.empty())
            return SlotsFail(error, w);
    } else {
        ::unlink(companion.c_str());
    }
    SlotsStep("restore companion");
    // This write is the commit. The backup itself is copied, not moved, so it can be restored
    // again.
    if (std::string w = engine::files::WriteAtomic(to, bytes); !w.empty()) return SlotsFail(error, w);
    SlotsStep("restore slot");
    if (kept_companion) ::unlink(pending.c_str());
    engine::Log::Info("Restored backup " + std::to_string(backup) + " of slot '" + slot + "'");
    return true;
}

}  // namespace Kestrow
