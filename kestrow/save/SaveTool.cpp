#include "kestrow/save/SaveTool.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveCompanion.h"
#include "kestrow/save/SaveFormat.h"

namespace Kestrow {

namespace {

std::string DefaultFolder() {
    if (const char* d = std::getenv("KESTROW_DATA_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/kestrow";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/kestrow";
    return ".";
}

std::string& Folder() {
    static std::string folder = DefaultFolder();
    return folder;
}

// Folders this process has read or written in, each cleaned of stale temporaries once.
std::set<std::string>& OpenedFolders() {
    static std::set<std::string> opened;
    return opened;
}

void OpenFolder() {
    if (OpenedFolders().insert(Folder()).second) SaveTool::RemoveStaleTemporaries();
}

constexpr std::string_view kTempMark = ".tmp";

std::string TempPath(const std::string& path) {
    return path + std::string(kTempMark) + std::to_string(::getpid());
}

// The process that wrote a temporary file named SLOT.kestrow.tmpPID, or 0 for any other name.
pid_t TempOwner(std::string_view name) {
    size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos) return 0;
    std::string_view file = name.substr(0, mark);
    std::string_view digits = name.substr(mark + kTempMark.size());
    if (file.ends_with(SaveCompanion::kSuffix))
        file.remove_suffix(std::string_view(SaveCompanion::kSuffix).size());
    std::string_view ext = PlayerData::kExtension;
    if (!file.ends_with(ext) || !SaveTool::IsValidFilename(file.substr(0, file.size() - ext.size())) ||
        !SaveTool::IsValidFilename(file))
        return 0;
    int64_t pid = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (digits.empty() || digits[0] == '0' || ec != std::errc() || end != digits.data() + digits.size() ||
        pid <= 0 || pid > INT_MAX)
        return 0;
    return static_cast<pid_t>(pid);
}

// Slot files this process wrote or read whole as saves, by identity: a backup is only made of
// a file known to be good.
struct FileId {
    dev_t dev;
    ino_t ino;
    off_t size;
    int64_t mtime_ns;
    auto operator<=>(const FileId&) const = default;
};

std::optional<FileId> IdOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileId{st.st_dev, st.st_ino, st.st_size,
                  int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::set<FileId>& GoodFiles() {
    static std::set<FileId> good;
    return good;
}

void MarkGood(const std::string& path) {
    if (auto id = IdOf(path)) GoodFiles().insert(*id);
}

bool IsGoodSave(const std::string& path) {
    auto id = IdOf(path);
    if (!id) return false;
    if (GoodFiles().count(*id)) return true;
    // Not seen by this process (another one wrote it): it has to read as a save.
    std::string bytes, error;
    if (!SaveTool::ReadSaveBytes(path, bytes).empty() || !SaveFormat::Check(bytes, error)) return false;
    GoodFiles().insert(*id);
    return true;
}

// Backups move only once the new file is in place, so a save that fails changes nothing on
// disk. Before the rename the slot's current good file gets a second name, ".bak0" (and its
// companion ".bak0.json"); after it, the backups move down one and ".bak0" becomes backup 1.
// Each step is a single rename or link: a crash between them leaves ".bak0", which the next
// save sorts out first.
std::string BackupPath(const std::string& path, int n) { return path + ".bak" + std::to_string(n); }
std::string CompanionOf(const std::string& path) { return path + SaveCompanion::kSuffix; }

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_ino == sb.st_ino &&
           sa.st_dev == sb.st_dev;
}

void ShiftBackups(const std::string& path) {
    ::unlink(BackupPath(path, SaveTool::kBackups).c_str());
    ::unlink(CompanionOf(BackupPath(path, SaveTool::kBackups)).c_str());
    for (int n = SaveTool::kBackups - 1; n >= 0; --n) {
        ::rename(BackupPath(path, n).c_str(), BackupPath(path, n + 1).c_str());
        ::rename(CompanionOf(BackupPath(path, n)).c_str(), CompanionOf(BackupPath(path, n + 1)).c_str());
    }
}

// A ".bak0" left by a save killed after its rename is the slot's previous file: it moves in.
// One killed before the rename is the slot's own file by a second name: it goes, and the
// companion kept beside it goes back in place (the new one may already be there).
void FinishKilledRotation(const std::string& path) {
    const std::string pending = BackupPath(path, 0), pending_companion = CompanionOf(pending);
    struct stat p {};
    if (::lstat(pending.c_str(), &p) != 0) {
        // A companion alone: backup 1's, when the rotation stopped between the two names.
        struct stat c {};
        if (::lstat(CompanionOf(BackupPath(path, 1)).c_str(), &c) == 0)
            ::unlink(pending_companion.c_str());
        else
            ::rename(pending_companion.c_str(), CompanionOf(BackupPath(path, 1)).c_str());
        return;
    }
    if (S_ISREG(p.st_mode) && !SameFile(pending, path)) {
        ShiftBackups(path);
        return;
    }
    if (SameFile(pending_companion, CompanionOf(path)))
        ::unlink(pending_companion.c_str());
    else
        ::rename(pending_companion.c_str(), CompanionOf(path).c_str());
    ::unlink(pending.c_str());
}

// The slot's current file by the name ".bak0", when it is a good save; false when there is none
// to keep (or it could not be linked, which only costs this save its backup).
bool KeepPreviousFile(const std::string& path) {
    if (!IsGoodSave(path)) return false;
    if (::link(path.c_str(), BackupPath(path, 0).c_str()) == 0) return true;
    engine::Log::Warning("No backup of " + path + ": " + std::strerror(errno));
    return false;
}

// Creates the temporary file for path: never through a link planted in its place, never into
// a file of the same name (a killed save of a process that had our id): that one goes first.
int CreateTemporary(const std::string& tmp) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(tmp.c_str(), kFlags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0) fd = ::open(tmp.c_str(), kFlags, 0644);
    return fd;
}

bool ProcessAlive(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

// Writes a small file whole and flushes it; empty on success, else what went wrong.
std::string WriteFlushed(int fd, const std::string& path, std::string_view bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return "cannot write " + path + ": " + std::strerror(errno);
        off += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return "cannot flush " + path + ": " + std::strerror(errno);
    return {};
}

// Streams the save into a temporary file beside the slot, starting the disk's writeback after
// each piece so the final flush has little left, writes the companion for exactly those bytes
// beside it, then renames the companion and the slot into place: a crash leaves the old pair
// or the new one, and a companion that does not fit its slot is never read for it (the old
// one is still there as ".bak0.json" while the old slot stands). Empty on success, else what
// went wrong.
std::string WriteSaveStream(const std::string& path, const PlayerData& data) {
    const std::string tmp = TempPath(path), companion = CompanionOf(path),
                      companion_tmp = TempPath(companion);
    int fd = CreateTemporary(tmp);
    if (fd < 0) return "cannot create " + tmp + ": " + std::strerror(errno);
    // Held while the file exists under this name, so a cleanup never takes a live save's file.
    ::flock(fd, LOCK_EX | LOCK_NB);
    std::string error;
    off_t written = 0;
    SaveCompanion::Hasher hash;
    auto sink = [&](std::string_view bytes) {
        size_t off = 0;
        while (off < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
            if (n < 0) {
                if (errno == EINTR) continue;
                error = "cannot write " + tmp + ": " + std::strerror(errno);
                return false;
            }
            off += static_cast<size_t>(n);
        }
        ::sync_file_range(fd, written, static_cast<off_t>(bytes.size()), SYNC_FILE_RANGE_WRITE);
        written += static_cast<off_t>(bytes.size());
        hash.Add(bytes);
        return true;
    };
    bool ok = SaveFormat::WriteTo(data, sink);
    if (ok && ::fsync(fd) != 0) {
        error = "cannot flush " + tmp + ": " + std::strerror(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = "cannot close " + tmp + ": " + std::strerror(errno);
        ok = false;
    }
    // A game that keeps nothing in its companion writes none (unless one is there to replace).
    struct stat cst {};
    const bool write_companion = !data.companion.Empty() || ::lstat(companion.c_str(), &cst) == 0;
    int cfd = ok && write_companion ? CreateTemporary(companion_tmp) : -1;
    if (ok && write_companion && cfd < 0) {
        error = "cannot create " + companion_tmp + ": " + std::strerror(errno);
        ok = false;
    }
    if (cfd >= 0) {
        ::flock(cfd, LOCK_EX | LOCK_NB);
        error = WriteFlushed(cfd, companion_tmp, data.companion.Text(hash.Size(), hash.Value()));
        ok = error.empty();
        ::close(cfd);
    }
    // Held past the rename so freeing the old file's blocks and pages happens off the save.
    int old_slot = ok ? ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1;
    const std::string kept_companion = CompanionOf(BackupPath(path, 0));
    bool kept = false, had_companion = false, companion_in = false;
    if (ok) {
        FinishKilledRotation(path);
        kept = KeepPreviousFile(path);
        had_companion = write_companion && ::link(companion.c_str(), kept_companion.c_str()) == 0;
    }
    if (ok && write_companion && ::rename(companion_tmp.c_str(), companion.c_str()) != 0) {
        error = "cannot replace " + companion + ": " + std::strerror(errno);
        ok = false;
    }
    companion_in = ok && write_companion;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        // The old companion goes back beside the old slot.
        if (companion_in && !(had_companion && ::rename(kept_companion.c_str(), companion.c_str()) == 0))
            ::unlink(companion.c_str());
        if (had_companion) ::unlink(kept_companion.c_str());
        if (kept) ::unlink(BackupPath(path, 0).c_str());
        if (old_slot >= 0) ::close(old_slot);
        ::unlink(tmp.c_str());
        ::unlink(companion_tmp.c_str());
        return error;
    }
    if (!kept && had_companion) ::unlink(kept_companion.c_str());
    if (kept) ShiftBackups(path);
    std::string dir = std::filesystem::path(path).parent_path().string();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);  // the renames themselves survive a power loss
        ::close(dfd);
    }
    if (old_slot >= 0) std::thread([old_slot] { ::close(old_slot); }).detach();
    MarkGood(path);
    return {};
}

// True for a character with the Unicode White_Space property.
bool IsWhiteSpace(uint32_t c) {
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f ||
           c == 0x3000;
}

// The next code point of UTF-8 text at i (advancing i), or -1 for bytes that are not UTF-8
// (overlong forms, surrogates and values past U+10FFFF included).
int32_t NextCodePoint(std::string_view s, size_t& i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : (b >> 3) == 0x1e ? 4 : 0;
    if (len == 0 || i + len > s.size()) return -1;
    uint32_t c = len == 1 ? b : b & (0x7f >> len);
    for (int k = 1; k < len; ++k) {
        unsigned char cont = static_cast<unsigned char>(s[i + k]);
        if ((cont & 0xc0) != 0x80) return -1;
        c = (c << 6) | (cont & 0x3f);
    }
    static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[len] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return -1;
    i += len;
    return static_cast<int32_t>(c);
}

// Control characters (C0, DEL, C1), the separators of lines and paragraphs, and the format
// characters that show nothing or turn the text around (zero widths, joiners, direction
// marks and overrides, the byte-order mark, tags): a name made with them looks like another.
bool IsHiddenOrControl(uint32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0xad || c == 0x61c || c == 0x180e ||
           (c >= 0x200b && c <= 0x200f) || (c >= 0x2028 && c <= 0x202e) || (c >= 0x2060 && c <= 0x206f) ||
           c == 0xfeff || (c >= 0xfff9 && c <= 0xfffb) || c == 0xfffe || c == 0xffff ||
           (c >= 0xe0000 && c <= 0xe007f);
}

}  // namespace

