// World-loop figures, each printed next to its baseline from the same run:
//  - nearest-object queries through the selectable grid against the linear scan of the active
//    set, on 100,000 selectables, with the answers of 10,000 random queries compared;
//  - the per-frame countdowns on a save of 100,000 dropped items and 1,000 inventories against
//    a plain walk over the same records.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/Selectable.h"

using namespace Kestrow;
using engine::Vec3;

namespace {
// NearestQueries looks up the "wood" group, and Countdowns cycles through the five item ids, so
// these names must match the ones used there. Stone and wood carry no durability, which mixes
// stacks without a durability type in with the others.
const char* kCatalog = R"([
  {"kind": "group", "group_id": "wood", "title": "Wood"},
  {"kind": "group", "group_id": "water", "title": "Water"},
  {"kind": "item", "id": "berry", "durability_type": "Spoilage", "durability": 100000},
  {"kind": "item", "id": "meat", "durability_type": "Spoilage", "durability": 100000},
  {"kind": "item", "id": "stone"},
  {"kind": "item", "id": "axe", "type": "Equipment", "equip_slot": "Hand", "durability_type": "UsageTime", "durability": 100000},
  {"kind": "item", "id": "wood"}
])";

// Runs f several times and returns the fastest run in seconds, since interruptions by other work
// can only make a run slower. Whatever f changes adds up over the repeats.
double Seconds(const std::function<void()>& f, int repeats = 3) {
    double best = 1e30;
    for (int r = 0; r < repeats; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        best = std::min(best, s);
    }
    return best;
}

struct Query {
    Vec3 pos;
    float range;
};

// Fills the world, checks that the grid and the scan return the same object for every query, then
// times both and finally times the grid while one object moves. The check comes before the timing,
// so the mismatch count is printed ahead of the figures it qualifies.
void NearestQueries() {
    const GroupData* wood = CatalogStore::FindGroup("wood");
    const GroupData* groups[] = {wood};
    constexpr int kObjects = 100000, kQueries = 5000;  // 10,000 queries over both range sets
    for (int i = 0; i < kObjects; ++i) {
        engine::Object* o = engine::Object::Create("s");
        o->GetTransform().SetPosition(
            Vec3(engine::Random::Range(-500.0f, 500.0f), 0, engine::Random::Range(-500.0f, 500.0f)));
        // Even indexes are static and odd ones movable, half each. The flag is set before the
        // Selectable is added, so it is already in place when the component joins the object.
        o->is_static = i % 2 == 0;
        auto* s = o->AddComponent<Selectable>();
        // Every tenth object is a surface, and since multiples of ten are even, all of those are
        // static. Every fifth is in the wood group, 20,000 in total.
        s->type = i % 10 == 0 ? SelectableType::InteractSurface : SelectableType::Interact;
        if (i % 5 == 0) s->AddGroup(wood);
        s->onUse.Add([](PlayerCharacter*) {});
    }
    std::vector<Query> near_q, far_q;
    for (int q = 0; q < kQueries; ++q) {
        // Points reach 20 units past the field of 500 on each side, so some queries start outside
        // the area that holds objects.
        Vec3 p(engine::Random::Range(-520.0f, 520.0f), 0, engine::Random::Range(-520.0f, 520.0f));
        near_q.push_back({p, engine::Random::Range(2.0f, 20.0f)});
        // The same point with a much larger range, so the two sets differ in range alone.
        far_q.push_back({p, 999.0f});
    }
    int mismatches = 0, found = 0;
    for (const auto* qs : {&near_q, &far_q})
        for (const Query& q : *qs) {
            Selectable* a = Selectable::GetNearestAutoInteract(q.pos, q.range);
            // The pointers are compared, not the distances, so two objects equally far away count
            // as a mismatch if the grid and the scan pick different ones.
            mismatches += a != Selectable::ScanNearestAutoInteract(q.pos, q.range);
            Selectable* g = Selectable::GetNearestGroup(groups, q.pos, q.range);
            mismatches += g != Selectable::ScanNearestGroup(groups, q.pos, q.range);
            found += (a != nullptr) + (g != nullptr);
        }
    std::printf(
        "nearest queries: %d selectables, %d queries x 2 range sets x 2 kinds, %d answers found, %d "
        "mismatches\n",
        kObjects, kQueries, found, mismatches);

    // Volatile writes force each result to be used, so the compiler cannot remove the queries.
    volatile uintptr_t sink = 0;
    // The scan is timed on the first 500 queries of each set, the grid on all of them.
    auto run = [&](const std::vector<Query>& all, bool index, bool group) {
        // The queries are copied before Seconds starts its clock, so the copy is not timed.
        std::vector<Query> qs(all.begin(), index ? all.end() : all.begin() + 500);
        return Seconds([&] {
            for (const Query& q : qs) {
                Selectable* s = group ? (index ? Selectable::GetNearestGroup(groups, q.pos, q.range)
                                               : Selectable::ScanNearestGroup(groups, q.pos, q.range))
                                      : (index ? Selectable::GetNearestAutoInteract(q.pos, q.range)
                                               : Selectable::ScanNearestAutoInteract(q.pos, q.range));
                sink = sink + reinterpret_cast<uintptr_t>(s);
            }
        });
    };
    struct Case {
        const char* name;
        const std::vector<Query>* qs;
        bool group;
    } cases[] = {{"GetNearestAutoInteract, range 2-20", &near_q, false},
                 {"GetNearestAutoInteract, range 999", &far_q, false},
                 {"GetNearestGroup, range 2-20", &near_q, true},
                 {"GetNearestGroup, range 999", &far_q, true}};
    for (const Case& c : cases) {
        // Seconds returns the time of a whole pass, so each is divided by its own number of
        // queries: 5,000 for the grid and 500 for the scan. A grid pass of 10 ms is 2 us a query.
        double grid = run(*c.qs, true, c.group) / kQueries, scan = run(*c.qs, false, c.group) / 500;
        std::printf("  %-36s grid %8.3f us/query   scan %9.3f us/query   scan/grid %7.1fx\n", c.name,
                    grid * 1e6, scan * 1e6, scan / grid);
    }
    // One object moving per frame makes the next query re-check the movable half.
    engine::Object* mover = Selectable::GetAll()[1]->GetObject();
    // Each step moves the object and then asks once, so every query follows a change. A repeat
    // begins by moving it from x = 99 back to 0, which is a change as well.
    double moved = Seconds([&] {
        for (int f = 0; f < 100; ++f) {
            mover->GetTransform().SetPosition(Vec3(static_cast<float>(f), 0, 0));
            sink = sink + reinterpret_cast<uintptr_t>(
                              Selectable::GetNearestAutoInteract(near_q[f].pos, near_q[f].range));
        }
    });
    // The pass has 100 steps, so a pass of 0.2 s prints as 2 ms.
    std::printf("  first query after something moved: %.3f ms (re-bins only movable entries that moved)\n",
                moved / 100 * 1e3);
    // Removes the 100,000 selectables so that they do not weigh on the countdown part.
    engine::World::ResetForTests();
}

