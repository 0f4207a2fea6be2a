#pragma once
#include <string>

#include "kestrow/save/QuaternionData.h"
#include "kestrow/save/Vector3Data.h"

namespace Kestrow {

// Moved position of an object of the authored scene (saved, keyed by uid).
struct SceneObjectData {
    std::string uid;
    std::string scene;
    Vector3Data pos;
    QuaternionData rot;
};

}  // namespace Kestrow
