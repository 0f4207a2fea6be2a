/*
 * Breaks a UTF-8 string into lines and places a textured quad for each drawable glyph. Build
 * decodes the string and repeats BuildOnce, up to three times, while the font atlas restarts under
 * it. BuildOnce works in raster pixels: it gives characters a pen position and cuts lines, then
 * measures, then aligns the lines in the box and converts to canvas units. The font's generation,
 * stored at the end, tells whether the texture coordinates still hold.
 */
#include "engine/ui/UiTextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiFont.h"

namespace engine {

std::u32string UiTextLayout::DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Number of continuation bytes, from the lead byte's top bits; -1 marks a byte that cannot
        // start a character.
        const int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so decoding resumes at the next one: a cut-off E4 B8 gives
            // two replacement characters.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += n + 1;
    }
    return out;
}

bool UiTextLayout::IsWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

void UiTextLayout::Build(UiFont& font, std::string_view utf8, const UiTextStyle& style, Vec2 box, float ppu) {
    const std::u32string text = DecodeUtf8(utf8);
    // Rasterising may make the atlas start again, which moves glyphs laid out before:
    // then lay out once more against the new sheet.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (BuildOnce(font, text, style, box, ppu)) break;
}

bool UiTextLayout::BuildOnce(UiFont& font, const std::u32string& text, const UiTextStyle& style, Vec2 box,
                             float ppu) {
    glyphs_.clear();
    missing_ = 0;
    const uint32_t gen_start = font.Generation();
    ppu = ppu > 0 ? ppu : 1;
    // The raster size is a whole number of pixels: 14 at ppu 1.5 gives 21.
    const int px = std::max(1, static_cast<int>(std::lround(style.font_size * ppu)));
    const float upp = 1.0f / ppu;  // canvas units per raster pixel
    const float max_w = style.wrap ? box.x * ppu : INFINITY;
    const float line_h = font.LineHeight(px) * std::max(0.1f, style.line_spacing);
    const float ascender = font.Ascender(px);

    struct Line {
        size_t begin, end;  // in `placed`
        float width;
    };
    struct Placed {
        char32_t cp;
        float x;
    };
    std::vector<Placed> placed;
    std::vector<Line> lines;
    placed.reserve(text.size());

    size_t line_begin = 0;
    float pen = 0;
    size_t break_at = SIZE_MAX;  // index in `placed` where the line may break
    auto width_of = [&](size_t b, size_t e) {
        // Trailing spaces do not count.
        while (e > b && (placed[e - 1].cp == U' ' || placed[e - 1].cp == U'\t')) --e;
        if (e == b) return 0.0f;
        return placed[e - 1].x - placed[b].x + font.Glyph(placed[e - 1].cp, px).advance;
    };
    auto end_line = [&](size_t end) {
        lines.push_back({line_begin, end, width_of(line_begin, end)});
        line_begin = end;
        break_at = SIZE_MAX;
    };

    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp == U'\r') continue;
        if (cp == U'\n') {
            end_line(placed.size());
            pen = 0;
            continue;
        }
        const UiGlyph g = font.Glyph(cp, px);
        const bool space = cp == U' ' || cp == U'\t';
        // A wide character may start a new line without a space before it.
        if (!space && placed.size() > line_begin && IsWide(cp)) break_at = placed.size();
        // Spaces never start a wrap; they hang past the edge. The last test keeps at least one
        // character on a line, however narrow the box.
        if (!space && pen + g.advance > max_w && placed.size() > line_begin) {
            // A word with no break point before it is split right at the current character.
            size_t cut = break_at != SIZE_MAX && break_at > line_begin ? break_at : placed.size();
            end_line(cut);
            // Leading spaces of the new line vanish; the rest shifts to its start.
            while (line_begin < placed.size() &&
                   (placed[line_begin].cp == U' ' || placed[line_begin].cp == U'\t'))
                ++line_begin;
            // For "aa bb" at 10 per character and max_w 45, the second b would end at 50: the cut
            // falls after the space, the first b moves from 30 to 0 and pen from 40 to 10.
            const float shift = line_begin < placed.size() ? placed[line_begin].x : pen;
            for (size_t k = line_begin; k < placed.size(); ++k) placed[k].x -= shift;
            pen -= shift;
            if (line_begin > placed.size()) line_begin = placed.size();
        }
        placed.push_back({cp, pen});
        pen += g.advance;
        if (space)
            break_at = placed.size();
        else if (IsWide(cp))
            break_at = placed.size();
    }
    // Closes the last line even when it is empty, so an empty text counts as one line and has its
    // height.
    end_line(placed.size());

    lines_ = static_cast<int>(lines.size());
    float widest = 0;
    for (auto& l : lines) widest = std::max(widest, l.width);
    preferred_width_ = widest * upp;
    const float text_h = lines.empty() ? 0 : line_h * static_cast<float>(lines.size());
    preferred_height_ = text_h * upp;

    // Relies on align values running left, center, right within upper, middle, lower.
    const int col = static_cast<int>(style.align) % 3, row = static_cast<int>(style.align) / 3;
    const float box_h = box.y * ppu, box_w = box.x * ppu;
    // Here y grows upward from the box's bottom. In the middle row, a text of 40 in a box of 100
    // has its top at 70 and fills 30..70.
    float top = box_h;  // upper
    if (row == 1) top = (box_h + text_h) * 0.5f;
    if (row == 2) top = text_h;
    const Image& atlas = font.AtlasImage();
    const float aw = static_cast<float>(std::max(atlas.width, 1)),
                ah = static_cast<float>(std::max(atlas.height, 1));
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float x0 = 0;
        if (col == 1) x0 = (box_w - l.width) * 0.5f;
        if (col == 2) x0 = box_w - l.width;
        x0 = std::round(x0);
        const float baseline = std::round(top - ascender - line_h * static_cast<float>(li));
        for (size_t k = l.begin; k < l.end; ++k) {
            const UiGlyph g = font.Glyph(placed[k].cp, px);
            if (g.missing) missing_++;
            if (g.w == 0 || g.h == 0) continue;
            const float gx = x0 + std::round(placed[k].x) + static_cast<float>(g.left);
            const float gy = baseline + static_cast<float>(g.top);
            UiLaidGlyph lg;
            lg.min = Vec2(gx, gy - static_cast<float>(g.h)) * upp;
            lg.max = Vec2(gx + static_cast<float>(g.w), gy) * upp;
            // Atlas rows run downward, so the quad's lower edge takes the larger v.
            lg.uv_min = Vec2(static_cast<float>(g.x) / aw, static_cast<float>(g.y + g.h) / ah);
            lg.uv_max = Vec2(static_cast<float>(g.x + g.w) / aw, static_cast<float>(g.y) / ah);
            glyphs_.push_back(lg);
        }
    }
    generation_ = font.Generation();
    // A changed generation means that glyphs fetched earlier in this pass may have moved in the
    // atlas.
    return generation_ == gen_start;
}

}  // namespace engine
