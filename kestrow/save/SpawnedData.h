#pragma once
#include <string>

#include "kestrow/save/QuaternionData.h"
#include "kestrow/save/Vector3Data.h"

namespace Kestrow {

// An object created at run time from a spawn template (saved, keyed by uid).
struct SpawnedData {
    std::string id;  // a SpawnData id
    std::string uid;
    std::string scene;
    Vector3Data pos;
    QuaternionData rot;
    float scale = 1;
};

}  // namespace Kestrow
