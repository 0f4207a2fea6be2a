// Meta-game panels opened and closed by class name on the canvas that outlives scenes.
#include "engine/scene/SceneManager.h"
#include "kestrow/meta/BKMusic.h"
#include "kestrow/meta/MainPanel.h"
#include "kestrow/meta/MenuScenes.h"
#include "kestrow/meta/SettingPanel.h"
#include "kestrow/meta/SignPanel.h"
#include "kestrow/meta/TipsPanel.h"
#include "kestrow/meta/TurnPanel_New.h"
#include "kestrow/meta/UIManager.h"
#include "kestrow/meta/VideoPanels.h"
#include "tests/kestrow/meta/MetaFixture.h"

using kestrow_test::MetaTest;

TEST_F(MetaTest, APanelOpensOnceAndGoesWhenItsHideAnimationEnds) {
    BrawnPanel* a = UIManager::ShowPanel<BrawnPanel>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(UIManager::ShowPanel<BrawnPanel>(), a);
    EXPECT_TRUE(a->GetObject()->GetTransform().Parent() == UIManager::Canvas());
    UIManager::HidePanel<BrawnPanel>();
    EXPECT_EQ(UIManager::ShowPanel<BrawnPanel>(), a) << "still hiding: the same one, not shown again";
    Frames(40);
    EXPECT_EQ(UIManager::GetPanel<BrawnPanel>(), nullptr);
    UIManager::HidePanel<BrawnPanel>();  // not open: nothing
    EXPECT_TRUE(engine::Log::Contains("删除面板"));
}

// The hide animation runs on scaled time, so 60 frames at scale 0 bring it no nearer its end. The
// scale has to go back to 1 before the last 40 frames can release the panel.
TEST_F(MetaTest, APanelHiddenWhileGameTimeIsStoppedIsReleasedOnlyWhenTimeRunsAgain) {
    UIManager::ShowPanel<MsgPanel>();
    Frames(30);
    engine::Time::SetTimeScale(0);
    UIManager::HidePanel<MsgPanel>();
    Frames(60);
    EXPECT_NE(UIManager::GetPanel<MsgPanel>(), nullptr);
    engine::Time::SetTimeScale(1);
    Frames(40);
    EXPECT_EQ(UIManager::GetPanel<MsgPanel>(), nullptr);
}

TEST_F(MetaTest, TipKindsOutsideOneToSixShowTheFirstPicture) {
    TipsPanel* tip = UIManager::ShowPanel<TipsPanel>();
    for (auto [type, kind] : std::vector<std::pair<int, int>>{{3, 3}, {6, 6}, {7, 1}, {0, 1}, {-4, 1}}) {
        tip->UpdateContext(type, 2, nullptr);
        EXPECT_EQ(tip->Kind(), kind) << type;
    }
    int got = 0;
    // The callback given to UpdateContext is spent by the first OnGet, so a second press on the
    // same tip gives nothing.
    tip->UpdateContext(1, 2, [&] { ++got; });
    tip->OnGet();
    tip->OnGet();
    EXPECT_EQ(got, 1);
}

TEST_F(MetaTest, TheCanvasOutlivesASceneChangeButThePanelsOpenOnTheOldSceneClose) {
    engine::SceneManager::SetRoot(KESTROW_SOURCE_DIR "/content/scenes");
    engine::Transform* canvas = UIManager::Canvas();
    UIManager::ShowPanel<GetCoinsPanel>();
    // This plain object is the control: its absence after the load proves that the old scene was
    // really cleared, while the canvas pointer stayed the same.
    engine::Object::Create("SceneThing");
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("mainMenu"));
    Frame();
    EXPECT_EQ(UIManager::GetPanel<GetCoinsPanel>(), nullptr);
    EXPECT_EQ(UIManager::Canvas(), canvas);
    EXPECT_NE(UIManager::GetPanel<MainPanel>(), nullptr) << "the new scene opens its own";
    EXPECT_EQ(engine::Object::Find("SceneThing"), nullptr);
}

TEST_F(MetaTest, WithSoundsOffAOneShotStillPlaysAtVolumeZero) {
    BKMusic::StopSound();
    BKMusic::PlaySound("Sounds/Button");
    engine::Object* o = engine::Object::Find("SoundTempObj");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->tag, "TempSounds");
    // The fallback of 1 matters: a missing key would read as 1, so 0 proves that StopSound stored
    // the value.
    EXPECT_EQ(engine::Settings::GetFloat("GameSoundValue", 1), 0);
}

TEST_F(MetaTest, TheMenuGreetsOneAtATimeAndOnlyWithWhatHasSomethingToday) {
    engine::SceneManager::SetRoot(KESTROW_SOURCE_DIR "/content/scenes");
    // MainPanel is left out because it opens with the menu itself and is not a greeting.
    auto greetings = [] {
        std::vector<std::string> open;
        for (const std::string& n : UIManager::OpenPanels())
            if (n != "MainPanel") open.push_back(n);
        return open;
    };
    // The gift is taken and today is signed: only the wheel is left to greet with.
    engine::Settings::SetInt("HolidayGiftTimes", 1);
    engine::Settings::SetInt("CheckInRecord0", 2);
    engine::Settings::SetString("checkDay", MetaClock::FormatDate(MetaClock::Now()));
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("mainMenu"));
    Frames(3);
    EXPECT_EQ(greetings(), std::vector<std::string>{"TurnPanel_New"});
    UIManager::HidePanel<TurnPanel_New>();
    // Two seconds of frames cover the hide animation and leave time for another greeting to appear
    // if one were due.
    Frames(120);
    EXPECT_TRUE(greetings().empty()) << "nothing more to greet with";

    // A new launch with everything to give: the calendar first, the rest as each is closed, and a
    // dialog the player opened holds the next greeting back.
    MenuScene::ResetGreeting();
    // Both resets are needed: ResetGreeting forgets what this launch has already shown, and
    // DeleteAll removes the gift and sign-in records set above.
    engine::Settings::DeleteAll();
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("mainMenu"));
    Frames(3);
    EXPECT_EQ(greetings(), std::vector<std::string>{"SignPanel"});
    UIManager::HidePanel<SignPanel>();
    // Opened before another frame runs, so this dialog is already up when the calendar finishes
    // closing and the wheel would be next.
    UIManager::ShowPanel<SettingPanel>();
    Frames(120);
    EXPECT_EQ(greetings(), std::vector<std::string>{"SettingPanel"});
    UIManager::HidePanel<SettingPanel>();
    Frames(120);
    EXPECT_EQ(greetings(), std::vector<std::string>{"TurnPanel_New"});
}
