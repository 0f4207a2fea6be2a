#pragma once
#include <string>

#include "kestrow/data/DataAsset.h"
#include "kestrow/data/DataEnums.h"
#include "kestrow/data/DisplayLanguage.h"

namespace Kestrow {

// Definition of one player attribute (health, hunger ...). Rates are per game hour.
class AttributeData : public DataAsset {
public:
    AttributeType type = AttributeType::None;
    std::string title;
    std::string titlech;
    float start_value = 100.0f;
    float max_value = 100.0f;
    float value_per_hour = -100.0f;
    float deplete_hp_loss = -100.0f;  // health change per game hour while this attribute is empty
    float deplete_move_mult = 1.0f;
    float deplete_attack_mult = 1.0f;

    const std::string& GetTitle() const { return DisplayLanguage::Pick(title, titlech); }
};

}  // namespace Kestrow
