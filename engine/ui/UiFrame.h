#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/UiDrawList.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Object;
class UiCanvas;
class UiGraphic;

// A graphic under a screen point: what it is, on which canvas, how far from the camera.
struct UiHit {
    UiGraphic* graphic = nullptr;
    Object* object = nullptr;
    UiCanvas* canvas = nullptr;
    float distance = 0;
};

// Clip rectangle in screen pixels (origin bottom-left).
struct UiClip {
    bool on = false;
    Vec2 min{0}, max{0};
    bool Contains(Vec2 p) const {
        return !on || (p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y);
    }
};

// Every live element of every canvas for one frame, flattened in draw order, with what
// its ancestors give it (alpha, clipping, whether it may take hits). Drawing and hit tests
// both read it, so they always agree on order.
class UiFrame {
public:
    struct Node {
        Object* object;
        UiRect* rect;
        UiCanvas* canvas;
        float alpha;
        bool blocks;  // may take hits (no alpha group below "blocks raycasts" off)
        UiClip clip;
        UiAffine to_screen;  // screen canvases: element space to pixels
        bool world;          // world canvas: project every point instead
        float ppu;           // screen pixels per canvas unit
        UiGraphic* target;   // the graphic that takes hits, if any
        uint8_t graphic_count;
        UiGraphic* graphics[4];
    };

    // Lays every canvas out and collects its elements.
    void Build();
    // Topmost first.
    std::vector<UiHit> Raycast(Vec2 screen) const;
    void Draw(UiDrawList& out);

    const std::vector<Node>& Nodes() const { return nodes_; }
    static Vec2 ToScreen(const Node& n, Vec2 local);

private:
    struct CanvasInfo {
        UiCanvas* canvas;
        UiAffine to_screen;
        bool world;
        float ppu;
    };
    void Collect(const CanvasInfo& ci, UiRect& rect, const UiRect* parent, float alpha, bool blocks,
                 UiClip clip);
    // Drawing reorders graphics into as few batches as it can: a graphic may move ahead of
    // earlier ones it does not overlap, never past one it overlaps (see Draw).
    struct Material {
        const Image* texture;
        bool alpha_only;
        UiClip clip;
    };
    struct Item {
        uint32_t material, depth, order;
        uint32_t first_vertex, vertex_count, first_index, index_count;
        Vec2 min, max;
    };
    uint32_t MaterialOf(const Image* texture, bool alpha_only, const UiClip& clip);
    void AssignDepths();
    std::vector<Node> nodes_;
    UiGeometry scratch_;
    std::vector<Material> materials_;
    std::vector<Item> items_;
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<uint32_t> sorted_;
    std::vector<std::vector<uint32_t>> cells_;  // per screen cell: the items touching it
};

}  // namespace engine
