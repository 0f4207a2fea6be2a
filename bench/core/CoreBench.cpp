// Frame dispatch and template instantiation costs of the scene core.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {
// The two methods do the same tiny arithmetic as PlainSpinner, so the difference between the two
// benchmarks is the cost of dispatch. Keep the bodies alike when changing either.
struct Spinner : Component {
    float angle = 0, speed = 1;
    void Update() override { angle += speed * 0.016f; }
    void FixedUpdate() override { angle -= speed * 0.001f; }
    // The template benchmark sets "speed" by this name, so renaming the field here means changing
    // the template too.
    static void Reflect(TypeBuilder& t) { t.Field("angle", &Spinner::angle).Field("speed", &Spinner::speed); }
};
KESTROW_REGISTER_COMPONENT(Spinner);

// The floor: a plain loop of virtual calls over the same number of heap objects.
struct Plain {
    // The objects are deleted through unique_ptr<Plain>, which needs a virtual destructor.
    virtual ~Plain() = default;
    virtual void Update() = 0;
    virtual void FixedUpdate() = 0;
};
struct PlainSpinner : Plain {
    float angle = 0, speed = 1;
    void Update() override { angle += speed * 0.016f; }
    void FixedUpdate() override { angle -= speed * 0.001f; }
};

// 30,000 components in the world and as many plain objects in the floor.
constexpr int kObjects = 10000, kPerObject = 3;
}  // namespace

// Update + fixed update through the real frame order, one fixed step per frame.
static void BM_UpdateAndFixedUpdate(benchmark::State& state) {
    // Starts from an empty world, so objects left by an earlier benchmark or an earlier call of
    // this one are not updated too.
    World::ResetForTests();
    for (int i = 0; i < kObjects; ++i) {
        Object* o = Object::Create("o");
        for (int k = 0; k < kPerObject; ++k) o->AddComponent<Spinner>();
    }
    // One frame outside the timing takes the work that new components cause only once.
    World::RunFrame(0.02f);
    for (auto _ : state) World::RunFrame(0.02f);
    // Two calls (Update and FixedUpdate) per component per frame.
    state.counters["ns_per_call"] =
        benchmark::Counter(2.0 * kObjects * kPerObject,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    World::ResetForTests();
}

static void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> items;
    for (int i = 0; i < kObjects * kPerObject; ++i) items.push_back(std::make_unique<PlainSpinner>());
    for (auto _ : state) {
        for (auto& p : items) p->Update();
        for (auto& p : items) p->FixedUpdate();
        // Makes the compiler treat the written angles as observed, so it cannot skip the updates.
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_call"] =
        benchmark::Counter(2.0 * kObjects * kPerObject,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

static void BM_Instantiate10ComponentTemplate(benchmark::State& state) {
    World::ResetForTests();
    Json comps = Json::array();
    // Ten entries of the same type with speeds 0 to 9, so each instance has ten components and a
    // field value to apply to each.
    for (int i = 0; i < 10; ++i) comps.push_back({{"type", "Spinner"}, {"speed", i}});
    TemplateLibrary::Register("bench/ten", Json{{"name", "Ten"}, {"components", comps}});
    std::vector<Object*> made;
    for (auto _ : state) {
        made.push_back(TemplateLoader::Instantiate("bench/ten", {1, 2, 3}, math::kIdentity));
        // Caps the live objects at 10,000. Destruction happens with the clock stopped, so only
        // instantiation is measured, and the list must be cleared because its pointers are dead
        // once the destroy queue has run.
        if (made.size() == 10000) {
            state.PauseTiming();
            for (Object* o : made) Object::Destroy(o);
            World::ProcessDestroyQueue();
            made.clear();
            state.ResumeTiming();
        }
    }
    World::ResetForTests();
}

BENCHMARK(BM_UpdateAndFixedUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Instantiate10ComponentTemplate)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
