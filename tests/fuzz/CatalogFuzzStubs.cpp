// The catalog reader alone: no loaded game data behind the records' lookups.

#include "kestrow/data/AssetData.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/GameData.h"

namespace Kestrow {

const AssetData& AssetData::Get() {
    static const AssetData empty;
    return empty;
}
const GameData& GameData::Get() {
    static const GameData defaults;
    return defaults;
}
const std::vector<const DataAsset*>& CatalogStore::Records(const std::string&) {
    static const std::vector<const DataAsset*> none;
    return none;
}
std::vector<const BiomeData*> CatalogStore::GetBiomes() { return {}; }

}  // namespace Kestrow
