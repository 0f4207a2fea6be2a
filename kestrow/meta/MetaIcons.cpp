// The meta-game's reward pictures, drawn once into a white sheet that images tint: the four
// wheel weapons, a revive ticket, a gift box, a lucky bag, a tick and a padlock; and the menu's
// buttons: a lucky wheel, a shirt for the skins, a gear for the settings and a door to leave.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/UiSprites.h"

namespace {

// Side of one icon's square cell in pixels.
constexpr int kMetaIconsCell = 64;
using Inside = std::function<bool(float x, float y)>;  // y up, both 0..1

// Compares squared lengths, so no root is needed; a point exactly on the rim counts as inside.
bool MetaIconsDisk(float x, float y, float cx, float cy, float r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}
// A thick line with round ends. The point is projected on the line from a to b, t is clamped so
// that it stays between the ends, and the distance to that nearest spot is held against r, which
// is half the thickness. The two ends must differ, or the division is by zero.
bool MetaIconsSegment(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return MetaIconsDisk(x, y, ax + t * dx, ay + t * dy, r);
}
bool Box(float x, float y, float x0, float y0, float x1, float y1) {
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}
// Even-odd rule: each edge crossed by a ray running right from the point flips the answer. The
// first test passes only edges with ends on different sides of y, so a level edge is skipped and
// yj - yi is not zero in the division. Starting j at the last point closes the outline.
bool MetaIconsInPolygon(float x, float y, const std::vector<std::pair<float, float>>& p) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const auto [xi, yi] = p[i];
        const auto [xj, yj] = p[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// The order of this table is the order of the cells in the sheet. It is built on the first call
// and shared afterwards.
const std::vector<std::pair<const char*, Inside>>& MetaIconsIcons() {
    static const std::vector<std::pair<const char*, Inside>> icons = {
        {"Meta.Bat",
         [](float x, float y) {
             // A club thickening from the grip to the end.
             const float t = std::clamp((x + y - 0.3f) / 1.3f, 0.0f, 1.0f);
             // The radius follows t, the place along the diagonal: about 0.044 at the grip, where
             // x + y is 0.36, and 0.13 at the far end, where x + y is 1.6 and t reaches 1.
             return MetaIconsSegment(x, y, 0.18f, 0.18f, 0.8f, 0.8f, 0.04f + 0.09f * t);
         }},
        {"Meta.Slingshot",
         [](float x, float y) {
             return MetaIconsSegment(x, y, 0.5f, 0.1f, 0.5f, 0.45f, 0.07f) ||
                    MetaIconsSegment(x, y, 0.5f, 0.45f, 0.25f, 0.85f, 0.06f) ||
                    MetaIconsSegment(x, y, 0.5f, 0.45f, 0.75f, 0.85f, 0.06f);
         }},
        {"Meta.Bow",
         [](float x, float y) {
             const float d = std::hypot(x - 0.2f, y - 0.5f);
             // The limit on x keeps only the right-hand part of the ring, which makes the bow's
             // curve.
             bool arc = d > 0.36f && d < 0.44f && x > 0.3f;
             return arc || MetaIconsSegment(x, y, 0.42f, 0.13f, 0.42f, 0.87f, 0.015f) ||
                    MetaIconsSegment(x, y, 0.15f, 0.5f, 0.85f, 0.5f, 0.025f);
         }},
        {"Meta.Spear",
         [](float x, float y) {
             return MetaIconsSegment(x, y, 0.15f, 0.15f, 0.68f, 0.68f, 0.04f) ||
                    MetaIconsInPolygon(x, y, {{0.9f, 0.9f}, {0.58f, 0.74f}, {0.74f, 0.58f}});
         }},
        {"Meta.Ticket",
         [](float x, float y) {
             // A rectangle with a round notch in each short side and a dashed tear line.
             // Multiplying y by 20 cuts the height into bands of 0.05, and the even ones are
             // holes: band 10, from 0.50 to 0.55, is open, and band 11 above it stays filled.
             return Box(x, y, 0.1f, 0.28f, 0.9f, 0.72f) && !MetaIconsDisk(x, y, 0.1f, 0.5f, 0.09f) &&
                    !MetaIconsDisk(x, y, 0.9f, 0.5f, 0.09f) &&
                    !(std::fabs(x - 0.62f) < 0.015f && static_cast<int>(y * 20) % 2 == 0);
         }},
        {"Meta.Gift",
         [](float x, float y) {
             bool box = Box(x, y, 0.15f, 0.1f, 0.85f, 0.6f) || Box(x, y, 0.1f, 0.6f, 0.9f, 0.72f);
             bool ribbon = std::fabs(x - 0.5f) < 0.06f;
             bool bows = MetaIconsDisk(x, y, 0.38f, 0.82f, 0.1f) || MetaIconsDisk(x, y, 0.62f, 0.82f, 0.1f);
             // The ribbon is a gap cut from the box alone; the bows are added after the cut and
             // stay whole.
             return (box && !ribbon) || bows;
         }},
        {"Meta.Bag",
         [](float x, float y) {
             return MetaIconsDisk(x, y, 0.5f, 0.38f, 0.32f) ||
                    MetaIconsInPolygon(x, y,
                                       {{0.36f, 0.62f}, {0.64f, 0.62f}, {0.74f, 0.86f}, {0.26f, 0.86f}});
         }},
        {"Meta.Check",
         [](float x, float y) {
             return MetaIconsSegment(x, y, 0.18f, 0.5f, 0.42f, 0.25f, 0.08f) ||
                    MetaIconsSegment(x, y, 0.42f, 0.25f, 0.84f, 0.78f, 0.08f);
         }},
        {"Meta.Wheel",
         [](float x, float y) {
             // A rim, eight spokes, a hub, and the pointer on top.
             const float dx = x - 0.5f, dy = y - 0.46f, d = std::hypot(dx, dy);
             // Scales the angle so that an eighth of a turn is 1, which puts a spoke at each whole
             // number.
             const float a = std::atan2(dy, dx) * 4 / 3.14159265f;
             // The distance from the nearest whole number is an angle; multiplied by d it grows
             // like a length, so a spoke is equally wide near the hub and at the rim.
             const bool spoke = d < 0.36f && std::fabs(a - std::round(a)) * d < 0.035f;
             return (d > 0.3f && d < 0.38f) || spoke || d < 0.08f ||
                    MetaIconsInPolygon(x, y, {{0.42f, 0.95f}, {0.58f, 0.95f}, {0.5f, 0.8f}});
         }},
        {"Meta.Shirt",
         [](float x, float y) {
             return MetaIconsInPolygon(x, y,
                                       {{0.3f, 0.1f},
                                        {0.7f, 0.1f},
                                        {0.7f, 0.55f},
                                        {0.8f, 0.48f},
                                        {0.94f, 0.68f},
                                        {0.66f, 0.88f},
                                        {0.58f, 0.88f},
                                        {0.5f, 0.78f},
                                        {0.42f, 0.88f},
                                        {0.34f, 0.88f},
                                        {0.06f, 0.68f},
                                        {0.2f, 0.48f},
                                        {0.3f, 0.55f}});
         }},
        {"Meta.Gear",
         [](float x, float y) {
             const float dx = x - 0.5f, dy = y - 0.5f, d = std::hypot(dx, dy);
             // A full turn is 8 units here too, one for each tooth.
             const float a = std::atan2(dy, dx) * 8 / (2 * 3.14159265f);
             // Without a factor of d the limit is a plain angle, about 10 degrees to each side, so
             // the teeth widen outwards.
             const bool tooth = std::fabs(a - std::round(a)) < 0.22f && d < 0.44f;
             // The hole is cut last, because the tooth wedges run all the way to the centre.
             return (d < 0.33f || tooth) && d > 0.13f;
         }},
        {"Meta.Exit",
         [](float x, float y) {
             // A door frame with an arrow leaving it.
             const bool frame = Box(x, y, 0.12f, 0.1f, 0.56f, 0.9f) && !Box(x, y, 0.2f, 0.18f, 0.48f, 0.82f);
             // The shaft starts inside the door's opening and crosses the right post, so the arrow
             // seems to come from within.
             return frame || MetaIconsSegment(x, y, 0.36f, 0.5f, 0.8f, 0.5f, 0.05f) ||
                    MetaIconsInPolygon(x, y, {{0.92f, 0.5f}, {0.72f, 0.68f}, {0.72f, 0.32f}});
         }},
        {"Meta.Lock",
         [](float x, float y) {
             const float d = std::hypot(x - 0.5f, y - 0.55f);
             // The shackle is the upper half of a ring centred on the body's top edge, so the two
             // meet without a gap.
             return Box(x, y, 0.2f, 0.12f, 0.8f, 0.55f) || (d > 0.16f && d < 0.25f && y > 0.55f);
         }},
    };
    return icons;
}

const bool kMetaIconsIcons = engine::UiSprites::AddLater([] {
    const auto& icons = MetaIconsIcons();
    engine::Image sheet;
    // All cells lie in one row: 13 icons give a sheet of 832 by 64 pixels.
    sheet.Resize(kMetaIconsCell * static_cast<int>(icons.size()), kMetaIconsCell,
                 engine::Image::Format::RGBA8);
    constexpr int kSamples = 4;  // per axis, for soft edges
    for (size_t i = 0; i < icons.size(); ++i)
        for (int py = 0; py < kMetaIconsCell; ++py)
            for (int px = 0; px < kMetaIconsCell; ++px) {
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        // Samples sit in the middle of each quarter of a pixel, the first at 0.125
                        // of a pixel.
                        const float x = (px + (sx + 0.5f) / kSamples) / kMetaIconsCell;
                        // Image rows run downwards while the shapes have y upwards, so row 0
                        // samples close to y = 1.
                        const float y = 1 - (py + (sy + 0.5f) / kSamples) / kMetaIconsCell;
                        hits += icons[i].second(x, y) ? 1 : 0;
                    }
                // Rows before this one, then the cells to the left, then the pixel, at four bytes
                // each: icon 2, row 1, column 3 is (832 + 128 + 3) * 4 = 3852.
                uint8_t* p =
                    &sheet.pixels[(static_cast<size_t>(py) * sheet.width + i * kMetaIconsCell + px) * 4];
                // Colour is white even where nothing is drawn; the shape is carried by alpha
                // alone.
                p[0] = p[1] = p[2] = 255;
                // Alpha is the share of the 16 samples inside the shape: 8 hits give 127, 16 give
                // 255. Multiplying before the integer division keeps the steps between.
                p[3] = static_cast<uint8_t>(hits * 255 / (kSamples * kSamples));
            }
    // The sheet is moved away here, so the sprites below refer to it through the returned pointer.
    const engine::Image* atlas = engine::UiSprites::AddAtlas("MetaIcons", std::move(sheet));
    for (size_t i = 0; i < icons.size(); ++i) {
        engine::UiSprite s;
        s.name = icons[i].first;
        s.atlas = atlas;
        // Must match the cell offset used in drawing, which holds because both loops index the
        // same table.
        s.x = static_cast<float>(i * kMetaIconsCell);
        s.w = s.h = kMetaIconsCell;
        engine::UiSprites::Add(s);
    }
});

}  // namespace
