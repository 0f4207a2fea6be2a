#pragma once
#include "kestrow/data/SData.h"

namespace Kestrow {

class ItemData;

// One loot entry: an item, how many, and the chance to drop (1 = always).
class LootData : public SData {
public:
    const ItemData* item = nullptr;
    int quantity = 1;
    float probability = 1.0f;
};

}  // namespace Kestrow
