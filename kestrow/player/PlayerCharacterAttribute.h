#pragma once
#include <span>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "kestrow/data/DataEnums.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class AttributeData;
class GroupData;
class PlayerCharacter;
class PlayerCharacterData;

// The body of the player: attribute values (kept in the saved record) drain per game hour,
// an empty attribute slows, weakens or hurts, and health at zero kills. Bonuses come from
// levels, equipment, nearby auras and timed effects; experience and levels per track.
class PlayerCharacterAttribute : public engine::Component {
public:
    std::vector<const AttributeData*> attributes;
    engine::Event<> onGainLevel;

    // Recomputed every frame from the empty attributes.
    float move_speed_mult = 1;
    float attack_mult = 1;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;

    const AttributeData* GetAttribute(AttributeType type) const;
    bool HasAttribute(AttributeType type) const { return GetAttribute(type) != nullptr; }
    float GetAttributeValue(AttributeType type) const;
    // The definition's maximum plus its max bonus; 100 without a definition.
    float GetAttributeMax(AttributeType type) const;
    // Works for undefined types too (maximum 100).
    void AddAttribute(AttributeType type, float value);
    // The refill after a watched video: AddAttribute with two lines in the log.
    void AddAttribute1(AttributeType type, float value);
    // Only for defined types.
    void SetAttribute(AttributeType type, float value);
    void ResetAttribute(AttributeType type);
    void VideoAttribute(AttributeType type) { ResetAttribute(type); }

    // Levels, equipment, auras in range and (only without a group) timed bonuses.
    float GetBonusEffectTotalSingle(BonusType type, const GroupData* target = nullptr) const;
    // The untargeted total plus the total for each group.
    float GetBonusEffectTotal(BonusType type, std::span<const GroupData* const> targets = {}) const;

    float GetSpeedMult() const;   // never below 0.01
    float GetAttackMult() const;  // never below 0.01
    // An empty attribute is costing health now (read from the values, so it holds between updates).
    bool IsDepletingHP() const;

    void GainXP(const std::string& id, int xp);
    void GainLevel(const std::string& id);
    int GetLevel(const std::string& id) const;
    int GetXP(const std::string& id) const;

    PlayerCharacterData* CharacterData() const;
    PlayerCharacter* GetCharacter() const;

    // One frame of drain and penalties over `hours` game hours; Update calls it.
    void UpdateAttributes(float hours);

private:
    // Gives every defined attribute the record lacks its start value.
    void SeedMissing();

    mutable engine::Ref<PlayerCharacter> character_;  // found again on first use when added before it
};

}  // namespace Kestrow
