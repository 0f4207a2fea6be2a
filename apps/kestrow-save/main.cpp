// kestrow-save: inspect and repair save files.
//
//   kestrow-save dump FILE         the whole save as JSON on stdout
//   kestrow-save build JSON FILE   writes a save from such JSON
//   kestrow-save check FILE        exit 0 for a readable save, 1 with the reason
//   kestrow-save list [DIR]        the slots of a folder (default: the game's data folder)
//                                  and their backups
//   kestrow-save restore SLOT N [DIR]  puts backup N (1 to 3) of SLOT back as the slot

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include "engine/core/JsonDepth.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveFormat.h"
#include "kestrow/save/SaveJson.h"
#include "kestrow/save/SaveText.h"
#include "kestrow/save/SaveTool.h"

using namespace Kestrow;

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: kestrow-save dump FILE | build JSON FILE | check FILE | list [DIR] | restore SLOT N [DIR]\n");
    return 2;
}

std::unique_ptr<PlayerData> ReadSave(const std::string& path, std::string& error) {
    std::string bytes;
    error = SaveTool::ReadSaveBytes(path, bytes);
    if (!error.empty()) return nullptr;
    auto data = SaveFormat::Read(bytes, error);
    if (data) data->FixData();
    return data;
}

// A save read and checked as a whole, of which only the game's own fields are kept (name,
// version, day, play time): what check and list show.
std::unique_ptr<PlayerData> CheckSave(const std::string& path, std::string& error) {
    engine::ZeroedArray<char> bytes;
    error = SaveTool::ReadSaveBytes(path, bytes);
    if (!error.empty()) return nullptr;
    return SaveFormat::Check(std::string_view(bytes.data(), bytes.size()), error);
}

// "2024-05-17 14:03:21 (Local)" from .NET ticks.
std::string DateText(const SaveDateTime& t) {
    int64_t secs = (t.ticks - SaveDateTime::kUnixEpochTicks) / 10000000;
    time_t tt = static_cast<time_t>(secs);
    tm parts{};
    char buf[64] = "?";
    if (gmtime_r(&tt, &parts)) std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &parts);
    const char* kind = t.kind == SaveDateTime::Kind::Local ? "local"
                       : t.kind == SaveDateTime::Kind::Utc ? "UTC"
                                                           : "";
    return std::string(buf) + (*kind ? std::string(" ") + kind : "");
}

int Dump(const std::string& path) {
    std::string error;
    auto data = ReadSave(path, error);
    if (!data) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    std::string text = SaveJson::DumpText(*data);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

int Build(const std::string& json_path, const std::string& out) {
    std::string text;
    std::string error = SaveTool::ReadSaveBytes(json_path, text);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (std::string deep = engine::JsonDepthError(text); !deep.empty()) {
        std::fprintf(stderr, "%s: %s\n", json_path.c_str(), deep.c_str());
        return 1;
    }
    nlohmann::ordered_json j = SaveJson::Parse(text, error);
    if (j.is_discarded()) {
        std::fprintf(stderr, "%s: %s\n", json_path.c_str(), error.c_str());
        return 1;
    }
    auto data = SaveJson::FromJson(j, error);
    if (!data) {
        std::fprintf(stderr, "%s: %s\n", json_path.c_str(), error.c_str());
        return 1;
    }
    error = engine::files::WriteAtomic(out, SaveFormat::Write(*data));
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

int Check(const std::string& path) {
    std::string error;
    auto data = CheckSave(path, error);
    if (!data) {
        std::printf("%s: unreadable: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    std::printf("%s: ok, slot %s, version %s, day %d\n", path.c_str(), data->filename.c_str(),
                data->version.c_str(), data->day);
    return 0;
}

// One line for a save file: day, play time, when it was saved.
void ListFile(const std::string& label, const std::string& path) {
    std::string error;
    auto data = CheckSave(path, error);
    if (!data) {
        std::printf("%-20s unreadable: %s\n", label.c_str(), error.c_str());
        return;
    }
    std::printf("%-20s day %-4d played %-10s last saved %s\n", label.c_str(), data->day,
                (FormatSaveFloat(data->play_time) + " s").c_str(), DateText(data->last_save).c_str());
}

int MainList(const std::string& dir) {
    std::error_code ec;
    std::set<std::string> slots;
    const std::string ext = PlayerData::kExtension;
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        // A slot whose own file went aside still shows by its backups.
        for (int n = 0; n <= SaveTool::kBackups; ++n) {
            std::string tail = n == 0 ? ext : ext + ".bak" + std::to_string(n);
            if (name.size() > tail.size() && name.ends_with(tail))
                slots.insert(name.substr(0, name.size() - tail.size()));
        }
    }
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    for (const std::string& slot : slots) {
        std::string file = dir + "/" + slot + ext;
        if (engine::files::Exists(file))
            ListFile(slot, file);
        else
            std::printf("%-20s no slot file\n", slot.c_str());
        for (int n = 1; n <= SaveTool::kBackups; ++n)
            if (engine::files::Exists(file + ".bak" + std::to_string(n)))
                ListFile("  backup " + std::to_string(n), file + ".bak" + std::to_string(n));
    }
    return 0;
}

int Restore(const std::string& slot, const std::string& number, const std::string& dir) {
    // Both come from the command line: a slot name that is a path, or a number with anything
    // after it, is refused before any file is touched.
    if (!PlayerData::IsValidSlot(slot)) {
        std::fprintf(stderr, "invalid slot name '%s'\n", slot.c_str());
        return 2;
    }
    int n = 0;
    auto [end, err] = std::from_chars(number.data(), number.data() + number.size(), n);
    if (err != std::errc() || end != number.data() + number.size() || n < 1 || n > SaveTool::kBackups) {
        std::fprintf(stderr, "backup number must be 1 to %d, not '%s'\n", SaveTool::kBackups, number.c_str());
        return 2;
    }
    SaveTool::SetFolder(dir);
    std::string error;
    if (!SaveTool::RestoreBackup(slot + PlayerData::kExtension, n, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("restored backup %d of %s\n", n, slot.c_str());
    return 0;
}

int MainRun(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string cmd = argv[1];
    if (cmd == "dump" && argc == 3) return Dump(argv[2]);
    if (cmd == "build" && argc == 4) return Build(argv[2], argv[3]);
    if (cmd == "check" && argc == 3) return Check(argv[2]);
    if (cmd == "list" && argc <= 3) return MainList(argc == 3 ? argv[2] : SaveTool::GetFolder());
    if (cmd == "restore" && (argc == 4 || argc == 5))
        return Restore(argv[2], argv[3], argc == 5 ? argv[4] : SaveTool::GetFolder());
    return Usage();
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    // Every error above is reported where it happens; this catches what slipped through
    // (out of memory, say), so the tool still ends with a message and a failure code.
    try {
        return MainRun(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrow-save: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "kestrow-save: unexpected failure\n");
    }
    return 1;
}