namespace {
struct FolderLock {
    int fd = -1;
    std::string folder;
    std::string read_only;
};
FolderLock& TheFolderLock() {
    static FolderLock lock;
    return lock;
}
}  // namespace

bool SaveTool::LockFolder(std::string* reason) {
    FolderLock& lock = TheFolderLock();
    if (lock.fd >= 0 && lock.folder == Folder()) return true;
    UnlockFolder();
    engine::files::MakeDirs(Folder());
    std::string path = GetPath(".lock");
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Nothing to lock with (a folder we cannot write in): its saves fail on their own.
        if (reason) *reason = "cannot open " + path + ": " + std::strerror(errno);
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char buf[32] = {};
        ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        ::close(fd);
        std::string pid = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
        pid.erase(std::remove_if(pid.begin(), pid.end(), [](char c) { return c < '0' || c > '9'; }),
                  pid.end());
        std::string what = "another Kestrow" + (pid.empty() ? std::string() : " (process " + pid + ")") +
                           " is using the data folder " + Folder() + "; this one saves nothing";
        SetReadOnly(what);
        if (reason) *reason = what;
        return false;
    }
    std::string me = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, me.data(), me.size(), 0);
    lock.fd = fd;
    lock.folder = Folder();
    return true;
}

void SaveTool::UnlockFolder() {
    FolderLock& lock = TheFolderLock();
    if (lock.fd >= 0) ::close(lock.fd);
    lock.fd = -1;
    lock.folder.clear();
}

