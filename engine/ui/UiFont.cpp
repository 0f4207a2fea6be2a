/*
 * Finds font files through fontconfig, rasterises characters with FreeType and caches the results,
 * with their pixels in one atlas. A request goes from Glyph to the cache, then to FaceFor, which
 * picks an open face or looks for a fallback, then to FreeType and the atlas. A generation number
 * ties cache and atlas together: when the atlas starts again, the cached rectangles are void and
 * the cache is emptied.
 */
#include "engine/ui/UiFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {
// One FreeType library serves all fonts and is not closed here. It is null when start-up failed,
// which Open tests before using it.
FT_Library UiFontLibrary() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) Log::Error("UiFont: FreeType did not start");
        return l;
    }();
    return lib;
}

// Asks fontconfig for the best file for a pattern, optionally one that has a character.
bool MatchFile(const std::string& pattern, char32_t must_have, std::string& file, int& index) {
    static const bool ready = [] {
        if (!FcInit()) return false;
        std::atexit(FcFini);  // fontconfig's caches go at exit, so leak checks stay quiet
        return true;
    }();
    if (!ready) return false;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return false;
    FcCharSet* cs = nullptr;
    if (must_have) {
        cs = FcCharSetCreate();
        FcCharSetAddChar(cs, must_have);
        FcPatternAddCharSet(pat, FC_CHARSET, cs);
    }
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    bool ok = false;
    if (match) {
        FcChar8* f = nullptr;
        FcCharSet* have = nullptr;
        // fontconfig returns the nearest font even when it lacks the character, so the match's own
        // character set is checked before its file is accepted.
        const bool has_char =
            !must_have || (FcPatternGetCharSet(match, FC_CHARSET, 0, &have) == FcResultMatch &&
                           FcCharSetHasChar(have, must_have));
        if (has_char && FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch) {
            file = reinterpret_cast<const char*>(f);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            ok = true;
        }
        FcPatternDestroy(match);
    }
    if (cs) FcCharSetDestroy(cs);
    FcPatternDestroy(pat);
    return ok;
}
}  // namespace

// faces and face_files run in step, index for index, and grow at the end, so the face numbers kept
// in face_of stay valid.
struct UiFont::Impl {
    std::vector<FT_Face> faces;  // [0] the font itself, then fallbacks
    std::vector<std::string> face_files;
    std::unordered_map<uint64_t, UiGlyph> glyphs;
    std::unordered_map<char32_t, int> face_of;  // -1: no face has it
    uint32_t generation = 0;
    int current_size = 0, current_face = -1;

    ~Impl() {
        for (FT_Face f : faces) FT_Done_Face(f);
    }
    // Skips the FreeType call when nothing changed. Just the last pair is remembered, so returning
    // to an earlier face sets its size again.
    void SetSize(int face, int px) {
        if (face == current_face && px == current_size) return;
        FT_Set_Pixel_Sizes(faces[face], 0, static_cast<FT_UInt>(px));
        current_face = face;
        current_size = px;
    }
    // Answers from face_of first, then tries the open faces in order, then one fontconfig
    // fallback. Failures are stored as -1 too, so a character nobody has costs one search.
    int FaceFor(char32_t cp) {
        if (auto it = face_of.find(cp); it != face_of.end()) return it->second;
        int found = -1;
        for (size_t i = 0; i < faces.size() && found < 0; ++i)
            if (FT_Get_Char_Index(faces[i], cp) != 0) found = static_cast<int>(i);
        // Space and the control characters below it do not open a fallback; Glyph gives a missing
        // space or tab a plain advance.
        if (found < 0 && cp > 0x20) {
            std::string file;
            int index = 0;
            if (MatchFile("sans-serif", cp, file, index) &&
                std::find(face_files.begin(), face_files.end(), file) == face_files.end()) {
                FT_Face f = nullptr;
                if (FT_New_Face(UiFontLibrary(), file.c_str(), index, &f) == 0) {
                    if (FT_Get_Char_Index(f, cp) != 0) {
                        faces.push_back(f);
                        face_files.push_back(file);
                        found = static_cast<int>(faces.size() - 1);
                    } else {
                        FT_Done_Face(f);
                    }
                }
            }
        }
        face_of[cp] = found;
        return found;
    }
};

UiFont::UiFont() : impl_(std::make_unique<Impl>()) {}
UiFont::~UiFont() = default;

std::unique_ptr<UiFont> UiFont::Open(const std::string& file, int face_index) {
    FT_Face face = nullptr;
    if (!UiFontLibrary() || FT_New_Face(UiFontLibrary(), file.c_str(), face_index, &face) != 0) {
        Log::Error("UiFont: cannot open " + file);
        return nullptr;
    }
    std::unique_ptr<UiFont> font(new UiFont());
    font->impl_->faces.push_back(face);
    font->impl_->face_files.push_back(file);
    font->impl_->generation = font->atlas_.Generation();
    font->file_ = file;
    return font;
}

