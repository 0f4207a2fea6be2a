// Navigation costs: a bake of a 256 x 256 terrain with 2,000 obstacles next to a direct
// single-pass Recast build of the same triangles, and path queries next to raw Detour calls.
#include <benchmark/benchmark.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>

#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// Builds one terrain with obstacles, gathers its triangles and bakes a mesh, then runs pairs of
// benchmarks over that shared data: the engine's bake and path query against direct Recast and
// Detour calls. Path benchmarks read the mesh and the point pairs stored in the fixture, while
// bake benchmarks build their own result from the stored triangles. The reporter collects the
// times and prints the ratios once the runs are over.
constexpr int kSize = 256;
constexpr int kObstacles = 2000;
constexpr int kQueries = 10000;

struct Fixture {
    PhysicsWorld physics;
    TriangleSoup geometry;
    NavSettings settings;
    NavMesh mesh;
    std::vector<std::pair<Vec3, Vec3>> far_pairs, near_pairs;
    double gather_ms = 0;
    size_t triangles = 0;
};

// Used both for the terrain samples and to place obstacles and query points, so these follow the
// same surface. The slope stays gentle: at most 1.5 * 0.05 = 0.075 along x.
float Height(float x, float z) { return 1.5f * std::sin(x * 0.05f) * std::cos(z * 0.04f); }

// Builds the fixture on the first call and returns the same one afterwards. It is never deleted,
// so references to it and to its mesh stay valid until the process ends.
Fixture& Get() {
    static Fixture* f = [] {
        auto* fx = new Fixture();
        HeightfieldData h;
        // 256 cells need 257 samples a side, hence the <= in both loops. Samples are stored row by
        // row, with x changing fastest.
        h.samples_x = h.samples_z = kSize + 1;
        for (int z = 0; z <= kSize; ++z)
            for (int x = 0; x <= kSize; ++x) h.heights.push_back(Height(float(x), float(z)));
        ColliderDesc d;
        d.shape = ColliderShape::Heightfield(std::move(h));
        fx->physics.CreateCollider(d);
        // The fixed seed repeats the same random sequence on each run; obstacles and query points
        // draw from it in turn, so an extra draw here shifts all that follow.
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> pos(2, kSize - 2), unit(0, 1);
        for (int i = 0; i < kObstacles; ++i) {
            ColliderDesc b;
            b.shape = ColliderShape::Box({0.5f + 2 * unit(rng), 3, 0.5f + 2 * unit(rng)});
            float x = pos(rng), z = pos(rng);
            b.pose.position = {x, Height(x, z) + 1, z};
            b.pose.rotation = math::Euler(0, 360 * unit(rng), 0);
            fx->physics.CreateCollider(b);
        }
        auto t0 = std::chrono::steady_clock::now();
        fx->geometry = fx->physics.GatherStaticGeometry();
        fx->gather_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        fx->triangles = fx->geometry.indices.size() / 3;
        fx->settings.cell_size = 0.3f;
        fx->settings.agent_radius = 0.4f;
        fx->settings.tile_size = 64;
        NavBakeResult r = fx->mesh.Bake(fx->geometry, fx->settings);
        if (!r.ok) std::fprintf(stderr, "bake failed: %s\n", r.message.c_str());
        // Query ends on the mesh: map-wide pairs and pairs within 20 units.
        auto on_mesh = [&](Vec3 p) { return fx->mesh.SnapToMesh({p.x, Height(p.x, p.z), p.z}); };
        // A pair counts only if both ends snap to the mesh; otherwise both are drawn again, until
        // there are 10,000 pairs.
        while (fx->far_pairs.size() < kQueries) {
            auto a = on_mesh({pos(rng), 0, pos(rng)}), b = on_mesh({pos(rng), 0, pos(rng)});
            if (a && b) fx->far_pairs.emplace_back(*a, *b);
        }
        while (fx->near_pairs.size() < kQueries) {
            Vec3 c(pos(rng), 0, pos(rng));
            // Picks a direction over about a full turn and a distance below 20. The limit holds
            // before snapping, which may move either end a little.
            float ang = unit(rng) * 6.283f, dist = 20 * unit(rng);
            auto a = on_mesh(c), b = on_mesh(c + Vec3(std::cos(ang) * dist, 0, std::sin(ang) * dist));
            if (a && b) fx->near_pairs.emplace_back(*a, *b);
        }
        return fx;
    }();
    return *f;
}

