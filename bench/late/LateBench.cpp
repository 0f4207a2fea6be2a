// Figures on a late-game world, each next to its baseline from the same run:
//  - the save stream written and read, against Mono's BinaryFormatter on the same file;
//  - the whole load into the running game (file, stream, records, repair, made current) and the
//    game's save of it (temporary file, flush, rename), against Mono's read and write;
//  - the countdown pass of one frame over every record, against a plain walk of them (a part of
//    the frame only: bench_late_game times whole frames of the running game);
//  - resident memory of the loaded world, against the file's size;
//  - `kestrow-save check` of a small save (30,000 drops, 3,000 chests) as a whole process,
//    against Mono's read of the same file and against a process that only reads the file.
//
//   bench_late [MONO_RUNS]      (0 skips Mono)
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/BestTime.h"
#include "bench/late/LateGame.h"
#include "engine/core/Files.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/save/SaveFormat.h"
#include "kestrow/save/SaveTool.h"
#include "tests/interop/MonoPeer.h"

extern char** environ;

using namespace Kestrow;
using kestrow_bench::Clock;

namespace {

const char* kCatalog = R"([
  {"kind": "item", "id": "berry", "durability_type": "Spoilage", "durability": 100000},
  {"kind": "item", "id": "meat", "durability_type": "Spoilage", "durability": 100000},
  {"kind": "item", "id": "fish", "durability_type": "Spoilage", "durability": 100000},
  {"kind": "item", "id": "axe", "type": "Equipment", "equip_slot": "Hand", "durability_type": "UsageTime", "durability": 100000},
  {"kind": "item", "id": "wood"}, {"kind": "item", "id": "stone"}, {"kind": "item", "id": "fiber"},
  {"kind": "item", "id": "flint"}, {"kind": "item", "id": "clay"}, {"kind": "item", "id": "rope"},
  {"kind": "item", "id": "plank"}, {"kind": "item", "id": "coal"}
])";

using kestrow_bench::Best;
using kestrow_bench::Ms;

long RssKb() {
    std::ifstream in("/proc/self/status");
    std::string key;
    long kb = 0;
    while (in >> key)
        if (key == "VmRSS:") {
            in >> kb;
            break;
        }
    return kb;
}

// Runs a program to its end; its exit status.
int Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Mono {
    double write = 0, read = 0;
    bool ok = false;
};

Mono TimeMono(const std::string& file, int runs) {
    Mono m;
    if (runs <= 0) return m;
    std::string built = interop::BuildPeer();
    if (!built.empty()) {
        std::printf("mono: skipped (%s)\n", built.c_str());
        return m;
    }
    std::string log = file + ".mono.txt";
    if (interop::RunPeer({"time", file, std::to_string(runs)}, log) != 0) {
        std::printf("mono: failed on %s\n", file.c_str());
        return m;
    }
    long bytes = 0;
    m.ok = std::sscanf(interop::Slurp(log).c_str(), "mono_write_ms %lf mono_read_ms %lf bytes %ld", &m.write,
                       &m.read, &bytes) == 3;
    return m;
}

