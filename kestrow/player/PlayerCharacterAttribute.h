#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "kestrow/data/DataEnums.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class AttributeData;
class PlayerCharacter;

// The player's attributes (health, hunger, thirst, happiness...), kept in the saved record.
// For now: seeding at start, reading, adding with clamping, the speed multiplier and timed
// bonus totals; per-hour drain comes with the attribute rules.
class PlayerCharacterAttribute : public engine::Component {
public:
    std::vector<const AttributeData*> attributes;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;

    const AttributeData* GetAttribute(AttributeType type) const;
    float GetAttributeValue(AttributeType type) const;
    float GetAttributeMax(AttributeType type) const;
    void SetAttribute(AttributeType type, float value);
    void AddAttribute(AttributeType type, float value);
    // Never below 0.01.
    float GetSpeedMult() const;
    // Some empty attribute drains health.
    bool IsDepletingHP() const;
    // The saved level and experience of a level track.
    int GetLevel(const std::string& id) const;
    int GetXP(const std::string& id) const;
    // Timed bonuses of the saved record; equipment and level bonuses join with their rules.
    float GetBonusEffectTotal(BonusType type) const;
    PlayerCharacter* GetCharacter() const;

private:
    mutable engine::Ref<PlayerCharacter> character_;  // found again on first use when added before it
};

}  // namespace Kestrow
