/*
 * Checks how UI rectangles are placed and how points convert between local, canvas, screen and
 * world space, against results worked out by hand. The expected numbers rest on a starting screen
 * of 800 x 600, with the canvas origin at its centre and y growing upward. The tests build a
 * canvas with rectangles, lay it out or query it, and compare the points that come back. The
 * camera tests install a pinhole camera first; its centre, pixel (400, 300), matches that same
 * screen.
 */
#include <cmath>

#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using engine::test::UiFixture;

namespace {

void ExpectVec(Vec2 a, Vec2 b, const char* what) {
    // EXPECT rather than ASSERT, so a miss on x still lets y be reported.
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

using UiRectTest = UiFixture;

TEST_F(UiRectTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    UiCanvas* c = MakeCanvas("Canvas");
    struct Case {
        const char* what;
        // Size is the anchor span plus size, and pos moves the pivot from its anchor point. For
        // the stretched case that is 800 - 40 = 760 by 600 - 60 = 540 around (-10, -10), so x runs
        // from -10 - 380 = -390 to 370.
        Vec2 amin, amax, pivot, pos, size;
        Vec2 want_min, want_max;  // canvas space (origin at the screen centre)
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {-40, -5}, {60, 45}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {100, 50}, {295, 245}, {395, 295}},
        {"stretched with insets",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-10, -10},
         {-40, -60},
         {-390, -280},
         {370, 260}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {0, 30}, {-400, -292}, {400, -262}},
    };
    for (const auto& k : cases) {
        UiRect* r = MakeRect(c, k.what, {0, 0}, {0, 0});
        r->anchor_min = k.amin;
        r->anchor_max = k.amax;
        r->pivot = k.pivot;
        r->anchored_position = k.pos;
        r->size_delta = k.size;
        c->LayoutTree();
        // RectMin and RectMax are relative to the pivot: the centred case has a local minimum of
        // (-50, -25), which its pivot at (10, 20) carries to (-40, -5).
        ExpectVec(r->ToCanvas().Apply(r->RectMin()), k.want_min, k.what);
        ExpectVec(r->ToCanvas().Apply(r->RectMax()), k.want_max, k.what);
    }
}

TEST_F(UiRectTest, OffsetsAndSizeSettersKeepTheOtherEdge) {
    UiCanvas* c = MakeCanvas("Canvas");
    UiRect* r = MakeRect(c, "Panel", {0, 0}, {0, 0});
    r->anchor_min = {0, 0};
    r->anchor_max = {1, 1};
    r->SetOffsetMin({20, 0});   // the left edge moves in by the safe size
    r->SetOffsetMax({-20, 0});  // and the right edge too
    c->LayoutTree();
    ExpectVec(r->ToCanvas().Apply(r->RectMin()), {-380, -300}, "min");
    ExpectVec(r->ToCanvas().Apply(r->RectMax()), {380, 300}, "max");
    ExpectVec(r->OffsetMin(), {20, 0}, "offset min");
    // The anchors still span 800 x 600, so a size of 100 x 100 needs a size_delta of (-700, -500);
    // storing 100 directly would give 900 x 700.
    r->SetSize({100, 100});
    c->LayoutTree();
    ExpectVec(r->Size(), {100, 100}, "size");
}

TEST_F(UiRectTest, ScaleAndRotationOfParentsCarryToChildren) {
    UiCanvas* c = MakeCanvas("Canvas");
    UiRect* parent = MakeRect(c, "Parent", {100, 0}, {200, 200});
    parent->GetObject()->GetTransform().SetLocalScale(Vec3(2));
    parent->GetObject()->GetTransform().SetLocalRotation(math::Euler(0, 0, 90));
    UiRect* child = MakeRect(parent, "Child", {10, 0}, {20, 20});
    c->LayoutTree();
    // The child's centre: 10 along the parent's x, scaled by 2, turned to +y.
    ExpectVec(child->ToCanvas().Apply({0, 0}), {100, 20}, "centre");
}

TEST_F(UiRectTest, ScalerMatchesWidthHeightOrBetweenAndSwitchesAtRunTime) {
    UiCanvas* c = MakeCanvas("Canvas");
    c->scale_mode = UiScaleMode::ScaleWithScreenSize;
    struct Case {
        Vec2 screen, reference;
        // A match of 0 takes the width ratio and 1 the height ratio. Between them the blend is
        // geometric: ratios 2 and 1 at 0.5 give sqrt(2 x 1), about 1.414, not the average 1.5.
        float match, factor;
    } cases[] = {
        {{2048, 1152}, {1024, 576}, 1, 2},    {{1600, 600}, {800, 600}, 0, 2},
        {{1600, 600}, {800, 600}, 1, 1},      {{1600, 600}, {800, 600}, 0.5f, std::sqrt(2.0f)},
        {{720, 1280}, {576, 1024}, 0, 1.25f},  // portrait: match width
    };
    for (const auto& k : cases) {
        ui.SetScreenSize(k.screen);
        c->reference_resolution = k.reference;
        c->match_width_or_height = k.match;
        // The same canvas is reused and no layout runs in between, so the factor must follow the
        // current screen and fields.
        EXPECT_NEAR(c->ScaleFactor(), k.factor, 1e-4f);
        ExpectVec(c->CanvasSize(), k.screen / k.factor, "canvas size");
    }
}

