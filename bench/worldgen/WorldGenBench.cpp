// Generation of the LargeMap island from one seed, whole and by stage, with the navigation
// bake on every core against one thread; the scatter's spacing tests through the grid index
// against the literal scan (placements compared); render instances with grass on and off.
// Medians of repeated runs, printed with their ratios.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchScene.h"

#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "kestrow/data/BiomeData.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/gen/BiomeZone.h"
#include "kestrow/world/gen/WorldGenerator.h"
#include "kestrow/world/sky/GrassField.h"

using Kestrow::BiomeZone;
using Kestrow::WorldGenerator;

namespace {

struct Stages {
    double zones, terrain, placement, navmesh, total;
};

// Takes its own copy, so sorting leaves the caller's list alone. The list must not be empty. Nine
// values give the fifth smallest; an even count gives the upper of the two middle ones.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Generates the same seed again and again and takes each stage's median separately. The medians
// may come from different runs, so the total need not equal the sum of the stages. The world of
// the last run stays loaded for the caller to inspect.
Stages MedianGeneration(WorldGenerator& gen, int seed, int runs) {
    std::vector<double> z, t, p, n, all;
    for (int i = 0; i < runs; ++i) {
        gen.GenerateRandomWorld(seed);
        engine::World::RunFrame(1.0f / 60.0f);
        const auto& s = gen.LastTimings();
        z.push_back(s.zones);
        t.push_back(s.terrain);
        p.push_back(s.placement);
        n.push_back(s.navmesh);
        all.push_back(s.total);
    }
    return {Median(z), Median(t), Median(p), Median(n), Median(all)};
}

// Turns each spawned object into a line of id, name and position, in zone and spawn order.
// Comparing two lists therefore also catches a changed order or id, while position differences
// that vanish at five decimals are ignored.
std::vector<std::string> Placements(const WorldGenerator& gen) {
    std::vector<std::string> out;
    for (const auto& z : gen.zones)
        for (const auto& ref : z->SpawnedItems()) {
            engine::Vec3 p = ref->GetTransform().Position();
            char buf[160];
            // snprintf cuts a line at 159 characters instead of running past buf.
            std::snprintf(buf, sizeof buf, "%s %s %.5f %.5f %.5f", Kestrow::UniqueID::IdOf(ref.get()).c_str(),
                          ref->name.c_str(), p.x, p.y, p.z);
            out.push_back(buf);
        }
    return out;
}

// One large zone and one dense group of markers without colliders, so the spacing tests are
// most of the cost: area 10000, density 200, variance 50 aims at 4000 objects 0.5 apart.
double DenseGroupMs(bool scan, std::vector<std::string>& placed, int runs) {
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        // This switch is static and so shared by all zones; it is put back to false after the
        // loop, so later generations use the grid index.
        BiomeZone::scan_placement = scan;
        engine::Object* o = engine::Object::Create("dense");
        auto* zone = o->AddComponent<BiomeZone>();
        zone->points = {engine::Vec3(0, 0, 0), engine::Vec3(0, 0, 100), engine::Vec3(100, 0, 100),
                        engine::Vec3(100, 0, 0)};
        // The report in main prints 20000 attempts as fixed text, so change both together.
        zone->iterations = 20000;
        // The fixed seed gives the scan and the index the same starting point, which makes their
        // placements comparable.
        zone->seed = 42;
        Kestrow::BiomeSpawnData group;
        group.id = "markers";
        group.density = 200;
        group.variance = 50;
        group.spawns.push_back({Kestrow::AssetRef{Kestrow::AssetKind::Template, "Bench/marker", nullptr}, 1});
        // The zone's own registries: cleared the way GenerateBiomeObjects clears them.
        auto t0 = std::chrono::steady_clock::now();
        // The timed span covers clearing and spawning; creating the zone and formatting the
        // placements stay outside it.
        zone->ClearBiomeObjects();
        zone->SpawnBiomeGroup(group, 0);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        // Emptied in each round, so the caller gets the placements of the last run only.
        placed.clear();
        for (const auto& ref : zone->SpawnedItems()) {
            engine::Vec3 p = ref->GetTransform().Position();
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.5f %.5f", p.x, p.z);
            placed.push_back(buf);
        }
        engine::Object::Destroy(o);
        engine::World::RunFrame(1.0f / 60.0f);
    }
    BiomeZone::scan_placement = false;
    return Median(ms);
}

