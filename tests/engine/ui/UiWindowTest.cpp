// Draws the sample panel through a real window and GLES 3 context (run under Xvfb) and
// checks its Chinese title, radial fill and button where they should be.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/Platform.h"
#include "engine/ui/UiPanels.h"
#include "engine/ui/UiText.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using engine::test::UiFixture;

namespace {

struct UiWindowTestRgb {
    int r, g, b;
};

UiWindowTestRgb UiWindowTestPixelAt(const Image& img, int x, int y) {
    // Screen pixels count from the bottom-left; images keep the top row first.
    x = std::clamp(x, 0, img.width - 1);
    y = std::clamp(img.height - 1 - y, 0, img.height - 1);
    const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
}

struct UiWindow : UiFixture {
    std::unique_ptr<Platform> platform;
    void SetUp() override {
        UiFixture::SetUp();
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        PlatformOptions o;
        o.width = 640;
        o.height = 480;
        o.hidden = true;
        o.audio = false;
        o.high_dpi = false;
        o.vsync = false;
        std::string error;
        platform = Platform::CreateWindowed(o, &error);
        ASSERT_TRUE(platform) << error;
    }
    void TearDown() override {
        UiText::SetLanguage(0);
        platform.reset();
        UiFixture::TearDown();
    }
    Image Draw() {
        Renderer& r = platform->GetRenderer();
        const int w = platform->DrawableWidth(), h = platform->DrawableHeight();
        ui.SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
        for (int i = 0; i < 2; ++i) {
            platform->PumpEvents();
            r.BeginFrame(w, h);
            r.DrawUi(ui.BuildDrawList());
            r.EndFrame();
            platform->Present();
        }
        Image img;
        EXPECT_TRUE(r.ReadFrame(img));
        return img;
    }
};

TEST_F(UiWindow, SamplePanelShowsItsChineseTitleRadialFillAndButton) {
    UiPanels::SetRoot(std::string(KESTROW_SOURCE_DIR) + "/content/ui");
    UiCanvas* canvas = MakeCanvas("Meta");
    UiText::SetLanguage(1);
    Object* panel = UiPanels::Instantiate("UI/SamplePanel", &canvas->GetObject()->GetTransform());
    ASSERT_NE(panel, nullptr);
    Image img = Draw();
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 480);
    std::string error;
    const std::string out = std::string(KESTROW_BINARY_DIR) + "/screenshots/ui_sample_panel.png";
    EXPECT_TRUE(platform->GetRenderer().SaveScreenshot(out, &error)) << error;

    // Title: pale yellow strokes of the Chinese characters across the top of the window
    // (440 x 340 centred: x 100..540, y 70..410; the title line 350..394).
    int title = 0;
    for (int y = 350; y < 394; ++y)
        for (int x = 116; x < 524; ++x) {
            UiWindowTestRgb p = UiWindowTestPixelAt(img, x, y);
            title += p.r > 180 && p.g > 160 && p.b < p.g - 20;
        }
    EXPECT_GT(title, 200);

    // Radial fill, 75% clockwise from the top around (320, 250): three quarters green.
    auto green = [&](int dx, int dy) {
        UiWindowTestRgb p = UiWindowTestPixelAt(img, 320 + dx, 250 + dy);
        return p.g > 150 && p.r < 120 && p.b < 140;
    };
    EXPECT_TRUE(green(35, 35)) << "top right";
    EXPECT_TRUE(green(35, -35)) << "bottom right";
    EXPECT_TRUE(green(-35, -35)) << "bottom left";
    EXPECT_FALSE(green(-35, 35)) << "top left stays empty";

    // Button: orange, 200 x 56 from y 90, its label in white in the middle.
    UiWindowTestRgb button = UiWindowTestPixelAt(img, 235, 118);
    EXPECT_GT(button.r, 200);
    EXPECT_GT(button.g, 120);
    EXPECT_LT(button.b, 80);
    int label = 0;
    for (int y = 100; y < 140; ++y)
        for (int x = 280; x < 360; ++x) {
            UiWindowTestRgb p = UiWindowTestPixelAt(img, x, y);
            label += p.r > 230 && p.g > 230 && p.b > 230;
        }
    EXPECT_GT(label, 30);

    // The shade darkens what lies outside the window.
    UiWindowTestRgb outside = UiWindowTestPixelAt(img, 20, 20);
    UiWindowTestRgb window = UiWindowTestPixelAt(img, 130, 200);
    EXPECT_LT(outside.r + outside.g + outside.b, 3 * 200);
    EXPECT_GT(window.b, window.r);  // the panel's blue-grey

    // Clicking the button through the pointer hides the panel; the next frame shows no window.
    Press({320, 118});
    Release({320, 118});
    EXPECT_FALSE(panel->ActiveSelf());
    UiWindowTestRgb after = UiWindowTestPixelAt(Draw(), 130, 200);
    EXPECT_NE(after.b, window.b);
}

}  // namespace
