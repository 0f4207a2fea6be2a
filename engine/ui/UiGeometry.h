#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Triangles of one graphic in its own rectangle's space, before they go to the screen.
struct UiGeometry {
    struct Vertex {
        Vec2 pos, uv;
    };
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Axis-aligned quad; uv_min belongs to the bottom-left corner.
    void Quad(Vec2 min, Vec2 max, Vec2 uv_min, Vec2 uv_max) {
        const auto b = static_cast<uint32_t>(vertices.size());
        vertices.push_back({min, uv_min});
        vertices.push_back({{max.x, min.y}, {uv_max.x, uv_min.y}});
        vertices.push_back({max, uv_max});
        vertices.push_back({{min.x, max.y}, {uv_min.x, uv_max.y}});
        indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    // Signed area of every triangle together (a test and debugging aid).
    float Area() const {
        float a = 0;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const Vec2 p = vertices[indices[i]].pos, q = vertices[indices[i + 1]].pos,
                       r = vertices[indices[i + 2]].pos;
            a += 0.5f * std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y));
        }
        return a;
    }
};

}  // namespace engine