void BM_Bake_Ours(benchmark::State& state) {
    Fixture& f = Get();
    // Works on a copy, so the thread count set here does not change the fixture's settings.
    NavSettings s = f.settings;
    s.threads = int(state.range(0));
    int polys = 0;
    for (auto _ : state) {
        // A new mesh for each iteration keeps one bake from reusing another's result; its
        // construction and destruction are timed too.
        NavMesh m;
        polys = m.Bake(f.geometry, s).polygons;
    }
    state.counters["polygons"] = polys;
    state.counters["threads"] = s.threads;
}
// Each Arg becomes the thread count, giving two results that are both compared with the single raw
// bake.
BENCHMARK(BM_Bake_Ours)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

// One heightfield over the whole area, the same steps, up to the detail mesh: what a
// caller writing straight against the library would do.
void BM_Bake_Raw(benchmark::State& state) {
    Fixture& f = Get();
    const NavSettings& s = f.settings;
    // Reads the vertices as one flat float array, which holds only while Vec3 is exactly three
    // packed floats with x first.
    const float* verts = &f.geometry.vertices.front().x;
    int nv = int(f.geometry.vertices.size()), nt = int(f.triangles);
    const int* tris = f.geometry.indices.data();
    int polys = 0;
    for (auto _ : state) {
        rcContext ctx(false);
        rcConfig cfg{};
        cfg.cs = s.cell_size;
        cfg.ch = s.cell_height;
        cfg.walkableSlopeAngle = s.agent_max_slope;
        cfg.walkableHeight = int(std::ceil(s.agent_height / cfg.ch));
        cfg.walkableClimb = int(std::floor(s.agent_climb / cfg.ch));
        // Height and radius are rounded up to whole cells and climb is rounded down, so the grid
        // never makes the agent smaller or more able than the settings say. With radius 0.4 and
        // cell size 0.3, 1.33 becomes 2 cells.
        cfg.walkableRadius = int(std::ceil(s.agent_radius / cfg.cs));
        cfg.maxEdgeLen = int(s.edge_max_length / cfg.cs);
        cfg.maxSimplificationError = s.edge_max_error;
        cfg.minRegionArea = int(s.min_region_area);
        cfg.mergeRegionArea = int(s.merge_region_area);
        cfg.maxVertsPerPoly = 6;
        cfg.detailSampleDist = cfg.cs * s.detail_sample_distance;
        cfg.detailSampleMaxError = cfg.ch * s.detail_sample_max_error;
        rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
        rcHeightfield* hf = rcAllocHeightfield();
        rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
        // Zero marks a triangle as not walkable. The next call only sets those within the slope
        // limit, so the array must start cleared.
        std::vector<unsigned char> areas(size_t(nt), 0);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris, nt, areas.data());
        rcRasterizeTriangles(&ctx, verts, nv, tris, areas.data(), nt, *hf, cfg.walkableClimb);
        // These filters work on the solid heightfield, so they must come after rasterizing and
        // before the compact form is built from it.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
        rcFreeHeightField(hf);
        rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
        // rcBuildRegions grows its regions from this distance field, and erosion has to come first
        // so that the field describes the shrunken area.
        rcBuildDistanceField(&ctx, *chf);
        rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
        rcContourSet* cset = rcAllocContourSet();
        rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
        rcPolyMesh* pm = rcAllocPolyMesh();
        rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pm);
        rcPolyMeshDetail* dm = rcAllocPolyMeshDetail();
        // The detail mesh samples its heights from the compact heightfield, so chf has to outlive
        // the contour and polygon steps.
        rcBuildPolyMeshDetail(&ctx, *pm, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dm);
        polys = pm->npolys;
        rcFreePolyMeshDetail(dm);
        rcFreePolyMesh(pm);
        rcFreeContourSet(cset);
        rcFreeCompactHeightfield(chf);
    }
    state.counters["polygons"] = polys;
}
BENCHMARK(BM_Bake_Raw)->Iterations(3)->Unit(benchmark::kMillisecond);

void RunOurs(benchmark::State& state, const std::vector<std::pair<Vec3, Vec3>>& pairs) {
    Fixture& f = Get();
    size_t i = 0, complete = 0;
    for (auto _ : state) {
        // Complete() adds 1 or 0, so the counter below is the share of queries that reached their
        // end: 9,900 of 10,000 gives 0.99.
        complete += f.mesh.CalculatePath(pairs[i].first, pairs[i].second).Complete();
        if (++i == pairs.size()) i = 0;
    }
    state.counters["complete"] = double(complete) / double(state.iterations());
}

