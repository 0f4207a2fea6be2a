/*
 * Drives panel fades, the progress bar's roll, the pause key, the black cover's caption and the
 * shipped interface templates. The fade and roll tests pass a time step straight to the component,
 * so the expected values are plain arithmetic and no real clock is involved. The pause test runs
 * whole frames instead, because the key has to pass through the controls and the game before the
 * panel follows. Injected input is static state, so teardown resets it before the world goes away.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiText.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/ui/BlackPanel.h"
#include "kestrow/ui/ProgressBar.h"
#include "kestrow/ui/TheUI.h"
#include "kestrow/ui/UIPanel.h"
#include "tests/kestrow/world/WorldFixture.h"

using namespace Kestrow;

namespace {
class PanelTest : public kestrow_test::WorldTest {
protected:
    void TearDown() override {
        engine::Input::Reset();
        WorldTest::TearDown();
    }
    // A frame with the pause key pressed down in it (or not), as the game runs it.
    static void PauseKeyFrame(bool down) {
        // The key goes in before the frame so that the frame sees it. EndFrame comes last, so a
        // key still down in the next frame counts as held, not as a new press.
        engine::Input::InjectKey(engine::Key::Escape, down);
        Frame();
        engine::Input::EndFrame();
    }
    UIPanel* Panel(float speed) {
        auto* p = engine::Object::Create("panel")->AddComponent<UIPanel>();
        p->display_speed = speed;
        return p;
    }
};
}  // namespace

TEST_F(PanelTest, HidingThenShowingBeforeTheFadeEndsReversesIt) {
    UIPanel* p = Panel(4);
    p->Show(false);
    // Alpha moves by speed times step: 4 * 0.2 gives 0.8, hiding for 0.1 takes off 0.4, and
    // showing for 0.1 adds it back.
    p->Fade(0.2f);
    EXPECT_NEAR(p->GetAlpha(), 0.8f, 1e-5f);
    p->Hide(false);
    p->Fade(0.1f);
    EXPECT_NEAR(p->GetAlpha(), 0.4f, 1e-5f);
    p->Show(false);
    p->Fade(0.1f);
    EXPECT_NEAR(p->GetAlpha(), 0.8f, 1e-5f);
    EXPECT_TRUE(p->GetObject()->ActiveSelf());
    p->Hide(false);
    // Ten steps could move alpha by 4.0 in all, far more than the 0.8 left, so the fade must stop
    // at zero.
    for (int i = 0; i < 10; ++i) p->Fade(0.1f);
    EXPECT_TRUE(p->IsFullyHidden());
}

TEST_F(PanelTest, APanelWithoutSpeedSwitchesAtOnceBothWays) {
    UIPanel* p = Panel(0);
    p->Show(false);
    EXPECT_TRUE(p->IsFullyVisible());
    p->Hide(false);
    EXPECT_EQ(p->GetAlpha(), 0.0f);
    p->Fade(0.016f);
    EXPECT_FALSE(p->GetObject()->ActiveSelf());
}

TEST_F(PanelTest, APanelThatStartsInactiveShowsTheFirstTime) {
    for (bool instant : {true, false}) {
        SCOPED_TRACE(instant ? "instant" : "fading");
        engine::Object* o = engine::Object::Create("panel");
        // The object is inactive before the panel is added, so Show is what wakes it, and waking
        // must not undo the showing.
        o->SetActive(false);
        auto* p = o->AddComponent<UIPanel>();
        p->Show(instant);
        EXPECT_TRUE(p->IsVisible());
        EXPECT_EQ(p->GetAlpha(), instant ? 1.0f : 0.0f);
        for (int i = 0; i < 3; ++i) p->Fade(0.05f);
        EXPECT_TRUE(p->IsVisible());
        EXPECT_TRUE(o->ActiveSelf());
        // Three steps of 0.05 reach 0.6 at the default display_speed, which is therefore 4.
        EXPECT_NEAR(p->GetAlpha(), instant ? 1.0f : 0.6f, 1e-5f);
    }
}

TEST_F(PanelTest, ProgressBarRollsOverTwoSecondsAndAnEmptyRangeShowsEmpty) {
    auto* bar = engine::Object::Create("bar")->AddComponent<ProgressBar>();
    bar->SetValue(10);
    // The roll covers the difference of 10 in two seconds, so it stands at 15 after the first.
    bar->SetValueRoll(20);
    bar->Step(1.0f);
    EXPECT_EQ(bar->current_value, 15);
    bar->Step(1.0f);
    EXPECT_EQ(bar->current_value, 20);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.2f);
    bar->SetValue(70);
    EXPECT_EQ(bar->current_value, 70);
    // With both ends at zero the fill would be a division by zero; it has to come out as 0.
    bar->SetMax(0);
    bar->SetMin(0);
    bar->Step(0.1f);
    EXPECT_EQ(bar->FillAmount(), 0.0f);
}

TEST_F(PanelTest, ThePauseKeyPausesAndResumesAndThePanelFollowsInTheSameFrame) {
    engine::Object::Create("game")->AddComponent<TheGame>();
    engine::Object* root = engine::Object::Create("ui");
    TheUI* ui = root->AddComponent<TheUI>();
    UIPanel* pause = engine::Object::Create("pause", &root->GetTransform())->AddComponent<UIPanel>();
    ui->pause_panel = pause;
    engine::Object::Create("controls")->AddComponent<PlayerControls>();
    PauseKeyFrame(true);
    EXPECT_TRUE(TheGame::Get()->IsPausedByPlayer());
    EXPECT_TRUE(pause->IsVisible());
    EXPECT_TRUE(ui->IsMenuOpened());
    PauseKeyFrame(true);  // held down is not pressed again
    EXPECT_TRUE(TheGame::Get()->IsPausedByPlayer());
    PauseKeyFrame(false);
    PauseKeyFrame(true);
    EXPECT_FALSE(TheGame::Get()->IsPausedByPlayer());
    EXPECT_FALSE(pause->IsVisible());
    PauseKeyFrame(false);
    EXPECT_FALSE(TheGame::Get()->IsPausedByPlayer());
}

TEST_F(PanelTest, BlackPanelClearsItsCaptionWhenHidden) {
    engine::Object* o = engine::Object::Create("black");
    auto* caption = engine::Object::Create("caption", &o->GetTransform())->AddComponent<engine::UiText>();
    auto* black = o->AddComponent<BlackPanel>();
    black->text = caption;
    EXPECT_EQ(BlackPanel::Get(), black);
    black->ShowText("Loading", true);
    EXPECT_TRUE(black->IsFullyVisible());
    EXPECT_EQ(caption->text, "Loading");
    black->Hide(true);
    EXPECT_FALSE(black->IsVisible());
    EXPECT_EQ(caption->text, "");
}

TEST_F(PanelTest, TheShippedInterfaceRootBuildsWithItsBlackCover) {
    engine::TemplateLibrary::SetRoot(KESTROW_SOURCE_DIR "/content/templates");
    engine::Object* root =
        engine::TemplateLoader::Instantiate("UI/CanvasMobile", engine::Vec3(0), engine::math::kIdentity);
    // The checks on pointers are ASSERTs because the lines after them dereference the result.
    ASSERT_NE(root, nullptr) << engine::Log::Lines().back();
    ASSERT_NE(TheUI::Get(), nullptr);
    EXPECT_TRUE(TheUI::Get()->gameplay_ui);
    ASSERT_NE(BlackPanel::Get(), nullptr);
    EXPECT_TRUE(BlackPanel::Get()->text);
    EXPECT_TRUE(
        engine::TemplateLoader::Instantiate("Game/AudioManager", engine::Vec3(0), engine::math::kIdentity));
}
