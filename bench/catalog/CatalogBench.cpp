// Catalog lookups and inventory operations, each next to the floor it is compared with:
//   ItemData.Get          vs std::unordered_map<std::string, const ItemData*>::find on the same ids
//   UpdateAllDurability   vs a loop that only reads the same stacks (1,000 inventories of 40 stacks)
//   AddItem + RemoveItem  vs a read of all 99 slots of the same inventory
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Random.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/data/TheData.h"
#include "kestrow/save/InventoryData.h"

using namespace Kestrow;

namespace {

// The static flag makes the load happen once per process. The benchmark library may call a
// benchmark function several times while it settles on an iteration count, and each benchmark here
// reaches this function. The content root has to be set before LoadAll reads from it.
void LoadCatalog() {
    static bool loaded = false;
    if (loaded) return;
    CatalogStore::SetContentRoot(std::string(KESTROW_SOURCE_DIR) + "/content");
    TheData::LoadAll("");
    loaded = true;
}

// Copies the ids in catalog order, so both lookup benchmarks ask for the same keys in the same
// sequence.
std::vector<std::string> Ids() {
    LoadCatalog();
    std::vector<std::string> ids;
    for (const ItemData* i : ItemData::GetAll()) ids.push_back(i->id);
    return ids;
}

void BM_ItemDataGet(benchmark::State& state) {
    auto ids = Ids();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ItemData::Get(ids[i]));
        // Wrapping with a compare keeps a division out of the timed loop. The catalog must hold at
        // least one item, because ids[i] is read before the wrap is checked.
        if (++i == ids.size()) i = 0;
    }
}
BENCHMARK(BM_ItemDataGet);

void BM_ItemDataGet_Floor_StdUnorderedMap(benchmark::State& state) {
    auto ids = Ids();
    std::unordered_map<std::string, const ItemData*> map;
    for (const ItemData* item : ItemData::GetAll()) map.emplace(item->id, item);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(ids[i]));
        if (++i == ids.size()) i = 0;
    }
}
BENCHMARK(BM_ItemDataGet_Floor_StdUnorderedMap);

// A late-game save: 1,000 inventories of 40 stacks drawn from the whole catalog.
std::vector<InventoryData> LateGame() {
    LoadCatalog();
    // Reseeding on each call gives both durability benchmarks the same draws, and so the same
    // stacks.
    engine::Random::InitState(1);
    const auto& items = ItemData::GetAll();
    std::vector<InventoryData> invs;
    for (int n = 0; n < 1000; ++n) {
        // Every tenth inventory (0, 10, 20 and so on) is Equipment, which makes 100 of the 1,000.
        InventoryData inv(n % 10 == 0 ? InventoryType::Equipment : InventoryType::Storage,
                          "inv" + std::to_string(n));
        for (int s = 0; s < 40; ++s) {
            // The upper bound is the catalog size itself, so the index is valid only as long as
            // the integer Range leaves its upper bound out.
            const ItemData* item = items[engine::Random::Range(0, static_cast<int>(items.size()))];
            // Full enough that nothing is spent during the run: this measures the steady tick.
            inv.AddItemAt(item->id, s, 1 + s % 5, 1e9f, "uid" + std::to_string(s));
        }
        invs.push_back(std::move(inv));
    }
    return invs;
}

void BM_UpdateAllDurability_1000x40(benchmark::State& state) {
    auto invs = LateGame();
    // A game day of 24 hours passes in 3,600 real seconds, and a second has 60 frames, so one
    // frame is about 0.00011 game hours.
    const float hours_per_frame = 24.0f / 3600.0f / 60.0f;
    for (auto _ : state)
        for (InventoryData& inv : invs) inv.UpdateAllDurability(hours_per_frame);
    // 1,000 inventories of 40 stacks are 40,000 stacks per iteration, so the reported rate is in
    // stacks. Change it together with the counts in LateGame.
    state.SetItemsProcessed(state.iterations() * 40000);
}
BENCHMARK(BM_UpdateAllDurability_1000x40)->Unit(benchmark::kMicrosecond);

void BM_UpdateAllDurability_Floor_ReadStacks(benchmark::State& state) {
    auto invs = LateGame();
    for (auto _ : state) {
        float sum = 0;
        for (const InventoryData& inv : invs)
            for (const auto& [slot, s] : inv.items)
                sum += s->durability + static_cast<float>(s->item_id.size());
        // Without a use of the sum the compiler could drop the whole read loop.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 40000);
}
BENCHMARK(BM_UpdateAllDurability_Floor_ReadStacks)->Unit(benchmark::kMicrosecond);

InventoryData FullInventory() {
    LoadCatalog();
    InventoryData inv(InventoryType::Inventory, "player_0");
    const auto& items = ItemData::GetAll();
    // Fills slots 0 to 97 with one item each. The modulo starts the catalog over if it has fewer
    // than 98 items.
    for (int s = 0; s < 98; ++s) inv.AddItemAt(items[s % items.size()]->id, s, 1, 0, "u" + std::to_string(s));
    return inv;  // slot 98 stays empty
}

void BM_AddRemove_99Slots(benchmark::State& state) {
    InventoryData inv = FullInventory();
    // Both strings are built before the loop, so their construction is not part of the measured
    // time.
    const std::string id = "stone";
    const std::string uid = "AbCdEfGhIjKl";
    for (auto _ : state) {
        int slot = inv.AddItem(id, 1, 0, uid);
        // Taking out the same id and amount keeps the inventory from filling up as iterations add
        // up.
        inv.RemoveItem(id, 1);
        benchmark::DoNotOptimize(slot);
    }
}
BENCHMARK(BM_AddRemove_99Slots);

void BM_AddRemove_Floor_Read99Slots(benchmark::State& state) {
    InventoryData inv = FullInventory();
    for (auto _ : state) {
        int sum = 0;
        // GetInventoryItem gives null for an empty slot, such as 98, so the pointer is tested
        // before the quantity is read.
        for (int s = 0; s < 99; ++s)
            if (const InventoryItemData* st = inv.GetInventoryItem(s)) sum += st->quantity;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_AddRemove_Floor_Read99Slots);

}  // namespace

BENCHMARK_MAIN();
