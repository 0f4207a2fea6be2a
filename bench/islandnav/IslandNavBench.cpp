// Navigation bake of the island as the scene starts it (tiled, one thread per core), against
// the same bake on one thread; and a long path query on the baked mesh. Medians of repeated runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/BenchScene.h"

#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/gen/IslandNavigation.h"
#include "kestrow/world/gen/IslandTerrain.h"

namespace {

// Times each call on its own and returns the middle entry after sorting, so a few slow calls do
// not shift the figure. `runs` must be at least 1, as an empty list has no middle; odd counts give
// a true median, such as entry 7 of 15.
template <class F>
double MedianMs(int runs, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    fs::path data;
    if (!BenchStartScene("bench_islandnav", "Island", 7, &data)) return 1;
    // One frame lets the scene start, and the check below needs a successful bake by then.
    engine::World::RunFrame(1.0f / 60.0f);
    Kestrow::IslandNavigation* nav = Kestrow::IslandNavigation::Main();
    if (!nav || !nav->LastBake().ok) {
        std::fprintf(stderr, "bench_islandnav: no island navigation mesh\n");
        return 1;
    }
    const int runs = 15;
    // The setting is read by the Bake calls that follow, so it is changed between the two
    // measurements: 1 for the baseline, then 0 for one thread per core.
    nav->settings.threads = 1;
    double single = MedianMs(runs, [&] { nav->Bake(); });
    nav->settings.threads = 0;
    double threaded = MedianMs(runs, [&] { nav->Bake(); });
    // Taken after both loops, so the tile and polygon counts belong to the last threaded bake,
    // whose mesh the path query also uses.
    const engine::NavBakeResult& r = nav->LastBake();

    Kestrow::IslandTerrain* terrain = Kestrow::IslandTerrain::Main();
    // Heights come from the terrain so that both ends lie on the ground; they are about 90 units
    // apart.
    engine::Vec3 from{0, terrain->HeightAt(0, -50), -50}, to{-10, terrain->HeightAt(-10, 40), 40};
    engine::NavPath path;
    // A single query is short, hence the 1001 runs. `path` is reused, and the corners printed
    // below are those of the last query.
    double query = MedianMs(1001, [&] { engine::Navigation::CalculatePath(from, to, 1, path); });

    std::printf("island navigation bake: %d tiles, %d polygons (gather, dry-ground filter and bake)\n",
                r.tiles, r.polygons);
    // With 5 ms threaded and 20 ms single this prints 0.250 of the baseline and 4.0x faster.
    std::printf(
        "  one thread per core %.2f ms  one thread %.2f ms (baseline): %.3f of the baseline (%.1fx faster)\n",
        threaded, single, threaded / single, single / threaded);
    std::printf("  path across the island (%zu corners, %s): %.4f ms, %.5f of the one-thread bake\n",
                path.corners.size(), path.Complete() ? "complete" : "not complete", query, query / single);
    engine::World::DestroyAll(true);
    return 0;
}
