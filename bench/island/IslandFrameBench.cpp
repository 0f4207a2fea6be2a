// Frame cost of the game logic with the island loaded, headless (no drawing): the median and
// the 95th percentile of 1,000 frames while the player walks across the island, printed next
// to the 16.7 ms budget of a 60 fps frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/BenchScene.h"

#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/PlayerData.h"

int main() {
    namespace fs = std::filesystem;
    fs::path data;
    // The fixed seed 7 gives each run the same random start, so figures from different runs can be
    // compared.
    if (!BenchStartScene("bench_island", "Island", 7, &data)) return 1;
    const float dt = 1.0f / 60.0f;
    // 60 frames of 1/60 s are one simulated second, run untimed so that start-up work stays out of
    // the figures.
    for (int i = 0; i < 60; ++i) engine::World::RunFrame(dt);

    Kestrow::PlayerCharacter* player = Kestrow::PlayerCharacter::GetFirst();
    if (!player) {
        std::fprintf(stderr, "bench_island: no player on the island\n");
        return 1;
    }
    const engine::Vec3 targets[] = {{30, 0, -30}, {-25, 0, -10}, {10, 0, 20}, {0, 0, -50}};
    std::vector<double> ms;
    ms.reserve(1000);
    for (int i = 0; i < 1000; ++i) {
        // A new target is set at frames 0, 250, 500 and 750, giving each leg about 4.2 simulated
        // seconds whether or not the player has arrived. The MoveTo call itself is outside the
        // timed span.
        if (i % 250 == 0) player->MoveTo(targets[(i / 250) % 4]);
        auto t0 = std::chrono::steady_clock::now();
        engine::World::RunFrame(dt);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    // With 1000 samples these are the sorted entries 500, 950 and 999; the median is the upper of
    // the two middle values, not their average.
    double median = sorted[sorted.size() / 2], p95 = sorted[sorted.size() * 95 / 100], worst = sorted.back();
    const double budget = 1000.0 / 60.0;
    engine::Vec3 p = player->GetPosition();
    std::printf("island frame (game logic, headless): %zu objects, player walked to (%.1f, %.1f, %.1f)\n",
                engine::World::ObjectCount(), p.x, p.y, p.z);
    std::printf("  median %.3f ms  p95 %.3f ms  worst %.3f ms  over 1000 frames\n", median, p95, worst);
    // A median of 2 ms, for example, prints as 0.1200 of the budget and 8.3x headroom.
    std::printf("  budget 16.667 ms (60 fps): median is %.4f of the budget (%.1fx headroom)\n",
                median / budget, budget / median);
    engine::World::DestroyAll(true);
    return 0;
}
