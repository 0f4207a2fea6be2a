#include "kestrow/save/SaveTool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "kestrow/save/PlayerData.h"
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

// Streams the save into a temporary file beside the slot, starting the disk's writeback after
// each piece so the final flush has little left, then renames it over the slot: a crash leaves
// the old file or the new one. Empty on success, else what went wrong.
std::string WriteSaveStream(const std::string& path, const PlayerData& data) {
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create " + tmp + ": " + std::strerror(errno);
    std::string error;
    off_t written = 0;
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
    // Held past the rename so freeing the old file's blocks and pages happens off the save.
    int old_slot = ok ? ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        if (old_slot >= 0) ::close(old_slot);
        ::unlink(tmp.c_str());
        return error;
    }
    std::string dir = std::filesystem::path(path).parent_path().string();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);  // the rename itself survives a power loss
        ::close(dfd);
    }
    if (old_slot >= 0) std::thread([old_slot] { ::close(old_slot); }).detach();
    return {};
}

}  // namespace

void SaveTool::SetFolder(const std::string& folder) { Folder() = folder; }
const std::string& SaveTool::GetFolder() { return Folder(); }
std::string SaveTool::GetPath(const std::string& filename) { return Folder() + "/" + filename; }

bool SaveTool::IsValidFilename(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    if (name.find_first_not_of(" \t") == std::string_view::npos) return false;
    if (name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return false;
        if (std::string_view("<>:\"/\\|?*").find(char(c)) != std::string_view::npos) return false;
    }
    return true;
}

bool SaveTool::SaveFile(const std::string& filename, const PlayerData& data) {
    if (!IsValidFilename(filename)) return false;
    if (!engine::files::MakeDirs(Folder())) {
        engine::Log::Error("Error Saving Data cannot create the folder " + Folder());
        return false;
    }
    std::string error = WriteSaveStream(GetPath(filename), data);
    if (!error.empty()) {
        engine::Log::Error("Error Saving Data " + error);
        return false;
    }
    return true;
}

std::unique_ptr<PlayerData> SaveTool::LoadFile(const std::string& filename, LoadStatus* status) {
    LoadStatus dummy;
    LoadStatus& st = status ? *status : dummy;
    if (!IsValidFilename(filename)) {
        st = LoadStatus::InvalidName;
        return nullptr;
    }
    std::string path = GetPath(filename);
    if (!engine::files::Exists(path)) {
        st = LoadStatus::Missing;
        return nullptr;
    }
    std::string error;
    std::optional<std::string> bytes = engine::files::ReadAll(path, &error);
    std::unique_ptr<PlayerData> data;
    if (bytes) data = SaveFormat::Read(*bytes, error);
    if (!data) {
        engine::Log::Error("Error Loading Data " + path + ": " + error);
        st = LoadStatus::Damaged;
        return nullptr;
    }
    st = LoadStatus::Ok;
    return data;
}

void SaveTool::DeleteFile(const std::string& filename) {
    if (IsValidFilename(filename) && engine::files::Exists(GetPath(filename))) engine::files::Remove(GetPath(filename));
}

bool SaveTool::DoesFileExist(const std::string& filename) {
    return IsValidFilename(filename) && engine::files::Exists(GetPath(filename));
}

std::vector<std::string> SaveTool::GetAllSave(const std::string& extension) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(Folder(), ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        if (name.ends_with(extension)) out.push_back(std::move(name));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::string SaveTool::MoveAside(const std::string& filename) {
    if (!IsValidFilename(filename)) return {};
    return engine::files::MoveAside(GetPath(filename), ".damaged");
}

}  // namespace Kestrow
