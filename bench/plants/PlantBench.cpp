// Growing-world figures, each next to its baseline from the same run: a world of 2,000 sown
// plants and 5,000 pending regrowth records.
//  - the per-frame growth of every plant (with its slow checks spread over frames) and the
//    regrowth countdown, against the 16.7 ms of a frame at 60 fps;
//  - the countdown pass against a plain walk over the same records;
//  - a whole frame of the world with those plants in it.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/PlantData.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/Plant.h"
#include "kestrow/world/Regrowth.h"
#include "kestrow/world/WorldSpawn.h"

using namespace Kestrow;
using engine::Vec3;

namespace {
// The ids and template names here are repeated in main: the loop registers Plants/b0 to b2, the
// plants use crop, the records use tree, and the last stage bears carrot.
const char* kCatalog = R"([
  {"kind": "item", "id": "carrot"},
  {"kind": "plant", "id": "crop", "plant_template": "Plants/b2",
   "growth_stage_templates": ["Plants/b0", "Plants/b1", "Plants/b2"]},
  {"kind": "spawn", "id": "tree", "template": "Plants/b2"}
])";

constexpr int kPlants = 2000, kRecords = 5000, kFrames = 120;
constexpr float kFrame = 1.0f / 60;
// A 24-hour day lasts 3,600 real seconds, so one frame is 1/9000 of a game hour.
constexpr float kHoursPerFrame = 24.0f / 3600.0f * kFrame;  // the island's clock at 60 fps

// Keeps the fastest of the repeats, which discards runs slowed by other work on the machine. The
// function runs each time on the state the previous repeat left, so it must not use up its own
// workload.
double Seconds(const std::function<void()>& f, int repeats = 3) {
    double best = 1e30;
    for (int r = 0; r < repeats; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}
}  // namespace

int main() {
    // Unbuffered output shows each figure at once and keeps it if a later pass crashes.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Fixes the engine's random sequence so that runs can be compared.
    engine::Random::InitState(42);
    GameSetup::Install();
    CatalogStore::UseFiles({{"bench.json", kCatalog}});
    TheData::LoadAll("");
    for (int s = 0; s < 3; ++s) {
        // Growth needs a million hours, while 3 repeats of 120 frames pass only 0.04, so no plant
        // should change stage and alter the load while timed.
        nlohmann::json plant = {{"type", "Plant"}, {"growth_stage", s}, {"grow_time", 1e6}};
        if (s == 2) plant.update({{"fruit", "carrot"}, {"fruit_grow_time", 1e6}});
        std::string name = "Plants/b" + std::to_string(s);
        engine::TemplateLibrary::Register(
            name,
            {{"name", name},
             {"components", {{{"type", "Selectable"}}, {{"type", "Destructible"}, {"hp", 10}}, plant}}});
    }
    PlayerData* data = PlayerData::NewGame("bench");
    const PlantData* crop = PlantData::Get("crop");
    // Rows of 50 along x, 40 rows along z, cycling through the three stages: plant 123 stands at
    // (23, 0, 2) with stage 0.
    for (int i = 0; i < kPlants; ++i)
        Plant::Create(crop, Vec3(static_cast<float>(i % 50), 0, static_cast<float>(i / 50)), i % 3);
    engine::World::RunFrame(kFrame);  // starts them
    const std::string here = WorldSpawn::ActiveScene();
    for (int i = 0; i < kRecords; ++i) {
        RegrowthData r;
        r.data_id = "tree";
        r.uid = "tree_" + std::to_string(i);
        // Half of the records belong to the active scene and half to another, so the countdown
        // meets both cases.
        r.scene = i % 2 ? here : "Elsewhere";
        r.pos = Vec3(static_cast<float>(i), 0, 0);
        r.layer = 512;
        r.time = 1e6f;  // none runs out while timed
        r.probability = 1;
        data->AddWorldRegrowth(r.uid, r);
    }
    std::printf("world: %d plants, %d regrowth records\n", Plant::Count(),
                static_cast<int>(data->world_regrowth.Count()));

    double growth = Seconds([&] {
        for (int f = 0; f < kFrames; ++f)
            for (Plant* p : Plant::GetAll()) p->Grow(kHoursPerFrame, kFrame);
    });
    double countdown = Seconds([&] {
        for (int f = 0; f < kFrames; ++f) Regrowth::CountDown(*data, kHoursPerFrame, here);
    });
    // Writing the sum to a volatile keeps the compiler from removing the walk, whose result is
    // otherwise unused.
    volatile float sink = 0;
    double walk = Seconds([&] {
        for (int f = 0; f < kFrames; ++f) {
            float acc = 0;
            // Visits the same records as the countdown but only reads one field, which makes it
            // the floor for that pass.
            for (auto& [uid, rec] : data->world_regrowth) acc += rec->time;
            sink = acc;
        }
    });
    double frame = Seconds([&] {
        for (int f = 0; f < kFrames; ++f) engine::World::RunFrame(kFrame);
    });
    // Seconds for 120 frames become milliseconds per frame: 0.24 s gives 2 ms.
    double g = growth / kFrames * 1e3, c = countdown / kFrames * 1e3, w = walk / kFrames * 1e3,
           fr = frame / kFrames * 1e3;
    std::printf("  plant growth        %.3f ms/frame\n", g);
    std::printf("  regrowth countdown  %.3f ms/frame   plain walk %.3f ms/frame   ratio %.1fx\n", c, w,
                c / w);
    // Adds the two passes, which were timed apart: 1.67 ms together would print as 10.0%.
    std::printf("  growth + countdown  %.3f ms/frame = %.1f%% of the 16.7 ms frame\n", g + c,
                (g + c) / 16.7 * 100);
    std::printf("  whole world frame   %.3f ms/frame with the plants in it\n", fr);
    // Comes after the last use of data, which the timed lambdas read through a captured pointer.
    PlayerData::Unload();
    return 0;
}
