// The HUD's icons, drawn once at start-up into one white sheet that images tint: a heart,
// a drumstick, a drop, a smile, a thermometer, a bolt and a star; and the soft-edged vignette
// the screen overlays stretch over the view.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/UiSprites.h"

namespace Kestrow {
namespace {

// Side of a square cell in pixels. Seven icons and the vignette make a sheet of 512 by 64.
constexpr int kHudIconsCell = 64;
using Inside = std::function<bool(float x, float y)>;  // y up, both 0..1

bool HudIconsDisk(float x, float y, float cx, float cy, float r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// Even-odd test: a ray toward larger x flips the result at each edge it crosses. j starts at the
// last point, so the outline closes itself. An edge is divided by yj - yi only if its ends lie on
// different sides of y, so horizontal edges never divide by zero.
bool HudIconsInPolygon(float x, float y, const std::vector<std::pair<float, float>>& p) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const auto [xi, yi] = p[i];
        const auto [xj, yj] = p[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// A thick line with round ends: t is the nearest place on the line, clamped to its ends, and the
// point must lie within r of it. The two ends must differ, or the division is 0 by 0.
bool HudIconsSegment(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return HudIconsDisk(x, y, ax + t * dx, ay + t * dy, r);
}

// Ten corners, 36 degrees apart, starting straight up. Even ones lie on the outer radius 0.44 and
// odd ones on the inner 0.19, which gives five points.
std::vector<std::pair<float, float>> Star() {
    std::vector<std::pair<float, float>> p;
    for (int i = 0; i < 10; ++i) {
        const float a = 3.14159265f / 2 + i * 3.14159265f / 5;
        const float r = i % 2 ? 0.19f : 0.44f;
        p.emplace_back(0.5f + r * std::cos(a), 0.48f + r * std::sin(a));
    }
    return p;
}

// The position in this table decides the icon's cell in the sheet, and the name is what its sprite
// is registered under.
const std::array<std::pair<const char*, Inside>, 7>& HudIconsIcons() {
    static const std::array<std::pair<const char*, Inside>, 7> icons = {{
        {"Icon.Health",
         [](float x, float y) {
             // The heart curve (u² + v² - 1)³ - u²v³ <= 0, with 2.6 scaling it into the cell. At
             // the centre u and v are 0, so the left side is -1 and the point is inside.
             const float u = (x - 0.5f) * 2.6f, v = (y - 0.45f) * 2.6f;
             const float a = u * u + v * v - 1;
             return a * a * a - u * u * v * v * v <= 0;
         }},
        {"Icon.Hunger",
         [](float x, float y) {
             // Turns the axes by 45 degrees so that the meat is an ellipse along the diagonal; the
             // bone runs down it to two knobs at the lower left.
             const float u = (x - 0.6f) * 0.7071f + (y - 0.6f) * 0.7071f;
             const float v = -(x - 0.6f) * 0.7071f + (y - 0.6f) * 0.7071f;
             const bool meat = (u * u) / (0.3f * 0.3f) + (v * v) / (0.22f * 0.22f) <= 1;
             return meat || HudIconsSegment(x, y, 0.42f, 0.42f, 0.22f, 0.22f, 0.06f) ||
                    HudIconsDisk(x, y, 0.14f, 0.22f, 0.075f) || HudIconsDisk(x, y, 0.22f, 0.14f, 0.075f);
         }},
        {"Icon.Thirst",
         [](float x, float y) {
             if (HudIconsDisk(x, y, 0.5f, 0.36f, 0.26f)) return true;
             // The tip narrows evenly from the disk's centre to a point at y 0.92. Halfway, at y
             // 0.64, the half-width is 0.26 * 0.5 * 1.05, about 0.137.
             return y >= 0.36f && y <= 0.92f && std::abs(x - 0.5f) <= 0.26f * (0.92f - y) / 0.56f * 1.05f;
         }},
        {"Icon.Happiness",
         [](float x, float y) {
             if (!HudIconsDisk(x, y, 0.5f, 0.5f, 0.42f)) return false;
             if (HudIconsDisk(x, y, 0.36f, 0.6f, 0.065f) || HudIconsDisk(x, y, 0.64f, 0.6f, 0.065f))
                 return false;
             const float d = std::hypot(x - 0.5f, y - 0.5f);
             // Cuts the mouth out as the lower part of a ring; like the eyes, it ends up
             // transparent.
             return !(y < 0.44f && d > 0.17f && d < 0.27f);
         }},
        {"Icon.Heat",
         [](float x, float y) {
             return HudIconsDisk(x, y, 0.5f, 0.24f, 0.17f) ||
                    HudIconsSegment(x, y, 0.5f, 0.3f, 0.5f, 0.84f, 0.09f);
         }},
        {"Icon.Energy",
         [](float x, float y) {
             return HudIconsInPolygon(x, y,
                                      {{0.58f, 0.95f},
                                       {0.22f, 0.44f},
                                       {0.47f, 0.44f},
                                       {0.38f, 0.05f},
                                       {0.78f, 0.58f},
                                       {0.53f, 0.58f}});
         }},
        {"Icon.Level", [](float x, float y) { return HudIconsInPolygon(x, y, Star()); }},
    }};
    return icons;
}

// Drawing is handed to AddLater instead of being done here, during static initialisation.
const bool kHudIconsIcons = engine::UiSprites::AddLater([] {
    const auto& icons = HudIconsIcons();
    engine::Image sheet;
    const int vignette_x = kHudIconsCell * static_cast<int>(icons.size());
    sheet.Resize(vignette_x + kHudIconsCell, kHudIconsCell, engine::Image::Format::RGBA8);
    constexpr int kSamples = 4;  // per axis, for soft edges
    for (size_t i = 0; i < icons.size(); ++i)
        for (int py = 0; py < kHudIconsCell; ++py)
            for (int px = 0; px < kHudIconsCell; ++px) {
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const float x = (px + (sx + 0.5f) / kSamples) / kHudIconsCell;
                        // Flipped because pixel rows count downward while the shapes have y up:
                        // the top row's first sample lies at 1 - 0.125 / 64, about 0.998.
                        const float y = 1 - (py + (sy + 0.5f) / kSamples) / kHudIconsCell;
                        hits += icons[i].second(x, y) ? 1 : 0;
                    }
                uint8_t* p =
                    &sheet.pixels[(static_cast<size_t>(py) * sheet.width + i * kHudIconsCell + px) * 4];
                p[0] = p[1] = p[2] = 255;
                // Coverage becomes alpha: 8 of 16 samples inside give 127, all 16 give 255. The
                // colour stays white so that a tint shows unchanged.
                p[3] = static_cast<uint8_t>(hits * 255 / (kSamples * kSamples));
            }
    // Clear in the middle, rising toward the edges and corners.
    for (int py = 0; py < kHudIconsCell; ++py)
        for (int px = 0; px < kHudIconsCell; ++px) {
            const float u = (px + 0.5f) / kHudIconsCell * 2 - 1, v = (py + 0.5f) / kHudIconsCell * 2 - 1;
            // Distance from the centre, where an edge's middle is about 1 and a corner about 1.4.
            // Up to 0.6 stays clear, 1 gives t = 0.5 and so about half opacity, and 1.4 is opaque.
            // The smoothstep below removes visible bands at both ends.
            const float t = std::clamp((std::hypot(u, v) - 0.6f) / 0.8f, 0.0f, 1.0f);
            uint8_t* p = &sheet.pixels[(static_cast<size_t>(py) * sheet.width + vignette_x + px) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(t * t * (3 - 2 * t) * 255));
        }
    // The sheet is moved away here, so all pixels must be written before this; the sprites below
    // share the returned atlas.
    const engine::Image* atlas = engine::UiSprites::AddAtlas("HudIcons", std::move(sheet));
    for (size_t i = 0; i < icons.size(); ++i) {
        engine::UiSprite s;
        s.name = icons[i].first;
        s.atlas = atlas;
        s.x = static_cast<float>(i * kHudIconsCell);
        s.w = s.h = kHudIconsCell;
        engine::UiSprites::Add(s);
    }
    engine::UiSprite v;
    v.name = "Hud.Vignette";
    v.atlas = atlas;
    v.x = static_cast<float>(vignette_x) + 1;  // a pixel in, so stretching never samples the icons
    v.y = 1;
    // Two less than the cell, leaving a one-pixel margin on the far sides too.
    v.w = v.h = kHudIconsCell - 2;
    engine::UiSprites::Add(v);
});

}  // namespace
}  // namespace Kestrow
