// The player's heat step with 1,000 heat sources over the island: through the heat grid against
// the linear scan of the same sources. The player walks, so some transform changes every step
// (the grid then checks its movable sources); a second pair has the sources static. Before the
// figures, the grid and the scan are compared at 10,000 points and after 2,000 steps each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchTimes.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/player/PlayerCharacterCombat.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/player/PlayerCharacterHeat.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/HeatSource.h"

using namespace Kestrow;
using engine::Vec3;

namespace {

constexpr int kSources = 1000;
// Sources, test points and the walk all span -250 to 250, so the player stays among the sources.
constexpr float kHalfIsland = 250;
// Starting with 1.0f keeps the whole expression in floating point. With integers the first
// division would already give 0.
constexpr float kHours = 1.0f / 60 * 24 / 3600;  // one frame at the default clock

// Both attributes have a rate of 0 per hour, so they have no drift of their own to blur the heat
// step. Heat starts at 25, the value SameAnswers puts back before each walk.
const char* kCatalog = R"([
  {"kind": "attribute", "type": "Health", "title": "Health", "start_value": 100, "max_value": 100, "value_per_hour": 0},
  {"kind": "attribute", "type": "Heat", "title": "Heat", "start_value": 25, "max_value": 100, "value_per_hour": 0}
])";

struct Scene {
    PlayerCharacter* player = nullptr;
    PlayerCharacterHeat* heat = nullptr;
    std::vector<HeatSource*> sources;
};

// Sets up the game once and returns the same scene to every caller. The order matters: the catalog
// is loaded before its attributes are looked up, and a new game exists before the player is made.
Scene& Build() {
    static Scene s;
    if (s.player) return s;
    GameSetup::Install();
    CatalogStore::UseFiles({{"heat.json", kCatalog}});
    TheData::LoadAll("");
    PlayerData::NewGame("bench");
    // A fixed seed gives the same positions, ranges and temperatures in every run.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> xz(-kHalfIsland, kHalfIsland), range(3, 10), temp(30, 80);
    for (int i = 0; i < kSources; ++i) {
        engine::Object* o = engine::Object::Create("fire");
        o->GetTransform().SetPosition({xz(rng), 0, xz(rng)});
        HeatSource* h = o->AddComponent<HeatSource>();
        h->heat = temp(rng);
        h->heat_range = range(rng);
        s.sources.push_back(h);
    }
    engine::Object* p = engine::Object::Create("player");
    auto* attr = p->AddComponent<PlayerCharacterAttribute>();
    attr->attributes = {CatalogStore::FindAttribute(AttributeType::Health),
                        CatalogStore::FindAttribute(AttributeType::Heat)};
    p->AddComponent<PlayerCharacterCombat>();
    p->AddComponent<PlayerCharacterCraft>();
    p->AddComponent<PlayerCharacterInventory>();
    s.heat = p->AddComponent<PlayerCharacterHeat>();
    // The character is added after its sibling components, so they are all on the object by the
    // time it joins.
    s.player = p->AddComponent<PlayerCharacter>();
    // Lets the new components go through one frame before any heat step is called on them
    // directly.
    engine::World::RunFrame(1.0f / 60);
    return s;
}

// A walk across the island, the same for every variant.
Vec3 WalkAt(int i) {
    // One crossing takes 20,000 steps of 0.025 units, then jumps back to the start. Step 10,000
    // gives t = 0.5, so x = 0 and z = 60 * sin(20), about 54.8.
    float t = static_cast<float>(i % 20000) / 20000.0f;
    return {-kHalfIsland + 2 * kHalfIsland * t, 0, 60.0f * std::sin(t * 40)};
}

// Each benchmark calls this first, because the scene is shared and the previous one may have left
// the other setting. Rebin follows the change of flag so that the grid files the source again
// under its new kind.
void SetStatic(bool on) {
    for (HeatSource* h : Build().sources) {
        h->GetObject()->is_static = on;
        h->Rebin();
    }
}

