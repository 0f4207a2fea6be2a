/*
 * Looks biomes up in the catalog and picks spawn templates by weight, walking the list until the
 * draw falls inside one.
 */
#include "kestrow/data/BiomeData.h"

#include "engine/core/Random.h"
#include "kestrow/data/CatalogStore.h"

namespace Kestrow {

float BiomeSpawnData::TotalProbability() const {
    float total = 0;
    for (const BiomeSpawn& s : spawns) total += s.probability;
    return total;
}

const BiomeSpawn* BiomeSpawnData::PickRandomTemplate() const {
    if (spawns.empty()) return nullptr;
    float r = engine::Random::Range(0.0f, TotalProbability());
    // With weights 1 and 3, a draw of 2.5 passes the first and leaves 1.5, which selects the
    // second.
    for (const BiomeSpawn& s : spawns) {
        if (r < s.probability) return &s;
        r -= s.probability;
    }
    return nullptr;
}

const BiomeData* BiomeData::Get(std::string_view id) {
    for (const BiomeData* b : CatalogStore::GetBiomes())
        if (b->id == id) return b;
    return nullptr;
}

std::vector<const BiomeData*> BiomeData::GetAll() { return CatalogStore::GetBiomes(); }

}  // namespace Kestrow
