#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class UiFont;

enum class UiTextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct UiTextStyle {
    float font_size = 14;  // canvas units
    UiTextAlign align = UiTextAlign::UpperLeft;
    bool wrap = true;
    float line_spacing = 1;
    bool operator==(const UiTextStyle&) const = default;
};

// One glyph quad, in canvas units relative to the text box's bottom-left corner.
struct UiLaidGlyph {
    Vec2 min, max;
    Vec2 uv_min, uv_max;  // 0..1 over the atlas, (0,0) top-left
};

// Lays a UTF-8 string out in a box: line breaks at "\n", wrapping at spaces and between
// Chinese characters, alignment, line spacing. Rasterises at the screen's pixel size so
// glyphs stay sharp whatever the canvas scale.
class UiTextLayout {
public:
    void Build(UiFont& font, std::string_view utf8, const UiTextStyle& style, Vec2 box_size,
               float pixels_per_unit);

    const std::vector<UiLaidGlyph>& Glyphs() const { return glyphs_; }
    float PreferredWidth() const { return preferred_width_; }
    float PreferredHeight() const { return preferred_height_; }
    int LineCount() const { return lines_; }
    int MissingCount() const { return missing_; }
    uint32_t AtlasGeneration() const { return generation_; }

    // Invalid bytes become U+FFFD.
    static std::u32string DecodeUtf8(std::string_view s);
    // Chinese, Japanese and full-width characters: a line may break before or after them.
    static bool IsWide(char32_t c);

private:
    bool BuildOnce(UiFont& font, const std::u32string& text, const UiTextStyle& style, Vec2 box, float ppu);
    std::vector<UiLaidGlyph> glyphs_;
    float preferred_width_ = 0, preferred_height_ = 0;
    int lines_ = 0, missing_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
