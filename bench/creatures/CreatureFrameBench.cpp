// Frame cost of creature logic on the island, headless: 300 animals and 100 birds spread over the
// land, measured as the frame time above the same island without them, with the far-from-camera
// rule on and off in the same run. Prints the cost against the 16.7 ms budget of a 60 fps frame
// and the cost per creature of the far case under each setting.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "bench/BenchScene.h"

#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "kestrow/controls/PhysicsTool.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/AnimalWild.h"
#include "kestrow/world/Bird.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/gen/IslandNavigation.h"

namespace {

const float kDt = 1.0f / 60.0f;

// Mean and median of `frames` frames, in milliseconds.
struct Times {
    double mean = 0, median = 0;
};

Times Measure(int frames) {
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        engine::World::RunFrame(kDt);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    Times t;
    t.mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    t.median = ms[ms.size() / 2];
    return t;
}

// A dry point of the island at least `min_dist` from `from`, on the ground.
bool LandPoint(engine::Vec3 from, float min_dist, engine::Vec3& out) {
    const Kestrow::IslandNavigation* nav = Kestrow::IslandNavigation::Main();
    for (int tries = 0; tries < 200; ++tries) {
        engine::Vec3 p{engine::Random::Range(-70.0f, 70.0f), 0, engine::Random::Range(-70.0f, 70.0f)};
        if (nav && nav->WaterDepth(p.x, p.z) > 0) continue;
        if (engine::math::Distance(engine::Vec3(p.x, from.y, p.z), from) < min_dist) continue;
        engine::Vec3 g;
        if (!Kestrow::PhysicsTool::FindGroundPosition(p + engine::Vec3(0, 30, 0), 60, g)) continue;
        out = g;
        return true;
    }
    return false;
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    fs::path data;
    if (!BenchStartScene("bench_creatures", "Island", 11, &data)) return 1;
    for (int i = 0; i < 60; ++i) engine::World::RunFrame(kDt);
    Kestrow::PlayerCharacter* player = Kestrow::PlayerCharacter::GetFirst();
    if (!player) {
        std::fprintf(stderr, "bench_creatures: no player on the island\n");
        return 1;
    }
    const Kestrow::TheCamera* cam = Kestrow::TheCamera::Get();
    engine::Vec3 view = cam ? cam->GetTargetPos() : player->GetPosition();
    const int frames = 900;
    const int before = static_cast<int>(Kestrow::Character::GetAll().size());
    Times base = Measure(frames);
    for (int round = 0; round < 2; ++round) {
        Times t = Measure(frames);
        if (t.mean < base.mean) base = t;
    }

    // Every creature far from the camera: beyond the near ring of the widest-sighted one.
    const char* animals[] = {"Characters/deer", "Characters/rabbit", "Characters/chicken",
                             "Characters/wolf", "Characters/bear",   "Characters/horse"};
    int made = 0;
    for (int i = 0; i < 400; ++i) {
        engine::Vec3 p;
        if (!LandPoint(view, 40, p)) continue;
        const char* name = i < 300 ? animals[i % 6] : "Characters/bird";
        if (engine::TemplateLoader::Instantiate(
                name, p, engine::math::Euler(0, engine::Random::Range(0.0f, 360.0f), 0)))
            made++;
    }
    for (int i = 0; i < 120; ++i) engine::World::RunFrame(kDt);  // settle on the ground

    // Three rounds of each setting; the quickest round of each stands, which keeps out the noise
    // of a busy machine. The rule on comes first: once off, birds far away take off and are
    // still in the air for a while after it is on again.
    Times on{1e9, 1e9}, off{1e9, 1e9};
    for (bool rule : {true, false}) {
        Kestrow::AnimalWild::SetFarRule(rule);
        for (int i = 0; i < 60; ++i) engine::World::RunFrame(kDt);
        for (int round = 0; round < 3; ++round) {
            Times t = Measure(frames);
            Times& best = rule ? on : off;
            if (t.mean < best.mean) best = t;
        }
    }
    Kestrow::AnimalWild::SetFarRule(true);

    int moving = 0, flying = 0;
    for (Kestrow::Character* c : Kestrow::Character::GetAll()) moving += c->IsMoving() ? 1 : 0;
    for (Kestrow::Bird* b : Kestrow::Bird::GetAll()) flying += b->IsFlying() ? 1 : 0;

    const double budget = 1000.0 / 60.0;
    double on_ms = std::max(0.0, on.mean - base.mean);
    double off_ms = std::max(0.0, off.mean - base.mean);
    std::printf("creature frame (game logic, headless): %d creatures added to the island's %d, %zu objects\n",
                made, before, engine::World::ObjectCount());
    std::printf("  island alone      mean %.3f ms  median %.3f ms\n", base.mean, base.median);
    std::printf("  far rule on       mean %.3f ms  median %.3f ms\n", on.mean, on.median);
    std::printf("  far rule off      mean %.3f ms  median %.3f ms  (%d creatures moving at the end)\n",
                off.mean, off.median, moving);
    std::printf(
        "  creature logic, rule on:  %.3f ms a frame = %.4f of the 16.667 ms budget, %.2f us a creature\n",
        on_ms, on_ms / budget, on_ms * 1000 / std::max(made, 1));
    std::printf(
        "  creature logic, rule off: %.3f ms a frame = %.4f of the 16.667 ms budget, %.2f us a creature\n",
        off_ms, off_ms / budget, off_ms * 1000 / std::max(made, 1));
    if (on_ms > 0) std::printf("  far case per creature: rule off / rule on = %.1fx\n", off_ms / on_ms);
    std::printf("  birds in the air at the end: %d\n", flying);
    engine::World::DestroyAll(true);
    return 0;
}
