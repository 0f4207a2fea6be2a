#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "kestrow/data/AssetRef.h"
#include "kestrow/data/DataAsset.h"

namespace Kestrow {

// One object a biome group may place, with its weight.
struct BiomeSpawn {
    AssetRef template_ref{AssetKind::Template};  // the designer field "template"
    float probability = 1;
};

// A group of objects scattered over a zone: how many (density, variance) and which.
struct BiomeSpawnData {
    std::string id;  // names the group object in the world
    float density = 50;
    float variance = 50;
    bool random_rotation = false;
    float random_scale = 0;    // 0: every copy at its template's scale
    bool see_through = false;  // copies fade while they stand between the camera and the player
    std::vector<BiomeSpawn> spawns;

    // A weighted pick from the global random stream (one draw); null for an empty list.
    const BiomeSpawn* PickRandomTemplate() const;
    float TotalProbability() const;
};

// A kind of zone of a generated world: its ground and what grows on it.
class BiomeData : public DataAsset {
public:
    std::string id;
    float probability = 1;
    bool starting_zone = false;
    engine::Color floor_color{0.45f, 0.7f, 0.3f, 1};
    float elevation = 0;
    bool is_water = false;
    std::vector<BiomeSpawnData> spawns;

    static const BiomeData* Get(std::string_view id);
    static std::vector<const BiomeData*> GetAll();
};

}  // namespace Kestrow
