#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine {

// How the navigation mesh is baked and searched: designer data.
struct NavSettings {
    float agent_radius = 0.5f;
    float agent_height = 2.0f;
    float agent_climb = 0.4f;       // highest step an agent walks up
    float agent_max_slope = 45.0f;  // degrees
    float cell_size = 0.3f;
    float cell_height = 0.2f;
    int tile_size = 64;         // cells per tile side
    float min_region_area = 8;  // cells; smaller islands are dropped
    float merge_region_area = 20;
    float edge_max_length = 12;
    float edge_max_error = 1.3f;
    float detail_sample_distance = 6;
    float detail_sample_max_error = 1;
    bool monotone_regions = false;  // faster bake, longer thin polygons
    Vec3 snap_extents{2, 4, 2};     // half-size of the box path ends are snapped within
    int max_search_nodes = 2048;
    int threads = 0;  // 0: one per core

    // Reads the fields present in j; unknown fields and wrong types are errors, and then
    // nothing is changed.
    static bool FromJson(const nlohmann::json& j, NavSettings& out, std::string* error);
    nlohmann::json ToJson() const;
};

}  // namespace engine
