#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/UiGlyphAtlas.h"

namespace engine {

// A rasterised glyph: where it sits in the atlas and how it stands on the baseline (pixels).
struct UiGlyph {
    int x = 0, y = 0, w = 0, h = 0;  // atlas rectangle, top-left origin
    int left = 0, top = 0;           // bearing: left edge and top edge above the baseline
    float advance = 0;
    bool missing = false;  // no font had it: drawn as a hollow box
};

// A font face (found through fontconfig) with glyphs rasterised on demand into one atlas.
// Characters the face lacks are looked up in fallback faces, then drawn as a placeholder box.
class UiFont {
public:
    ~UiFont();
    // The interface's font: a CJK face that also covers Latin. Null when none is installed.
    static UiFont* Default();
    // Finds a face for a fontconfig pattern ("WenQuanYi Micro Hei:lang=zh-cn"); null when none.
    static std::unique_ptr<UiFont> Find(const std::string& pattern);
    static std::unique_ptr<UiFont> Open(const std::string& file, int face_index = 0);

    const UiGlyph& Glyph(char32_t cp, int pixel_size);
    bool HasGlyph(char32_t cp) const;  // in this face or a fallback
    float Ascender(int pixel_size);
    float LineHeight(int pixel_size);

    const UiGlyphAtlas& Atlas() const { return atlas_; }
    const Image& AtlasImage() const { return atlas_.GetImage(); }
    uint32_t Generation() const { return atlas_.Generation(); }
    size_t GlyphCount() const;
    const std::string& File() const { return file_; }

private:
    struct Impl;
    UiFont();
    std::unique_ptr<Impl> impl_;
    UiGlyphAtlas atlas_{512, 4096};
    std::string file_;
};

}  // namespace engine
