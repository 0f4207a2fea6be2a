/*
 * Flattens the interface of each canvas into a list of nodes, then answers hit tests from it and
 * turns it into batches of triangles. Build must run first: Collect walks parent before child,
 * laying out rectangles and passing down alpha, hit blocking and clipping. Raycast reads the list
 * backwards and Draw forwards. Draw collects items, gives them depths, sorts them and appends the
 * merged batches to its output. Nodes hold plain pointers, so both have to run while the collected
 * objects are still alive.
 */
#include "engine/ui/UiFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Object.h"
#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiMask.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"

namespace engine {

namespace {
// Colours are premultiplied by alpha and packed with red in the lowest byte: (1, 0.5, 0, 1) at
// alpha 0.5 gives 128, 64, 0, 128, that is 0x80004080.
uint32_t Pack(const Color& c, float alpha) {
    const float a = std::clamp(c.a * alpha, 0.0f, 1.0f);
    auto b = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return b(c.r * a) | (b(c.g * a) << 8) | (b(c.b * a) << 16) | (b(a) << 24);
}
}  // namespace

// Points of a world canvas are projected one by one through the canvas, as the node's to_screen
// does not hold that projection.
Vec2 UiFrame::ToScreen(const Node& n, Vec2 local) {
    if (!n.world) return n.to_screen.Apply(local);
    return n.canvas->CanvasToScreen(n.rect->ToCanvas().Apply(local));
}

void UiFrame::Build() {
    nodes_.clear();
    for (UiCanvas* c : UiCanvas::Sorted()) {
        c->PlaceRoot();
        UiRect* root = c->Root();
        if (!root) continue;
        CanvasInfo ci{c, UiAffine{}, c->mode == UiRenderMode::World, c->PixelsPerUnit()};
        if (!ci.world) {
            // Canvas space has its origin at the screen centre: with scale 2 on a 1920 x 1080
            // screen, (100, 50) lands on (1160, 640).
            ci.to_screen.m = glm::mat2(c->ScaleFactor());
            ci.to_screen.t = UiSystem::Get().ScreenSize() * 0.5f;
        }
        Collect(ci, *root, nullptr, 1, true, UiClip{});
    }
}

void UiFrame::Collect(const CanvasInfo& ci, UiRect& rect, const UiRect* parent, float alpha, bool blocks,
                      UiClip clip) {
    Object* o = rect.GetObject();
    if (!o->ActiveInHierarchy() || o->IsDestroyed()) return;
    // Children are laid out as they are visited, so inactive branches cost nothing.
    rect.Layout(parent, parent ? parent->ToCanvas() : UiAffine{});
    // The node takes the clip it was given. A mask on this same object changes clip after the node
    // is stored, so it cuts the children and not the object's own graphics.
    Node n{o, &rect, ci.canvas, 1, true, clip, UiAffine{}, ci.world, ci.ppu, nullptr, 0, {}};
    const UiRect::Parts& parts = rect.GetParts();
    UiText* fit = nullptr;
    for (uint8_t i = 0; i < parts.graphic_count; ++i) {
        UiGraphic* g = parts.graphics[i].get();
        if (!g || !g->Enabled() || g->IsDestroyed()) continue;
        n.graphics[n.graphic_count++] = g;
        if (!n.target && g->raycast_target) n.target = g;
    }
    if (UiText* t = parts.fitting_text.get(); t && t->fit_height && t->Enabled()) fit = t;
    if (UiAlphaGroup* a = parts.group.get(); a && a->Enabled() && !a->IsDestroyed()) {
        // Alpha multiplies down the tree: 0.5 inside 0.8 gives 0.4. Once a group turns hits off,
        // no group below can turn them on again.
        alpha *= a->alpha;
        blocks = blocks && a->blocks_raycasts;
    }
    const UiMask* m = parts.mask.get();
    const bool mask = m && m->Enabled() && !m->IsDestroyed();
    // Texts that size themselves do it now, before anything below them is placed.
    if (fit) {
        fit->FitHeight(ci.ppu);
        // The height may have changed, so the rectangle is laid out again before to_screen and the
        // children use it.
        rect.Layout(parent, parent ? parent->ToCanvas() : UiAffine{});
    }
    n.alpha = alpha;
    n.blocks = blocks;
    n.to_screen = ci.to_screen * rect.ToCanvas();
    nodes_.push_back(n);
    if (mask) {
        const Vec2 lo = rect.RectMin(), hi = rect.RectMax();
        // The clip is the upright box around the four corners on screen, so a rotated mask lets
        // through more than its own shape.
        Vec2 mn(INFINITY), mx(-INFINITY);
        for (Vec2 p : {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y)}) {
            const Vec2 s = ToScreen(n, p);
            mn = glm::min(mn, s);
            mx = glm::max(mx, s);
        }
        if (clip.on) {
            mn = glm::max(mn, clip.min);
            // Keeps max from falling below min when the two areas do not meet: 0..100 against
            // 150..200 gives 150..150, an empty width and not a negative one.
            mx = glm::max(glm::min(mx, clip.max), mn);
        }
        clip = UiClip{true, mn, mx};
    }
    for (Transform* ch : o->GetTransform().Children()) {
        Object* co = ch->GetObject();
        if (!co->ActiveSelf()) continue;
        // A child without a UiRect ends the walk there, along with everything under it.
        if (UiRect* r = co->GetComponent<UiRect>()) Collect(ci, *r, &rect, alpha, blocks, clip);
    }
}

