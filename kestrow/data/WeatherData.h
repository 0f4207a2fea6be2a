/*
 * Defines a plain weather record for the catalog; its defaults stand for weather with no effect
 * and a neutral light multiplier.
 */
#pragma once
#include <string>

#include "kestrow/data/AssetRef.h"
#include "kestrow/data/DataAsset.h"
#include "kestrow/data/DataEnums.h"

namespace Kestrow {

// One kind of weather.
class WeatherData : public DataAsset {
public:
    std::string id;
    float probability = 1.0f;
    WeatherEffect effect = WeatherEffect::None;
    AssetRef weather_fx{AssetKind::Template};
    float light_mult = 1.0f;
};

}  // namespace Kestrow