// The same steps straight on Detour: snap both ends, search, straighten.
void RunRaw(benchmark::State& state, const std::vector<std::pair<Vec3, Vec3>>& pairs) {
    Fixture& f = Get();
    // The mesh is borrowed from the fixture; only the query object created here is freed at the
    // end.
    auto* mesh = static_cast<dtNavMesh*>(f.mesh.NativeMesh());
    dtNavMeshQuery* q = dtAllocNavMeshQuery();
    // Uses the node limit from the fixture's settings, since a different limit would change how
    // far a search can go before it gives a partial path.
    q->init(mesh, f.settings.max_search_nodes);
    dtQueryFilter filter;
    filter.setIncludeFlags(1);
    // Half sizes of the box searched around each end: 2 to either side in x and z, and 4 up and
    // down.
    const float ext[3] = {2, 4, 2};
    // Buffers are allocated once, outside the timed loop. Their sizes must match the limits of
    // 2048 and 512 passed to Detour below.
    std::vector<dtPolyRef> polys(2048), refs(512);
    std::vector<float> corners(512 * 3);
    std::vector<unsigned char> flags(512);
    size_t i = 0, complete = 0;
    for (auto _ : state) {
        dtPolyRef a = 0, b = 0;
        float sp[3], ep[3];
        q->findNearestPoly(&pairs[i].first.x, ext, &filter, &a, sp);
        q->findNearestPoly(&pairs[i].second.x, ext, &filter, &b, ep);
        int np = 0, nc = 0;
        dtStatus st = q->findPath(a, b, sp, ep, &filter, polys.data(), &np, 2048);
        // With no polygons there is nothing to straighten: nc stays 0 and the query counts as not
        // complete.
        if (np) {
            // A partial search still returns polygons towards the goal, so the status and the last
            // polygon are both checked.
            complete += !dtStatusDetail(st, DT_PARTIAL_RESULT) && polys[np - 1] == b;
            q->findStraightPath(sp, ep, polys.data(), np, corners.data(), flags.data(), refs.data(), &nc,
                                512);
        }
        // Keeps the compiler from treating the result as unused and dropping work that leads to
        // it.
        benchmark::DoNotOptimize(nc);
        if (++i == pairs.size()) i = 0;
    }
    state.counters["complete"] = double(complete) / double(state.iterations());
    dtFreeNavMeshQuery(q);
}

void BM_PathMapWide_Ours(benchmark::State& s) { RunOurs(s, Get().far_pairs); }
void BM_PathMapWide_Raw(benchmark::State& s) { RunRaw(s, Get().far_pairs); }
void BM_PathLocal_Ours(benchmark::State& s) { RunOurs(s, Get().near_pairs); }
void BM_PathLocal_Raw(benchmark::State& s) { RunRaw(s, Get().near_pairs); }
// The iteration count equals the number of pairs, so each pair is asked once, and both sides of a
// comparison answer the same queries.
BENCHMARK(BM_PathMapWide_Ours)->Iterations(kQueries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathMapWide_Raw)->Iterations(kQueries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathLocal_Ours)->Iterations(kQueries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathLocal_Raw)->Iterations(kQueries)->Unit(benchmark::kMicrosecond);

// Prints each "_Ours" figure as a ratio to its "_Raw" partner from this run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints the usual console rows and keeps each time under its full name for Finalize; a later
    // run with the same name replaces the earlier time.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        Fixture& f = Get();
        std::printf("\n%zu triangles gathered from %zu colliders in %.1f ms\n", f.triangles,
                    f.physics.ColliderCount(), f.gather_ms);
        for (auto& [name, t] : times_) {
            auto cut = name.find("_Ours");
            if (cut == std::string::npos) continue;
            std::string family = name.substr(0, cut);
            // Names carry suffixes for arguments and iterations, so the partner is found by
            // prefix: a name starting with "BM_Bake_Ours" is cut to "BM_Bake" and matches whatever
            // starts with "BM_Bake_Raw". Partners share a time unit, so the division is valid; a
            // ratio below 1 means the engine's version was faster.
            for (auto& [other, base] : times_)
                if (other.rfind(family + "_Raw", 0) == 0)
                    std::printf("%-40s %.3fx %s\n", name.c_str(), t / base, other.c_str());
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Builds the fixture before any benchmark starts, so its bake and point search do not fall
    // into the first one's run.
    Get();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
