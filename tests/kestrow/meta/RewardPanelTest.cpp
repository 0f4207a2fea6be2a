// The reward panels: what each grants, when, and what it refuses to grant twice.
#include "engine/core/Random.h"
#include "kestrow/meta/BrawnManager.h"
#include "kestrow/meta/FDPanel.h"
#include "kestrow/meta/GirdPanel.h"
#include "kestrow/meta/RewardGrants.h"
#include "kestrow/meta/SignPanel.h"
#include "kestrow/meta/TipsPanel.h"
#include "kestrow/meta/TurnPanel_New.h"
#include "kestrow/meta/UIManager.h"
#include "kestrow/meta/VideoPanels.h"
#include "tests/kestrow/meta/MetaFixture.h"

using engine::Settings;
using kestrow_test::MetaTest;

namespace {
// Opens a panel and runs one frame, so that the work of its first frame is done before a test acts
// on it.
template <typename T>
T* RewardPanelTestOpen() {
    T* p = UIManager::ShowPanel<T>();
    engine::World::RunFrame(1.0f / 60);
    return p;
}
}  // namespace

TEST_F(MetaTest, WheelRollsLandByTheRunningSumOfTheWeights) {
    TurnPanel_New* wheel = RewardPanelTestOpen<TurnPanel_New>();
    // Pairs of a roll and its box, chosen mostly at the edges. A roll equal to a running sum
    // belongs to the next box: 19 is still box 0 and 20 is box 1, 29 is box 1 and 30 is box 2. The
    // highest roll, 100, stays in the last box.
    const std::vector<std::pair<int, int>> rolls = {{1, 0},  {19, 0}, {20, 1}, {29, 1}, {30, 2},
                                                    {50, 3}, {76, 5}, {77, 6}, {78, 7}, {79, 7},
                                                    {80, 8}, {89, 8}, {90, 9}, {100, 9}};
    for (auto [r, box] : rolls) EXPECT_EQ(wheel->PickBox(r), box) << r;
}

TEST_F(MetaTest, WithTheBatPendingTheWheelNeverLandsOnItsBox) {
    RewardGrants::Grant("baseball_bat");
    TurnPanel_New* wheel = RewardPanelTestOpen<TurnPanel_New>();
    EXPECT_EQ(wheel->AA[1], 0);
    // These ten rolls land on box 1 otherwise; with the bat pending they fall through to box 2.
    for (int r = 20; r <= 29; ++r) EXPECT_EQ(wheel->PickBox(r), 2) << r;
    for (int r = 1; r <= 100; ++r) EXPECT_NE(wheel->PickBox(r), 1) << r;
    EXPECT_TRUE(wheel->GetObject()->GetTransform().Find("Form/Boxes/Box1/Owned")->GetObject()->ActiveSelf());
}

TEST_F(MetaTest, TheTenthDrawInTotalIsTheBowEvenWhileTheBowIsPending) {
    RewardGrants::Grant("bow");
    Settings::SetInt("DrawTimes", 1);
    // Nine draws are behind, so the next is the tenth, which must give box 6, the bow. The bow
    // granted above would otherwise count against that box, as the bat does in the test before.
    Settings::SetInt("AllDrawTimes", 9);
    TurnPanel_New* wheel = RewardPanelTestOpen<TurnPanel_New>();
    wheel->OnDraw();
    EXPECT_TRUE(wheel->Turning());
    wheel->OnDraw();  // ignored while it turns
    // The draw is paid when the wheel starts, before its result is known.
    EXPECT_EQ(Settings::GetInt("DrawTimes"), 0);
    // Gives up after eight seconds of frames, so a wheel that doesn't stop fails the next check
    // instead of hanging the test.
    for (int i = 0; i < 60 * 8 && wheel->Turning(); ++i) Frame();
    EXPECT_FALSE(wheel->Turning());
    EXPECT_EQ(wheel->LastResult(), 6);
    EXPECT_EQ(Settings::GetInt("AllDrawTimes"), 10);
    auto* tip = UIManager::GetPanel<TipsPanel>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->Kind(), 4);
}

TEST_F(MetaTest, AVideoForDrawsSetsFiveEvenWithDrawsLeftOver) {
    TurnPanel_New* wheel = RewardPanelTestOpen<TurnPanel_New>();
    wheel->OnDraw();                   // none left: asks for a video
    Settings::SetInt("DrawTimes", 2);  // two more arrive while it plays
    Host("callMsg", "Draws");
    // The video sets the count to five instead of adding five, which would give 7 with the two
    // left over.
    EXPECT_EQ(Settings::GetInt("DrawTimes"), 5);
    Host("callMsg", "Draws");
    EXPECT_EQ(Settings::GetInt("DrawTimes"), 5);
}

