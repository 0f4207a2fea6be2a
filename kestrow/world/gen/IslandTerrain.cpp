/*
 * Shapes an island from a few numbers and serves its ground height to others. Awake runs Build,
 * which samples ShapeHeight into a grid, then feeds that one grid to the collider and the coloured
 * mesh, and HeightAt interpolates the same samples. Only after that is the terrain published
 * through Main(), where GroundSnap and other callers find it. The noise depends only on position
 * and seed, so equal fields give an equal island.
 */
#include "kestrow/world/gen/IslandTerrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/physics/ColliderShape.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace Kestrow {
namespace {

engine::Ref<IslandTerrain>& IslandTerrainMainRef() {
    static engine::Ref<IslandTerrain> main;
    return main;
}

// Scrambles a lattice point and seed into a repeatable value from -1 to 1. The arithmetic is
// unsigned so that overflow wraps, and only 24 bits are kept because a float holds those exactly.
float Hash(int x, int z, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff) * 2.0f - 1.0f;
}

float IslandTerrainSmooth(float t) { return t * t * (3 - 2 * t); }

float ValueNoise(float x, float z, int seed) {
    // Floor, not a plain cast, keeps the cells even across zero: x = -0.25 falls in cell -1 at
    // fraction 0.75.
    int ix = static_cast<int>(std::floor(x)), iz = static_cast<int>(std::floor(z));
    float fx = IslandTerrainSmooth(x - static_cast<float>(ix)),
          fz = IslandTerrainSmooth(z - static_cast<float>(iz));
    float a = Hash(ix, iz, seed), b = Hash(ix + 1, iz, seed), c = Hash(ix, iz + 1, seed),
          d = Hash(ix + 1, iz + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fz;
}

// Adds four octaves with weights 0.5, 0.25, 0.125 and 0.0625, so the result stays within about
// ±0.94. Each octave has its own seed offset, which keeps their patterns unrelated.
float Fbm(float x, float z, int seed) {
    float sum = 0, amp = 0.5f, freq = 1;
    for (int o = 0; o < 4; ++o) {
        sum += amp * ValueNoise(x * freq, z * freq, seed + o * 17);
        amp *= 0.5f;
        freq *= 2.03f;
    }
    return sum;
}

// Also works with a above b, giving a falling ramp: a = 0.8, b = 0.6, v = 0.7 yields 0.5. The two
// must differ, as their difference is the divisor.
float SmoothStep(float a, float b, float v) {
    return IslandTerrainSmooth(std::clamp((v - a) / (b - a), 0.0f, 1.0f));
}

engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return engine::Color::Lerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

}  // namespace

KESTROW_REGISTER_COMPONENT(IslandTerrain);
KESTROW_REGISTER_COMPONENT(GroundSnap);

void IslandTerrain::Reflect(engine::TypeBuilder& t) {
    t.Field("size", &IslandTerrain::size)
        .Field("cells", &IslandTerrain::cells)
        .Field("island_radius", &IslandTerrain::island_radius)
        .Field("land_height", &IslandTerrain::land_height)
        .Field("sea_floor", &IslandTerrain::sea_floor)
        .Field("beach_width", &IslandTerrain::beach_width)
        .Field("roughness", &IslandTerrain::roughness)
        .Field("seed", &IslandTerrain::seed)
        .Field("hills", &IslandTerrain::hills)
        .Field("lake_center", &IslandTerrain::lake_center)
        .Field("lake_radius", &IslandTerrain::lake_radius)
        .Field("lake_level", &IslandTerrain::lake_level)
        .Field("lake_depth", &IslandTerrain::lake_depth);
}

void GroundSnap::Reflect(engine::TypeBuilder& t) { t.Field("offset", &GroundSnap::offset); }

IslandTerrain* IslandTerrain::Main() { return IslandTerrainMainRef().get(); }

void IslandTerrain::Awake() {
    Build();
    // Published after Build, so whoever finds the terrain through Main() gets a filled grid.
    IslandTerrainMainRef() = this;
}

void IslandTerrain::OnDestroy() {
    if (IslandTerrainMainRef().get() == this) IslandTerrainMainRef().reset();
}

float IslandTerrain::ShapeHeight(float lx, float lz) const {
    float half = size * 0.5f;
    float x = lx - half, z = lz - half;  // island centred on the grid
    float r = std::sqrt(x * x + z * z);
    // Noise moves the coast by at most about 11%: a radius of 80 varies between roughly 71 and 89.
    float coast = island_radius * (1 + 0.12f * Fbm(x * 0.015f, z * 0.015f, seed));
    float d = r / std::max(coast, 1.0f);
    // 1 inland, 0 at the waterline, below 0 out at sea.
    float land = 1 - d;
    float beach = std::max(beach_width, 0.01f);
    float h;
    if (land < 0) {
        // Starts at -0.4 on the coast line and reaches sea_floor at 1.25 times the coast distance.
        // The land branch also starts at -0.4, so the two meet without a step; change both
        // together.
        h = sea_floor * SmoothStep(0, 0.25f, -land) - 0.4f * (1 - SmoothStep(0, 0.25f, -land));
    } else {
        // A gentle sand slope up from the waterline, then the bumpy plains.
        float plains = land_height + roughness * Fbm(x * 0.05f, z * 0.05f, seed + 101);
        // The first ramp climbs from -0.4 to 0.9 across the beach, and the second adds plains -
        // 0.9, so the sum ends exactly at plains. The ramps overlap slightly, which avoids a flat
        // shelf between them.
        h = -0.4f + 1.3f * SmoothStep(0, beach, land) +
            (plains - 0.9f) * SmoothStep(beach * 0.8f, beach * 2.5f, land);
    }
    // Fades hills out towards the coast, so one placed near the shore cannot lift the waterline.
    float inland = SmoothStep(0, beach * 2, land);
    for (const Vec4& hill : hills) {
        // Hill and lake centres are measured from the middle of the grid while lx and lz start at
        // its corner, hence the added half.
        float dx = lx - (hill.x + half), dz = lz - (hill.y + half);
        float t = std::sqrt(dx * dx + dz * dz) / std::max(hill.z, 0.1f);
        if (t < 1) h += hill.w * IslandTerrainSmooth(1 - t) * inland;
    }
    if (lake_radius > 0) {
        float dx = lx - (lake_center.x + half), dz = lz - (lake_center.y + half);
        float t = std::sqrt(dx * dx + dz * dz) / lake_radius;
        if (t < 1.4f) {
            // The bowl is lake_depth below lake_level at the centre and meets the level at t = 1.
            // Up to t = 0.8 it applies in full, then it blends back until the ground is untouched
            // at 1.4, so no seam shows. The min lets the bowl only dig, never fill.
            float bowl = lake_level - lake_depth * (1 - t * t);
            float rim = SmoothStep(0.8f, 1.4f, t);
            h = std::min(h, bowl) * (1 - rim) + h * rim;
        }
    }
    return h;
}