void SaveTool::SetReadOnly(const std::string& reason) { TheFolderLock().read_only = reason; }
const std::string& SaveTool::ReadOnlyReason() { return TheFolderLock().read_only; }

void SaveTool::SetFolder(const std::string& folder) {
    Folder() = folder;
    OpenedFolders().erase(folder);
}
const std::string& SaveTool::GetFolder() { return Folder(); }
std::string SaveTool::GetPath(const std::string& filename) { return Folder() + "/" + filename; }

bool SaveTool::IsValidFilename(std::string_view name) {
    // Room for ".tmp" + the largest process id, or ".damaged." + four digits, within NAME_MAX.
    static_assert(kMaxFilename + 14 <= 255);
    if (name.empty() || name.size() > kMaxFilename) return false;
    if (name == "." || name == "..") return false;
    bool blank = true;
    for (size_t i = 0; i < name.size();) {
        int32_t c = NextCodePoint(name, i);
        if (c < 0 || IsHiddenOrControl(static_cast<uint32_t>(c))) return false;
        if (c < 0x80 && std::string_view("<>:\"/\\|?*").find(char(c)) != std::string_view::npos) return false;
        blank = blank && IsWhiteSpace(static_cast<uint32_t>(c));
    }
    return !blank;
}

bool SaveTool::SaveFile(const std::string& filename, const PlayerData& data, std::string* error) {
    auto fail = [&](const std::string& what) {
        engine::Log::Error("Error Saving Data " + what);
        if (error) *error = what;
        return false;
    };
    if (!IsValidFilename(filename)) return fail("invalid file name '" + filename + "'");
    if (!ReadOnlyReason().empty()) return fail(ReadOnlyReason());
    if (!engine::files::MakeDirs(Folder())) return fail("cannot create the folder " + Folder());
    OpenFolder();
    std::string what = WriteSaveStream(GetPath(filename), data);
    if (!what.empty()) return fail(what);
    return true;
}