TEST_F(MetaTest, EachWheelResultGrantsItsReward) {
    struct Case {
        // The box the wheel stops on, what it must add, and the picture kind of the tip that
        // follows; item is null for a box that gives only stamina or tickets.
        int box;
        int stamina, tickets;
        const char* item;
        int tip;
    };
    // Boxes 0, 3, 5 and 7 give stamina and share tip 1, boxes 2 and 9 give a ticket and share tip
    // 6, and the four items have a tip each.
    const std::vector<Case> cases = {
        {0, 1, 0, nullptr, 1},     {1, 0, 0, "baseball_bat", 2}, {2, 0, 1, nullptr, 6}, {3, 2, 0, nullptr, 1},
        {4, 0, 0, "slingshot", 3}, {5, 2, 0, nullptr, 1},        {6, 0, 0, "bow", 4},   {7, 3, 0, nullptr, 1},
        {8, 0, 0, "spear", 5},     {9, 0, 1, nullptr, 6}};
    for (const Case& c : cases) {
        // A fresh game for each box: stamina and tickets count from 0, and the tip of the box
        // before can't be taken for this one's. OnTurnFinished is then called directly, without
        // turning the wheel.
        SetUp();
        RewardPanelTestOpen<TurnPanel_New>()->OnTurnFinished(c.box);
        EXPECT_EQ(BrawnManager::Brawns(), c.stamina) << c.box;
        EXPECT_EQ(BrawnManager::Coins(), c.tickets) << c.box;
        if (c.item) {
            EXPECT_EQ(Settings::GetString(RewardGrants::Key(c.item)), c.item) << c.box;
        }
        ASSERT_NE(UIManager::GetPanel<TipsPanel>(), nullptr);
        EXPECT_EQ(UIManager::GetPanel<TipsPanel>()->Kind(), c.tip) << c.box;
    }
}

TEST_F(MetaTest, SigningTheFirstDayTwiceShowsSignedIn) {
    SignPanel* sign = RewardPanelTestOpen<SignPanel>();
    sign->Sign(0);
    EXPECT_EQ(BrawnManager::Brawns(), 2);
    // Sent empties the list as it reads it, so the alerts checked next come from the second Sign
    // alone.
    Sent();
    sign->Sign(0);
    EXPECT_EQ(Alerts(Sent()), std::vector<std::string>{"Signed in!"});
    EXPECT_EQ(BrawnManager::Brawns(), 2);
}

TEST_F(MetaTest, TheThirdDayCannotBeSignedTwiceEvenWithTheClockSetBack) {
    SignPanel* sign = RewardPanelTestOpen<SignPanel>();
    // Signs days 0, 1 and 2, each on its own date, by moving the clock on 86400 seconds at a time.
    for (int day = 0; day < 3; ++day) {
        MetaClock::Set(T0() + day * 86400);
        sign->Sign(day);
    }
    EXPECT_EQ(SignPanel::Record(2), 2);
    EXPECT_TRUE(RewardGrants::IsPending("scroll_gun"));
    // With the key at "0" the gun is no longer pending, and a second grant would show by
    // overwriting it.
    Settings::SetString(RewardGrants::Key("scroll_gun"), "0");  // delivered in the world meanwhile
    const int stamina = BrawnManager::Brawns();
    const int count = Settings::GetInt("checkDayCount");
    // Sets the clock back by 0, 1, 2 and 30 days. Each time all seven days are tried on the false
    // date, then day 2 again on the right one; stamina and day count were noted before, so a
    // repeated reward would show.
    for (int64_t back : {0LL, -86400LL, -2 * 86400LL, -30 * 86400LL}) {
        MetaClock::Set(T0() + 2 * 86400 + back);
        for (int id = 0; id < 7; ++id) sign->Sign(id);
        MetaClock::Set(T0() + 2 * 86400);
        sign->Sign(2);
    }
    EXPECT_EQ(Settings::GetString(RewardGrants::Key("scroll_gun")), "0") << "granted again";
    EXPECT_EQ(BrawnManager::Brawns(), stamina);
    EXPECT_EQ(Settings::GetInt("checkDayCount"), count);
}

TEST_F(MetaTest, AMissedDayIsMadeUpOnlyByAWatchedVideoAndOnlyOnce) {
    SignPanel* sign = RewardPanelTestOpen<SignPanel>();
    sign->Sign(0);
    MetaClock::Set(T0() + 2 * 86400);  // day 1 missed
    Frame();
    sign->BuSign(1);
    Host("callFail", "closed");
    EXPECT_NE(SignPanel::Record(1), 2);
    // The failed video left the day unsigned and still open, so it can be asked for again.
    sign->BuSign(1);
    Host("callMsg", "sign");
    EXPECT_EQ(SignPanel::Record(1), 2);
    // Day 0 gave 2 when signed, and the made-up day 1 gives 4.
    EXPECT_EQ(BrawnManager::Brawns(), 2 + 4);
    Sent();
    sign->BuSign(1);  // already made up: no video is asked for
    sign->BuSign(2);  // today: signed normally, not made up
    sign->BuSign(5);  // not yet due
    EXPECT_TRUE(Sent().empty());
}