// Both routes take the same walk and the same hours. The scan route replaces only the way the
// blend is found and then goes through TargetFrom and UpdateHeatToward, so the difference in time
// comes from the search.
void HeatStep(benchmark::State& st, bool scan) {
    Scene& s = Build();
    int i = 0;
    for (auto _ : st) {
        s.player->GetTransform().SetPosition(WalkAt(i++));
        if (scan)
            s.heat->UpdateHeatToward(s.heat->TargetFrom(HeatSource::BlendByScan(s.player->GetPosition())),
                                     kHours);
        else
            s.heat->UpdateHeat(kHours);
        // Reading the heat back uses the result of the step, so it cannot be optimised away.
        benchmark::DoNotOptimize(s.player->Attributes()->GetAttributeValue(AttributeType::Heat));
    }
}

void BM_HeatStepGrid(benchmark::State& st) {
    SetStatic(false);
    HeatStep(st, false);
}
void BM_HeatStepScan(benchmark::State& st) {
    SetStatic(false);
    HeatStep(st, true);
}
void BM_HeatStepGridStaticSources(benchmark::State& st) {
    SetStatic(true);
    HeatStep(st, false);
}
void BM_HeatStepScanStaticSources(benchmark::State& st) {
    SetStatic(true);
    HeatStep(st, true);
}
BENCHMARK(BM_HeatStepGrid);
BENCHMARK(BM_HeatStepScan);
BENCHMARK(BM_HeatStepGridStaticSources);
BENCHMARK(BM_HeatStepScanStaticSources);

// Same blends at random points, and the same heat after a walk of 2,000 steps either way.
bool SameAnswers() {
    Scene& s = Build();
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> xz(-kHalfIsland, kHalfIsland);
    int differ = 0, warmed = 0;
    for (int i = 0; i < 10000; ++i) {
        Vec3 at{xz(rng), 0, xz(rng)};
        HeatSource::Blend g = HeatSource::BlendAt(at);
        // Counts points where the two blends are not equal. The warmed count shows how many points
        // had a source in reach, since agreement on empty blends alone would prove little.
        if (!(g == HeatSource::BlendByScan(at))) ++differ;
        if (g.count > 0) ++warmed;
    }
    PlayerCharacterAttribute* attr = s.player->Attributes();
    float after[2];
    // The first pass uses the grid and the second the scan. Heat and health are put back first,
    // because the second walk would otherwise start from where the first one ended.
    for (int scan = 0; scan < 2; ++scan) {
        attr->SetAttribute(AttributeType::Heat, 25);
        attr->SetAttribute(AttributeType::Health, 100);
        for (int i = 0; i < 2000; ++i) {
            // Taking every tenth point lets 2,000 steps cover the whole crossing, up to point
            // 19,990. Each step lasts 0.01 hours, about 90 times a frame, so the heat has time to
            // move.
            s.player->GetTransform().SetPosition(WalkAt(i * 10));
            if (scan)
                s.heat->UpdateHeatToward(s.heat->TargetFrom(HeatSource::BlendByScan(s.player->GetPosition())),
                                         0.01f);
            else
                s.heat->UpdateHeat(0.01f);
        }
        after[scan] = attr->GetAttributeValue(AttributeType::Heat);
    }
    std::printf(
        "heat grid vs scan: %d of 10000 blends differ (%d points near a source); heat after the walk "
        "%.6f vs %.6f\n",
        differ, warmed, after[0], after[1]);
    // The comparison is exact, with no tolerance. Adding the same sources in another order can
    // change the last bits of a float sum, so a change to either route that reorders the
    // arithmetic may fail here.
    return differ == 0 && after[0] == after[1];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The check comes before any timing, and a disagreement ends the program with status 1 and no
    // figures.
    if (!SameAnswers()) {
        std::printf("the heat grid and the scan disagree\n");
        return 1;
    }
    kestrow_bench::TimesReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    // These names must match the registered benchmark functions, so rename them together.
    rep.Ratio("BM_HeatStepScan", "BM_HeatStepGrid");
    rep.Ratio("BM_HeatStepScanStaticSources", "BM_HeatStepGridStaticSources");
    return 0;
}
