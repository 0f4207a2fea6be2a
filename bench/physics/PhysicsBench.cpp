// Physics costs against the raw library calls on the same world: downward rays on a
// 512 x 512 terrain with 5,000 static colliders, and a step with 200 walking characters.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/scene/Object.h"

using namespace engine;

namespace {

// Used as a size, as a loop bound and as the upper limit of the random positions, so a change here
// alters the grid and the scatter over it together.
constexpr int kSamples = 512;
constexpr int kStatics = 5000;
constexpr int kCharacters = 200;
constexpr int kRays = 1000000;
constexpr float kDt = 1.0f / 60.0f;

// Two wave layers with amplitudes 6 and 2, so the surface stays between -8 and 8. Rays that start
// at height 100 and run 200 downwards cross that whole range. Bodies are placed with the same
// function, so they start on the surface the heightfield samples.
float TerrainHeight(float x, float z) {
    return 6 * std::sin(x * 0.031f) * std::cos(z * 0.027f) + 2 * std::sin(x * 0.11f + z * 0.07f);
}

// Shared by the benchmarks and the reporter. Entry k of characters goes with entry k of headings.
// The step benchmarks turn headings in place, so a later benchmark carries on from the state an
// earlier one left.
struct Scene {
    std::vector<Vec3> ray_origins;
    std::vector<Rigidbody*> characters;
    std::vector<Vec3> headings;
    double terrain_build_ms = 0;
};

Scene& Get() {
    // The lambda runs on the first call only, and its scene is never freed, so the references
    // handed out stay valid until the process ends.
    static Scene* s = [] {
        auto* sc = new Scene();
        // A fixed seed with a fixed order of draws repeats the same layout on each run. Adding or
        // moving a draw shifts everything generated after it.
        std::mt19937 rng(7);
        // Positions run from 4 to 507, which keeps bodies and rays off the border of the 0 to 511
        // grid.
        std::uniform_real_distribution<float> pos(4.0f, kSamples - 5.0f), unit(0, 1);
        HeightfieldData h;
        h.samples_x = h.samples_z = kSamples;
        // The inner loop runs along x, so sample (x, z) lands at index z * 512 + x: (3, 2) is
        // entry 1027. One sample step counts as one unit, as it does for the positions below.
        for (int z = 0; z < kSamples; ++z)
            for (int x = 0; x < kSamples; ++x) h.heights.push_back(TerrainHeight(float(x), float(z)));
        Object* terrain = Object::Create("terrain");
        // The clock starts after the heights are filled in, so the build figure covers the
        // collider and SetHeights but not the sines.
        auto t0 = std::chrono::steady_clock::now();
        terrain->AddComponent<TerrainCollider>()->SetHeights(std::move(h));
        sc->terrain_build_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        for (int i = 0; i < kStatics; ++i) {
            Object* o = Object::Create("static");
            o->layer = 1;
            o->is_static = true;
            float x = pos(rng), z = pos(rng);
            o->GetTransform().SetPosition({x, TerrainHeight(x, z), z});
            // Odd indices become boxes 1 to 2 wide and 1 to 3 tall, even ones capsules of radius
            // 0.3 to 0.6 and height 3 to 6, 2,500 of each.
            if (i % 2) {
                o->AddComponent<BoxCollider>()->SetSize({1 + unit(rng), 1 + 2 * unit(rng), 1 + unit(rng)});
            } else {
                auto* c = o->AddComponent<CapsuleCollider>();
                c->SetRadius(0.3f + 0.3f * unit(rng));
                c->SetHeight(3 + 3 * unit(rng));
            }
        }
        // One origin for each iteration of the plain ray benchmarks. The warm-up loop below reads
        // the first 200,000 entries, so kRays must not drop under that.
        for (int i = 0; i < kRays; ++i) sc->ray_origins.push_back({pos(rng), 100, pos(rng)});
        for (int i = 0; i < kCharacters; ++i) {
            Object* o = Object::Create("character");
            o->layer = 2;
            float x = 200 + 100 * unit(rng), z = 200 + 100 * unit(rng);
            o->GetTransform().SetPosition({x, TerrainHeight(x, z) + 0.05f, z});
            auto* c = o->AddComponent<CapsuleCollider>();
            c->SetRadius(0.4f);
            c->SetHeight(1.8f);
            // Half of the 1.8 height, measured from an object position that was set at ground
            // level plus 0.05.
            c->SetCenter({0, 0.9f, 0});
            auto* rb = o->AddComponent<Rigidbody>();
            // With gravity off, vertical motion comes from the velocity the step benchmarks set,
            // and frozen rotation keeps the capsules upright.
            rb->SetSettings(BodySettings{.use_gravity = false, .freeze_rotation = true, .friction = 0});
            sc->characters.push_back(rb);
            // An angle from 0 to a full turn, so each heading is a unit vector in the ground
            // plane.
            float a = unit(rng) * 6.283f;
            sc->headings.push_back({std::cos(a), 0, std::sin(a)});
        }
        // The warm-up rays go straight to the world instead of through the scene-level query with
        // its sync check, so the new transforms have to be pushed in first.
        PhysicsSystem::Get().SyncTransforms();
        // Warm the trees and caches so the first benchmark does not pay for the rest.
        for (int i = 0; i < 200000; ++i)
            PhysicsSystem::Get().GetWorld().Raycast(sc->ray_origins[i], {0, -1, 0}, 200);
        return sc;
    }();
    return *s;
}

btCollisionWorld* Native() {
    return static_cast<btCollisionWorld*>(PhysicsSystem::Get().GetWorld().NativeWorld());
}

void BM_DownRay_Ours(benchmark::State& state) {
    Scene& s = Get();
    PhysicsWorld& w = PhysicsSystem::Get().GetWorld();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        hits += w.Raycast(s.ray_origins[i], {0, -1, 0}, 200).has_value();
        if (++i == s.ray_origins.size()) i = 0;
    }
    // A difference in this rate between ray benchmarks would show that they are not answering the
    // same question. Counting hits also gives each result a use.
    state.counters["hit_rate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_DownRay_Ours)->Iterations(kRays)->Unit(benchmark::kMicrosecond);

// Bullet's own closest-hit ray test on the same world: the floor for our wrapper.
void BM_DownRay_Raw(benchmark::State& state) {
    Scene& s = Get();
    btCollisionWorld* w = Native();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        // From 100 down to -100 is the same 200-unit segment the wrapper casts, so both tests
        // cover equal distance.
        btVector3 from(s.ray_origins[i].x, 100, s.ray_origins[i].z), to(from.x(), -100, from.z());
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        w->rayTest(from, to, cb);
        hits += cb.hasHit();
        if (++i == s.ray_origins.size()) i = 0;
    }
    state.counters["hit_rate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_DownRay_Raw)->Iterations(kRays)->Unit(benchmark::kMicrosecond);

// The scene-level query game code calls: sync check plus component lookup.
void BM_DownRay_Scene(benchmark::State& state) {
    Scene& s = Get();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        hits += Physics::Raycast(s.ray_origins[i], {0, -1, 0}, 200).has_value();
        if (++i == s.ray_origins.size()) i = 0;
    }
    state.counters["hit_rate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_DownRay_Scene)->Iterations(kRays)->Unit(benchmark::kMicrosecond);

// The common frame pattern: code moves something, then probes at once.
void BM_DownRayAfterMove_Scene(benchmark::State& state) {
    Scene& s = Get();
    size_t i = 0;
    for (auto _ : state) {
        Transform& t = s.characters[i % s.characters.size()]->GetTransform();
        // The shift is never undone. 100,000 iterations over 200 characters make 500 moves each,
        // about half a unit upwards in total.
        t.SetPosition(t.Position() + Vec3(0, 0.001f, 0));
        benchmark::DoNotOptimize(Physics::Raycast(s.ray_origins[i], {0, -1, 0}, 200));
        if (++i == s.ray_origins.size()) i = 0;
    }
}
BENCHMARK(BM_DownRayAfterMove_Scene)->Iterations(100000)->Unit(benchmark::kMicrosecond);

void Steer(Scene& s, int step) {
    for (size_t k = 0; k < s.characters.size(); ++k) {
        // A quarter turn, (1, 0, 0) to (0, 0, 1), every 120 steps or 2 seconds. Adding k staggers
        // the turns, so one or two characters turn in a step instead of all at once.
        if ((step + int(k)) % 120 == 0) s.headings[k] = Vec3(-s.headings[k].z, 0, s.headings[k].x);
        s.characters[k]->SetVelocity(s.headings[k] * 3.0f + Vec3(0, -2, 0));  // their own fall
    }
}

// A fixed step as the frame runs it: velocities set, transforms synced, stepped, written back.
void BM_Step200Characters_Ours(benchmark::State& state) {
    Scene& s = Get();
    int step = 0;
    for (auto _ : state) {
        Steer(s, step++);
        PhysicsSystem::Get().Step(kDt);
    }
}
BENCHMARK(BM_Step200Characters_Ours)->Iterations(600)->Unit(benchmark::kMillisecond);

// The library step alone on the same world and bodies.
void BM_Step200Characters_Raw(benchmark::State& state) {
    Scene& s = Get();
    auto* w = static_cast<btDiscreteDynamicsWorld*>(Native());
    std::vector<btRigidBody*> bodies;
    // Native bodies are looked up through the collider's id before timing starts, so the loop
    // below pays for no wrapper call.
    for (Rigidbody* rb : s.characters)
        bodies.push_back(static_cast<btRigidBody*>(PhysicsSystem::Get().GetWorld().NativeObject(
            static_cast<Collider*>(rb->GetComponent<Collider>())->Id())));
    int step = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < bodies.size(); ++k) {
            // Must stay the same rule as in Steer, or the two step benchmarks would no longer
            // drive the same motion.
            if ((step + int(k)) % 120 == 0) s.headings[k] = Vec3(-s.headings[k].z, 0, s.headings[k].x);
            Vec3 v = s.headings[k] * 3.0f + Vec3(0, -2, 0);
            bodies[k]->setLinearVelocity(btVector3(v.x, v.y, v.z));
            // Setting a velocity does not wake a sleeping Bullet body, and a sleeping one would
            // make the step cheaper.
            bodies[k]->activate(true);
        }
        step++;
        // Zero substeps makes Bullet advance once by exactly kDt, without its own accumulator or
        // interpolation.
        w->stepSimulation(kDt, 0);
    }
}
BENCHMARK(BM_Step200Characters_Raw)->Iterations(600)->Unit(benchmark::kMillisecond);

// Prints each "_Ours" / "_Scene" figure as a ratio to its "_Raw" partner from this run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Keyed by full name, including the iterations suffix, and in the unit the benchmark was
        // registered with.
        for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nterrain %dx%d heightfield built in %.2f ms\n", kSamples, kSamples,
                    Get().terrain_build_ms);
        for (auto& [name, t] : times_) {
            auto cut = name.find("_Ours");
            if (cut == std::string::npos) cut = name.find("_Scene");
            if (cut == std::string::npos) continue;
            // Swaps the suffix and keeps what follows the slash:
            // BM_DownRay_Scene/iterations:1000000 looks for BM_DownRay_Raw/iterations:1000000.
            // Partners therefore need equal iteration counts, and a name without a partner, such
            // as the move-then-probe one, prints no ratio.
            std::string base =
                name.substr(0, cut) + "_Raw" +
                name.substr(name.find('/', cut) == std::string::npos ? name.size() : name.find('/', cut));
            if (auto it = times_.find(base); it != times_.end())
                std::printf("%-40s %.3fx %s\n", name.c_str(), t / it->second, base.c_str());
        }
        // The key repeats the registered count of 600 and must change with it. The figure is
        // already in milliseconds.
        std::printf("200-character step vs the 16.7 ms frame: %.1f%%\n",
                    100.0 * times_["BM_Step200Characters_Ours/iterations:600"] / 16.7);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Builds and warms the scene before any benchmark is timed.
    Get();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