TEST_F(MetaTest, TheGridGivesTwoFreeDrawsThenVideosAndSaysWhenAllAreOpen) {
    GirdPanel* grid = RewardPanelTestOpen<GirdPanel>();
    grid->OnFree();
    grid->OnFree();
    grid->OnFree();  // a third free draw is refused
    // Nine boxes less the two free draws; the refused third one opened none.
    EXPECT_EQ(grid->Remaining().size(), 7u);
    grid->OnVideo();
    Host("callFail", "");
    EXPECT_EQ(grid->Remaining().size(), 7u);
    for (int i = 0; i < 7; ++i) {
        grid->OnVideo();
        Host("callMsg", "GirdDraw");
    }
    EXPECT_TRUE(grid->Remaining().empty());
    // With all nine boxes open the totals are fixed, whatever the order of the draws: five boxes
    // hold 3000 tickets together and four hold 10 stamina.
    EXPECT_EQ(BrawnManager::Coins(), 100 + 200 + 300 + 400 + 2000);
    EXPECT_EQ(BrawnManager::Brawns(), 1 + 2 + 3 + 4);
    // Tried twice, as the message has to come at each further attempt and not just at the first.
    for (int i = 0; i < 2; ++i) {
        Sent();
        grid->OnVideo();
        EXPECT_EQ(Alerts(Sent()),
                  std::vector<std::string>{"Congratulations on receiving all the Nine Palaces rewards!"});
    }
}

TEST_F(MetaTest, TheHolidayGiftIsGrantedOnceAfterAWatchedVideo) {
    HolidayGiftPanel* gift = RewardPanelTestOpen<HolidayGiftPanel>();
    gift->OnReward();
    Host("callFail", "");
    EXPECT_EQ(Settings::GetInt("HolidayGiftTimes"), 0);
    gift->OnReward();
    Host("callMsg", "Draws");
    EXPECT_EQ(BrawnManager::Brawns(), 5);
    EXPECT_TRUE(RewardGrants::IsPending("backpack"));
    EXPECT_TRUE(RewardGrants::IsPending("helmet_wood"));
    // Clears the first two requests, so the empty list below shows that a third OnReward asks for
    // no video. The host's answer to it then finds nothing to grant.
    Sent();
    gift->OnReward();
    Host("callMsg", "Draws");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(BrawnManager::Brawns(), 5);
}

TEST_F(MetaTest, TheLuckyBagRewardFollowsAnyAnswerButNotNone) {
    for (const char* answer : {"callMsg", "callFail", ""}) {
        SetUp();
        FDPanel* bag = RewardPanelTestOpen<FDPanel>();
        // The fifth tap fills the bag and puts the count back to 0; the reward then waits for the
        // host.
        for (int i = 0; i < 5; ++i) bag->OnTap();
        EXPECT_EQ(bag->TapCount(), 0);
        // The empty entry stands for a host that stays silent, in which case stamina must remain
        // 0. A failed video pays the same 1 to 3 as a watched one.
        if (*answer) Host(answer, "Random props");
        Frames(2);
        int s = BrawnManager::Brawns();
        if (*answer) {
            EXPECT_TRUE(s >= 1 && s <= 3) << answer << " " << s;
        } else {
            EXPECT_EQ(s, 0);
        }
    }
}

TEST_F(MetaTest, TheLuckyBagRainEndsWithItsCountdownAndTakesItsBags) {
    FDYPanel* rain = RewardPanelTestOpen<FDYPanel>();
    // Shortens the countdown to two seconds and shows the panel again to start from it. The first
    // 60 frames end halfway, with bags on screen; the 120 after them run past the end.
    rain->time = 2;
    rain->ShowPanel();
    Frames(60);
    engine::Transform* bags = rain->GetObject()->GetTransform().Find("Form/Rain");
    ASSERT_GT(bags->Children().size(), 0u);
    rain->OnBag(bags->Children().front()->GetObject());
    EXPECT_EQ(rain->TapCount(), 1);
    Frames(120);
    // Either state is right: three seconds in, the panel may be in its hide animation or already
    // released.
    EXPECT_TRUE(UIManager::GetPanel<FDYPanel>() == nullptr || UIManager::GetPanel<FDYPanel>()->Hiding());
}

TEST_F(MetaTest, TheRefillStopsGameTimeAndRestartsItWhateverTheAnswer) {
    for (const char* answer : {"callMsg", "callFail"}) {
        SetUp();
        Settings::SetString("AddAttribute1", "Hunger");
        AdMsgPanel* refill = RewardPanelTestOpen<AdMsgPanel>();
        EXPECT_EQ(engine::Time::TimeScale(), 0);
        refill->OnOK();
        // The answer has to arrive while the time scale is 0, so its delivery can't depend on game
        // time.
        Host(answer, "buy");
        EXPECT_EQ(engine::Time::TimeScale(), 1) << answer;
    }
}
