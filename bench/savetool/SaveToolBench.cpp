// kestrow-save dump and build on worlds of 25,000 to 400,000 records, each against the game's
// own save of the same world in the same run. Both tools should grow like the save: linearly.
//
//   bench_save_tool [RECORDS...]     (default 25000 100000 400000)
//
// KESTROW_SAVE_TOOL names another kestrow-save binary to measure (an older build, say).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BestTime.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveTool.h"

using namespace Kestrow;
using kestrow_bench::Best;

namespace {

// A late game: mostly items on the ground, then constructions and plants.
std::unique_ptr<PlayerData> World(int records) {
    // GetPlayerCharacter(0) is called for its effect on the data, as its result is unused.
    auto d = std::make_unique<PlayerData>("bench");
    d->GetPlayerCharacter(0);
    static const std::string ids[] = {"wood", "stone", "berry", "fiber", "flint", "meat", "fish", "clay"};
    for (int i = 0; i < records; ++i) {
        // Spreads records over a grid 997 wide, so no two share a position: i = 1000 lands at x 3,
        // z 1.
        Vector3Data pos(float(i % 997), 1, float(i / 997));
        // In each ten records one is a construction, one a plant and eight are dropped items.
        // Plants have i ending in 9, which is odd, so their i % 4 is 1 or 3.
        if (i % 10 == 8)
            d->AddConstruction("wall", "LargeMap", pos, QuaternionData(), 100);
        else if (i % 10 == 9)
            d->AddPlant("berry_bush", "LargeMap", pos, QuaternionData(), i % 4);
        else
            d->AddDroppedItem(ids[i % 8], "LargeMap", pos, 1 + i % 20, 0.5f, "drop" + std::to_string(i));
    }
    return d;
}

// Times one run of a shell command. Repeats are left to main's loop, which alternates dump and
// build. A non-zero status ends the bench, so no row is printed from a failed command.
double Run(const std::string& command) {
    return Best(1, [&] {
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "failed: %s\n", command.c_str());
            std::exit(1);
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {25000, 100000, 400000};
    // The process id in the name keeps benches running at the same time out of each other's files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("kestrow_bench_save_tool_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Must come before SaveFile, which gets a bare file name; slot below is the full path of that
    // same file.
    SaveTool::SetFolder(dir.string());
    const char* other = std::getenv("KESTROW_SAVE_TOOL");
    // A variable that is set but empty counts as unset and falls back to the KESTROW_SAVE_TOOL
    // macro.
    const std::string tool = other && *other ? other : KESTROW_SAVE_TOOL;
    const std::string slot = (dir / "bench.kestrow").string(), json = (dir / "bench.json").string(),
                      rebuilt = (dir / "rebuilt.kestrow").string();
    std::printf("%10s %12s %12s %12s %10s %10s\n", "records", "game save ms", "dump ms", "build ms",
                "dump/save", "build/save");
    double first_dump = 0, first_build = 0, first_save = 0;
    for (int n : sizes) {
        auto world = World(n);
        const int runs = n <= 100000 ? 3 : 1;
        // Also leaves the save file on disk that the dump below reads, so it has to run first.
        double save = Best(runs, [&] {
            if (!SaveTool::SaveFile("bench.kestrow", *world)) std::exit(1);
        });
        double dump = 1e300, build = 1e300;
        for (int r = 0; r < runs; ++r) {
            // The dump's redirected output is the build's input, so the order matters. Single
            // quotes keep a path with spaces as one shell word.
            dump = std::min(dump, Run("'" + tool + "' dump '" + slot + "' > '" + json + "'"));
            build = std::min(build, Run("'" + tool + "' build '" + json + "' '" + rebuilt + "'"));
        }
        std::printf("%10d %12.1f %12.1f %12.1f %10.1f %10.1f\n", n, save, dump, build, dump / save,
                    build / save);
        if (first_save == 0) {
            first_save = save;
            first_dump = dump;
            first_build = build;
        } else {
            // Growth is measured against the first size given: 100000 after 25000 gives k = 4, so
            // a linear tool shows about x4.
            double k = double(n) / sizes.front();
            std::printf("%10s x%.0f records: save x%.1f, dump x%.1f, build x%.1f (linear: x%.0f)\n", "", k,
                        save / first_save, dump / first_dump, build / first_build, k);
        }
    }
    std::filesystem::remove_all(dir);
    return 0;
}
