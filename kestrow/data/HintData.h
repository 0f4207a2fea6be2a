#pragma once
#include <string>
#include <vector>

#include "kestrow/data/DataAsset.h"
#include "kestrow/data/DataEnums.h"

namespace Kestrow {

// When a tip's moment has come.
enum class HintCondition : int32_t {
    CanCraft = 10,  // the items for recipe `target` are at hand and it was never made
    DuskWithoutFire = 20,
    LowAttribute = 30,  // attribute `target` under `value` (a fraction of its maximum)
    FullInventory = 40,
    ColdNight = 50,  // night, and warmth under `value` (a fraction)
    NewItem = 60,    // an item the player never held before
    Attacked = 70,   // a creature hurt the player
    Death = 80
};

// A tip that appears once, when its condition first holds: the text is a key of content/text.
class HintData : public DataAsset {
public:
    std::string id;
    HintCondition condition = HintCondition::NewItem;
    std::string target;
    float value = 0;
    int priority = 0;  // higher first when two are due together
    std::string text;

    static std::vector<const HintData*> GetAll();
    static const HintData* Get(const std::string& id);
};

}  // namespace Kestrow
