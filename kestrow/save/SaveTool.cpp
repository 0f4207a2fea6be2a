#include "kestrow/save/SaveTool.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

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
    std::string error = engine::files::WriteAtomic(GetPath(filename), SaveFormat::Write(data));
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
