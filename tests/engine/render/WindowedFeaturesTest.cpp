// Render modes, batching, outlines, icons and the interface through a real GLES 3 context.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/Platform.h"
#include "engine/render/IconRenderer.h"
#include "tests/fixtures/render/FixtureScene.h"

using namespace engine;

namespace {

struct Px {
    int r, g, b, a;
};

// Images keep their top row first, so the row is flipped: in an image 150 high, y_from_bottom 0
// reads row 149. The position must lie inside the image, since nothing here clamps it.
Px WindowedFeaturesTestAt(const Image& img, int x, int y_from_bottom) {
    int y = img.height - 1 - y_from_bottom;
    const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Each test gets its own window, world and camera, so materials and objects changed by one do not
// reach the next. platform_ is declared before world_ and is therefore destroyed after it, once
// the world has let go of its meshes and materials.
class WindowedFeatures : public ::testing::Test {
protected:
    static constexpr int kW = 200, kH = 150;
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so no test meets a null
        // platform_.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        PlatformOptions o;
        o.width = kW;
        o.height = kH;
        o.hidden = true;
        o.audio = false;
        o.high_dpi = false;
        o.resizable = false;
        std::string error;
        platform_ = Platform::CreateWindowed(o, &error);
        ASSERT_TRUE(platform_) << error;
        // The drawable size is read back rather than taken from kW and kH; the frame, the camera
        // and the sampled centre all use this one pair of values.
        w_ = platform_->DrawableWidth();
        h_ = platform_->DrawableHeight();
        world_.light.enabled = false;  // flat colours: ambient only, no shadow
        world_.environment.fog = false;
        world_.environment.ambient_color = {1, 1, 1, 1};
        world_.environment.ground = {1, 1, 1, 1};
        world_.environment.ambient_intensity = 1 / 0.45f;
        cam_.pixel_width = static_cast<float>(w_);
        cam_.pixel_height = static_cast<float>(h_);
        // The unrotated camera looks along +z, so a larger z is farther away: a quad at z 0 is 5
        // units off and the wall at z 2 is 7.
        cam_.position = {0, 0, -5};
        cam_.clear_to_sky = false;
        cam_.clear_color = {0, 0, 0, 1};
    }
    // Draws the world, then the interface over it, and reads the pixels back after EndFrame.
    // Stats() read after this call describe the frame just drawn, which the draw call tests rely
    // on.
    Image Frame(const UiDrawList* ui = nullptr) {
        Renderer& r = platform_->GetRenderer();
        r.BeginFrame(w_, h_);
        r.DrawWorld(world_, cam_);
        if (ui) r.DrawUi(*ui);
        r.EndFrame();
        Image img;
        EXPECT_TRUE(r.ReadFrame(img));
        return img;
    }
    // Adds a square facing the camera. The mesh is built once and shared by all calls, but the
    // material is new each time, so a test can change one quad's mode or colour through its handle
    // without touching the others.
    RenderHandle Quad(Color c, BlendMode mode, float z, float size = 2) {
        static MeshPtr quad = [] {
            MeshBuilder b;
            b.SetTransform(Vec3(0), math::Euler(-90, 0, 0)).Plane(1, 1);  // facing -z, at the camera
            return b.Build("Quad");
        }();
        auto m = Material::Create("quad", c, Shading::Unlit);
        m->SetRenderMode(mode);
        return fixture::AddMesh(world_, quad, m, math::TRS({0, 0, z}, math::kIdentity, Vec3(size)));
    }
    std::unique_ptr<Platform> platform_;
    int w_ = 0, h_ = 0;
    RenderWorld world_;
    Camera cam_;
};

TEST_F(WindowedFeatures, FadeBlendsStraightAlphaAndTransparentIsPremultiplied) {
    Quad({1, 1, 1, 1}, BlendMode::Opaque, 2, 10);  // white wall behind
    RenderHandle q = Quad({1, 0, 0, 0.5f}, BlendMode::Fade, 0);
    // Straight alpha gives 0.5 * red + 0.5 * white = (1, 0.5, 0.5), hence 255 in red and about 128
    // in green.
    Px fade = WindowedFeaturesTestAt(Frame(), w_ / 2, h_ / 2);
    EXPECT_NEAR(fade.r, 255, 3);
    EXPECT_NEAR(fade.g, 128, 6) << "half red over white";
    // The material is changed in place; the next Frame() must pick up the new mode without the
    // quad being added again.
    world_.Get(q)->materials[0]->SetRenderMode(BlendMode::Transparent);
    Px pre = WindowedFeaturesTestAt(Frame(), w_ / 2, h_ / 2);
    // Premultiplied: the colour is scaled by alpha before "one, one minus alpha".
    EXPECT_NEAR(pre.r, 255, 3);
    EXPECT_NEAR(pre.g, 128, 6);
    // With alpha 0 the red adds nothing and the wall keeps its full weight, so green returns to
    // about 255.
    world_.Get(q)->materials[0]->color = {1, 0, 0, 0};
    Px clear = WindowedFeaturesTestAt(Frame(), w_ / 2, h_ / 2);
    EXPECT_GT(clear.g, 250) << "alpha 0 leaves the wall";
    world_.Get(q)->materials[0]->SetRenderMode(BlendMode::Opaque);
    EXPECT_LT(WindowedFeaturesTestAt(Frame(), w_ / 2, h_ / 2).g, 5) << "opaque ignores alpha";
}

TEST_F(WindowedFeatures, CutoutDiscardsBelowTheThreshold) {
    Quad({1, 1, 1, 1}, BlendMode::Opaque, 2, 10);
    RenderHandle q = Quad({0, 0, 1, 0.3f}, BlendMode::Cutout, 0);
    EXPECT_GT(WindowedFeaturesTestAt(Frame(), w_ / 2, h_ / 2).r, 250)
        << "alpha 0.3 under cut-off 0.5: a hole";
    // 0.7 passes the threshold and the quad is then drawn solid, not blended: red under 5 means
    // that none of the white wall shows through.
    world_.Get(q)->materials[0]->color.a = 0.7f;
    Px p = WindowedFeaturesTestAt(Frame(), w_ / 2, h_ / 2);
    EXPECT_LT(p.r, 5);
    EXPECT_GT(p.b, 250);
}

TEST_F(WindowedFeatures, TransparentObjectsDrawBackToFront) {
    // Inserted near first: drawn in insertion order the far one would cover it.
    Quad({0, 1, 0, 0.6f}, BlendMode::Fade, 0);
    // Red goes down first at 0.6 * 255 = 153, then green covers it: green 153, red 0.4 * 153 = 61.
    // In the wrong order these two values would swap.
    Quad({1, 0, 0, 0.6f}, BlendMode::Fade, 1);
    Px p = WindowedFeaturesTestAt(Frame(), w_ / 2, h_ / 2);
    EXPECT_GT(p.g, p.r) << "the near green one is on top";
}

TEST_F(WindowedFeatures, ThousandsOfCopiesCostOneDrawCall) {
    MeshPtr rock = models::Rock(3);
    auto mat = Material::Create("rock");
    // A grid of 60 by 50 small rocks, x from -6 to 5.8 and y from -5 to 4.8, all 13 units from the
    // camera. They share one mesh and one material, which is what lets them go into a single call,
    // and all must be in view for the triangle count to match.
    for (int i = 0; i < 3000; ++i)
        fixture::AddMesh(
            world_, rock, mat,
            math::TRS({(i % 60) * 0.2f - 6, (i / 60) * 0.2f - 5, 8}, math::kIdentity, Vec3(0.1f)));
    Frame();
    EXPECT_EQ(platform_->GetRenderer().Stats().draw_calls, 1);
    EXPECT_EQ(platform_->GetRenderer().Stats().triangles, 3000 * static_cast<int64_t>(rock->TriangleCount()));
    cam_.rotation = math::Euler(0, 180, 0);  // looking away: culled
    Frame();
    EXPECT_EQ(platform_->GetRenderer().Stats().draw_calls, 0);
}

// Small things far off are a few pixels: a pebble 60 m away is not drawn, a boulder there is,
// and the same pebble near the camera is.
TEST_F(WindowedFeatures, SmallThingsFarAwayAreNotDrawn) {
    MeshPtr rock = models::Rock(3);
    auto mat = Material::Create("rock");
    // The camera stands at z -5, so size over distance is 0.3 / 65 = 0.005 for this pebble, 4 / 65
    // = 0.06 for the boulder and 0.3 / 15 = 0.02 for the pebble once moved near.
    RenderHandle pebble =
        fixture::AddMesh(world_, rock, mat, math::TRS({0, 0, 60}, math::kIdentity, Vec3(0.3f)));
    Frame();
    EXPECT_EQ(platform_->GetRenderer().Stats().draw_calls, 0);
    fixture::AddMesh(world_, rock, mat, math::TRS({4, 0, 60}, math::kIdentity, Vec3(4)));
    Frame();
    EXPECT_EQ(platform_->GetRenderer().Stats().triangles, static_cast<int64_t>(rock->TriangleCount()));
    // Writing the matrix through the handle is enough to move the object. Both rocks now count,
    // hence twice the triangles.
    world_.Get(pebble)->world = math::TRS({0, 0, 10}, math::kIdentity, Vec3(0.3f));
    Frame();
    EXPECT_EQ(platform_->GetRenderer().Stats().triangles, 2 * static_cast<int64_t>(rock->TriangleCount()));
}

TEST_F(WindowedFeatures, OutlineDrawsARimAroundTheObject) {
    MeshBuilder b;
    b.Box(Vec3(1));
    RenderHandle h = fixture::AddMesh(world_, b.Build("Box"),
                                      Material::Create("box", {0, 0, 1, 1}, Shading::Unlit), Mat4(1));
    // Just outside the box's right edge on screen.
    Vec3 edge = cam_.WorldToScreenPoint({0.5f, 0, -0.5f});
    // The near face, at z -0.5, projects wider than the far one, so its edge is the silhouette.
    // Two pixels beyond it is background while the outline is off and must fall within the 0.1
    // wide rim once it is on.
    int x = static_cast<int>(edge.x) + 2;
    EXPECT_LT(WindowedFeaturesTestAt(Frame(), x, h_ / 2).g, 5);
    world_.Get(h)->outline = true;
    world_.Get(h)->outline_color = {0, 1, 0, 1};
    world_.Get(h)->outline_width = 0.1f;
    Px p = WindowedFeaturesTestAt(Frame(), x, h_ / 2);
    EXPECT_GT(p.g, 200) << "green rim";
    EXPECT_LT(WindowedFeaturesTestAt(Frame(), w_ / 2, h_ / 2).g, 5) << "the object itself keeps its colour";
}

TEST_F(WindowedFeatures, IconsRenderToAnImageWithATransparentBackground) {
    // A world of its own keeps the berry out of world_, which is drawn again at the end of the
    // test.
    RenderWorld icon_world;
    icon_world.environment.fog = false;
    auto mat = Material::Create("berry", {0.8f, 0.1f, 0.3f, 1});
    MeshBuilder b;
    b.Sphere(0.5f, 10, 6);
    fixture::AddMesh(icon_world, b.Build("Berry"), mat, Mat4(1));
    Camera c;
    c.position = {0, 0, -2.5f};
    c.clear_to_sky = false;
    // The zero alpha here is what makes the corner pixel transparent.
    c.clear_color = {0, 0, 0, 0};
    Image icon;
    ASSERT_TRUE(platform_->GetRenderer().RenderToImage(icon_world, c, 64, 64, icon));
    ASSERT_EQ(icon.width, 64);
    Px centre = WindowedFeaturesTestAt(icon, 32, 32), corner = WindowedFeaturesTestAt(icon, 1, 1);
    EXPECT_EQ(corner.a, 0);
    EXPECT_EQ(centre.a, 255);
    // Light settings are left at their defaults in this world, so only the difference between
    // channels is checked, not exact colours.
    EXPECT_GT(centre.r, centre.g + 40);
    // An item model framed to fill its icon.
    Image tree;
    ASSERT_TRUE(IconRenderer::Render(platform_->GetRenderer(), models::Tree(models::TreeKind::Pine, 1),
                                     {Material::Create("white")}, 48, tree));
    // Framed: the drawn part spans most of the icon one way or the other.
    int lo_x = 48, hi_x = -1, lo_y = 48, hi_y = -1;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if (WindowedFeaturesTestAt(tree, x, y).a > 0) {
                lo_x = std::min(lo_x, x), hi_x = std::max(hi_x, x);
                lo_y = std::min(lo_y, y), hi_y = std::max(hi_y, y);
            }
    EXPECT_GE(std::max(hi_x - lo_x, hi_y - lo_y), 36);
    EXPECT_GT(lo_y, 0) << "not cut at the bottom";
    EXPECT_LT(hi_y, 47) << "not cut at the top";
    EXPECT_EQ(WindowedFeaturesTestAt(tree, 0, 0).a, 0);
    // The main frame is not disturbed by an icon render in the middle of it.
    Frame();
    EXPECT_TRUE(platform_->GetRenderer().ReadFrame(icon));
    // The same Image is reused, so its width must change from the icon's 64 to the window's.
    EXPECT_EQ(icon.width, w_);
}

TEST_F(WindowedFeatures, InterfaceBatchesDrawWithTexturesAndClipping) {
    Image glyphs;
    // Two coverage texels, solid then empty. Sampling at u 0.25 hits the centre of the solid one.
    glyphs.Resize(2, 1, Image::Format::A8);
    glyphs.pixels = {255, 0};
    UiDrawList ui;
    // Appends four corners and two triangles. Indices are offset by the vertices already present,
    // and each call adds six, so the batches below start at index 0, 6 and 12. Colours are packed
    // with red in the lowest byte and alpha in the highest.
    auto quad = [&](float x0, float y0, float x1, float y1, uint32_t rgba, float u0 = 0, float u1 = 0) {
        uint32_t base = static_cast<uint32_t>(ui.vertices.size());
        ui.vertices.push_back({x0, y0, u0, 0.5f, rgba});
        ui.vertices.push_back({x1, y0, u1, 0.5f, rgba});
        ui.vertices.push_back({x1, y1, u1, 0.5f, rgba});
        ui.vertices.push_back({x0, y1, u0, 0.5f, rgba});
        ui.indices.insert(ui.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    quad(10, 10, 50, 50, 0xff0000ffu);  // opaque red, bottom-left corner area
    ui.batches.push_back({nullptr, false, false, 0, 0, 0, 0, 0, 6});
    quad(60, 10, 100, 50, 0xff00ff00u);  // green, clipped to its left half
    // The clip rectangle starts at x 60 and is 20 wide, so it ends at 80: the sample at x 70 is
    // inside it and the one at 90 is cut off.
    ui.batches.push_back({nullptr, false, true, 60, 10, 20, 40, 6, 6});
    quad(110, 10, 150, 50, 0xffffffffu, 0.25f, 0.25f);  // white through the glyph's solid texel
    ui.batches.push_back({&glyphs, true, false, 0, 0, 0, 0, 12, 6});
    Image img = Frame(&ui);
    Px red = WindowedFeaturesTestAt(img, 30, 30);
    EXPECT_GT(red.r, 250);
    EXPECT_LT(red.g, 5);
    EXPECT_GT(WindowedFeaturesTestAt(img, 70, 30).g, 250);
    EXPECT_LT(WindowedFeaturesTestAt(img, 90, 30).g, 5) << "clipped away";
    EXPECT_GT(WindowedFeaturesTestAt(img, 130, 30).r, 250) << "glyph coverage";
    EXPECT_LT(WindowedFeaturesTestAt(img, 30, 100).r, 5) << "nothing outside the quads";
    // The world is empty, so the three batches account for every draw call.
    EXPECT_EQ(platform_->GetRenderer().Stats().draw_calls, 3);
}

}  // namespace