TEST_F(UiRectTest, ScreenAndCanvasPointsConvertBothWays) {
    UiCanvas* c = MakeCanvas("Canvas");
    c->scale_factor = 2;
    UiRect* r = MakeRect(c, "Box", {50, 25}, {40, 40});
    r->GetObject()->GetTransform().SetLocalScale(Vec3(0.5f));
    Vec2 local;
    // The result arrives through the last argument, so a failed conversion stops the test before
    // local is compared.
    ASSERT_TRUE(UiSystem::ScreenPointToLocal({400 + 100, 300 + 50}, *r, local));
    ExpectVec(local, {0, 0}, "pivot under its screen point");
    ASSERT_TRUE(UiSystem::ScreenPointToLocal({400 + 110, 300 + 50}, *r, local));
    ExpectVec(local, {10, 0}, "10 px at scale 2 x 0.5 is 10 local units");
    Vec2 cp;
    ASSERT_TRUE(c->ScreenToCanvas({0, 0}, cp));
    // At scale 2 the 800 x 600 screen is a 400 x 300 canvas, which puts its corner at (-200,
    // -150).
    ExpectVec(cp, {-200, -150}, "bottom-left corner");
    ExpectVec(c->CanvasToScreen(cp), {0, 0}, "back");
}

// A pinhole camera at the origin looking along +z with a focal length of 500 px.
UiCamera Pinhole() {
    UiCamera cam;
    // The third component carries the depth. The function below inverts this one only when given
    // that same depth, measured along z and not along the slanted ray.
    cam.world_to_screen = [](const Vec3& w) {
        return Vec3(400 + 500 * w.x / w.z, 300 + 500 * w.y / w.z, w.z);
    };
    cam.screen_to_world = [](const Vec2& s, float d) {
        return Vec3((s.x - 400) / 500 * d, (s.y - 300) / 500 * d, d);
    };
    return cam;
}

TEST_F(UiRectTest, CameraCanvasGivesElementsWorldPositionsOnItsPlane) {
    ui.SetCamera(Pinhole());
    UiCanvas* c = MakeCanvas("Game", UiRenderMode::ScreenCamera);
    c->plane_distance = 10;
    UiRect* slot = MakeRect(c, "Slot", {100, -50}, {40, 40});
    // Canvas point (100, -50) is pixel (500, 250), which at depth 10 is world (2, -1, 10).
    const Vec3 w = slot->WorldPosition();
    EXPECT_NEAR(w.z, 10, 1e-3f);
    const Vec3 s = ui.WorldToScreen(w);
    ExpectVec(Vec2(s), {500, 250}, "world position projects back to its pixel");
    // World to canvas through the camera lands on the slot's canvas point.
    ExpectVec(UiSystem::WorldToCanvas(w, *c), {100, -50}, "world to canvas");
    // Screen to world at a depth: 10 in front of the camera.
    const Vec3 p = ui.ScreenToWorld({400, 300}, 10);
    EXPECT_NEAR(p.z, 10, 1e-5f);
    // Setting a world position moves the element there.
    slot->SetWorldPosition(ui.ScreenToWorld({300, 300}, 10));
    // Pixel 300 lies 100 left of the centre, so the world x of -2 must come back as -100 canvas
    // units.
    EXPECT_NEAR(slot->anchored_position.x, -100, 1e-2f);
}

TEST_F(UiRectTest, WorldCanvasIsHitThroughTheCameraWithItsDistance) {
    ui.SetCamera(Pinhole());
    UiCanvas* c = MakeCanvas("Menu", UiRenderMode::World);
    c->GetObject()->GetTransform().SetPosition({0, 0, 20});
    c->GetObject()->GetTransform().SetLocalScale(Vec3(0.01f));
    // At 0.01 world units per canvas unit, this makes the canvas 4 x 2 world units.
    c->Root()->size_delta = {400, 200};
    UiButton* b = MakeButton(c, "Use", {100, 0}, {100, 100});  // 1 world unit right of centre
    auto hits = ui.RaycastAll({400 + 500 * 1.0f / 20, 300});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object, b->GetObject());
    // The distance is depth along z: the slanted ray to (1, 0, 20) would measure about 20.025 and
    // miss the tolerance.
    EXPECT_NEAR(hits[0].distance, 20, 1e-3f);
    // The centre lies inside the canvas but left of the button, whose near edge is at pixel 412.5;
    // the bare canvas is no hit.
    EXPECT_TRUE(ui.RaycastAll({400, 300}).empty());
    // Drawn where the camera sees it.
    const auto& list = ui.BuildDrawList();
    ASSERT_FALSE(list.vertices.empty());
    float min_x = 1e9f, max_x = -1e9f;
    for (const auto& v : list.vertices) {
        min_x = std::min(min_x, v.x);
        max_x = std::max(max_x, v.x);
    }
    EXPECT_NEAR(min_x, 400 + 500 * 0.5f / 20, 1e-2f);
    EXPECT_NEAR(max_x, 400 + 500 * 1.5f / 20, 1e-2f);
}

}  // namespace
