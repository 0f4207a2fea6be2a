// The island map of LargeMap: the picture built from the generated world, the minimap's
// redraw and what it costs a frame, each against the game's headless logic frame in the same
// run. Medians of repeated runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchScene.h"

#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/game/IslandMap.h"
#include "kestrow/game/MapDrawing.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/ui/Minimap.h"
#include "kestrow/world/gen/WorldGenerator.h"

namespace {

template <class F>
double MedianMs(int runs, F f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    fs::path data;
    if (!BenchStartScene("bench_map", "LargeMap", 7, &data)) return 1;
    for (int i = 0; i < 10; ++i) engine::World::RunFrame(1.0f / 60.0f);
    if (!Kestrow::WorldGenerator::Get()) {
        std::fprintf(stderr, "bench_map: no world generator in LargeMap\n");
        return 1;
    }
    Kestrow::IslandMap& map = Kestrow::IslandMap::Get();
    const int runs = 15;
    double frame = MedianMs(120, [] { engine::World::RunFrame(1.0f / 60.0f); });
    double build = MedianMs(runs, [&] { map.Rebuild(); });
    Kestrow::Minimap* mini = Kestrow::Minimap::Get();
    double redraw = mini ? MedianMs(runs * 4, [&] { mini->Redraw(); }) : 0;
    // The minimap redraws every kRedrawSeconds, so its share of a 60 fps frame is smaller.
    double per_frame = redraw * (1.0 / 60.0) / Kestrow::Minimap::kRedrawSeconds;
    std::printf("LargeMap island map (medians)\n");
    std::printf("  headless logic frame (baseline)   %8.3f ms\n", frame);
    std::printf("  map picture build, once per world %8.3f ms  %6.2fx the frame  (goal <= 20 ms)\n", build,
                frame > 0 ? build / frame : 0.0);
    std::printf("  minimap redraw                    %8.3f ms\n", redraw);
    std::printf("  minimap per frame (10 redraws/s)  %8.3f ms  %6.2fx the frame  (goal <= 0.2 ms)\n",
                per_frame, frame > 0 ? per_frame / frame : 0.0);
    std::printf("  saved map state                   %8zu bytes (goal <= 64 KB)\n",
                map.ToJson().dump().size());
    fs::remove_all(data);
    return 0;
}
