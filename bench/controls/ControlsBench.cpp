// Controls costs on a forest of 2,000 trees over a floor: the ground probe against the six
// raw ray casts it makes, a tap (hover and floor casts through the view) against the two raw
// casts, and a whole frame of the controls and the camera against a 60 fps budget.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchTimes.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/CameraComponent.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "kestrow/controls/JoystickMobile.h"
#include "kestrow/controls/PhysicsTool.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/world/Selectable.h"

using namespace engine;
using namespace Kestrow;

namespace {

constexpr int kTrees = 2000;
constexpr float kDt = 1.0f / 60.0f;

// Pointers into the world that Build fills once. The benchmarks use them without owning the
// objects.
struct Scene {
    Object* player = nullptr;
    PlayerControlsMouse* mouse = nullptr;
    TheCamera* cam = nullptr;
};

// Builds the forest on the first call and returns the same scene afterwards, with a non-null
// player as the sign that it is built. The benchmarks therefore share one world, and whatever one
// of them moves stays moved for the next.
Scene& Build() {
    static Scene s;
    if (s.player) return s;
    // A fixed seed plants the same forest in every run, so figures can be compared between runs.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> xz(-100, 100);
    Object* floor = Object::Create("floor");
    // BM_TwoRawCasts casts with the mask 1u << 9, so this layer number and that mask have to
    // change together.
    floor->layer = 9;
    // The box is 1 high and centred at -0.5, which puts its top face at y = 0. At 220 wide it
    // reaches 10 units past the outermost tree centres.
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({220, 1, 220});
    for (int i = 0; i < kTrees; ++i) {
        Object* t = Object::Create("tree");
        // A 4-high box centred at y = 2 stands exactly on the floor, from 0 to 4.
        t->GetTransform().SetPosition({xz(rng), 2, xz(rng)});
        t->AddComponent<BoxCollider>()->SetSize({0.6f, 4, 0.6f});
        t->AddComponent<Selectable>();
    }
    s.player = Object::Create("player");
    s.player->AddComponent<PlayerControls>();
    s.mouse = Object::Create("pointer")->AddComponent<PlayerControlsMouse>();
    Object* c = Object::Create("camera");
    // From (0, 9, -9) the direction (0, -1, 1) looks down at 45 degrees and meets the floor at the
    // origin.
    c->GetTransform().SetPositionAndRotation({0, 9, -9}, math::LookRotation(Vec3(0, -1, 1)));
    s.cam = c->AddComponent<TheCamera>();
    s.cam->follow_target = s.player;
    // The pointer is placed before the frame runs, at the same screen point that BM_TwoRawCasts
    // turns into its ray, so both tap benchmarks look along the same line.
    Input::InjectMouseMove({640, 360});
    World::RunFrame(kDt);
    Input::EndFrame();
    return s;
}

void BM_DetectGround(benchmark::State& st) {
    Scene& s = Build();
    float dist;
    Vec3 normal;
    for (auto _ : st) {
        bool g = PhysicsTool::DetectGround(s.player->GetTransform(), {0, 1, 0}, 1.1f, 0.3f, kAllLayers, dist,
                                           normal);
        benchmark::DoNotOptimize(g);
    }
}
BENCHMARK(BM_DetectGround);

void BM_SixRawRays(benchmark::State& st) {
    Build();
    // The centre, four points 0.3 to the sides, and the centre again for the longer ray. From y =
    // 1 a length of 1.1 ends at -0.1, just below the floor's top, and 2.1 ends at -1.1.
    const Vec3 starts[6] = {{0, 1, 0}, {-0.3f, 1, 0}, {0.3f, 1, 0}, {0, 1, 0.3f}, {0, 1, -0.3f}, {0, 1, 0}};
    for (auto _ : st) {
        for (int i = 0; i < 6; ++i) {
            auto h = Physics::Raycast(starts[i], {0, -1, 0}, i == 5 ? 2.1f : 1.1f);
            benchmark::DoNotOptimize(h);
        }
    }
}
BENCHMARK(BM_SixRawRays);

void BM_TapCasts(benchmark::State& st) {
    Scene& s = Build();
    for (auto _ : st) {
        s.mouse->RaycastHover();
        s.mouse->RaycastFloor();
        benchmark::DoNotOptimize(s.mouse->floor_pos);
    }
}
BENCHMARK(BM_TapCasts);

void BM_TwoRawCasts(benchmark::State& st) {
    Scene& s = Build();
    // The ray is worked out once outside the loop, so the floor figure holds the two casts and not
    // the screen conversion.
    Ray r = s.cam->ScreenPointToRay({640, 360});
    for (auto _ : st) {
        auto all = Physics::RaycastAll(r.origin, r.direction, 99, kAllLayers, QueryTriggers::Collide);
        auto floor = Physics::Raycast(r.origin, r.direction, 100, 1u << 9);
        benchmark::DoNotOptimize(all);
        benchmark::DoNotOptimize(floor);
    }
}
BENCHMARK(BM_TwoRawCasts);

// A frame with the player walking diagonally and a finger tapping every tenth frame.
void BM_ControlsFrame(benchmark::State& st) {
    Scene& s = Build();
    // Both keys stay down for the whole run. The Reset after the loop clears them so that they do
    // not carry over into the next call.
    Input::InjectKey(Key::W, true);
    Input::InjectKey(Key::D, true);
    int n = 0;
    for (auto _ : st) {
        // The button goes down on frame 0 of each ten and up on frame 1, so a tap is held for one
        // frame.
        if (n % 10 == 0) Input::InjectMouseButton(0, true);
        if (n % 10 == 1) Input::InjectMouseButton(0, false);
        s.player->GetTransform().Translate({0.05f, 0, 0.05f});
        World::RunFrame(kDt);
        Input::EndFrame();
        // Putting the player back keeps the walk from drifting without end. 4,000 is a multiple of
        // ten, so the tap rhythm carries on unbroken when n returns to 0.
        if (++n == 4000) {
            s.player->GetTransform().SetPosition({0, 0, 0});
            n = 0;
        }
    }
    Input::Reset();
}
BENCHMARK(BM_ControlsFrame);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kestrow_bench::TimesReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    rep.Ratio("BM_DetectGround", "BM_SixRawRays");
    rep.Ratio("BM_TapCasts", "BM_TwoRawCasts");
    // A filter on the command line can leave this benchmark out, so its time is looked up only if
    // it was recorded. Times are in nanoseconds: 167,000 ns would print as 0.01000.
    if (rep.ns.count("BM_ControlsFrame"))
        std::printf("BM_ControlsFrame / 16.7 ms budget = %.5f\n", rep.ns["BM_ControlsFrame"] / 16.7e6);
    return 0;
}