// Works on the save records alone and creates no scene objects, so the figures cover the data
// walk.
void Countdowns() {
    PlayerData* data = PlayerData::NewGame("bench");
    const char* ids[] = {"berry", "meat", "stone", "wood", "axe"};
    const char* scenes[] = {"LargeMap", "Cave", "Isle"};
    // Because 5 and 3 share no factor, every item turns up in every scene. Record 1234, for
    // example, is an axe in Cave at x = 234, z = 1, with a quantity of 3.
    for (int i = 0; i < 100000; ++i)
        data->AddDroppedItem(ids[i % 5], scenes[i % 3],
                             Vec3(static_cast<float>(i % 1000), 0, static_cast<float>(i / 1000)), 1 + i % 7,
                             100000);
    // Every tenth inventory is Equipment. Adding i to the slot shifts the item order from one
    // inventory to the next: chest_0 starts with berry and chest_1 with meat.
    for (int i = 0; i < 1000; ++i) {
        InventoryData* inv = data->GetInventory(
            i % 10 == 0 ? InventoryType::Equipment : InventoryType::Storage, "chest_" + std::to_string(i));
        for (int s = 0; s < 20; ++s) inv->AddItemAt(ids[(i + s) % 5], s, 1 + s % 3, 100000, "");
    }
    // About 0.00011 game hours. Three repeats of 30 frames come to 0.01 hours against a durability
    // of 100,000, so nothing runs out and every frame handles the same number of records.
    const float h = 24.0f / 3600.0f / 60.0f;  // one frame at 60 fps
    constexpr int kFrames = 30;
    double countdown = Seconds([&] {
        for (int f = 0; f < kFrames; ++f) TheGame::UpdateDurability(*data, h);
    });
    // The volatile store keeps the walk from being optimised away.
    volatile float sink = 0;
    double walk = Seconds([&] {
        for (int f = 0; f < kFrames; ++f) {
            float acc = 0;
            for (auto& [uid, rec] : data->dropped_items) acc += rec->durability;
            for (auto& [uid, inv] : data->inventories)
                for (auto& [slot, stack] : inv->items)
                    if (stack) acc += stack->durability;
            sink = acc;
        }
    });
    std::printf("countdowns: 100000 dropped items, 1000 inventories of 20 stacks\n");
    std::printf("  UpdateDurability %.3f ms/frame   plain walk %.3f ms/frame   ratio %.1fx\n",
                countdown / kFrames * 1e3, walk / kFrames * 1e3, countdown / walk);
    PlayerData::Unload();
}
}  // namespace

int main(int argc, char** argv) {
    // "countdowns" or "nearest" runs one part only.
    std::string only = argc > 1 ? argv[1] : "";
    // Without buffering each line appears as soon as it is printed, which helps in a run with long
    // silent stretches.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Seeded before anything is drawn, so positions and queries repeat from run to run.
    engine::Random::InitState(42);
    GameSetup::Install();
    // The built-in catalog has to be in place before LoadAll, and the group lookup in
    // NearestQueries depends on that load.
    CatalogStore::UseFiles({{"bench.json", kCatalog}});
    TheData::LoadAll("");
    // An argument other than the two names runs neither part and still returns 0.
    if (only.empty() || only == "nearest") NearestQueries();
    if (only.empty() || only == "countdowns") Countdowns();
    return 0;
}