namespace {

void Resize(std::string& b, size_t n) { b.resize(n); }
void Resize(engine::ZeroedArray<char>& b, size_t n) {
    if (n > b.size())
        b.AppendZeroed(n - b.size());
    else
        b.Truncate(n);
}
void Append(std::string& b, const char* p, size_t n) { b.append(p, n); }
void Append(engine::ZeroedArray<char>& b, const char* p, size_t n) { b.Append(p, n); }

template <class Buffer>
std::string ReadWhole(const std::string& path, Buffer& bytes) {
    constexpr size_t kMaxSaveBytes = SaveTool::kMaxSaveBytes;
    Resize(bytes, 0);
    // Not blocking: opening a pipe for reading would wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "cannot open " + path + ": " + std::strerror(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return "cannot read " + path + ": " + std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return path + " is not a regular file";
    auto too_large = [&] { return path + " is larger than " + std::to_string(kMaxSaveBytes >> 20) + " MB"; };
    if (static_cast<uint64_t>(st.st_size) > kMaxSaveBytes) return too_large();
    // Sized by the file, but read to its end: it may have grown since.
    // Past the expected size it reads into a small buffer first: growing the string to find
    // the end would fill and fault in twice the file for nothing.
    Resize(bytes, static_cast<size_t>(st.st_size));
    size_t got = 0;
    char probe[4096];
    for (;;) {
        const bool past = got == bytes.size();
        ssize_t n =
            past ? ::read(fd, probe, sizeof probe) : ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string what = "cannot read " + path + ": " + std::strerror(errno);
            Resize(bytes, 0);
            return what;
        }
        if (n == 0) break;
        if (past) Append(bytes, probe, static_cast<size_t>(n));
        got += static_cast<size_t>(n);
        if (got > kMaxSaveBytes) {
            Resize(bytes, 0);
            return too_large();
        }
    }
    Resize(bytes, got);
    return {};
}

}  // namespace

