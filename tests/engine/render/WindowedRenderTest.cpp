// Renders the fixture scene through a real window and GLES 3 context (run under Xvfb) and
// checks what came out where.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/Platform.h"
#include "tests/fixtures/render/FixtureScene.h"

using namespace engine;

namespace {

struct WindowedRenderTestRgb {
    int r, g, b;
    // The weights add up to 1000, so the result stays within 0..255, and the integer division
    // drops the fraction: (200, 100, 50) gives 124200 / 1000 = 124.
    int Luma() const { return (r * 299 + g * 587 + b * 114) / 1000; }
};

// Takes a point in drawable pixels and reads the four-byte pixel there, leaving out the fourth
// byte. Both coordinates are clamped, so a point outside the image reads the nearest edge pixel;
// the image itself must not be empty.
WindowedRenderTestRgb WindowedRenderTestPixelAt(const Image& img, Vec2 screen) {
    // Screen pixels count from the bottom-left; images keep the top row first.
    int x = std::clamp(static_cast<int>(screen.x), 0, img.width - 1);
    // Flips the row: in an image 360 rows high, y = 356 becomes row 3, close to the top edge.
    int y = std::clamp(img.height - 1 - static_cast<int>(screen.y), 0, img.height - 1);
    const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
}

class WindowedRender : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running, so platform_ is not used
        // while it is null.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        PlatformOptions o;
        o.width = 640;
        o.height = 360;
        o.hidden = true;
        o.audio = false;
        o.high_dpi = false;
        std::string error;
        platform_ = Platform::CreateWindowed(o, &error);
        ASSERT_TRUE(platform_) << error;
    }
    std::unique_ptr<Platform> platform_;
};

TEST_F(WindowedRender, FixtureSceneShowsSkyLitObjectAndShadow) {
    Renderer& r = platform_->GetRenderer();
    int w = platform_->DrawableWidth(), h = platform_->DrawableHeight();
    fixture::Scene scene;
    fixture::Build(scene, w, h);
    for (int i = 0; i < 2; ++i) {
        platform_->PumpEvents();
        r.BeginFrame(w, h);
        r.DrawWorld(scene.world, scene.camera);
        r.EndFrame();
        platform_->Present();
    }
    Image img;
    ASSERT_TRUE(r.ReadFrame(img));
    ASSERT_EQ(img.width, w);
    std::string out = std::string(KESTROW_BINARY_DIR) + "/screenshots/fixture.png";
    std::string error;
    EXPECT_TRUE(r.SaveScreenshot(out, &error)) << error;
    EXPECT_TRUE(std::filesystem::exists(out));

    WindowedRenderTestRgb sky = WindowedRenderTestPixelAt(img, {w * 0.5f, h - 4.0f});
    EXPECT_GT(sky.b, 150) << "sky at the top";
    EXPECT_GT(sky.b, sky.r + 20);

    Vec3 box = scene.camera.WorldToScreenPoint(scene.box_center + Vec3(0, 0, -0.5f));
    WindowedRenderTestRgb lit = WindowedRenderTestPixelAt(img, Vec2(box));
    EXPECT_GT(lit.r, lit.g + 60) << "the red box where it projects";
    EXPECT_GT(lit.r, lit.b + 60);

    WindowedRenderTestRgb shadow =
        WindowedRenderTestPixelAt(img, Vec2(scene.camera.WorldToScreenPoint(fixture::ShadowPoint(scene))));
    WindowedRenderTestRgb ground =
        WindowedRenderTestPixelAt(img, Vec2(scene.camera.WorldToScreenPoint(fixture::LitGroundPoint(scene))));
    // Integer form of "shadow is below 80% of ground": with ground at 100, shadow may be 79 at
    // most.
    EXPECT_LT(shadow.Luma() * 10, ground.Luma() * 8)
        << "shadow " << shadow.Luma() << " vs ground " << ground.Luma();

    EXPECT_GT(r.Stats().draw_calls, 0);
    EXPECT_GT(r.Stats().triangles, 1000);
}

TEST_F(WindowedRender, ShadowStrengthZeroLeavesTheGroundLit) {
    Renderer& r = platform_->GetRenderer();
    int w = platform_->DrawableWidth(), h = platform_->DrawableHeight();
    fixture::Scene scene;
    fixture::Build(scene, w, h);
    // Apart from this value the scene is the one from the test above, sampled at the same two
    // points, so a large brightness gap would point to the shadow.
    scene.world.light.shadow_strength = 0;
    r.BeginFrame(w, h);
    r.DrawWorld(scene.world, scene.camera);
    r.EndFrame();
    Image img;
    ASSERT_TRUE(r.ReadFrame(img));
    WindowedRenderTestRgb shadow =
        WindowedRenderTestPixelAt(img, Vec2(scene.camera.WorldToScreenPoint(fixture::ShadowPoint(scene))));
    WindowedRenderTestRgb ground =
        WindowedRenderTestPixelAt(img, Vec2(scene.camera.WorldToScreenPoint(fixture::LitGroundPoint(scene))));
    // These are two separate points on the ground, so they are compared within 12 luma levels and
    // not for equality.
    EXPECT_NEAR(shadow.Luma(), ground.Luma(), 12);
}

}  // namespace
