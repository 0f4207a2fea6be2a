#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/DotNetDictionary.h"
#include "kestrow/data/DataEnums.h"
#include "kestrow/save/PlayerLevelData.h"
#include "kestrow/save/PlayerPetData.h"
#include "kestrow/save/TimedBonusData.h"
#include "kestrow/save/Vector3Data.h"

namespace Kestrow {

class GroupData;

// The saved progress of one player character: gold, levels, attributes, timed bonuses,
// counters, unlocks and pets. Fields are in their saved order.
class PlayerCharacterData {
public:
    template <class K, class V>
    using Map = engine::DotNetDictionary<K, V>;

    int player_id = 0;
    Vector3Data position;
    int gold = 0;
    Map<std::string, std::unique_ptr<PlayerLevelData>> levels;
    Map<AttributeType, float> attributes;
    Map<BonusType, std::unique_ptr<TimedBonusData>> timed_bonus_effects;
    Map<std::string, int> crafted_count;
    Map<std::string, int> kill_count;
    Map<std::string, bool> unlocked_ids;
    Map<std::string, std::unique_ptr<PlayerPetData>> pets;

    PlayerCharacterData() = default;
    explicit PlayerCharacterData(int player_id) : player_id(player_id) {}

    // The current saved game's character of that id (created if missing); null without one.
    static PlayerCharacterData* Get(int player_id);

    // Loaded maps are never missing, so this only keeps the operation for callers.
    void FixData() {}

    bool HasAttribute(AttributeType type) const { return attributes.Contains(type); }
    float GetAttributeValue(AttributeType type) const;
    void SetAttributeValue(AttributeType type, float value, float max);
    void AddAttributeValue(AttributeType type, float value, float max);
    // Same as AddAttributeValue, then logs the new value.
    void AddAttributeValue1(AttributeType type, float value, float max);

    // Keeps an existing bonus of that type unless the new one lasts longer.
    void AddTimedBonus(BonusType type, float value, float duration);
    void RemoveTimedBonus(BonusType type) { timed_bonus_effects.Remove(type); }
    float GetTotalTimedBonus(BonusType type) const;

    PlayerLevelData* GetLevelData(const std::string& id);
    void GainXP(const std::string& id, int xp);
    void SetXP(const std::string& id, int xp);
    int GetLevel(const std::string& id);
    int GetXP(const std::string& id);
    void GainLevel(const std::string& id);
    void SetLevel(const std::string& id, int level);
    // Sum of the unlock bonuses of every track's current level for that bonus and group.
    float GetLevelBonusValue(BonusType type, const GroupData* target);

    void AddCraftCount(const std::string& craft_id, int value);
    int GetCraftCount(std::string_view craft_id) const;
    void ResetCraftCount(std::string_view craft_id) { crafted_count.Remove(craft_id); }
    void ResetCraftCount() { crafted_count.Clear(); }
    void AddKillCount(const std::string& craft_id, int value);
    int GetKillCount(std::string_view craft_id) const;
    void ResetKillCount(std::string_view craft_id) { kill_count.Remove(craft_id); }
    void ResetKillCount() { kill_count.Clear(); }

    void UnlockID(const std::string& id);
    bool IsIDUnlocked(std::string_view id) const;
    void RemoveUnlockedID(std::string_view id) { unlocked_ids.Remove(id); }

    void AddPet(const std::string& uid, const std::string& pet_id);
    void RemovePet(std::string_view uid) { pets.Remove(uid); }

private:
    void ChangeLevel(PlayerLevelData& data, int target_level, bool gain);
};

}  // namespace Kestrow
