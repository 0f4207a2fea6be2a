/*
 * Writes image triangles into a geometry buffer, with texture coordinates to match. Simple emits
 * one quad, Sliced up to nine, and Filled either a cropped quad or a fan around the centre. Each
 * shape appends to what the buffer already holds.
 */
#include "engine/ui/UiImageMesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
// Without a sprite v is flipped, so the bottom of the rectangle (t.y = 0) reads v = 1.
Vec2 UvAt(const UiSprite* s, Vec2 t) {
    if (s) return s->Uv(t);
    return Vec2(t.x, 1 - t.y);
}
}  // namespace

void UiImageMesh::Simple(UiGeometry& out, Vec2 min, Vec2 max, const UiSprite* sprite) {
    out.Quad(min, max, UvAt(sprite, {0, 0}), UvAt(sprite, {1, 1}));
}

void UiImageMesh::Sliced(UiGeometry& out, Vec2 min, Vec2 max, const UiSprite& s) {
    if (!s.HasBorder() || s.w <= 0 || s.h <= 0) {
        Simple(out, min, max, &s);
        return;
    }
    const float ppu = s.pixels_per_unit > 0 ? s.pixels_per_unit : 1;
    Vec4 b = s.border / ppu;  // left, bottom, right, top in canvas units
    const Vec2 size = max - min;
    // Borders wider than the rectangle shrink by one factor: left 30 and right 10 in a width of 20
    // give k = 0.5, so 15 and 5. The columns then meet without overlapping.
    if (b.x + b.z > size.x && b.x + b.z > 0) {
        const float k = size.x / (b.x + b.z);
        b.x *= k;
        b.z *= k;
    }
    if (b.y + b.w > size.y && b.y + b.w > 0) {
        const float k = size.y / (b.y + b.w);
        b.y *= k;
        b.w *= k;
    }
    const float xs[4] = {min.x, min.x + b.x, max.x - b.z, max.x};
    const float ys[4] = {min.y, min.y + b.y, max.y - b.w, max.y};
    // Texture cuts use the unscaled border in sprite pixels, so a shrunken corner still shows its
    // whole piece of the sprite.
    const float us[4] = {0, s.border.x / s.w, 1 - s.border.z / s.w, 1};
    const float vs[4] = {0, s.border.y / s.h, 1 - s.border.w / s.h, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // A side without a border, or a centre squeezed to nothing, leaves an empty cell that
            // needs no quad.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            out.Quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, s.Uv({us[i], vs[j]}),
                     s.Uv({us[i + 1], vs[j + 1]}));
        }
}

void UiImageMesh::Filled(UiGeometry& out, Vec2 min, Vec2 max, const UiSprite* sprite, UiFillMethod method,
                         UiFillOrigin origin, float amount, bool clockwise) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0) return;
    const Vec2 size = max - min;
    // The floor on size avoids dividing by zero in a flat rectangle.
    auto uv = [&](Vec2 p) { return UvAt(sprite, (p - min) / glm::max(size, Vec2(1e-6f))); };
    if (method == UiFillMethod::Horizontal || method == UiFillMethod::Vertical) {
        Vec2 a = min, b = max;
        const int axis = method == UiFillMethod::Horizontal ? 0 : 1;
        // Origin 1 keeps the far edge and moves the near one: from 0 to 200 with amount 0.25 the
        // quad runs from 150 to 200. Its coordinates come from the cut corners, so the picture is
        // cropped, not squeezed.
        if (origin == 1)
            a[axis] = max[axis] - size[axis] * amount;
        else
            b[axis] = min[axis] + size[axis] * amount;
        out.Quad(a, b, uv(a), uv(b));
        return;
    }
    // Radial: a fan from the centre, cut where the sweep ends, with a point at every
    // corner it passes so each triangle lies along one straight edge.
    const Vec2 c = (min + max) * 0.5f, half = size * 0.5f;
    if (half.x <= 0 || half.y <= 0) return;
    static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    const float a0 = kStart[std::clamp(origin, 0, 3)];
    const float dir = clockwise ? -1.0f : 1.0f;
    const float sweep = amount * 360.0f;
    std::vector<float> offsets{0.0f};  // degrees along the sweep
    const float corner = std::atan2(half.y, half.x) * kRad2Deg;
    for (float ca : {corner, 180 - corner, 180 + corner, 360 - corner}) {
        // Turns a corner's angle into degrees travelled from the start. Adding 720 keeps fmod's
        // input positive: clockwise from the top of a square, the corner at 135 gives -45, then
        // 675, then 315.
        float off = std::fmod((ca - a0) * dir + 720.0f, 360.0f);
        if (off > 0 && off < sweep) offsets.push_back(off);
    }
    offsets.push_back(sweep);
    std::sort(offsets.begin(), offsets.end());
    auto edge = [&](float off) {
        const float a = (a0 + dir * off) * kDeg2Rad;
        const Vec2 d(std::cos(a), std::sin(a));
        // A ray nearly parallel to a pair of sides never reaches them, so the other pair decides
        // the distance.
        const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : INFINITY;
        const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : INFINITY;
        return c + d * std::min(tx, ty);
    };
    const auto base = static_cast<uint32_t>(out.vertices.size());
    out.vertices.push_back({c, uv(c)});
    for (float off : offsets) {
        const Vec2 p = edge(off);
        out.vertices.push_back({p, uv(p)});
    }
    // Rim points follow the centre at base + 1, and n of them make n - 1 triangles. A quarter turn
    // from the top of a square has offsets 0, 45 and 90, hence two.
    for (uint32_t i = 1; i + 1 < offsets.size() + 1; ++i)
        out.indices.insert(out.indices.end(), {base, base + i, base + i + 1});
}

}  // namespace engine
