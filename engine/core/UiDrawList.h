#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Image.h"

namespace engine {

// What the interface toolkit hands the renderer each frame: 2D triangles in screen pixels
// (origin bottom-left), grouped in batches by texture and clip rectangle, in draw order.
struct UiVertex {
    float x, y;     // pixels
    float u, v;     // texture coordinates, (0,0) the image's top-left
    uint32_t rgba;  // premultiplied-alpha tint, 0xAABBGGRR byte order (r in the low byte)
};

struct UiBatch {
    const Image* texture = nullptr;  // null: plain colour
    bool alpha_only = false;         // texture holds coverage (glyphs): colour comes from the vertex
    bool clip = false;
    float clip_x = 0, clip_y = 0, clip_w = 0, clip_h = 0;  // pixels, origin bottom-left
    uint32_t first_index = 0, index_count = 0;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiBatch> batches;
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

}  // namespace engine
