#pragma once
#include "kestrow/data/DataAsset.h"

namespace Kestrow {

// Global tuning; one record.
class GameData : public DataAsset {
public:
    float game_time_mult = 24.0f;  // game hours per real hour
    float day_light_dir_intensity = 1.0f;
    float day_light_ambient_intensity = 1.0f;
    float night_light_dir_intensity = 0.2f;
    float night_light_ambient_intensity = 0.5f;
    bool rotate_shadows = true;
    float optim_refresh_rate = 0.5f;  // seconds between visibility passes
    float optim_distance_multiplier = 1.0f;
    float optim_facing_offset = 10.0f;
    bool optim_turn_off_objects = false;

    // The scene's tuning record; the defaults when no catalog is loaded.
    static const GameData& Get();
};

}  // namespace Kestrow