std::string SaveTool::ReadSaveBytes(const std::string& path, std::string& bytes) {
    return ReadWhole(path, bytes);
}

std::string SaveTool::ReadSaveBytes(const std::string& path, engine::ZeroedArray<char>& bytes) {
    return ReadWhole(path, bytes);
}

namespace {

// Where the companion of a save file may be: beside it; for a slot whose save was killed between
// its two renames, with the previous file (".bak0.json"); for a backup whose rotation was
// killed between a file and its companion, beside the backup one number off.
std::vector<std::string> CompanionPlaces(const std::string& path) {
    std::vector<std::string> places = {CompanionOf(path)};
    const size_t mark = path.rfind(".bak");
    const std::string_view tail = mark == std::string::npos ? "" : std::string_view(path).substr(mark + 4);
    if (tail.size() == 1 && tail[0] >= '1' && tail[0] <= '0' + SaveTool::kBackups) {
        const std::string base = path.substr(0, mark);
        const int n = tail[0] - '0';
        places.push_back(CompanionOf(BackupPath(base, n - 1)));
        if (n < SaveTool::kBackups) places.push_back(CompanionOf(BackupPath(base, n + 1)));
    } else {
        places.push_back(CompanionOf(BackupPath(path, 0)));
    }
    return places;
}

// The companion that fits the save file's bytes, from the first of its places that has it. A
// damaged one beside it is kept aside and the save loads without it; one of another save is
// kept aside when none fits.
void ReadCompanion(const std::string& path, std::string_view bytes, SaveCompanion& out) {
    const uint64_t size = bytes.size(), hash = SaveCompanion::Hash(bytes);
    const std::string beside = CompanionOf(path);
    bool other = false;
    for (const std::string& candidate : CompanionPlaces(path)) {
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) != 0) continue;
        std::string text, error;
        if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > SaveCompanion::kMaxBytes) {
            error = "not a regular file of at most " + std::to_string(SaveCompanion::kMaxBytes >> 20) + " MB";
        } else if (std::string what = SaveTool::ReadSaveBytes(candidate, text); !what.empty()) {
            engine::Log::Error("Save companion not read: " + what + "; the save loads without it");
            continue;
        }
        SaveCompanion read;
        SaveCompanion::Fit fit =
            error.empty() ? SaveCompanion::Read(text, size, hash, read, error) : SaveCompanion::Fit::Damaged;
        if (fit == SaveCompanion::Fit::Ok) {
            out = std::move(read);
            return;
        }
        if (candidate != beside) continue;
        if (fit == SaveCompanion::Fit::OtherSave) {
            // A backup's neighbour may hold its companion: only a slot's is kept aside.
            other = true;
            continue;
        }
        std::string aside =
            SaveTool::ReadOnlyReason().empty() ? engine::files::MoveAside(beside, ".damaged") : "";
        engine::Log::Error("Save companion " + beside + " is damaged (" + error + "); kept as " +
                           (aside.empty() ? std::string("it is") : aside) + ", the save loads without it");
    }
    if (other && SaveTool::ReadOnlyReason().empty() &&
        CompanionPlaces(path).back() == CompanionOf(BackupPath(path, 0))) {
        std::string aside = engine::files::MoveAside(beside, ".other");
        engine::Log::Warning(beside + " belongs to another save of the slot; kept as " + aside);
    }
}

}  // namespace

std::unique_ptr<PlayerData> SaveTool::LoadFile(const std::string& filename, LoadStatus* status,
                                               std::string* error) {
    LoadStatus dummy;
    LoadStatus& st = status ? *status : dummy;
    if (!IsValidFilename(filename)) {
        st = LoadStatus::InvalidName;
        if (error) *error = "invalid file name '" + filename + "'";
        return nullptr;
    }
    OpenFolder();
    std::string path = GetPath(filename);
    if (!engine::files::Exists(path)) {
        st = LoadStatus::Missing;
        if (error) *error = "no file " + path;
        return nullptr;
    }
    std::string bytes;
    std::string what = ReadSaveBytes(path, bytes);
    // Only bytes that were read and are not a save make a damaged file.
    bool read = what.empty();
    std::unique_ptr<PlayerData> data;
    if (read && !(data = SaveFormat::Read(bytes, what))) what = path + ": " + what;
    if (!data) {
        engine::Log::Error("Error Loading Data " + what);
        st = read ? LoadStatus::Damaged : LoadStatus::Unreadable;
        if (error) *error = what;
        return nullptr;
    }
    MarkGood(path);
    ReadCompanion(path, bytes, data->companion);
    st = LoadStatus::Ok;
    return data;
}