std::unique_ptr<UiFont> UiFont::Find(const std::string& pattern) {
    std::string file;
    int index = 0;
    if (!MatchFile(pattern, 0, file, index)) return nullptr;
    return Open(file, index);
}

UiFont* UiFont::Default() {
    static std::unique_ptr<UiFont> font = [] {
        // Chinese first: its face carries Latin too, so mixed strings use one face.
        auto f = Find("WenQuanYi Micro Hei:lang=zh-cn");
        // fontconfig may answer with another font when the named one is absent, so the match is
        // tested with a real character. A fallback face that has it counts too.
        if (f && !f->HasGlyph(U'天')) f.reset();
        if (!f) f = Find("sans-serif:lang=zh-cn");
        if (!f) f = Find("sans-serif");
        if (!f) Log::Error("UiFont: no font found through fontconfig");
        return f;
    }();
    return font.get();
}

// Const, yet it may open a fallback face and fill face_of, because constness does not pass through
// impl_.
bool UiFont::HasGlyph(char32_t cp) const { return impl_->FaceFor(cp) >= 0; }

size_t UiFont::GlyphCount() const { return impl_->glyphs.size(); }

float UiFont::Ascender(int px) {
    impl_->SetSize(0, std::max(px, 1));
    // FreeType gives these metrics in 1/64 pixel: 1216 becomes 19 pixels.
    return static_cast<float>(impl_->faces[0]->size->metrics.ascender) / 64.0f;
}

float UiFont::LineHeight(int px) {
    impl_->SetSize(0, std::max(px, 1));
    return static_cast<float>(impl_->faces[0]->size->metrics.height) / 64.0f;
}

// The returned reference survives later insertions, but not the clearing of the cache when the
// atlas starts again, so copy what must outlive further calls.
const UiGlyph& UiFont::Glyph(char32_t cp, int px) {
    px = std::clamp(px, 1, 512);
    Impl& m = *impl_;
    if (m.generation != atlas_.Generation()) {  // the atlas started again
        m.glyphs.clear();
        m.generation = atlas_.Generation();
    }
    // The clamp keeps px within 16 bits, so size and character cannot mix: U'A' (0x41) at 20 px
    // gives 0x410014.
    const uint64_t key = (static_cast<uint64_t>(cp) << 16) | static_cast<uint64_t>(px);
    if (auto it = m.glyphs.find(key); it != m.glyphs.end()) return it->second;

    UiGlyph g;
    const int face = m.FaceFor(cp);
    std::vector<uint8_t> box;
    const uint8_t* bits = nullptr;
    int pitch = 0;
    if (face >= 0) {
        m.SetSize(face, px);
        FT_Face f = m.faces[face];
        if (FT_Load_Char(f, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
            FT_GlyphSlot s = f->glyph;
            g.w = static_cast<int>(s->bitmap.width);
            g.h = static_cast<int>(s->bitmap.rows);
            g.left = s->bitmap_left;
            g.top = s->bitmap_top;
            g.advance = static_cast<float>(s->advance.x) / 64.0f;
            bits = s->bitmap.buffer;
            pitch = s->bitmap.pitch;
        }
    }
    if (face < 0 && cp != U' ' && cp != U'\t') {
        // A hollow box in place of the missing character, so the gap is visible.
        g.missing = true;
        // At 20 px the box is 10 by 14 with 2 px on each side, so the advance is 14 and the border
        // is 1 px thick.
        g.w = std::max(3, px * 5 / 10);
        g.h = std::max(4, px * 7 / 10);
        g.left = std::max(1, px / 10);
        g.top = g.h;
        g.advance = static_cast<float>(g.w + 2 * g.left);
        const int t = std::max(1, px / 14);
        box.assign(static_cast<size_t>(g.w) * g.h, 0);
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                if (x < t || y < t || x >= g.w - t || y >= g.h - t)
                    box[static_cast<size_t>(y) * g.w + x] = 255;
        bits = box.data();
        pitch = g.w;
    } else if (face < 0) {
        g.advance = static_cast<float>(px) * 0.3f;
    }
    if (g.w > 0 && g.h > 0 && bits) {
        int x = 0, y = 0;
        const uint32_t before = atlas_.Generation();
        if (atlas_.Allocate(g.w, g.h, x, y)) {
            if (atlas_.Generation() != before) {
                // Allocate restarted the atlas to make room. The older rectangles are gone while x
                // and y belong to the new sheet, so the cache is emptied before this glyph goes
                // in.
                m.glyphs.clear();
                m.generation = atlas_.Generation();
            }
            atlas_.Write(x, y, g.w, g.h, bits, pitch);
            g.x = x;
            g.y = y;
        } else {
            g.w = g.h = 0;  // larger than the whole atlas: drawn as nothing
        }
    }
    return m.glyphs.emplace(key, g).first->second;
}

}  // namespace engine
