/*
 * Paints one view of the island map into an RGBA8 image and hands it to the interface.
 * FillFromGame puts the player and nearby creatures into a Frame, Draw paints from that Frame and
 * the IslandMap, and Show registers the result as a sprite. Draw works in two directions: the
 * background goes from each pixel back to a map point, while icons, dots, markers and the player
 * go forward through ToView, so the two transforms must stay exact inverses. Map and view
 * fractions have y upwards, pixels have y downwards. Later layers cover earlier ones.
 */
#include "kestrow/game/MapDrawing.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Object.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSprites.h"
#include "kestrow/game/IslandMap.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/world/AnimalWild.h"
#include "kestrow/world/Character.h"

namespace Kestrow {
namespace {

// Channels run 0..1. MapDrawingBlend reads r, g and b by index starting from &c.r, so they must
// stay first, in this order and of the same type.
struct Px {
    float r, g, b, a;
};

const Px kMapFog{0.15f, 0.17f, 0.21f, 1};
const Px kMapOutside{0.10f, 0.27f, 0.45f, 1};

// Clips to the image, so the shape functions can walk boxes that reach past its edges. The pixel's
// own alpha is left alone. Example: a stored 51 (0.2) blended with 1.0 at alpha 0.5 gives 0.6,
// stored as 153.
void MapDrawingBlend(engine::Image& img, int x, int y, Px c) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
    if (p[3] == 0) return;  // outside a round view
    for (int i = 0; i < 3; ++i) {
        float was = p[i] / 255.0f, now = (&c.r)[i];
        p[i] = static_cast<uint8_t>(std::lround(std::clamp(was + (now - was) * c.a, 0.0f, 1.0f) * 255));
    }
}

// A soft-edged disc centred at a pixel position.
void MapDrawingDisc(engine::Image& img, engine::Vec2 at, float radius, Px c) {
    // The box is a pixel wider than the radius on each side because the soft edge reaches half a
    // pixel beyond it.
    int x0 = static_cast<int>(std::floor(at.x - radius - 1)),
        x1 = static_cast<int>(std::ceil(at.x + radius + 1));
    int y0 = static_cast<int>(std::floor(at.y - radius - 1)),
        y1 = static_cast<int>(std::ceil(at.y + radius + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = std::hypot(x + 0.5f - at.x, y + 0.5f - at.y);
            // Coverage falls from 1 to 0 across one pixel around the rim. With radius 4, a pixel
            // centre 3.5 away gets 1, one at 4 gets 0.5 and one at 4.5 gets 0.
            float k = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
            if (k > 0) MapDrawingBlend(img, x, y, {c.r, c.g, c.b, c.a * k});
        }
}

// A filled triangle pointing along dir (pixels, y down), for the player and the target arrow.
void MapDrawingArrow(engine::Image& img, engine::Vec2 at, engine::Vec2 dir, float size, Px c) {
    // Normalizing a zero vector would give NaN corners, so a missing direction points up the image
    // instead.
    if (glm::length(dir) < 1e-5f) dir = engine::Vec2(0, -1);
    dir = glm::normalize(dir);
    engine::Vec2 side(-dir.y, dir.x);
    // a is the tip, b and d the rear corners. For size 10 the tip lies 10 ahead of the centre, the
    // base 6 behind it and 14 wide.
    engine::Vec2 a = at + dir * size, b = at - dir * (size * 0.6f) + side * (size * 0.7f),
                 d = at - dir * (size * 0.6f) - side * (size * 0.7f);
    // Twice the signed area of triangle p, q, r; the sign tells on which side of the line p-q the
    // point r lies.
    auto edge = [](engine::Vec2 p, engine::Vec2 q, engine::Vec2 r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    int x0 = static_cast<int>(std::floor(std::min({a.x, b.x, d.x}))),
        x1 = static_cast<int>(std::ceil(std::max({a.x, b.x, d.x})));
    int y0 = static_cast<int>(std::floor(std::min({a.y, b.y, d.y}))),
        y1 = static_cast<int>(std::ceil(std::max({a.y, b.y, d.y})));
    float area = edge(a, b, d);
    // A triangle with practically no area has nothing to fill, and the weights below divide by
    // this value.
    if (std::abs(area) < 1e-4f) return;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            engine::Vec2 p(x + 0.5f, y + 0.5f);
            // Dividing by the signed area makes all three weights non-negative inside the triangle
            // whichever way its corners wind.
            float w0 = edge(b, d, p) / area, w1 = edge(d, a, p) / area, w2 = edge(a, b, p) / area;
            if (w0 >= 0 && w1 >= 0 && w2 >= 0) MapDrawingBlend(img, x, y, c);
        }
}

Px MapDrawingIconColour(IslandMap::IconKind k) {
    switch (k) {
        case IslandMap::IconKind::Fire:
            return {1, 0.55f, 0.15f, 1};
        case IslandMap::IconKind::Bed:
            return {0.4f, 0.65f, 1, 1};
        case IslandMap::IconKind::Camp:
            return {0.95f, 0.9f, 0.75f, 1};
        case IslandMap::IconKind::Chest:
            return {0.65f, 0.42f, 0.2f, 1};
        case IslandMap::IconKind::Exit:
            return {0.1f, 0.1f, 0.1f, 1};
        case IslandMap::IconKind::Building:
            return {0.78f, 0.72f, 0.62f, 1};
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return {1, 1, 1, 1};
}

// Turns y over: view (0.25, 0.75) in a 384 by 384 image lands on pixel (96, 96), counted from the
// top left.
engine::Vec2 MapDrawingToPixels(const engine::Image& out, engine::Vec2 view) {
    return engine::Vec2(view.x * out.width, (1 - view.y) * out.height);
}

}  // namespace

// Undoes Draw's pixel-to-map step: take off the centre, turn by minus the rotation, divide by the
// span, then shift so the middle is 0.5. With the centre at 0.5, span 0.25 and no rotation, map x
// 0.6 becomes 0.1 / 0.25 + 0.5 = 0.9.
engine::Vec2 MapDrawing::ToView(const IslandMap& map, const Frame& f, const engine::Vec3& world) {
    engine::Vec2 m = map.ToMap(world) - f.center;
    float c = std::cos(-f.rotation), s = std::sin(-f.rotation);
    engine::Vec2 r(c * m.x - s * m.y, s * m.x + c * m.y);
    return r / f.span + engine::Vec2(0.5f);
}

void MapDrawing::Draw(const IslandMap& map, const Frame& f, engine::Image& out) {
    // Everything below writes four bytes per pixel, so other formats are left untouched.
    if (out.format != engine::Image::Format::RGBA8 || out.width <= 0 || out.height <= 0) return;
    const engine::Image& pic = map.Picture();
    const bool have_pic = map.HasPicture() && pic.width > 0;
    const float c = std::cos(f.rotation), s = std::sin(f.rotation);
    const int W = out.width, H = out.height;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* p = &out.pixels[(static_cast<size_t>(y) * W + x) * 4];
            // The pixel's centre measured from the middle of the view, -0.5..0.5 with y upwards.
            // In an image 4 wide, x = 0 gives -0.375.
            engine::Vec2 t((x + 0.5f) / W - 0.5f, 0.5f - (y + 0.5f) / H);
            float r = glm::length(t);
            if (f.round && r > 0.5f) {
                // Zero alpha also acts as a mask: MapDrawingBlend skips such pixels, so no later
                // shape spills out of the circle.
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            engine::Vec2 m = f.center + engine::Vec2(c * t.x - s * t.y, s * t.x + c * t.y) * f.span;
            Px col = kMapOutside;
            if (have_pic && m.x >= 0 && m.y >= 0 && m.x < 1 && m.y < 1) {
                int px = std::min(pic.width - 1, static_cast<int>(m.x * pic.width));
                // Picture rows run from north to south, hence 1 - m.y. At m.y = 0 the product
                // equals the height, for example 256, and the min brings it back to row 255.
                int py = std::min(pic.height - 1, static_cast<int>((1 - m.y) * pic.height));
                const uint8_t* q = &pic.pixels[(static_cast<size_t>(py) * pic.width + px) * 4];
                col = {q[0] / 255.0f, q[1] / 255.0f, q[2] / 255.0f, 1};
                // Fog rows grow with m.y and so aren't turned over like the picture's.
                // IsCellExplored doesn't check its indices; the range test above and these clamps
                // keep them valid.
                int fx = std::min(IslandMap::kFogCells - 1, static_cast<int>(m.x * IslandMap::kFogCells));
                int fz = std::min(IslandMap::kFogCells - 1, static_cast<int>(m.y * IslandMap::kFogCells));
                if (!map.IsCellExplored(fx, fz)) {
                    // Unexplored ground keeps 18 percent of its colour, so the land shows faintly
                    // through. A red of 1 becomes 0.18 + 0.15 * 0.82 = 0.303.
                    col.r = col.r * 0.18f + kMapFog.r * 0.82f;
                    col.g = col.g * 0.18f + kMapFog.g * 0.82f;
                    col.b = col.b * 0.18f + kMapFog.b * 0.82f;
                }
            }
            if (f.round && r > 0.47f) col = {0.12f, 0.1f, 0.08f, 1};  // the rim
            p[0] = static_cast<uint8_t>(std::lround(col.r * 255));
            p[1] = static_cast<uint8_t>(std::lround(col.g * 255));
            p[2] = static_cast<uint8_t>(std::lround(col.b * 255));
            p[3] = 255;
        }

    const float scale = static_cast<float>(W) / 384;  // shapes are sized for the big view
    // Base radius in pixels for all shapes below: 8 for a view 768 wide, 4 at 384, and 2 at 192 or
    // anything narrower.
    const float shape = std::max(1.5f, 4.0f * std::max(scale, 0.5f));
    auto inside = [&](engine::Vec2 v) {
        return f.round ? glm::length(v - engine::Vec2(0.5f)) < 0.46f
                       : (v.x >= 0 && v.y >= 0 && v.x <= 1 && v.y <= 1);
    };
    // Constructions and the cave only where seen: the map shows what the player knows.
    for (const IslandMap::Icon& icon : map.Icons()) {
        if (!map.IsExplored(icon.pos) && icon.kind == IslandMap::IconKind::Exit) continue;
        engine::Vec2 v = ToView(map, f, icon.pos);
        if (!inside(v)) continue;
        engine::Vec2 at = MapDrawingToPixels(out, v);
        // The larger dark disc goes first and leaves an outline around the coloured one.
        MapDrawingDisc(out, at, shape + 1, {0, 0, 0, 0.6f});
        MapDrawingDisc(out, at, shape, MapDrawingIconColour(icon.kind));
    }
    for (const Dot& d : f.creatures) {
        engine::Vec2 v = ToView(map, f, d.pos);
        if (!inside(v)) continue;
        MapDrawingDisc(out, MapDrawingToPixels(out, v), shape * 0.6f,
                       d.hostile ? Px{0.95f, 0.2f, 0.15f, 1} : Px{0.95f, 0.95f, 0.9f, 1});
    }
    for (const IslandMap::Marker& mk : map.Markers()) {
        engine::Vec2 v = ToView(map, f, mk.pos);
        bool target = mk.id == map.TargetId();
        if (!inside(v)) {
            if (!(target && f.round)) continue;
            // The minimap pins an out-of-range target to its rim, pointing the way.
            engine::Vec2 d = v - engine::Vec2(0.5f);
            // d can't be zero here, as a point outside the round view is at least 0.46 from its
            // middle. With d = (0.8, 0) the arrow sits at (0.92, 0.5), inside the rim that starts
            // at 0.47.
            v = engine::Vec2(0.5f) + glm::normalize(d) * 0.42f;
            MapDrawingArrow(out, MapDrawingToPixels(out, v), engine::Vec2(d.x, -d.y), shape * 1.6f,
                            {mk.color.r, mk.color.g, mk.color.b, 1});
            continue;
        }
        engine::Vec2 at = MapDrawingToPixels(out, v);
        float rad = shape * (mk.id == f.selected ? 1.6f : 1.2f);
        // Drawn from largest to smallest so that each disc leaves a ring of the one before: white
        // for the target, then dark, then the marker's colour. The marker's own alpha isn't used.
        if (target) MapDrawingDisc(out, at, rad + 3, {1, 1, 1, 0.9f});
        MapDrawingDisc(out, at, rad + 1, {0, 0, 0, 0.7f});
        MapDrawingDisc(out, at, rad, {mk.color.r, mk.color.g, mk.color.b, 1});
    }
    if (f.has_player) {
        engine::Vec2 v = ToView(map, f, f.player);
        if (inside(v)) {
            // Projecting a second point ahead of the player carries the view's rotation into the
            // arrow. Its length doesn't matter, since MapDrawingArrow normalizes it.
            engine::Vec2 dir = engine::Vec2(ToView(map, f, f.player + f.facing) - v);
            MapDrawingArrow(out, MapDrawingToPixels(out, v), engine::Vec2(dir.x, -dir.y), shape * 2.2f,
                            {0, 0, 0, 0.7f});
            MapDrawingArrow(out, MapDrawingToPixels(out, v), engine::Vec2(dir.x, -dir.y), shape * 1.7f,
                            {1, 1, 1, 1});
        }
    }
    // The pixels were written directly, so the image has to be told that they changed.
    out.Touch();
}

void MapDrawing::Show(const std::string& sprite, const engine::Image& image, engine::Transform& root,
                      const std::string& path) {
    // The sprite spans the whole image and shares its name with the atlas. It is registered even
    // when path finds nothing or the object there has no UiImage; then it just isn't shown.
    engine::UiSprite s;
    s.name = sprite;
    s.atlas = engine::UiSprites::AddAtlas(sprite, image);
    s.w = static_cast<float>(image.width);
    s.h = static_cast<float>(image.height);
    engine::UiSprites::Add(s);
    if (engine::Transform* t = root.Find(path))
        if (auto* img = t->GetObject()->GetComponent<engine::UiImage>()) img->SetSprite(sprite);
}

// Adds to f.creatures without emptying it, so start from a fresh Frame for each drawing. Without a
// player only has_player is changed, and a range of 0 or less leaves the creatures out.
void MapDrawing::FillFromGame(Frame& f, float creature_range) {
    PlayerCharacter* p = PlayerCharacter::GetFirst();
    f.has_player = p != nullptr;
    if (!p) return;
    f.player = p->GetPosition();
    f.facing = p->GetFacing();
    if (creature_range <= 0) return;
    for (Character* ch : Character::GetAll()) {
        if (!ch->GetObject() || ch->IsDead() || !ch->GetObject()->ActiveInHierarchy()) continue;
        Vec3 pos = ch->GetObject()->GetTransform().Position();
        // The distance counts height too, not just x and z.
        if (glm::distance(pos, f.player) > creature_range) continue;
        // Characters without an AnimalWild component are drawn as not hostile.
        bool hostile = false;
        if (auto* wild = ch->GetObject()->GetComponent<AnimalWild>())
            hostile = wild->behavior == AnimalBehavior::Aggressive ||
                      wild->behavior == AnimalBehavior::VeryAggressive;
        f.creatures.push_back({pos, hostile});
    }
}

}  // namespace Kestrow