void SaveTool::DeleteFile(const std::string& filename) {
    if (!IsValidFilename(filename) || !ReadOnlyReason().empty()) return;
    if (engine::files::Exists(GetPath(filename))) engine::files::Remove(GetPath(filename));
    if (engine::files::Exists(CompanionOf(GetPath(filename))))
        engine::files::Remove(CompanionOf(GetPath(filename)));
}

bool SaveTool::DoesFileExist(const std::string& filename) {
    if (!IsValidFilename(filename)) return false;
    OpenFolder();
    return engine::files::Exists(GetPath(filename));
}

std::vector<std::string> SaveTool::GetAllSave(const std::string& extension) {
    OpenFolder();
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(Folder(), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        if (name.ends_with(extension)) out.push_back(std::move(name));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::string SaveTool::MoveAside(const std::string& filename) {
    if (!IsValidFilename(filename) || !ReadOnlyReason().empty()) return {};
    std::string aside = engine::files::MoveAside(GetPath(filename), ".damaged");
    // Its companion goes with it, by the same name.
    if (!aside.empty()) ::rename(CompanionOf(GetPath(filename)).c_str(), CompanionOf(aside).c_str());
    return aside;
}

int SaveTool::RemoveStaleTemporaries() {
    namespace fs = std::filesystem;
    int removed = 0;
    if (!ReadOnlyReason().empty()) return 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(Folder(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        pid_t owner = TempOwner(name);
        if (owner == 0 || ProcessAlive(owner)) continue;
        std::string path = it->path().string();
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {
        }, named{};
        // A lock held means a writer still has it (its id may live in another process space).
        bool stale = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
                     ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                     named.st_dev == held.st_dev && named.st_ino == held.st_ino;
        if (stale && ::unlink(path.c_str()) == 0) ++removed;
        ::close(fd);
    }
    if (removed > 0)
        engine::Log::Info("Removed " + std::to_string(removed) + " file(s) of unfinished saves in " +
                          Folder());
    return removed;
}

std::string SaveTool::BackupName(const std::string& filename, int n) {
    if (!IsValidFilename(filename) || n < 1 || n > kBackups) return {};
    return filename + ".bak" + std::to_string(n);
}

bool SaveTool::RestoreBackup(const std::string& filename, int n, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    std::string backup = BackupName(filename, n);
    if (backup.empty())
        return fail(IsValidFilename(filename)
                        ? "no backup " + std::to_string(n) + " (1 to " + std::to_string(kBackups) + ")"
                        : "invalid file name '" + filename + "'");
    if (!ReadOnlyReason().empty()) return fail(ReadOnlyReason());
    OpenFolder();
    std::string from = GetPath(backup), to = GetPath(filename);
    std::string bytes;
    if (std::string what = ReadSaveBytes(from, bytes); !what.empty()) return fail(what);
    std::string what;
    if (!SaveFormat::Check(bytes, what)) return fail(from + ": " + what);
    // The slot's own file (and companion) stays beside it by a second name, so nothing is lost.
    if (engine::files::Exists(to)) {
        std::string kept = to + ".replaced";
        for (int i = 1; engine::files::Exists(kept) && i < 10000; ++i)
            kept = to + ".replaced." + std::to_string(i);
        if (::link(to.c_str(), kept.c_str()) != 0)
            return fail("cannot keep " + to + " as " + kept + ": " + std::strerror(errno));
        (void)::link(CompanionOf(to).c_str(), CompanionOf(kept).c_str());
    }
    // The backup's companion first: beside the old slot it does not fit and is never read.
    std::string companion;
    if (ReadSaveBytes(CompanionOf(from), companion).empty()) {
        if (std::string w = engine::files::WriteAtomic(CompanionOf(to), companion); !w.empty())
            return fail(w);
    } else {
        ::unlink(CompanionOf(to).c_str());
    }
    if (std::string w = engine::files::WriteAtomic(to, bytes); !w.empty()) return fail(w);
    MarkGood(to);
    return true;
}

}  // namespace Kestrow
