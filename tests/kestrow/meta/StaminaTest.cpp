// Stamina by real time: its rate, its ceiling, spending, and a clock that jumps either way.
#include "engine/scene/SceneManager.h"
#include "kestrow/meta/BrawnManager.h"
#include "kestrow/meta/MainPanel.h"
#include "kestrow/meta/UIManager.h"
#include "kestrow/meta/VideoPanels.h"
#include "tests/kestrow/meta/MetaFixture.h"

using kestrow_test::MetaTest;

TEST_F(MetaTest, StaminaRegeneratesOnePointPerFiveMinutesUpToTheCeiling) {
    struct Case {
        int stamina;
        int64_t seconds_ago;
        int after;
        bool period_restarts;
    };
    const std::vector<Case> cases = {
        {3, 16 * 60, 6, true},              // the extra minute is not carried over
        {3, 4 * 60, 3, false},              // within the period
        {3, 300, 3, false},                 // exactly one period is not yet more than one
        {9, 60 * 60, 10, true},             // the ceiling
        {10, 30 * 60, 10, true},            // full
        {12, 30 * 60, 12, true},            // above the ceiling from rewards: kept, not cut
        {0, 40LL * 365 * 86400, 10, true},  // decades away: fills up and no more
        {3, -60 * 60, 3, false},            // the clock went back an hour: nothing, and the period waits
    };
    for (const Case& c : cases) {
        SetUp();
        BrawnManager::SetBrawns(c.stamina);
        BrawnManager::SetBrawnsTime(MetaClock::Format(T0() - c.seconds_ago));
        BrawnManager::Regenerate(MetaClock::Now());
        EXPECT_EQ(BrawnManager::Brawns(), c.after) << c.seconds_ago;
        EXPECT_EQ(BrawnManager::GetBrawnsTime() == MetaClock::Format(T0()), c.period_restarts)
            << c.seconds_ago;
    }
}

TEST_F(MetaTest, AClockSetBackNeverGrantsTheSameStaminaTwice) {
    BrawnManager::SetBrawns(2);
    BrawnManager::SetBrawnsTime(MetaClock::Format(T0()));
    MetaClock::Set(T0() + 301);
    BrawnManager::Regenerate(MetaClock::Now());
    EXPECT_EQ(BrawnManager::Brawns(), 3);
    // Back before the step, then forward to where it was: the same five minutes are not paid twice.
    MetaClock::Set(T0() - 3600);
    BrawnManager::Regenerate(MetaClock::Now());
    MetaClock::Set(T0() + 301);
    BrawnManager::Regenerate(MetaClock::Now());
    EXPECT_EQ(BrawnManager::Brawns(), 3);
    EXPECT_GE(BrawnManager::nextGetBrawnsTime(), 0);
    // Once the clock is past the last step again, regeneration goes on as before.
    MetaClock::Set(T0() + 301 + 301);
    BrawnManager::Regenerate(MetaClock::Now());
    EXPECT_EQ(BrawnManager::Brawns(), 4);
}

TEST_F(MetaTest, AnUnreadableStaminaTimeStartsANewPeriodAndGrantsNothing) {
    for (const char* text : {"", "yesterday", "2026-13-40 99:99:99", "2026-03-10 10:00:00 and more"}) {
        SetUp();
        BrawnManager::SetBrawns(1);
        BrawnManager::SetBrawnsTime(text);
        BrawnManager::Regenerate(MetaClock::Now());
        EXPECT_EQ(BrawnManager::Brawns(), 1) << text;
        EXPECT_EQ(BrawnManager::GetBrawnsTime(), MetaClock::Format(T0())) << text;
    }
}

TEST_F(MetaTest, PlayCostsOneStaminaAndWithNoneOpensTheStaminaPanel) {
    MainPanel* menu = UIManager::ShowPanel<MainPanel>();
    ASSERT_NE(menu, nullptr);
    Frame();  // first launch: full stamina
    EXPECT_EQ(BrawnManager::Brawns(), BrawnManager::BrawnsMax);
    Sent();
    BrawnManager::SetBrawns(1);
    menu->OnPlay();
    EXPECT_EQ(BrawnManager::Brawns(), 0);
    EXPECT_EQ(Sent(), (std::vector<std::pair<std::string, std::string>>{{"ADShowNative", "110"},
                                                                        {"ADShowNative", "102"}}))
        << "into the world, then the loading bar";
    menu->OnPlay();
    EXPECT_EQ(BrawnManager::Brawns(), 0);
    EXPECT_NE(UIManager::GetPanel<BrawnPanel>(), nullptr);
}

TEST_F(MetaTest, TheMenuRegeneratesAsTheClockAdvancesAndShowsTheTimerOnlyBelowTheCeiling) {
    MainPanel* menu = UIManager::ShowPanel<MainPanel>();
    ASSERT_NE(menu, nullptr);
    Frame();
    BrawnManager::SetBrawns(7);
    Frame();
    engine::Object* timer = menu->GetObject()->GetTransform().Find("Form/Timer")->GetObject();
    EXPECT_TRUE(timer->ActiveSelf());
    for (int minute = 1; minute <= 20; ++minute) {
        MetaClock::Advance(60);
        Frame();
    }
    // Steps at 6, 12 and 18 minutes (each a minute past a period, which is lost); the third fills up.
    EXPECT_EQ(BrawnManager::Brawns(), 10);
    EXPECT_FALSE(timer->ActiveSelf());
}
