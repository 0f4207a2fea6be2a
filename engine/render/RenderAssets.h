#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Meshes and materials described in content. The same description always gives the same
// shared mesh or material, so many objects from one template draw as one instanced batch;
// code that tints one object copies its material first.
class RenderAssets {
public:
    // "box", "tree_pine", or {"shape": "cylinder", "radius": 0.5, "height": 2, ...}.
    // Shapes: box (size), sphere (radius, segments, rings), cylinder (radius, height,
    // segments, top_radius), cone (radius, height, segments), capsule (radius, height,
    // segments), plane (size [x, z], cells [c, r]), tree (kind pine|round|birch, seed),
    // rock (seed), bush (seed). Throws std::runtime_error with a clear message.
    static MeshPtr Mesh(const nlohmann::json& spec);
    // A registered name, or {"color": [r, g, b, a], "mode": "Opaque|Cutout|Fade|Transparent",
    // "shading": "Lit|Unlit|Terrain|Water", "cutoff", "emission", "cast_shadows",
    // "receive_shadows", "double_sided", "name"}. Throws std::runtime_error.
    static MaterialPtr Material(const nlohmann::json& spec);
    static void RegisterMaterial(const std::string& name, MaterialPtr material);
    static MaterialPtr FindMaterial(const std::string& name);
    static void Clear();
};

}  // namespace engine
