/*
 * Holds one character's saved progress: attributes, timed bonuses, levels, counts, unlocked ids
 * and pets, each in its own map. Reading an absent attribute, bonus or count gives 0, and the add
 * methods build on that. Levels differ: each access goes through GetLevelData, which creates the
 * record when it is missing, and level changes then go through ChangeLevel, which consults the
 * LevelData records.
 */
#include "kestrow/save/PlayerCharacterData.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "kestrow/data/LevelData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveText.h"

namespace Kestrow {

namespace {
// Clamp as the game always has: below the minimum wins over above the maximum.
float ClampValue(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}
}  // namespace

PlayerCharacterData* PlayerCharacterData::Get(int player_id) {
    PlayerData* data = PlayerData::Get();
    return data ? data->GetPlayerCharacter(player_id) : nullptr;
}

float PlayerCharacterData::GetAttributeValue(AttributeType type) const {
    const float* v = attributes.Find(type);
    return v ? *v : 0.0f;
}

void PlayerCharacterData::SetAttributeValue(AttributeType type, float value, float max) {
    attributes.Set(type, ClampValue(value, 0.0f, max));
}

// An attribute not stored yet starts from 0. The sum is clamped, so 90 plus 25 with a max of 100
// stores 100, and the surplus 15 is lost.
void PlayerCharacterData::AddAttributeValue(AttributeType type, float value, float max) {
    attributes.Set(type, ClampValue(GetAttributeValue(type) + value, 0.0f, max));
}

void PlayerCharacterData::AddAttributeValue1(AttributeType type, float value, float max) {
    AddAttributeValue(type, value, max);
    engine::Log::Info("  " + FormatSaveFloat(GetAttributeValue(type)));
}

void PlayerCharacterData::AddTimedBonus(BonusType type, float value, float duration) {
    const auto* existing = timed_bonus_effects.Find(type);
    // Only a strictly longer duration replaces a running bonus, whatever the values are. With 5
    // left, a new bonus of 5 or 3 is ignored even if stronger, and one of 8 replaces both time and
    // value.
    if (existing && !(duration > (*existing)->time)) return;
    auto bonus = std::make_unique<TimedBonusData>();
    bonus->bonus = type;
    bonus->time = duration;
    bonus->value = value;
    timed_bonus_effects.Set(type, std::move(bonus));
}

// An effect whose time has run out may still be in the map, so the time is checked and not just
// its presence.
float PlayerCharacterData::GetTotalTimedBonus(BonusType type) const {
    const auto* b = timed_bonus_effects.Find(type);
    return b && (*b)->time > 0 ? (*b)->value : 0.0f;
}

// Asking is enough to create the record at level 1 with 0 xp. GetLevel and GetXP therefore add an
// entry to the map for an id not seen before, which is why they are not const.
PlayerLevelData* PlayerCharacterData::GetLevelData(const std::string& id) {
    if (auto* l = levels.Find(id)) return l->get();
    auto data = std::make_unique<PlayerLevelData>();
    data->id = id;
    data->level = 1;
    data->xp = 0;
    return levels.Set(id, std::move(data)).get();
}

// Changes the xp only; the level stays as it is until GainLevel or SetLevel is called.
void PlayerCharacterData::GainXP(const std::string& id, int xp) { GetLevelData(id)->xp += xp; }
void PlayerCharacterData::SetXP(const std::string& id, int xp) { GetLevelData(id)->xp = xp; }
int PlayerCharacterData::GetLevel(const std::string& id) { return GetLevelData(id)->level; }
int PlayerCharacterData::GetXP(const std::string& id) { return GetLevelData(id)->xp; }

// With gain set, target_level is ignored and the next level is looked up.
void PlayerCharacterData::ChangeLevel(PlayerLevelData& data, int target_level, bool gain) {
    const LevelData* current = LevelData::GetLevel(data.id, data.level);
    const LevelData* target = LevelData::GetLevel(data.id, gain ? data.level + 1 : target_level);
    // At the top level GetLevel returns the top record again, so nothing changes.
    if (!target || target == current) return;
    // The level comes from the record found, not from the number asked for, so it matches an
    // existing LevelData entry.
    data.level = target->level;
    // Raises xp to what the level requires but does not lower it: with 100 required, 40 becomes
    // 100 and 150 stays. Setting a lower level therefore keeps the xp already earned.
    data.xp = std::max(data.xp, target->xp_required);
}

void PlayerCharacterData::GainLevel(const std::string& id) { ChangeLevel(*GetLevelData(id), 0, true); }
void PlayerCharacterData::SetLevel(const std::string& id, int level) {
    ChangeLevel(*GetLevelData(id), level, false);
}

// Groups are compared by pointer, so a null target matches only bonuses that have no target group.
// Levels without a LevelData record add nothing.
float PlayerCharacterData::GetLevelBonusValue(BonusType type, const GroupData* target) {
    float total = 0;
    for (const auto& [id, level] : levels) {
        const LevelData* data = LevelData::GetLevel(id, level->level);
        if (!data) continue;
        for (const auto& bonus : data->unlock_bonuses)
            if (bonus.bonus == type && bonus.target_group == target) total += bonus.bonus_value;
    }
    return total;
}

void PlayerCharacterData::AddCraftCount(const std::string& craft_id, int value) {
    if (craft_id.empty()) return;
    // Stored first and removed after, as the map has always been changed: the freed place
    // decides where the next new entry goes in the saved order.
    if (int* count = crafted_count.Find(craft_id)) {
        engine::Log::Info("if ?????????? " + craft_id + " value " + std::to_string(value));
        crafted_count.Set(craft_id, *count + value);
    } else {
        engine::Log::Info("else ?????????? " + craft_id + " value " + std::to_string(value));
        crafted_count.Set(craft_id, value);
    }
    // Counts of 0 or less are not kept: 2 with -3 added gives -1, the entry goes, and
    // GetCraftCount then reads 0.
    if (*crafted_count.Find(craft_id) <= 0) crafted_count.Remove(craft_id);
}

int PlayerCharacterData::GetCraftCount(std::string_view craft_id) const {
    const int* v = crafted_count.Find(craft_id);
    return v ? *v : 0;
}

void PlayerCharacterData::AddKillCount(const std::string& craft_id, int value) {
    if (craft_id.empty()) return;
    // Stored before the test, in the same order as AddCraftCount, so a count that falls to 0 or
    // below is written and then removed.
    kill_count.Set(craft_id, GetKillCount(craft_id) + value);
    if (*kill_count.Find(craft_id) <= 0) kill_count.Remove(craft_id);
}

int PlayerCharacterData::GetKillCount(std::string_view craft_id) const {
    const int* v = kill_count.Find(craft_id);
    return v ? *v : 0;
}

void PlayerCharacterData::UnlockID(const std::string& id) {
    if (!id.empty()) unlocked_ids.Set(id, true);
}

bool PlayerCharacterData::IsIDUnlocked(std::string_view id) const {
    const bool* v = unlocked_ids.Find(id);
    return v && *v;
}

// A second pet with the same uid replaces the first record.
void PlayerCharacterData::AddPet(const std::string& uid, const std::string& pet_id) {
    auto pet = std::make_unique<PlayerPetData>();
    pet->pet_id = pet_id;
    pet->uid = uid;
    pets.Set(uid, std::move(pet));
}

}  // namespace Kestrow
