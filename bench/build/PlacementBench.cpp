// A wooden wall's placement preview following the pointer over a crowded base: 500 built
// constructions (walls, fences, campfires, chests, beds) on a 25 x 20 grid. Each frame the
// preview moves, snaps, finds its floor, checks the spot and is tinted, as the game does while
// a player places. Measured against the same steps over an empty base, and against the 16.7 ms
// of a frame at 60 per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchTimes.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/Buildable.h"
#include "kestrow/world/Construction.h"

using namespace Kestrow;
using engine::Vec3;

namespace {

// With the spacing below, the grid covers 25 * 2.5 = 62.5 by 20 * 2.5 = 50 units.
constexpr int kColumns = 25, kRows = 20;  // 500 constructions
constexpr float kSpacing = 2.5f;
constexpr double kFrameBudgetNs = 16.7e6;

// The world shared by both benchmarks and the closing report. The pointers refer to objects of the
// engine's world and do not own them.
struct Base {
    engine::Object* ground = nullptr;
    Buildable* preview = nullptr;
    std::vector<Construction*> built;
    int valid = 0, invalid = 0;
};

// Builds the world on the first call and returns the same one afterwards; a set ground marks it as
// built.
Base& Scene() {
    static Base b;
    if (b.ground) return b;
    namespace fs = std::filesystem;
    std::string content = std::string(KESTROW_SOURCE_DIR) + "/content";
    fs::path data = fs::temp_directory_path() / "kestrow_bench_build";
    // Clears what an earlier run left, so its settings and saves cannot affect this one.
    fs::remove_all(data);
    fs::create_directories(data);
    engine::Random::InitState(7);
    engine::Settings::Open((data / "settings.json").string());
    GameSetup::Install();
    GameSetup::Configure(content, data.string());
    // The catalog has to be loaded before the wall and the other constructions are looked up in it
    // by id.
    TheData::LoadAll("");
    PlayerData::NewGame("bench");
    b.ground = engine::Object::Create("Ground");
    b.ground->layer = 9;
    b.ground->AddComponent<engine::BoxCollider>()->SetSize({400, 1, 400});
    // Lowered by half its height of 1, which puts the top of a box centred on its object at y = 0,
    // where the constructions stand.
    b.ground->GetTransform().SetPosition({0, -0.5f, 0});
    // Starts at z = -20, clear of the grid, whose rows begin at z = 0.
    Construction* c = Construction::CreateBuildMode(ConstructionData::Get("wooden_wall"), Vec3(0, 0, -20));
    b.preview = c ? c->GetComponent<Buildable>() : nullptr;
    if (b.preview) b.preview->StartBuild(nullptr);
    engine::World::RunFrame(1.0f / 60);
    return b;
}

// Fills or empties the grid, and does nothing if it is already in the state asked for. That
// matters because the library may call a benchmark function several times while it settles on an
// iteration count.
void Crowd(bool on) {
    Base& b = Scene();
    if (on == !b.built.empty()) return;
    if (!on) {
        for (Construction* c : b.built) engine::Object::Destroy(c->GetObject());
        b.built.clear();
        engine::World::RunFrame(1.0f / 60);
        return;
    }
    const char* kinds[] = {"wooden_wall", "fence", "campfire", "storage_chest", "bed"};
    for (int i = 0; i < kColumns * kRows; ++i) {
        // i = 37 gives column 12 and row 1, so the position is (30, 0, 2.5) and the kind is number
        // 2, a campfire. As 25 is a multiple of 5, each column holds a single kind.
        Vec3 at{(i % kColumns) * kSpacing, 0, (i / kColumns) * kSpacing};
        if (Construction* c = Construction::Create(ConstructionData::Get(kinds[i % 5]), at))
            b.built.push_back(c);
    }
    engine::World::RunFrame(1.0f / 60);
}

// The pointer sweeps the base in a zigzag, a little every frame.
Vec3 PointerAt(int i) {
    // x crosses the grid once in 4000 frames and z once in 400, so z makes ten passes for each one
    // of x. Frame 1000 gives x = 0.25 * 62.5 = 15.625 and z = 0.5 * 50 = 25.
    float t = static_cast<float>(i % 4000) / 4000.0f;
    float x = t * kColumns * kSpacing;
    float z = (i % 400) / 400.0f * kRows * kSpacing;
    return {x, 0, z};
}

void PreviewFrame(benchmark::State& st, bool crowded) {
    // The grid is prepared before the timed loop, so building or clearing it is not part of the
    // figures.
    Crowd(crowded);
    Base& b = Scene();
    if (!b.preview) {
        st.SkipWithError("no wall preview");
        return;
    }
    // Starts at 0 on each call, so the empty and the crowded base are measured along the same
    // path.
    int i = 0;
    for (auto _ : st) {
        b.preview->SetBuildPositionTemporary(PointerAt(i++));
        bool ok = b.preview->CheckIfCanBuild();
        if (ok)
            b.preview->SetModelColor(engine::Color(1, 1, 1, 0.5f), false);
        else
            b.preview->SetModelColor(engine::Color(0.9f, 0, 0, 0.5f), true);
        (ok ? b.valid : b.invalid)++;
        // Keeps the compiler from discarding the result of the check.
        benchmark::DoNotOptimize(ok);
    }
}

void BM_PreviewFrameEmptyBase(benchmark::State& st) { PreviewFrame(st, false); }
void BM_PreviewFrame500Constructions(benchmark::State& st) { PreviewFrame(st, true); }
BENCHMARK(BM_PreviewFrameEmptyBase);
BENCHMARK(BM_PreviewFrame500Constructions);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kestrow_bench::TimesReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    // Prints nothing unless both benchmarks ran, as when a filter picked just one.
    rep.Ratio("BM_PreviewFrame500Constructions", "BM_PreviewFrameEmptyBase");
    Base& b = Scene();
    std::printf("constructions built: %zu; spots checked on the crowded base: %d valid, %d refused\n",
                b.built.size(), b.valid, b.invalid);
    auto it = rep.ns.find("BM_PreviewFrame500Constructions");
    // The time is in nanoseconds: 500000 prints as 0.5 ms, or 2.994% of the budget.
    if (it != rep.ns.end())
        std::printf("per frame with 500 constructions: %.4f ms = %.3f%% of the 16.7 ms frame budget\n",
                    it->second / 1e6, 100.0 * it->second / kFrameBudgetNs);
    std::fflush(stdout);
    // Comes last because the Base still points at the objects destroyed here.
    engine::World::DestroyAll(true);
    return 0;
}
