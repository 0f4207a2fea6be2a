#include "engine/console/Console.h"
#include "engine/scene/Object.h"
#include "kestrow/data/BiomeData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/gen/BiomeZone.h"
#include "kestrow/world/gen/WorldGenerator.h"

namespace Kestrow {
namespace {

using engine::Json;

const bool kRegistered = [] {
    engine::Console::AddStateProvider("world", [](Json& s) {
        if (const PlayerData* d = PlayerData::Get()) s["world_seed"] = d->world_seed;
        WorldGenerator* gen = WorldGenerator::Get();
        if (!gen || !gen->AreZonesGenerated()) return;
        Json zones = Json::array();
        int objects = 0;
        for (auto& z : gen->zones) {
            if (!z) continue;
            Vec3 c = z->GetTransform().Position();
            zones.push_back({{"biome", z->GetObject()->name},
                             {"center", {c.x, c.y, c.z}},
                             {"water", z->data && z->data->is_water}});
            objects += static_cast<int>(z->SpawnedItems().size());
        }
        const WorldGenerator::Timings& t = gen->LastTimings();
        s["world"] = {{"seed", gen->seed},
                      {"zones", zones},
                      {"objects", objects},
                      {"nav_polygons", gen->LastBake().polygons},
                      {"generation_ms", t.total}};
    });
    return true;
}();

}  // namespace
}  // namespace Kestrow
