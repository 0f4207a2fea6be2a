#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestrow/data/ContentProblem.h"
#include "kestrow/data/DataAsset.h"
#include "kestrow/data/DataEnums.h"

namespace Kestrow {

class AssetData;
class AttributeData;
class BiomeData;
class HintData;
class BonusEffectData;
class GameData;
class GroupData;
class LootData;
class WeatherData;

// Owner of the catalog records the registries point at. Records of an earlier load stay alive
// until the process ends, so a pointer taken before a scene reloaded the catalog never dangles.
class CatalogStore {
public:
    // The content folder (the one holding data/); "content" by default.
    static void SetContentRoot(std::string dir);
    static const std::string& ContentRoot();

    // Records of data/<folder> ("" = every folder) in load order, read on first request.
    static const std::vector<const DataAsset*>& Records(const std::string& folder);
    // Reads the folder again even when it is the current one.
    static void Reload(const std::string& folder);
    // Makes in-memory files (path, JSON text) the catalog, whatever folder is asked for later.
    static void UseFiles(const std::vector<std::pair<std::string, std::string>>& files);
    // Forgets in-memory files and the current load; the next request reads the disk.
    static void Reset();

    // Faults of the current load (already logged when it was read).
    static const std::vector<ContentProblem>& Problems();

    // Lookups over the current load for kinds that have no registry of their own.
    static const GroupData* FindGroup(std::string_view group_id);
    static const LootData* FindLoot(std::string_view name);
    static const BonusEffectData* FindBonus(std::string_view effect_id);
    static const AttributeData* FindAttribute(AttributeType type);
    static std::vector<const AttributeData*> GetAttributes();
    static std::vector<const WeatherData*> GetWeathers();
    static std::vector<const BiomeData*> GetBiomes();
    static std::vector<const HintData*> GetHints();
    static const GameData* GetGameData();
    static const AssetData* GetAssetData();
};

}  // namespace Kestrow