// Counts sub-meshes rather than instances: a visible instance whose mesh has three sub-meshes adds
// 3. Hidden instances and those without a mesh add nothing.
int CountInstances() {
    int n = 0;
    engine::RenderSystem::GetWorld().ForEachInstance([&](const engine::RenderInstance& i) {
        if (i.visible && i.mesh) n += i.mesh->SubMeshCount();
    });
    return n;
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    fs::path data;
    // Also fills in the data folder, which is removed at the end of main.
    if (!BenchStartScene("bench_worldgen", "LargeMap", 7, &data)) return 1;
    engine::World::RunFrame(1.0f / 60.0f);
    WorldGenerator* gen = WorldGenerator::Get();
    if (!gen) {
        std::fprintf(stderr, "bench_worldgen: no world generator in LargeMap\n");
        return 1;
    }
    const int runs = 9, seed = 1234;

    // One thread is the baseline; the 0 set afterwards is the all-cores setting and stays in force
    // for the later measurements.
    gen->nav_settings.threads = 1;
    Stages one = MedianGeneration(*gen, seed, runs);
    gen->nav_settings.threads = 0;
    Stages all = MedianGeneration(*gen, seed, runs);
    size_t objects = Placements(*gen).size();
    std::printf("LargeMap from seed %d: %zu zones, %zu objects, %d navmesh polygons in %d tiles\n", seed,
                gen->zones.size(), objects, gen->LastBake().polygons, gen->LastBake().tiles);
    std::printf("  stage        one thread (baseline)   all cores     ratio\n");
    // The ratio is the second time over the first, so 200 ms against 50 ms prints 0.250 and less
    // than 1 means faster. A zero baseline prints 0 instead of dividing.
    auto row = [](const char* name, double a, double b) {
        std::printf("  %-10s %10.2f ms %16.2f ms %9.3f\n", name, a, b, a > 0 ? b / a : 0.0);
    };
    row("zones", one.zones, all.zones);
    row("terrain", one.terrain, all.terrain);
    row("placement", one.placement, all.placement);
    row("navmesh", one.navmesh, all.navmesh);
    row("whole", one.total, all.total);
    std::printf("  (only the navmesh bake runs on several threads; the rest is one thread by design)\n");

    // The map's own scatter: index against scan, same placements.
    BiomeZone::scan_placement = true;
    Stages scan = MedianGeneration(*gen, seed, runs);
    // Read before the next generation replaces the objects. Both passes use the same seed, so the
    // two lists should match line for line.
    std::vector<std::string> scan_placed = Placements(*gen);
    BiomeZone::scan_placement = false;
    Stages index = MedianGeneration(*gen, seed, runs);
    std::vector<std::string> index_placed = Placements(*gen);
    std::printf(
        "LargeMap placement: literal scan %.2f ms (baseline), grid index %.2f ms: %.3f of the baseline; "
        "placements %s (%zu)\n",
        scan.placement, index.placement, index.placement / scan.placement,
        scan_placed == index_placed ? "identical" : "DIFFERENT", index_placed.size());

    // Has to be registered before DenseGroupMs runs, as its spawn group refers to this template by
    // name.
    engine::TemplateLibrary::Register("Bench/marker", engine::Json{{"name", "marker"}});
    std::vector<std::string> dense_scan, dense_index;
    double ds = DenseGroupMs(true, dense_scan, 5);
    double di = DenseGroupMs(false, dense_index, 5);
    std::printf(
        "dense group (area 10000, %zu placed, 20000 attempts): literal scan %.2f ms (baseline), grid index "
        "%.2f ms: %.3f of the baseline (%.1fx faster); placements %s\n",
        dense_index.size(), ds, di, di / ds, ds / di, dense_scan == dense_index ? "identical" : "DIFFERENT");

    // Grass: one renderer per chunk, against the same world without it.
    Kestrow::GrassField::enabled = true;
    // The flag is set before generating, so the world being counted is built under it. The same
    // seed is used with and without grass, which leaves the grass as the intended difference.
    gen->GenerateRandomWorld(seed);
    engine::World::RunFrame(1.0f / 60.0f);
    int with = CountInstances();
    Kestrow::GrassField* grass = engine::Object::FindObjectOfType<Kestrow::GrassField>();
    // With no grass field in the scene both counts are reported as 0.
    int chunks = grass ? grass->ChunkCount() : 0, tufts = grass ? grass->TuftCount() : 0;
    Kestrow::GrassField::enabled = false;
    gen->GenerateRandomWorld(seed);
    engine::World::RunFrame(1.0f / 60.0f);
    int without = CountInstances();
    Kestrow::GrassField::enabled = true;
    std::printf(
        "grass: %d tufts in %d chunk meshes; render instances (one draw call each before culling) "
        "%d with grass against %d without (baseline): %.3f of the baseline\n",
        tufts, chunks, with, without, without > 0 ? static_cast<double>(with) / without : 0.0);
    engine::World::DestroyAll(true);
    fs::remove_all(data);
    // Only differing placements make the bench fail; slow timings never change the exit status.
    return scan_placed == index_placed && dense_scan == dense_index ? 0 : 1;
}
