/*
 * Turns the shown string into glyph quads, keeping the layout between frames. Build, FitHeight and
 * the preferred sizes go through EnsureLayout, which lays out again only when the box, pixel
 * density, style, string or font atlas generation has changed. FitHeight and Build also store the
 * density that the preferred sizes use, which is 1 until then. The global reading scale enters
 * through the style, so a change to it reaches each text at its next use.
 */
#include "engine/ui/UiText.h"

#include <algorithm>

#include "engine/core/TextLanguage.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiFont.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {
float g_scale = 1;
}

// Values outside 0.25..4, the ends included, and NaN fall back to 1.
void UiText::SetScale(float scale) { g_scale = scale > 0.25f && scale < 4 ? scale : 1; }
float UiText::Scale() { return g_scale; }

KESTROW_REGISTER_COMPONENT(UiText);

template <>
struct EnumNames<UiTextAlign> {
    static constexpr std::pair<UiTextAlign, const char*> values[] = {
        {UiTextAlign::UpperLeft, "upper_left"},       {UiTextAlign::UpperCenter, "upper_center"},
        {UiTextAlign::UpperRight, "upper_right"},     {UiTextAlign::MiddleLeft, "middle_left"},
        {UiTextAlign::MiddleCenter, "middle_center"}, {UiTextAlign::MiddleRight, "middle_right"},
        {UiTextAlign::LowerLeft, "lower_left"},       {UiTextAlign::LowerCenter, "lower_center"},
        {UiTextAlign::LowerRight, "lower_right"}};
};

void UiText::Reflect(TypeBuilder& t) {
    UiGraphic::Reflect(t);
    t.Field("text", &UiText::text)
        .Field("text_zh", &UiText::text_zh)
        .Field("font_size", &UiText::font_size)
        .Field("align", &UiText::align)
        .Field("wrap", &UiText::wrap)
        .Field("line_spacing", &UiText::line_spacing)
        .Field("fit_height", &UiText::fit_height);
}

void UiText::SetLanguage(int language) { TextLanguage::Set(language); }
int UiText::Language() { return TextLanguage::Get(); }

const std::string& UiText::Shown() const {
    return TextLanguage::Get() == 1 && !text_zh.empty() ? text_zh : text;
}

const Image* UiText::Texture() const {
    UiFont* f = UiFont::Default();
    return f ? &f->AtlasImage() : nullptr;
}

void UiText::EnsureLayout(Vec2 box, float ppu) {
    UiFont* font = UiFont::Default();
    if (!font) return;
    const UiTextStyle style{font_size * g_scale, align, wrap, line_spacing};
    const std::string& s = Shown();
    if (box == laid_box_ && ppu == laid_ppu_ && style == laid_style_ &&
        layout_.AtlasGeneration() == font->Generation() && s == laid_text_)
        return;
    layout_.Build(*font, s, style, box, ppu);
    // A text the reading size enlarged past its box steps back toward its own size, one raster
    // pixel at a time: the largest size that fits wins, and at its own size it is laid out as
    // designed. A text that sets its own height never needs it.
    if (g_scale > 1 && !fit_height) {
        auto overflows = [&] {
            return layout_.PreferredHeight() > box.y + 0.5f ||
                   (!wrap && layout_.PreferredWidth() > box.x + 0.5f);
        };
        // A step is at least one raster pixel and at least a sixteenth of the enlargement, which
        // bounds the rebuilds. Size 14 at scale 1.5 starts at 21; with ppu 1 the step is max(1, 7
        // / 16) = 1, so there are seven at most.
        const float step = std::max(1 / std::max(ppu, 0.01f), (style.font_size - font_size) / 16);
        UiTextStyle smaller = style;
        while (overflows() && smaller.font_size > font_size) {
            smaller.font_size = std::max(font_size, smaller.font_size - step);
            layout_.Build(*font, s, smaller, box, ppu);
        }
    }
    laid_text_ = s;
    // Stores the requested style, not the shrunk one, or the next call would find a difference and
    // lay out again.
    laid_style_ = style;
    laid_box_ = box;
    laid_ppu_ = ppu;
}

float UiText::PreferredHeight() {
    UiRect* r = Rect();
    const Vec2 size = r ? r->Size() : Vec2(0);
    EnsureLayout(size, last_ppu_);
    return layout_.PreferredHeight();
}

float UiText::PreferredWidth() {
    UiRect* r = Rect();
    const Vec2 size = r ? r->Size() : Vec2(0);
    EnsureLayout(size, last_ppu_);
    return layout_.PreferredWidth();
}

void UiText::FitHeight(float ppu) {
    last_ppu_ = ppu;
    if (!fit_height) return;
    UiRect* r = Rect();
    if (!r) return;
    EnsureLayout(r->CachedSize(), ppu);
    const float h = layout_.PreferredHeight();
    // Height is span plus size_delta.y: at 60 high with a delta of 20 the span is 40, so a text of
    // 50 needs a delta of 10.
    const float span = r->CachedSize().y - r->size_delta.y;  // the anchored part
    r->size_delta.y = h - span;
}

void UiText::Build(UiGeometry& out, Vec2 min, Vec2 max, float ppu) {
    last_ppu_ = ppu;
    EnsureLayout(max - min, ppu);
    // Glyphs are laid out from the box's lower-left corner, so adding min moves them into the
    // element's space.
    for (const UiLaidGlyph& g : layout_.Glyphs()) out.Quad(min + g.min, min + g.max, g.uv_min, g.uv_max);
}

}  // namespace engine
