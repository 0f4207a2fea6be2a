#pragma once
#include "kestrow/data/DataEnums.h"

namespace Kestrow {

class GroupData;

// A bonus granted by reaching a level.
struct LevelUnlockBonus {
    BonusType bonus = BonusType::None;
    float bonus_value = 0.0f;
    const GroupData* target_group = nullptr;
};

}  // namespace Kestrow
