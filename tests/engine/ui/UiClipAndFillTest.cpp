/*
 * Checks the geometry written for filled and sliced images, and how a tree of elements becomes
 * hits and a draw list. The fill tests call UiImageMesh directly and measure the vertices and area
 * left in a UiGeometry. The UiClipTest cases build a tree with the fixture's helpers and read the
 * result through RaycastAll and BuildDrawList. Their screen is 800 x 600, so an element at (0, 0)
 * under the canvas is centred on (400, 300), and the literal coordinates follow from that.
 */
#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiImageMesh.h"
#include "engine/ui/UiMask.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiSprites.h"
#include "engine/ui/UiText.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using engine::test::UiFixture;

namespace {

// Starts inverted, with min at 1e9 and max at -1e9, so the first vertex replaces both. With no
// vertices it stays inverted.
struct Extent {
    Vec2 min{1e9f}, max{-1e9f};
};
// Looks at vertices and not at indices, so a vertex that no triangle uses would still widen the
// result.
Extent Bounds(const UiGeometry& g) {
    Extent e;
    for (const auto& v : g.vertices) {
        e.min = glm::min(e.min, v.pos);
        e.max = glm::max(e.max, v.pos);
    }
    return e;
}

TEST(UiFill, HorizontalAndVerticalFillsCutFromTheirOrigin) {
    // Amount is the share of the rectangle that stays, measured from the origin side. For 0.3 of a
    // width of 100, origin 0 keeps x from 0 to 30 and origin 1 keeps x from 70 to 100.
    struct Case {
        UiFillMethod method;
        int origin;
        float amount;
        Vec2 min, max;
    } cases[] = {
        {UiFillMethod::Horizontal, 0, 0.3f, {0, 0}, {30, 50}},
        {UiFillMethod::Horizontal, 1, 0.3f, {70, 0}, {100, 50}},
        {UiFillMethod::Vertical, 0, 0.5f, {0, 0}, {100, 25}},
        {UiFillMethod::Vertical, 1, 0.5f, {0, 25}, {100, 50}},
    };
    for (const auto& k : cases) {
        UiGeometry g;
        UiImageMesh::Filled(g, {0, 0}, {100, 50}, nullptr, k.method, k.origin, k.amount, true);
        Extent e = Bounds(g);
        EXPECT_NEAR(e.min.x, k.min.x, 1e-4f);
        EXPECT_NEAR(e.min.y, k.min.y, 1e-4f);
        EXPECT_NEAR(e.max.x, k.max.x, 1e-4f);
        EXPECT_NEAR(e.max.y, k.max.y, 1e-4f);
    }
    UiGeometry none;
    // An amount of zero must leave no triangles at all, not a flat quad. The check is on indices
    // because Bounds has nothing to measure here.
    UiImageMesh::Filled(none, {0, 0}, {100, 50}, nullptr, UiFillMethod::Horizontal, 0, 0, true);
    EXPECT_TRUE(none.indices.empty());
}

TEST(UiFill, RadialFillSweepsFromItsOriginEitherWay) {
    // Centred on zero so that the quadrants meet at x = 0 and y = 0. The square has an area of
    // 10000, which makes a quarter 2500.
    const Vec2 lo{-50, -50}, hi{50, 50};
    auto fill = [&](int origin, float amount, bool cw) {
        UiGeometry g;
        UiImageMesh::Filled(g, lo, hi, nullptr, UiFillMethod::Radial360, origin, amount, cw);
        return g;
    };
    // A quarter clockwise from the top covers the top-right quadrant exactly.
    UiGeometry q = fill(2, 0.25f, true);
    // Area and bounds work together: the quadrant holds 50 x 50 = 2500, and a minimum of (0, 0)
    // keeps the shape right of and above the centre.
    EXPECT_NEAR(q.Area(), 2500, 1e-2f);
    Extent e = Bounds(q);
    EXPECT_NEAR(e.min.x, 0, 1e-3f);
    EXPECT_NEAR(e.min.y, 0, 1e-3f);
    // Counter-clockwise it is the top-left one.
    e = Bounds(fill(2, 0.25f, false));
    EXPECT_NEAR(e.max.x, 0, 1e-3f);
    EXPECT_NEAR(e.min.y, 0, 1e-3f);
    // An eighth from the bottom, clockwise, is the triangle to the lower left of centre.
    UiGeometry eighth = fill(0, 0.125f, true);
    // The triangle runs between the centre, the middle of the bottom edge and the lower left
    // corner: 50 x 50 / 2 = 1250.
    EXPECT_NEAR(eighth.Area(), 1250, 1e-2f);
    EXPECT_LE(Bounds(eighth).max.x, 1e-3f);
    // Full and half circles cover the matching areas, wherever they start.
    for (int origin = 0; origin < 4; ++origin) {
        EXPECT_NEAR(fill(origin, 1, true).Area(), 10000, 0.05f);
        EXPECT_NEAR(fill(origin, 0.5f, false).Area(), 5000, 0.05f);
        // The square is symmetric about the line through its centre and the origin, so both
        // directions must cover the same area. An amount of 0.3 ends past the first quarter,
        // inside a side rather than at a corner or a middle.
        EXPECT_NEAR(fill(origin, 0.3f, true).Area(), fill(origin, 0.3f, false).Area(), 0.05f);
    }
}

TEST(UiFill, SlicedImagesKeepTheirCornersAndShrinkThemWhenTooSmall) {
    const UiSprite* panel = UiSprites::Find("Panel");
    // Stops here if the sprite is not found, because the pointer is dereferenced below.
    ASSERT_NE(panel, nullptr);
    UiGeometry g;
    UiImageMesh::Sliced(g, {0, 0}, {200, 100}, *panel);
    // Three columns by three rows give nine quads, with two triangles or six indices for each.
    EXPECT_EQ(g.indices.size(), 9u * 6);
    EXPECT_NEAR(g.vertices[1].pos.x, 12, 1e-4f);  // the bottom-left corner is 12 units wide
    EXPECT_NEAR(g.Area(), 200 * 100, 1e-2f);
    UiGeometry small;
    // The width of 12 cannot hold corners of 12 units on both sides, so the left one is expected
    // to shrink to 6. The area check shows that the slices still add up to the whole rectangle.
    UiImageMesh::Sliced(small, {0, 0}, {12, 100}, *panel);
    EXPECT_NEAR(small.vertices[1].pos.x, 6, 1e-4f);
    EXPECT_NEAR(small.Area(), 12 * 100, 1e-2f);
}

using UiClipTest = UiFixture;

TEST_F(UiClipTest, MaskedContentIsClippedForDrawingAndHits) {
    UiCanvas* c = MakeCanvas("Canvas");
    // Centred on (400, 300), the viewport spans x 300 to 500 and y 250 to 350. The clip rectangle
    // expected below is this one, written as corner and size.
    UiImage* view = MakeImage(c, "View", {0, 0}, {200, 100});
    view->GetObject()->AddComponent<UiMask>();
    UiRect* content = MakeRect(view, "Content", {0, 0}, {200, 400});
    UiImage* inside = MakeImage(content, "Inside", {0, 0}, {50, 50});
    // The content is centred too, so Outside has its middle at y = 450 and spans 425 to 475,
    // wholly above the viewport's upper edge at 350.
    UiImage* outside = MakeImage(content, "Outside", {0, 150}, {50, 50});
    EXPECT_EQ(ui.RaycastAll({400, 300})[0].object, inside->GetObject());
    EXPECT_TRUE(ui.RaycastAll({400, 450}).empty());  // over Outside, but beyond the viewport
    (void)outside;
    const auto& list = ui.BuildDrawList();
    ASSERT_EQ(list.batches.size(), 2u);  // the viewport itself, then the clipped content
    EXPECT_FALSE(list.batches[0].clip);
    EXPECT_TRUE(list.batches[1].clip);
    EXPECT_FLOAT_EQ(list.batches[1].clip_x, 300);
    EXPECT_FLOAT_EQ(list.batches[1].clip_y, 250);
    EXPECT_FLOAT_EQ(list.batches[1].clip_w, 200);
    EXPECT_FLOAT_EQ(list.batches[1].clip_h, 100);
    // Two quads of six indices: Outside is still in the batch, and the clip rectangle is what
    // keeps it from showing.
    EXPECT_EQ(list.batches[1].index_count, 12u);
}

TEST_F(UiClipTest, NormalisedPositionWheelAndLimitsOfAScrollView) {
    UiCanvas* c = MakeCanvas("Canvas");
    UiImage* view = MakeImage(c, "View", {0, 0}, {200, 100});
    view->GetObject()->AddComponent<UiMask>();
    auto* scroll = view->GetObject()->AddComponent<UiScrollView>();
    UiRect* content = MakeRect(view, "Content", {0, 0}, {200, 300});
    // With anchors and pivot at the top centre, an anchored y of 0 lines up the top edges of
    // content and viewport. A positive y moves the content up and shows what lies lower.
    content->anchor_min = content->anchor_max = content->pivot = {0.5f, 1};
    scroll->content = content->GetObject();
    scroll->SetVerticalNormalizedPosition(1);  // opens at the top
    EXPECT_NEAR(content->anchored_position.y, 0, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0);
    // The range is content height minus viewport height, 300 - 100 = 200. Position 1 means y = 0,
    // position 0 means y = 200 and 0.5 means y = 100.
    EXPECT_NEAR(content->anchored_position.y, 200, 1e-3f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchored_position.y, 100, 1e-3f);
    // The wheel towards the user shows what is below, and stops at the end.
    pointer.wheel = -3;
    // The wheel value stays in the fixture's pointer, so both moves scroll. Three steps shift the
    // content by 60: first 100 to 160, then 220, which is held at 200.
    Move({400, 300});
    EXPECT_NEAR(content->anchored_position.y, 160, 1e-3f);
    Move({400, 300});
    EXPECT_NEAR(content->anchored_position.y, 200, 1e-3f);
    pointer.wheel = 0;
    // Content shorter than the viewport rests at the top.
    content->size_delta.y = 50;
    // The content is now 50 high in a viewport of 100, so there is nothing to scroll. The request
    // for 30 is dropped and the position reads 1.
    scroll->ScrollBy({0, 30});
    EXPECT_NEAR(content->anchored_position.y, 0, 1e-3f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
}

TEST_F(UiClipTest, DrawListCarriesPremultipliedColourAndAlphaGroups) {
    UiCanvas* c = MakeCanvas("Canvas");
    UiImage* img = MakeImage(c, "Tint", {0, 0}, {10, 10});
    img->color = Color(1, 0, 0, 0.5f);
    auto* g = c->GetObject()->AddComponent<UiAlphaGroup>();
    // The group's alpha multiplies the image's own: 0.5 x 0.5 = 0.25, and 0.25 x 255 = 63.75
    // rounds to 64.
    g->alpha = 0.5f;
    const auto& list = ui.BuildDrawList();
    ASSERT_EQ(list.vertices.size(), 4u);
    // Red is in the lowest byte and alpha in the highest. The colour is already multiplied by
    // alpha, which is why a full red is stored as 64 and not 255.
    const uint32_t rgba = list.vertices[0].rgba;
    EXPECT_EQ(rgba & 0xFF, 64u);  // red 1 x alpha 0.25
    EXPECT_EQ((rgba >> 8) & 0xFF, 0u);
    EXPECT_EQ(rgba >> 24, 64u);  // alpha 0.5 x 0.5
    g->alpha = 0;
    // An invisible group adds no vertices to the list, rather than transparent ones.
    EXPECT_TRUE(ui.BuildDrawList().vertices.empty());
}

TEST_F(UiClipTest, BatchesGroupWhatDoesNotOverlapAndKeepTheOrderOfWhatDoes) {
    UiCanvas* c = MakeCanvas("Canvas");
    // Two slots side by side, each a framed icon with a count: sprites, text, sprites, text.
    for (float x : {-100.0f, 100.0f}) {
        // The frames span x 260 to 340 and 460 to 540. As they do not touch, the second can join
        // the first frame's batch although the first count was added in between.
        UiImage* frame = MakeImage(c, "Frame", {x, 0}, {80, 80});
        frame->SetSprite("Panel");
        UiRect* count = MakeRect(frame, "Count", {0, 0}, {80, 80});
        count->GetObject()->AddComponent<UiText>()->text = "12";
    }
    const auto& grouped = ui.BuildDrawList();
    ASSERT_EQ(grouped.batches.size(), 2u);  // both frames, then both counts
    EXPECT_FALSE(grouped.batches[0].alpha_only);
    EXPECT_TRUE(grouped.batches[1].alpha_only);
    // A badge over the first count must stay above it: a third batch after the text.
    UiImage* badge = MakeImage(c, "Badge", {-100, 0}, {80, 80});
    // The badge shares the frames' sprite but covers the first count. Joining the frames' batch
    // would draw it under that text.
    badge->SetSprite("Panel");
    const auto& kept = ui.BuildDrawList();
    ASSERT_EQ(kept.batches.size(), 3u);
    EXPECT_TRUE(kept.batches[1].alpha_only);
    EXPECT_EQ(kept.batches[2].index_count, 6u);  // the badge alone
}

}  // namespace
