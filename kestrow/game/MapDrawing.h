#pragma once
#include <string>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace Kestrow {

class IslandMap;

// Draws a view of the island map into an image: the picture under its fog, the camp's icons,
// the markers, nearby creatures and the player. The map panel draws it square and still; the
// minimap round, close and, when asked, turning with the camera.
class MapDrawing {
public:
    struct Dot {
        engine::Vec3 pos{0};
        bool hostile = false;
    };
    struct Frame {
        engine::Vec2 center{0.5f, 0.5f};  // map fraction at the middle of the view
        float span = 1;                   // map fraction across the view
        float rotation = 0;               // radians the view turns (the camera's heading)
        bool round = false;
        int selected = 0;  // marker drawn larger
        bool has_player = false;
        engine::Vec3 player{0};
        engine::Vec3 facing{0, 0, 1};
        std::vector<Dot> creatures;
    };

    static void Draw(const IslandMap& map, const Frame& frame, engine::Image& out);
    // Where a world point falls across the view (0..1, (0,0) bottom-left); may lie outside.
    static engine::Vec2 ToView(const IslandMap& map, const Frame& frame, const engine::Vec3& world);
    // Fills the frame's player and creatures from the running game.
    static void FillFromGame(Frame& frame, float creature_range);
    // Hands a drawn image to the interface as the sprite `sprite` and shows it on the image at
    // `path` below root (the renderer uploads it again, as its revision changed).
    static void Show(const std::string& sprite, const engine::Image& image, engine::Transform& root,
                     const std::string& path);
};

}  // namespace Kestrow
