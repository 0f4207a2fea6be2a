/*
 * Converts NavSettings to and from JSON. Reading works on a copy of the caller's settings, takes
 * the document's keys one at a time and copies the result back after the last key has passed, so a
 * failure leaves the caller's values as they were. Writing emits the same key names that reading
 * accepts, so a field added to the struct needs an entry in both functions.
 */
#include "engine/nav/NavSettings.h"

namespace engine {
namespace {

// An int field is held to a stricter check than a float field: 64 passes and 64.0 is refused,
// while a float field takes 2 as well as 2.0. On refusal out is left untouched.
template <class T>
bool ReadNumber(const nlohmann::json& v, T& out) {
    if constexpr (std::is_same_v<T, int>) {
        if (!v.is_number_integer()) return false;
    } else if (!v.is_number()) {
        return false;
    }
    out = v.get<T>();
    return true;
}

}  // namespace

bool NavSettings::FromJson(const nlohmann::json& j, NavSettings& out, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = "navigation settings: " + m;
        return false;
    };
    if (!j.is_object()) return fail("expected an object");
    // Starting from out instead of the defaults makes the document an overlay: {"cell_size": 0.2}
    // changes that one value, and an empty object changes nothing.
    NavSettings s = out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const auto& v = it.value();
        bool ok = true;
        if (k == "agent_radius")
            ok = ReadNumber(v, s.agent_radius);
        else if (k == "agent_height")
            ok = ReadNumber(v, s.agent_height);
        else if (k == "agent_climb")
            ok = ReadNumber(v, s.agent_climb);
        else if (k == "agent_max_slope")
            ok = ReadNumber(v, s.agent_max_slope);
        else if (k == "cell_size")
            ok = ReadNumber(v, s.cell_size);
        else if (k == "cell_height")
            ok = ReadNumber(v, s.cell_height);
        else if (k == "tile_size")
            ok = ReadNumber(v, s.tile_size);
        else if (k == "min_region_area")
            ok = ReadNumber(v, s.min_region_area);
        else if (k == "merge_region_area")
            ok = ReadNumber(v, s.merge_region_area);
        else if (k == "edge_max_length")
            ok = ReadNumber(v, s.edge_max_length);
        else if (k == "edge_max_error")
            ok = ReadNumber(v, s.edge_max_error);
        else if (k == "detail_sample_distance")
            ok = ReadNumber(v, s.detail_sample_distance);
        else if (k == "detail_sample_max_error")
            ok = ReadNumber(v, s.detail_sample_max_error);
        else if (k == "max_search_nodes")
            ok = ReadNumber(v, s.max_search_nodes);
        else if (k == "threads")
            ok = ReadNumber(v, s.threads);
        else if (k == "monotone_regions") {
            ok = v.is_boolean();
            if (ok) s.monotone_regions = v.get<bool>();
        } else if (k == "snap_extents") {
            // The size test has to come before the indexing, since reading past the end of a const
            // json array is undefined.
            ok = v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number();
            if (ok) s.snap_extents = Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
        } else {
            return fail("unknown field \"" + k + "\"");
        }
        if (!ok) return fail(k + ": wrong type");
    }
    out = s;
    return true;
}

// The outer braces become an object because each element is a pair led by a string. The three
// numbers of snap_extents lack that form and become an array, which is the shape FromJson expects.
nlohmann::json NavSettings::ToJson() const {
    return {{"agent_radius", agent_radius},
            {"agent_height", agent_height},
            {"agent_climb", agent_climb},
            {"agent_max_slope", agent_max_slope},
            {"cell_size", cell_size},
            {"cell_height", cell_height},
            {"tile_size", tile_size},
            {"min_region_area", min_region_area},
            {"merge_region_area", merge_region_area},
            {"edge_max_length", edge_max_length},
            {"edge_max_error", edge_max_error},
            {"detail_sample_distance", detail_sample_distance},
            {"detail_sample_max_error", detail_sample_max_error},
            {"monotone_regions", monotone_regions},
            {"snap_extents", {snap_extents.x, snap_extents.y, snap_extents.z}},
            {"max_search_nodes", max_search_nodes},
            {"threads", threads}};
}

}  // namespace engine
