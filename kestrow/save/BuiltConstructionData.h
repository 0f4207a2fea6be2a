#pragma once
#include <string>

#include "kestrow/save/QuaternionData.h"
#include "kestrow/save/Vector3Data.h"

namespace Kestrow {

// A construction the player built (saved, keyed by uid).
struct BuiltConstructionData {
    std::string uid;
    std::string construction_id;
    std::string scene;
    Vector3Data pos;
    QuaternionData rot;
    float durability = 0;
};

}  // namespace Kestrow
