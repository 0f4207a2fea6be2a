#pragma once
#include <string>

#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiTextLayout.h"

namespace engine {

class UiFont;

// A text in its element's rectangle. Holds an English and a Chinese string; the one shown
// follows the interface language (English when the Chinese one is empty).
class UiText : public UiGraphic {
public:
    std::string text;
    std::string text_zh;
    float font_size = 14;
    UiTextAlign align = UiTextAlign::UpperLeft;
    bool wrap = true;
    float line_spacing = 1;
    // Grows or shrinks the rectangle's height to the text (a content-size fitter).
    bool fit_height = false;

    static void Reflect(TypeBuilder& t);

    // A text set by code is the same in both languages: a Chinese text left over from the
    // template would otherwise be shown in its place.
    void SetText(std::string s) {
        text = std::move(s);
        text_zh.clear();
    }
    const std::string& Shown() const;
    // 0 English, 1 Chinese; every text follows it.
    static void SetLanguage(int language);
    static int Language();
    // Every text is laid out at its font size times this (a reading-size setting); 1 by default.
    static void SetScale(float scale);
    static float Scale();

    // Height the text needs at its rectangle's width, in canvas units.
    float PreferredHeight();
    float PreferredWidth();
    // Characters no installed font could draw in the last layout (shown as boxes).
    int MissingGlyphs() const { return layout_.MissingCount(); }
    int LineCount() const { return layout_.LineCount(); }

    void Build(UiGeometry& out, Vec2 min, Vec2 max, float pixels_per_unit) override;
    const Image* Texture() const override;
    bool AlphaOnly() const override { return true; }
    // Applies fit_height; called by the layout pass.
    void FitHeight(float pixels_per_unit);

private:
    void EnsureLayout(Vec2 box, float ppu);
    UiTextLayout layout_;
    std::string laid_text_;
    UiTextStyle laid_style_;
    Vec2 laid_box_{-1};
    float laid_ppu_ = -1;
    float last_ppu_ = 1;
};

}  // namespace engine
