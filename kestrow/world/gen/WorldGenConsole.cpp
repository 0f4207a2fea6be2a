/*
 * Lets the console inspect a generated world in two ways, both named "world". The state provider
 * adds a short summary of zones, object count and timing to the shared state, while the command
 * returns the full object list. Both walk the zones of the current WorldGenerator and only read
 * from it.
 */
#include "engine/console/Console.h"
#include "engine/scene/Object.h"
#include "kestrow/data/BiomeData.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/gen/BiomeZone.h"
#include "kestrow/world/gen/WorldGenerator.h"

namespace Kestrow {
namespace {

using engine::Json;

// The constant exists for its initializer, which registers both entries during static
// initialization, before any scene is loaded.
const bool kWorldGenConsoleRegistered = [] {
    engine::Console::AddStateProvider("world", [](Json& s) {
        // Written before the early return, so the saved seed is reported even when no world has
        // been generated.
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
            // Counts the refs a zone holds, including those whose object was removed since, so it
            // can exceed the length of the command's list.
            objects += static_cast<int>(z->SpawnedItems().size());
        }
        const WorldGenerator::Timings& t = gen->LastTimings();
        s["world"] = {{"seed", gen->seed},
                      {"zones", zones},
                      {"objects", objects},
                      {"nav_polygons", gen->LastBake().polygons},
                      {"generation_ms", t.total}};
    });
    // Every generated object in hierarchy order, for comparing two worlds.
    engine::Console::Register("world", [](const Json&) {
        WorldGenerator* gen = WorldGenerator::Get();
        // A direct request fails with an error here, whereas the provider above just leaves its
        // part out.
        if (!gen || !gen->AreZonesGenerated()) throw engine::ConsoleError("no generated world in this scene");
        Json objects = Json::array();
        for (auto& z : gen->zones) {
            if (!z) continue;
            for (const auto& ref : z->SpawnedItems()) {
                engine::Object* o = ref.get();
                // A ref can be empty, or its object can be marked destroyed while still reachable;
                // neither belongs in the list.
                if (!o || o->IsDestroyed()) continue;
                Vec3 p = o->GetTransform().Position();
                engine::Quat q = o->GetTransform().Rotation();
                // Rotation is written w first. The moves flag marks objects with a Character,
                // whose position may differ for reasons other than generation.
                objects.push_back({{"uid", UniqueID::IdOf(o)},
                                   {"name", o->name},
                                   {"zone", z->GetObject()->name},
                                   {"pos", {p.x, p.y, p.z}},
                                   {"rot", {q.w, q.x, q.y, q.z}},
                                   {"moves", o->GetComponent<Character>() != nullptr}});
            }
        }
        return Json{{"seed", gen->seed},
                    {"nav_polygons", gen->LastBake().polygons},
                    {"nav_tiles", gen->LastBake().tiles},
                    {"objects", objects}};
    });
    return true;
}();

}  // namespace
}  // namespace Kestrow