std::vector<UiHit> UiFrame::Raycast(Vec2 screen) const {
    std::vector<UiHit> hits;
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const Node& n = *it;
        // Alpha plays no part here: a fully transparent target still takes hits.
        if (!n.target || !n.blocks || !n.clip.Contains(screen)) continue;
        Vec2 local;
        float distance = 0;
        if (n.world) {
            Vec2 cp;
            if (!n.canvas->ScreenToCanvas(screen, cp, &distance)) continue;
            local = n.rect->ToCanvas().Inverse().Apply(cp);
        } else {
            if (std::abs(glm::determinant(n.to_screen.m)) < 1e-12f) continue;  // scaled to nothing
            local = n.to_screen.Inverse().Apply(screen);
            distance = n.canvas->mode == UiRenderMode::Overlay ? 0 : n.canvas->plane_distance;
        }
        const Vec2 lo = n.rect->RectMin(), hi = n.rect->RectMax();
        // Tested in the element's own space, so a rotated element is hit by its real shape; the
        // edges count as inside.
        if (local.x < lo.x || local.y < lo.y || local.x > hi.x || local.y > hi.y) continue;
        hits.push_back(UiHit{n.target, n.object, n.canvas, distance});
    }
    return hits;
}

// Returns the index of an equal material or adds one. The clip is part of it because a batch
// carries a single clip rectangle. Indices hold for the current Draw, which empties the list.
uint32_t UiFrame::MaterialOf(const Image* texture, bool alpha_only, const UiClip& clip) {
    for (uint32_t i = 0; i < materials_.size(); ++i) {
        const Material& m = materials_[i];
        if (m.texture == texture && m.alpha_only == alpha_only && m.clip.on == clip.on &&
            (!clip.on || (m.clip.min == clip.min && m.clip.max == clip.max)))
            return i;
    }
    materials_.push_back(Material{texture, alpha_only, clip});
    return static_cast<uint32_t>(materials_.size() - 1);
}

// A graphic's depth is one more than that of any earlier, overlapping graphic of another
// batch kind, and the same as an earlier overlapping one of its own kind. Drawing by depth,
// then kind, then original order keeps every overlap in order and groups the rest. Overlaps
// are found among the graphics listed in the screen cells a graphic covers.
void UiFrame::AssignDepths() {
    constexpr float kCell = 64;
    // A size of at least 1 keeps the grid from being empty; 1920 x 1080 gives 30 by 17 cells.
    const Vec2 screen = glm::max(UiSystem::Get().ScreenSize(), Vec2(1));
    const int gw = std::max(1, static_cast<int>(std::ceil(screen.x / kCell)));
    const int gh = std::max(1, static_cast<int>(std::ceil(screen.y / kCell)));
    if (cells_.size() != static_cast<size_t>(gw * gh)) cells_.assign(static_cast<size_t>(gw * gh), {});
    for (auto& c : cells_) c.clear();
    // Items beyond the screen are counted in the edge cells, so their overlaps are still found.
    auto cell = [&](float v, int n) { return std::clamp(static_cast<int>(std::floor(v / kCell)), 0, n - 1); };
    for (uint32_t i = 0; i < items_.size(); ++i) {
        Item& it = items_[i];
        const int x0 = cell(it.min.x, gw), x1 = cell(it.max.x, gw), y0 = cell(it.min.y, gh),
                  y1 = cell(it.max.y, gh);
        uint32_t depth = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                for (uint32_t other : cells_[static_cast<size_t>(y) * gw + x]) {
                    const Item& o = items_[other];
                    if (o.max.x <= it.min.x || o.min.x >= it.max.x || o.max.y <= it.min.y ||
                        o.min.y >= it.max.y)
                        continue;
                    // Example: A of kind 0, B of kind 1 over A and C of kind 0 over B get depths
                    // 0, 1 and 2, while D of kind 0 over A alone stays at 0 and joins A's batch.
                    depth = std::max(depth, o.depth + (o.material == it.material ? 0u : 1u));
                }
        it.depth = depth;
        // Listed after its own search, so an item is compared with earlier ones only.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) cells_[static_cast<size_t>(y) * gw + x].push_back(i);
    }
}

