#pragma once
#include <string>

#include "kestrow/save/QuaternionData.h"
#include "kestrow/save/Vector3Data.h"

namespace Kestrow {

// A plant the player sowed (saved, keyed by uid).
struct SowedPlantData {
    std::string uid;
    std::string plant_id;
    std::string scene;
    Vector3Data pos;
    QuaternionData rot;
    int growth_stage = 0;
};

}  // namespace Kestrow
