#pragma once
#include <string>

#include "kestrow/save/QuaternionData.h"
#include "kestrow/save/Vector3Data.h"

namespace Kestrow {

// A pending regrowth (saved, keyed by the uid of the object that grows back).
struct RegrowthData {
    std::string data_id;  // CraftData or SpawnData id
    std::string uid;
    std::string scene;
    Vector3Data pos;
    QuaternionData rot;
    int layer = 0;  // floor layers it may grow back on
    float scale = 1;
    float time = 0;         // game hours left
    float probability = 1;  // chance that it grows back, 0..1
};

}  // namespace Kestrow