void IslandTerrain::Build() {
    // Limits come first because the cell size and sample count derive from them. A grid of 100
    // cells has 101 samples a side, stored row by row along x.
    cells = std::clamp(cells, 2, 512);
    size = std::max(size, 1.0f);
    cell_ = size / static_cast<float>(cells);
    // A snapshot: HeightAt keeps answering for this position even if the object moves later.
    origin_ = GetTransform().Position();
    int n = cells + 1;
    heights_.assign(static_cast<size_t>(n * n), 0);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            heights_[static_cast<size_t>(j * n + i)] =
                ShapeHeight(static_cast<float>(i) * cell_, static_cast<float>(j) * cell_);

    engine::HeightfieldData data;
    data.samples_x = n;
    data.samples_z = n;
    data.cell_size = {cell_, cell_};
    // Copied, because heights_ is still needed for the mesh below and for HeightAt.
    data.heights = heights_;
    auto* collider = GetObject()->GetComponent<engine::TerrainCollider>();
    if (!collider) collider = GetObject()->AddComponent<engine::TerrainCollider>();
    collider->SetHeights(std::move(data));

    const engine::Color sand_wet{0.76f, 0.68f, 0.50f, 1}, sand{0.93f, 0.85f, 0.62f, 1};
    const engine::Color grass{0.45f, 0.70f, 0.30f, 1}, grass_dark{0.30f, 0.55f, 0.24f, 1};
    const engine::Color rock{0.55f, 0.53f, 0.50f, 1}, sea_bed{0.55f, 0.60f, 0.50f, 1};
    int s = seed;
    engine::MeshBuilder b;
    b.HeightField(
        cells, cells, cell_, [&](int i, int j) { return heights_[static_cast<size_t>(j * n + i)]; },
        [&](Vec3 p, Vec3 normal) {
            float h = p.y;
            engine::Color c;
            if (h < -0.2f)
                c = Mix(sea_bed, sand_wet, SmoothStep(-3, -0.2f, h));
            else if (h < 0.9f)
                c = Mix(sand_wet, sand, SmoothStep(-0.2f, 0.4f, h));
            else {
                float patch = 0.5f + 0.5f * Fbm(p.x * 0.08f, p.z * 0.08f, s + 7);
                c = Mix(sand, Mix(grass, grass_dark, patch), SmoothStep(0.9f, 1.3f, h));
            }
            // Rock fades in as the slope steepens from about 37 to 53 degrees (normal.y 0.8 to
            // 0.6). The height test keeps it off the beach.
            if (normal.y < 0.8f && h > 0.9f) c = Mix(c, rock, SmoothStep(0.8f, 0.6f, normal.y));
            return c;
        });
    auto* renderer = GetObject()->GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = GetObject()->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(b.Build("island_terrain"));
    if (renderer->GetMaterials().empty())
        renderer->SetMaterials({engine::Material::Create("island_terrain", {1, 1, 1, 1})});
    renderer->SetCastShadows(false);
}

float IslandTerrain::HeightAt(float x, float z) const {
    float lx = (x - origin_.x) / cell_, lz = (z - origin_.z) / cell_;
    int n = cells + 1;
    // The far edge counts as outside because the interpolation reads samples i + 1 and j + 1. This
    // path also serves a terrain not built yet.
    if (heights_.empty() || lx < 0 || lz < 0 || lx >= static_cast<float>(cells) ||
        lz >= static_cast<float>(cells))
        return origin_.y + ShapeHeight(x - origin_.x, z - origin_.z);
    int i = static_cast<int>(lx), j = static_cast<int>(lz);
    float fx = lx - static_cast<float>(i), fz = lz - static_cast<float>(j);
    auto at = [&](int a, int b) { return heights_[static_cast<size_t>(b * n + a)]; };
    // Blends along x on two neighbouring rows, then between them along z. With 2-unit cells, an x
    // offset of 5 gives lx = 2.5, halfway between samples 2 and 3.
    float h0 = at(i, j) + (at(i + 1, j) - at(i, j)) * fx;
    float h1 = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * fx;
    return origin_.y + h0 + (h1 - h0) * fz;
}

// Needs the terrain's Awake to have run first; without a terrain the object keeps its authored
// height.
void GroundSnap::Awake() {
    IslandTerrain* terrain = IslandTerrain::Main();
    if (!terrain) return;
    Vec3 p = GetTransform().Position();
    p.y = terrain->HeightAt(p.x, p.z) + offset;
    GetTransform().SetPosition(p);
}

}  // namespace Kestrow