void Goal(const char* what, double value, const char* op, double goal) {
    bool met = op[0] == '>' ? value >= goal : value <= goal;
    std::printf("  %-52s %9.2f   goal %s %g   %s\n", what, value, op, goal, met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    int mono_runs = argc > 1 ? std::atoi(argv[1]) : 2;
    const int runs = 10;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    GameSetup::Install();
    CatalogStore::UseFiles({{"late.json", kCatalog}});
    TheData::LoadAll("");
    std::string dir = interop::Dir();
    SaveTool::SetFolder(dir);
    std::string file = SaveTool::GetPath("late.kestrow");

    std::string bytes;
    {
        auto built = late::Build({});
        bytes = std::string(SaveFormat::Write(*built));
    }
    if (std::string e = engine::files::WriteAtomic(file, bytes); !e.empty()) {
        std::printf("%s\n", e.c_str());
        return 1;
    }
    malloc_trim(0);
    long rss0 = RssKb();  // the file's bytes and the writer's buffer are already counted
    std::printf(
        "late-game save: 100000 drops, 2000 constructions, 2000 plants, 300 creatures (150 pets), "
        "5000 regrowth, 1000 storages: %.1f MB\n",
        bytes.size() / 1e6);

    // Whole load into the game, as the game does it: the slot becomes the current game.
    std::string error;
    if (PlayerData::Open("late", &error) != SaveTool::LoadStatus::Ok) return 1;
    malloc_trim(0);  // what the reader freed goes back: the figure is of the world kept
    long rss_loaded = RssKb();
    double load = Best(runs, [&] {
        PlayerData::Unload();
        if (PlayerData::Open("late", &error) != SaveTool::LoadStatus::Ok) std::exit(1);
    });
    PlayerData* game = PlayerData::Get();
    double save = Best(runs, [&] {
        if (!PlayerData::Save("late", game, &error)) std::exit(1);
    });
    double write = Best(runs, [&] { SaveFormat::Write(*game); });
    double read = Best(runs, [&] {
        if (!SaveFormat::Read(bytes, error)) std::exit(1);
    });

    const float h = 24.0f / 3600.0f / 60.0f;  // one frame at 60 fps, at the game's day length
    constexpr int kFrames = 60;
    double frame = Best(3,
                        [&] {
                            for (int f = 0; f < kFrames; ++f) TheGame::UpdateDurability(*game, h);
                        }) /
                   kFrames;
    volatile float sink = 0;
    double walk = Best(3,
                       [&] {
                           for (int f = 0; f < kFrames; ++f) {
                               float acc = 0;
                               for (auto& [uid, rec] : game->dropped_items) acc += rec->durability;
                               for (auto& [uid, rec] : game->built_constructions) acc += rec->durability;
                               for (auto& [uid, rec] : game->world_regrowth) acc += rec->time;
                               for (auto& [uid, inv] : game->inventories)
                                   for (auto& [slot, stack] : inv->items)
                                       if (stack) acc += stack->durability;
                               sink = acc;
                           }
                       }) /
                  kFrames;

    std::printf(
        "ours: stream write %.2f ms, stream read %.2f ms; load into the game %.2f ms, game save "
        "(temp+fsync+rename) %.2f ms\n",
        write, read, load, save);
    std::printf("frame: countdown pass %.3f ms, plain walk of the same records %.3f ms (%.1fx)\n", frame,
                walk, frame / walk);
    std::printf(
        "resident memory: %.1f MB before the load, %.1f MB with the loaded world (+%.1f MB, %.1fx the "
        "file)\n",
        rss0 / 1024.0, rss_loaded / 1024.0, (rss_loaded - rss0) / 1024.0,
        (rss_loaded - rss0) * 1024.0 / double(bytes.size()));

    // Small save, whole process.
    std::string small = SaveTool::GetPath("small.kestrow");
    {
        late::Size n{30000, 0, 0, 0, 0, 0};
        auto d = late::Build(n);
        static const std::string ids[] = {"wood", "stone", "berry", "fiber", "flint", "meat", "fish", "clay"};
        for (int c = 0; c < 3000; ++c) {
            InventoryData* inv = d->GetInventory(InventoryType::Storage, "box" + std::to_string(c));
            inv->size = 20;
            for (int s = 0; s < 20; ++s) inv->AddItemAt(ids[(c + s) % 8], s, 1 + s, 0, "");
        }
        engine::files::WriteAtomic(small, SaveFormat::Write(*d));
    }
    std::string small_bytes = interop::Slurp(small);
    double check = Best(runs, [&] {
        if (Run({KESTROW_SAVE_TOOL, "check", small}) != 0) std::exit(1);
    });
    double small_stream = Best(runs, [&] {
        if (!SaveFormat::Read(small_bytes, error)) std::exit(1);
    });
    double cat = Best(runs, [&] { Run({"/bin/cat", small}); });
    std::printf(
        "small save %.1f MB: kestrow-save check %.2f ms as a process (stream read in process %.2f ms; "
        "cat of the file %.2f ms)\n",
        small_bytes.size() / 1e6, check, small_stream, cat);

    Mono big = TimeMono(file, mono_runs), little = TimeMono(small, mono_runs);
    if (big.ok) std::printf("mono on the late-game save: read %.1f ms, write %.1f ms\n", big.read, big.write);
    if (little.ok) std::printf("mono on the small save: read %.1f ms\n", little.read);
    std::printf("goals:\n");
    if (big.ok) {
        Goal("stream read, x faster than mono", big.read / read, ">=", 100);
        Goal("stream write, x faster than mono", big.write / write, ">=", 100);
        Goal("load into the game, x faster than mono's read", big.read / load, ">=", 50);
        Goal("game save to disk, x faster than mono's write", big.write / save, ">=", 50);
    }
    // A sub-benchmark of the frame: the whole late-game frame in the running game is bench_late_game's.
    Goal("countdown pass of one frame (part of the frame), ms", frame, "<=", 1.7);
    if (little.ok)
        Goal("kestrow-save check (process), x faster than mono read", little.read / check, ">=", 50);
    PlayerData::Unload();
    return 0;
}
