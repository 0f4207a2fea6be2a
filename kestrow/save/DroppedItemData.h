#pragma once
#include <string>

#include "kestrow/save/QuaternionData.h"
#include "kestrow/save/Vector3Data.h"

namespace Kestrow {

// An item lying in a scene (saved, keyed by uid).
struct DroppedItemData {
    std::string uid;
    std::string item_id;
    std::string scene;
    Vector3Data pos;
    int quantity = 0;
    float durability = 0;
};

}  // namespace Kestrow