void UiFrame::Draw(UiDrawList& out) {
    materials_.clear();
    items_.clear();
    vertices_.clear();
    indices_.clear();
    for (const Node& n : nodes_) {
        if (n.alpha <= 0) continue;
        for (uint8_t gi = 0; gi < n.graphic_count; ++gi) {
            UiGraphic* g = n.graphics[gi];
            const Color c(g->color.r * g->tint.r, g->color.g * g->tint.g, g->color.b * g->tint.b,
                          g->color.a * g->tint.a);
            if (c.a * n.alpha <= 0) continue;
            scratch_.Clear();
            g->Build(scratch_, n.rect->RectMin(), n.rect->RectMax(), n.ppu);
            if (scratch_.indices.empty()) continue;
            Item it{};
            it.material = MaterialOf(g->Texture(), g->AlphaOnly(), n.clip);
            it.order = static_cast<uint32_t>(items_.size());
            it.first_vertex = static_cast<uint32_t>(vertices_.size());
            it.vertex_count = static_cast<uint32_t>(scratch_.vertices.size());
            it.first_index = static_cast<uint32_t>(indices_.size());
            it.index_count = static_cast<uint32_t>(scratch_.indices.size());
            it.min = Vec2(INFINITY);
            it.max = Vec2(-INFINITY);
            const uint32_t rgba = Pack(c, n.alpha);
            for (const auto& v : scratch_.vertices) {
                const Vec2 p = ToScreen(n, v.pos);
                it.min = glm::min(it.min, p);
                it.max = glm::max(it.max, p);
                vertices_.push_back(UiVertex{p.x, p.y, v.uv.x, v.uv.y, rgba});
            }
            if (n.clip.on) {  // only the visible part can overlap anything
                it.min = glm::max(it.min, n.clip.min);
                it.max = glm::max(glm::min(it.max, n.clip.max), it.min);
            }
            indices_.insert(indices_.end(), scratch_.indices.begin(), scratch_.indices.end());
            items_.push_back(it);
        }
    }
    AssignDepths();
    sorted_.resize(items_.size());
    for (uint32_t i = 0; i < sorted_.size(); ++i) sorted_[i] = i;
    std::sort(sorted_.begin(), sorted_.end(), [&](uint32_t a, uint32_t b) {
        const Item &x = items_[a], &y = items_[b];
        if (x.depth != y.depth) return x.depth < y.depth;
        if (x.material != y.material) return x.material < y.material;
        // Order settles ties, so overlapping graphics of one kind keep their sequence although
        // std::sort is not stable.
        return x.order < y.order;
    });
    out.vertices.reserve(out.vertices.size() + vertices_.size());
    out.indices.reserve(out.indices.size() + indices_.size());
    // Matches no material index, so the first item opens a new batch even when out already holds
    // some.
    uint32_t current = UINT32_MAX;
    for (uint32_t id : sorted_) {
        const Item& it = items_[id];
        if (it.material != current || out.batches.empty()) {
            const Material& m = materials_[it.material];
            UiBatch b;
            b.texture = m.texture;
            b.alpha_only = m.alpha_only;
            b.clip = m.clip.on;
            if (m.clip.on) {
                b.clip_x = m.clip.min.x;
                b.clip_y = m.clip.min.y;
                b.clip_w = m.clip.max.x - m.clip.min.x;
                b.clip_h = m.clip.max.y - m.clip.min.y;
            }
            b.first_index = static_cast<uint32_t>(out.indices.size());
            out.batches.push_back(b);
            current = it.material;
        }
        // Stored indices count from the graphic's own first vertex and are shifted to where its
        // vertices land: base 8 turns 0, 1, 2 into 8, 9, 10.
        const auto base = static_cast<uint32_t>(out.vertices.size());
        out.vertices.insert(out.vertices.end(), vertices_.begin() + it.first_vertex,
                            vertices_.begin() + it.first_vertex + it.vertex_count);
        for (uint32_t k = 0; k < it.index_count; ++k)
            out.indices.push_back(base + indices_[it.first_index + k]);
        out.batches.back().index_count += it.index_count;
    }
}

}  // namespace engine
