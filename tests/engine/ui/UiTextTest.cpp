/*
 * Checks the path from UTF-8 text to drawn glyphs: finding a font, decoding, wrapping, alignment,
 * rasterising into the atlas, and the UiText component on top. The first group drives UiTextLayout
 * directly with the default font; the UiTextTest group goes through a canvas, where the draw-list
 * build also fits heights. The font and its atlas are shared between tests, so glyph counts are
 * compared with an earlier reading, not with fixed totals. Language and text scale are global too,
 * and the tests that change them set them back to 0 and 1.
 */
#include "engine/ui/UiFont.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiTextLayout.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using engine::test::UiFixture;

namespace {

UiFont& Font() {
    UiFont* f = UiFont::Default();
    // Throwing turns a machine without a font into a failed test with a message, where returning
    // the reference would dereference null.
    if (!f) throw std::runtime_error("no font");
    return *f;
}

TEST(UiFontTest, FontconfigFindsACjkFaceThatAlsoHasLatin) {
    UiFont* f = UiFont::Default();
    ASSERT_NE(f, nullptr);
    // This ties the test to the installed fonts: another face fails here even if it has the glyphs
    // checked below.
    EXPECT_NE(f->File().find("wqy"), std::string::npos) << f->File();
    // Both the full-width and the ASCII colon are listed, since they are separate characters.
    for (char32_t c : {U'第', U'天', U'剩', U'：', U'A', U'3', U':'})
        EXPECT_TRUE(f->HasGlyph(c)) << static_cast<int>(c);
}

TEST(UiFontTest, MixedChineseAndLatinLayOutOnOneLineWithoutGaps) {
    UiTextLayout l;
    l.Build(Font(), "第 3 天 Day: 剩余次数：5", UiTextStyle{20}, {1000, 100}, 1);
    EXPECT_EQ(l.LineCount(), 1);
    EXPECT_EQ(l.MissingCount(), 0);
    EXPECT_EQ(l.Glyphs().size(), 13u);  // every character but the four spaces
    // Glyphs advance left to right.
    for (size_t i = 1; i < l.Glyphs().size(); ++i) EXPECT_GT(l.Glyphs()[i].min.x, l.Glyphs()[i - 1].min.x);
}

TEST(UiFontTest, MissingCharactersShowAsABoxAndBadBytesAsReplacement) {
    UiTextLayout l;
    // The literal is split before the b because a hex escape takes as many hex digits as follow,
    // and b is one of them.
    l.Build(Font(),
            "a\xEE\x80\x80"
            "b",
            UiTextStyle{20}, {1000, 100}, 1);  // U+E000, private use
    EXPECT_EQ(l.MissingCount(), 1);
    EXPECT_EQ(l.Glyphs().size(), 3u);  // the box is drawn
    // C3 needs a continuation byte and 28 is not one, so C3 alone is replaced and the parenthesis
    // survives. The cut-off sequence F0 9F at the end gives one replacement per byte, not one for
    // the pair.
    const std::u32string bad = UiTextLayout::DecodeUtf8("x\xC3\x28y\xF0\x9F");
    EXPECT_EQ(bad, (std::u32string{U'x', 0xFFFD, U'(', U'y', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(UiTextLayout::DecodeUtf8("天"), std::u32string{U'天'});
}

TEST(UiFontTest, WrapsAtSpacesAndBetweenChineseCharacters) {
    UiTextLayout latin;
    latin.Build(Font(), "one two three four", UiTextStyle{20}, {80, 500}, 1);
    EXPECT_GE(latin.LineCount(), 2);
    EXPECT_LE(latin.PreferredWidth(), 80.0f);
    UiTextLayout han;
    // Fifteen characters at about 20 units each need some 300 units, hence at least three lines of
    // 100 with no space to break at.
    han.Build(Font(), "这是一段很长的中文句子没有空格", UiTextStyle{20}, {100, 500}, 1);
    EXPECT_GE(han.LineCount(), 3);
    EXPECT_LE(han.PreferredWidth(), 100.0f);
    UiTextLayout breaks;
    breaks.Build(Font(), "a\nb\n\nc", UiTextStyle{20}, {100, 500}, 1);
    // The empty line between the two newlines counts and takes a full line height.
    EXPECT_EQ(breaks.LineCount(), 4);
    EXPECT_NEAR(breaks.PreferredHeight(), 4 * Font().LineHeight(20), 1e-3f);
    UiTextLayout nowrap;
    nowrap.Build(Font(), "one two three four", UiTextStyle{20, UiTextAlign::UpperLeft, false}, {80, 500}, 1);
    EXPECT_EQ(nowrap.LineCount(), 1);
}

TEST(UiFontTest, AlignmentPlacesTheLineInItsBox) {
    auto left_edge = [](UiTextAlign a) {
        UiTextLayout l;
        l.Build(Font(), "Hi", UiTextStyle{20, a}, {200, 100}, 1);
        return l.Glyphs().front().min;
    };
    const Vec2 ul = left_edge(UiTextAlign::UpperLeft), mc = left_edge(UiTextAlign::MiddleCenter),
               lr = left_edge(UiTextAlign::LowerRight);
    // Glyph x is measured from the left edge of the 200-wide box, and y grows upward, so the upper
    // line has the larger y.
    EXPECT_LT(ul.x, 5);
    EXPECT_GT(mc.x, 70);
    EXPECT_LT(mc.x, 100);
    EXPECT_GT(lr.x, 150);
    EXPECT_GT(ul.y, mc.y);
    EXPECT_GT(mc.y, lr.y);
}

TEST(UiFontTest, GlyphsAreRasterisedOnceThenReused) {
    UiFont& f = Font();
    UiTextLayout l;
    l.Build(f, "龘龗", UiTextStyle{31}, {500, 100}, 1);
    const size_t count = f.GlyphCount();
    const uint32_t revision = f.AtlasImage().revision;
    // The same characters in swapped order show that reuse goes by glyph, not by whole string.
    l.Build(f, "龗龘", UiTextStyle{31}, {500, 100}, 1);
    EXPECT_EQ(f.GlyphCount(), count);
    EXPECT_EQ(f.AtlasImage().revision, revision);  // nothing new for the renderer to upload
    // The pixels are really there: some coverage under the first glyph.
    const UiGlyph& g = f.Glyph(U'龘', 31);
    int lit = 0;
    // The atlas holds one coverage byte per pixel; g.x and g.y locate the glyph in it, and only
    // pixels more than half covered are counted.
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            lit += f.AtlasImage().pixels[(g.y + y) * f.AtlasImage().width + g.x + x] > 128;
    EXPECT_GT(lit, 30);
}

using UiTextTest = UiFixture;

TEST_F(UiTextTest, TextFollowsLanguageAndFitsItsHeight) {
    UiCanvas* c = MakeCanvas("Canvas");
    UiRect* r = MakeRect(c, "Body", {0, 0}, {120, 10});
    auto* t = r->GetObject()->AddComponent<UiText>();
    t->text = "Privacy policy text that goes on for a while";
    t->text_zh = "隐私政策";
    t->font_size = 16;
    t->fit_height = true;
    // Building the draw list is what writes the fitted height into size_delta, so it must run
    // again after each language change before the height is read.
    ui.BuildDrawList();
    const float english = r->size_delta.y;
    EXPECT_GT(english, 2 * 16.0f);
    EXPECT_NEAR(english, t->PreferredHeight(), 1e-3f);
    UiText::SetLanguage(1);
    EXPECT_EQ(t->Shown(), "隐私政策");
    ui.BuildDrawList();
    EXPECT_LT(r->size_delta.y, english);
    UiText::SetLanguage(0);
    const auto& list = ui.BuildDrawList();
    ASSERT_FALSE(list.batches.empty());
    EXPECT_TRUE(list.batches.back().alpha_only);
    // Compared by address: the batch must point at the font's own atlas, not a copy.
    EXPECT_EQ(list.batches.back().texture, &Font().AtlasImage());
}

// The reading size enlarges texts; one it would push out of its box shrinks back just enough,
// never below its own size, while a text with room keeps the full enlargement.
TEST_F(UiTextTest, TextsEnlargedPastTheirBoxShrinkBackOnlyAsFarAsTheyMust) {
    UiTextLayout measure;
    // Measured without wrapping at scale 1, so the boxes below can be sized relative to the text
    // whatever font is installed.
    measure.Build(Font(), "Main menu", UiTextStyle{20, UiTextAlign::UpperLeft, false}, {1000, 100}, 1);
    const float w = measure.PreferredWidth(), h = measure.PreferredHeight();
    UiCanvas* c = MakeCanvas("Canvas");
    auto text = [&](const char* name, Vec2 size, bool wrap) {
        auto* t = MakeRect(c, name, {0, 0}, size)->GetObject()->AddComponent<UiText>();
        t->text = "Main menu";
        t->font_size = 20;
        t->wrap = wrap;
        return t;
    };
    UiText* roomy = text("Roomy", {4 * w, 4 * h}, true);
    UiText* tight = text("Tight", {w + 4, h + 3}, true);  // one line at its size, two at 1.2 times
    // Without wrapping only the width limits this one. If w were 95, full size would need 114 in a
    // box of 99, so the text should settle at about 1.04 times.
    UiText* line = text("Line", {w + 4, 4 * h}, false);
    UiText* hopeless = text("Hopeless", {w / 4, h / 4}, false);

    // Set after the texts exist, so they must pick up the new scale on their next measurement.
    UiText::SetScale(1.2f);
    EXPECT_GT(roomy->PreferredHeight(), h * 1.1f) << "room to grow: the whole enlargement";
    EXPECT_LE(tight->PreferredHeight(), h + 3.5f) << "back to one line";
    EXPECT_EQ(tight->LineCount(), 1);
    EXPECT_LE(line->PreferredWidth(), w + 4.5f);
    EXPECT_GT(line->PreferredWidth(), w) << "as large as still fits";
    // A box that no size fits keeps the text at its own size rather than shrinking it away.
    EXPECT_NEAR(hopeless->PreferredWidth(), w, 0.5f);
    // Restores the global scale for later tests, and checks that the shrunken line returns to its
    // own width.
    UiText::SetScale(1);
    EXPECT_NEAR(line->PreferredWidth(), w, 0.5f);
}

}  // namespace
