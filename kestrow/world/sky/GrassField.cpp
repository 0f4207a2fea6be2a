/*
 * Covers the chosen biomes with crossed grass blades, merged into one mesh per square chunk of the
 * map. Start subscribes to the end of world generation and also builds at once if a world is
 * already there, so either may come first. Rebuild removes the old chunks, then takes seed, size
 * and zones from the generator. The randomness comes from private streams seeded from the world
 * seed, so drawing grass leaves the game's random state untouched.
 */
#include "kestrow/world/sky/GrassField.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/BiomeData.h"
#include "kestrow/world/gen/BiomeZone.h"
#include "kestrow/world/gen/WorldGenerator.h"

namespace Kestrow {
namespace {

// Its own small stream, so the grass never shifts the world's draws.
struct Stream {
    uint32_t s;
    // Zero would stay zero through all three shifts in Next, so the state must start from another
    // value.
    explicit Stream(uint32_t seed) : s(seed * 2654435761u + 0x9e3779b9u) {
        if (s == 0) s = 1;
    }
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The low 24 bits over 2 to the 24th give a value from 0 up to but not including 1, exact
        // in a float.
        return static_cast<float>(s & 0xffffff) / static_cast<float>(0x1000000);
    }
};

}  // namespace

KESTROW_REGISTER_COMPONENT(GrassField);

void GrassField::Reflect(engine::TypeBuilder& t) {
    t.Field("biomes", &GrassField::biomes)
        .Field("density", &GrassField::density)
        .Field("chunk_size", &GrassField::chunk_size)
        .Field("blade_height", &GrassField::blade_height)
        .Field("blades", &GrassField::blades)
        .Field("color", &GrassField::color)
        .Field("tip_color", &GrassField::tip_color);
}

void GrassField::Start() {
    WorldGenerator* gen = WorldGenerator::Get();
    if (!gen) return;
    // The listener holds a Ref and checks it, since the event may fire after this component is
    // gone.
    engine::Ref<GrassField> self(this);
    gen->afterWorldGen.Add(this, [self] {
        if (GrassField* g = self.get()) g->Rebuild();
    });
    if (gen->AreZonesGenerated()) Rebuild();
}

void GrassField::OnDestroy() {
    for (auto& c : chunks_)
        if (c) engine::Object::Destroy(c.get());
    chunks_.clear();
}

void GrassField::Rebuild() {
    OnDestroy();
    tufts_ = 0;
    WorldGenerator* gen = WorldGenerator::Get();
    if (!enabled || !gen || !gen->AreZonesGenerated() || density <= 0 || chunk_size < 1) return;
    float m = gen->map_size;
    int n = std::max(1, static_cast<int>(std::ceil(2 * m / chunk_size)));
    // The check above keeps density positive here. Density 4 gives cells of 0.5; a map_size of 200
    // with chunks of 30 needs 14 chunks per side, the last one cut off at the map's edge.
    float cell = 1 / std::sqrt(density);  // one tuft per jittered cell
    auto material = engine::Material::Create("grass", {1, 1, 1, 1});
    material->cast_shadows = false;
    for (int cz = 0; cz < n; ++cz)
        for (int cx = 0; cx < n; ++cx) {
            float x0 = -m + static_cast<float>(cx) * chunk_size,
                  z0 = -m + static_cast<float>(cz) * chunk_size;
            // Each chunk has its own stream, so its draws depend on its index and not on how many
            // the chunks before it used.
            Stream rnd(static_cast<uint32_t>(gen->seed) ^
                       static_cast<uint32_t>(cz * n + cx + 1) * 0x85ebca6bu);
            auto mesh = std::make_shared<engine::Mesh>();
            mesh->name = "grass";
            for (float z = z0; z < std::min(z0 + chunk_size, m); z += cell)
                for (float x = x0; x < std::min(x0 + chunk_size, m); x += cell) {
                    // All four draws happen before the biome test, so a skipped tuft uses up as
                    // many as a grown one and the rest of the chunk keeps its layout.
                    engine::Vec3 p(x + rnd.Next() * cell, 0, z + rnd.Next() * cell);
                    float turn = rnd.Next() * 6.2831853f, tall = blade_height * (0.7f + 0.6f * rnd.Next());
                    BiomeZone* zone = gen->ZoneAt(p);
                    if (!zone || !zone->data ||
                        std::find(biomes.begin(), biomes.end(), zone->data->id) == biomes.end())
                        continue;
                    p.y = zone->Elevation();
                    ++tufts_;
                    for (int b = 0; b < blades; ++b) {
                        // Half a turn is enough because a blade shows from both sides: three
                        // blades stand 60 degrees apart.
                        float a = turn + static_cast<float>(b) * 3.14159265f / static_cast<float>(blades);
                        engine::Vec3 side(std::cos(a) * 0.07f, 0, std::sin(a) * 0.07f);
                        engine::Vec3 lean(std::sin(a) * 0.08f, 0, -std::cos(a) * 0.08f);
                        auto base = static_cast<uint32_t>(mesh->positions.size());
                        mesh->positions.push_back(p - side);
                        mesh->positions.push_back(p + side);
                        mesh->positions.push_back(p + lean + engine::Vec3(0, tall, 0));
                        for (int k = 0; k < 3; ++k) mesh->normals.emplace_back(0, 1, 0);
                        mesh->uvs.insert(mesh->uvs.end(), {{0, 0}, {1, 0}, {0.5f, 1}});
                        mesh->colors.insert(mesh->colors.end(), {color, color, tip_color});
                        // Both faces are written out: a two-sided material would light the back dark.
                        mesh->indices.insert(mesh->indices.end(),
                                             {base, base + 1, base + 2, base, base + 2, base + 1});
                    }
                }
            // A chunk where nothing grew gets no object.
            if (mesh->indices.empty()) continue;
            mesh->RecalculateBounds();
            mesh->MarkChanged();
            engine::Object* chunk = engine::Object::Create("grass", &GetTransform());
            auto* r = chunk->AddComponent<engine::MeshRenderer>();
            r->SetMesh(mesh);
            r->SetMaterials({material});
            r->SetCastShadows(false);
            chunks_.emplace_back(chunk);
        }
}

}  // namespace Kestrow
