#pragma once
#include <string>

#include "kestrow/data/DataAsset.h"
#include "kestrow/data/DataEnums.h"

namespace Kestrow {

class GroupData;

// One bonus: a kind, a value and an optional group it applies to.
class BonusEffectData : public DataAsset {
public:
    std::string effect_id;
    BonusType type = BonusType::None;
    const GroupData* target = nullptr;
    float value = 0.0f;

    // The bonus that raises an attribute's value over time, or None.
    static BonusType GetAttributeBonusType(AttributeType attribute);
    // The bonus that raises an attribute's maximum, or None.
    static BonusType GetAttributeMaxBonusType(AttributeType attribute);
};

}  // namespace Kestrow
