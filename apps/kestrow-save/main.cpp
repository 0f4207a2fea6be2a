// kestrow-save: inspect and repair save files.
//
//   kestrow-save dump FILE         the whole save as JSON on stdout
//   kestrow-save build JSON FILE   writes a save from such JSON
//   kestrow-save check FILE        exit 0 for a readable save, 1 with the reason
//   kestrow-save list [DIR]        the slots of a folder (default: the game's data folder)

#include <cstdio>
#include <filesystem>
#include <iostream>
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
    std::fprintf(stderr, "usage: kestrow-save dump FILE | build JSON FILE | check FILE | list [DIR]\n");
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
    std::cout << SaveJson::ToJson(*data).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
              << "\n";
    return 0;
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
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        std::fprintf(stderr, "%s: not valid JSON\n", json_path.c_str());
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
    auto data = ReadSave(path, error);
    if (!data) {
        std::printf("%s: unreadable: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    std::printf("%s: ok, slot %s, version %s, day %d\n", path.c_str(), data->filename.c_str(),
                data->version.c_str(), data->day);
    return 0;
}

int List(const std::string& dir) {
    std::error_code ec;
    std::vector<std::string> names;
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().filename().string().ends_with(PlayerData::kExtension))
            names.push_back(it->path().filename().string());
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string slot = name.substr(0, name.size() - std::string(PlayerData::kExtension).size());
        std::string error;
        auto data = ReadSave(dir + "/" + name, error);
        if (!data) {
            std::printf("%-20s unreadable: %s\n", slot.c_str(), error.c_str());
            continue;
        }
        std::printf("%-20s day %-4d played %-10s last saved %s\n", slot.c_str(), data->day,
                    (FormatSaveFloat(data->play_time) + " s").c_str(), DateText(data->last_save).c_str());
    }
    return 0;
}

int Run(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string cmd = argv[1];
    if (cmd == "dump" && argc == 3) return Dump(argv[2]);
    if (cmd == "build" && argc == 4) return Build(argv[2], argv[3]);
    if (cmd == "check" && argc == 3) return Check(argv[2]);
    if (cmd == "list" && argc <= 3) return List(argc == 3 ? argv[2] : SaveTool::GetFolder());
    return Usage();
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    // Every error above is reported where it happens; this catches what slipped through
    // (out of memory, say), so the tool still ends with a message and a failure code.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrow-save: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "kestrow-save: unexpected failure\n");
    }
    return 1;
}
