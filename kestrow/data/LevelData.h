#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "kestrow/data/DataAsset.h"
#include "kestrow/data/LevelUnlockBonus.h"

namespace Kestrow {

class CraftData;

// One level of one experience track; a track is every record with the same id.
class LevelData : public DataAsset {
public:
    std::string id;
    int level = 0;
    int xp_required = 0;  // total experience to reach this level
    std::vector<LevelUnlockBonus> unlock_bonuses;
    std::vector<const CraftData*> unlock_craft;

    static void Load(const std::string& folder);
    static const std::vector<const LevelData*>& GetAll();
    // The record of that level, else the track's highest.
    static const LevelData* GetLevel(std::string_view id, int level);
    // The highest level of the track (first of equal levels); null for an unknown track.
    static const LevelData* GetMaxLevel(std::string_view id);
    static const LevelData* GetLevelByXP(std::string_view id, int xp);
};

}  // namespace Kestrow
