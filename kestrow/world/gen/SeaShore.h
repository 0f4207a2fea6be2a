#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace Kestrow {

// The generated island's edge: on every side a sand beach slopes from the map's border down
// under the sea, so the land meets water that runs to the horizon. The player wades in until
// the water reaches his knees, where an unseen stop stands in the water he can see.
struct SeaShore {
    static constexpr float kWidth = 12;  // of the beach slope, from the border out
    static constexpr float kDrop = 3;    // how far below the border the slope ends
    static constexpr float kWade = 5;    // from the border to where walking stops

    // The four slopes under parent, each a solid box on the given layer.
    static std::vector<engine::Object*> Build(engine::Transform* parent, float map_size, int layer,
                                              const engine::Color& sand);
    // Height of the beach's top at a distance past the border (0 at the border).
    static float HeightAt(float past_border) { return -kDrop * past_border / kWidth; }
};

}  // namespace Kestrow
