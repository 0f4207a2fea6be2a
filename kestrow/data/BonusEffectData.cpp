/*
 * Two switches map a player attribute to the bonus that changes its value and to the one for its
 * maximum; an attribute without an entry gives None, which callers must take as no bonus.
 */
#include "kestrow/data/BonusEffectData.h"

namespace Kestrow {

BonusType BonusEffectData::GetAttributeBonusType(AttributeType attribute) {
    switch (attribute) {
        case AttributeType::Health:
            return BonusType::HealthUp;
        case AttributeType::Energy:
            return BonusType::EnergyUp;
        case AttributeType::Happiness:
            return BonusType::HappyUp;
        case AttributeType::Hunger:
            return BonusType::HungerUp;
        case AttributeType::Thirst:
            return BonusType::ThirstUp;
        case AttributeType::Heat:
            // Heat has no bonus that raises it here; it maps to cold resistance instead.
            return BonusType::ColdResist;
        default:
            return BonusType::None;
    }
}

BonusType BonusEffectData::GetAttributeMaxBonusType(AttributeType attribute) {
    switch (attribute) {
        case AttributeType::Health:
            return BonusType::HealthMax;
        case AttributeType::Energy:
            return BonusType::EnergyMax;
        case AttributeType::Happiness:
            return BonusType::HappyMax;
        case AttributeType::Hunger:
            return BonusType::HungerMax;
        case AttributeType::Thirst:
            return BonusType::ThirstMax;
        default:
            // Heat also lands here, since it has no bonus for its maximum.
            return BonusType::None;
    }
}

}  // namespace Kestrow
