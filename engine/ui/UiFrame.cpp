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
uint32_t Pack(const Color& c, float alpha) {
    const float a = std::clamp(c.a * alpha, 0.0f, 1.0f);
    auto b = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return b(c.r * a) | (b(c.g * a) << 8) | (b(c.b * a) << 16) | (b(a) << 24);
}
}  // namespace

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
            ci.to_screen.m = glm::mat2(c->ScaleFactor());
            ci.to_screen.t = UiSystem::Get().ScreenSize() * 0.5f;
        }
        Collect(ci, *root, nullptr, 1, true, UiClip{});
    }
}

void UiFrame::Collect(const CanvasInfo& ci, UiRect& rect, const UiRect* parent, float alpha, bool blocks, UiClip clip) {
    Object* o = rect.object();
    if (!o->activeInHierarchy() || o->IsDestroyed()) return;
    // Children are laid out as they are visited, so inactive branches cost nothing.
    rect.Layout(parent, parent ? parent->ToCanvas() : UiAffine{});
    Node n{o, &rect, ci.canvas, 1, true, clip, UiAffine{}, ci.world, ci.ppu, nullptr, 0, {}};
    const UiRect::Parts& parts = rect.GetParts();
    UiText* fit = nullptr;
    for (uint8_t i = 0; i < parts.graphic_count; ++i) {
        UiGraphic* g = parts.graphics[i].get();
        if (!g || !g->enabled() || g->IsDestroyed()) continue;
        n.graphics[n.graphic_count++] = g;
        if (!n.target && g->raycast_target) n.target = g;
    }
    if (UiText* t = parts.fitting_text.get(); t && t->fit_height && t->enabled()) fit = t;
    if (UiAlphaGroup* a = parts.group.get(); a && a->enabled() && !a->IsDestroyed()) {
        alpha *= a->alpha;
        blocks = blocks && a->blocks_raycasts;
    }
    const UiMask* m = parts.mask.get();
    const bool mask = m && m->enabled() && !m->IsDestroyed();
    // Texts that size themselves do it now, before anything below them is placed.
    if (fit) {
        fit->FitHeight(ci.ppu);
        rect.Layout(parent, parent ? parent->ToCanvas() : UiAffine{});
    }
    n.alpha = alpha;
    n.blocks = blocks;
    n.to_screen = ci.to_screen * rect.ToCanvas();
    nodes_.push_back(n);
    if (mask) {
        const Vec2 lo = rect.RectMin(), hi = rect.RectMax();
        Vec2 mn(INFINITY), mx(-INFINITY);
        for (Vec2 p : {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y)}) {
            const Vec2 s = ToScreen(n, p);
            mn = glm::min(mn, s);
            mx = glm::max(mx, s);
        }
        if (clip.on) {
            mn = glm::max(mn, clip.min);
            mx = glm::max(glm::min(mx, clip.max), mn);
        }
        clip = UiClip{true, mn, mx};
    }
    for (Transform* ch : o->transform().children()) {
        Object* co = ch->object();
        if (!co->activeSelf()) continue;
        if (UiRect* r = co->GetComponent<UiRect>()) Collect(ci, *r, &rect, alpha, blocks, clip);
    }
}

std::vector<UiHit> UiFrame::Raycast(Vec2 screen) const {
    std::vector<UiHit> hits;
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const Node& n = *it;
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
        if (local.x < lo.x || local.y < lo.y || local.x > hi.x || local.y > hi.y) continue;
        hits.push_back(UiHit{n.target, n.object, n.canvas, distance});
    }
    return hits;
}

void UiFrame::Draw(UiDrawList& out) {
    for (const Node& n : nodes_) {
        if (n.alpha <= 0) continue;
        for (uint8_t gi = 0; gi < n.graphic_count; ++gi) {
            UiGraphic* g = n.graphics[gi];
            const Color c(g->color.r * g->tint.r, g->color.g * g->tint.g, g->color.b * g->tint.b, g->color.a * g->tint.a);
            if (c.a * n.alpha <= 0) continue;
            scratch_.Clear();
            g->Build(scratch_, n.rect->RectMin(), n.rect->RectMax(), n.ppu);
            if (scratch_.indices.empty()) continue;
            const Image* tex = g->Texture();
            const bool alpha_only = g->AlphaOnly();
            if (out.batches.empty() || out.batches.back().texture != tex || out.batches.back().alpha_only != alpha_only ||
                out.batches.back().clip != n.clip.on ||
                (n.clip.on && (out.batches.back().clip_x != n.clip.min.x || out.batches.back().clip_y != n.clip.min.y ||
                               out.batches.back().clip_w != n.clip.max.x - n.clip.min.x ||
                               out.batches.back().clip_h != n.clip.max.y - n.clip.min.y))) {
                UiBatch b;
                b.texture = tex;
                b.alpha_only = alpha_only;
                b.clip = n.clip.on;
                if (n.clip.on) {
                    b.clip_x = n.clip.min.x;
                    b.clip_y = n.clip.min.y;
                    b.clip_w = n.clip.max.x - n.clip.min.x;
                    b.clip_h = n.clip.max.y - n.clip.min.y;
                }
                b.first_index = static_cast<uint32_t>(out.indices.size());
                out.batches.push_back(b);
            }
            const uint32_t rgba = Pack(c, n.alpha);
            const auto base = static_cast<uint32_t>(out.vertices.size());
            for (const auto& v : scratch_.vertices) {
                const Vec2 s = ToScreen(n, v.pos);
                out.vertices.push_back(UiVertex{s.x, s.y, v.uv.x, v.uv.y, rgba});
            }
            for (uint32_t i : scratch_.indices) out.indices.push_back(base + i);
            out.batches.back().index_count += static_cast<uint32_t>(scratch_.indices.size());
        }
    }
}

}  // namespace engine
