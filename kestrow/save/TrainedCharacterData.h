#pragma once
#include <string>

#include "kestrow/save/QuaternionData.h"
#include "kestrow/save/Vector3Data.h"

namespace Kestrow {

// A creature the player created or tamed (saved, keyed by uid).
struct TrainedCharacterData {
    std::string uid;
    std::string character_id;
    std::string scene;
    Vector3Data pos;
    QuaternionData rot;
};

}  // namespace Kestrow
