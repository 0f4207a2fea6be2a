#pragma once
#include "kestrow/data/DataEnums.h"

namespace Kestrow {

// An active timed bonus (saved).
struct TimedBonusData {
    BonusType bonus = BonusType::None;
    float time = 0;  // game hours left
    float value = 0;
};

}  // namespace Kestrow
