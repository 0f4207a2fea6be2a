// Every command the game sends for a facade call or a panel action, exactly as the host reads it.
#include <functional>

#include "kestrow/bridge/AdShow.h"
#include "kestrow/bridge/ClientIdeSystem.h"
#include "kestrow/meta/FDPanel.h"
#include "kestrow/meta/GirdPanel.h"
#include "kestrow/meta/MainPanel.h"
#include "kestrow/meta/SignPanel.h"
#include "kestrow/meta/TipsPanel.h"
#include "kestrow/meta/TurnPanel_New.h"
#include "kestrow/meta/UIManager.h"
#include "kestrow/meta/VideoPanels.h"
#include "tests/kestrow/meta/MetaFixture.h"

using kestrow_test::MetaTest;
using Sent = std::vector<std::pair<std::string, std::string>>;

namespace {
// One table row: `act` runs the call, and `expected` lists the commands it must send, as name and
// argument pairs in sending order. `what` is printed when the comparison fails, so it has to tell
// the rows apart.
struct Case {
    const char* what;
    std::function<void()> act;
    Sent expected;
};

// Gets a panel ready for one action: shows it, runs a frame, then throws away what opening it
// sent. Without that last step a closing row such as BrawnPanel's would also see the opening
// placement "101" ahead of its own "106".
template <typename T>
T* CommandTableTestOpen() {
    T* p = UIManager::ShowPanel<T>();
    engine::World::RunFrame(1.0f / 60);  // Init runs on the panel's first frame
    engine::HostBridge::TakeSent();
    return p;
}
}  // namespace

// The rows share one game with no reset between them, so a row that changes game-wide state has to
// put it back itself.
TEST_F(MetaTest, EveryFacadeCallSendsItsCommandAndPlacement) {
    const std::vector<Case> cases = {
        {"AdCom", AdShow::AdCom, {{"ADShowNative", "101"}}},
        {"AdLoad", AdShow::AdLoad, {{"ADShowNative", "102"}}},
        {"AdWin", AdShow::AdWin, {{"TestADShowNative", "103"}}},
        {"AdLost", AdShow::AdLost, {{"TestADShowNative", "104"}}},
        {"AdLevelChoose", AdShow::AdLevelChoose, {{"ADShowNative", "105"}}},
        {"AdHome", AdShow::AdHome, {{"ADShowNative", "106"}}},
        {"AdOther", AdShow::AdOther, {{"ADShowNative", "107"}}},
        {"AdInGame", AdShow::AdInGame, {{"ADShowNative", "108"}}},
        {"AdInGamePause", AdShow::AdInGamePause, {{"ADShowNative", "109"}}},
        {"AdStartToGame", AdShow::AdStartToGame, {{"ADShowNative", "110"}}},
        {"AdLoadEnd", AdShow::AdLoadEnd, {{"ADShowNative", "144"}}},
        {"AdPause", AdShow::AdPause, {{"ADShowNative", "101"}, {"TestADInterstitial", ""}}},
        {"AdQuit", AdShow::AdQuit, {{"ADShowQuit", ""}}},
        {"AdLogout", AdShow::AdLogout, {{"onLogout", ""}}},
        {"AdYscl", AdShow::AdYscl, {{"YinSiZhengCe", ""}}},
        {"AdMore", AdShow::AdMore, {{"ADShowMoreExciting", ""}}},
        {"AdSideBar", AdShow::AdSideBar, {{"onShowSideCardView", ""}}},
        {"AdvibShort", AdShow::AdvibShort, {{"onVibrateShort", ""}}},
        {"AdAlert in English", [] { AdShow::AdAlert("中文", "English"); }, {{"ADShowAlert", "English"}}},
        {"AdAlert in Chinese, English empty",
         [] {
             // With Chinese current, the Chinese text is sent although the English one is empty.
             // English must be restored here because the next row makes the same call and expects
             // an empty argument, which holds only while English is current.
             LanguageManager::SwitchLanguage(Language::Chinese);
             AdShow::AdAlert("中文", "");
             LanguageManager::SwitchLanguage(Language::English);
         },
         {{"ADShowAlert", "中文"}}},
        {"AdAlert in English, English empty", [] { AdShow::AdAlert("中文", ""); }, {{"ADShowAlert", ""}}},
        {"a video by reward name", [] { AdShow::RequestVideo("buy", {}); }, {{"TestADShowVideo", "buy"}}},
        {"an alert already in its language",
         [] { AdShow::AdAlert("解锁成功"); },
         {{"ADShowAlert", "解锁成功"}}},
        {"Control by index",
         [] { ClientIdeSystem::Control("showIconNavtive", 7); },
         {{"showIconNavtive", "7"}}},
        {"Control in test form",
         [] { ClientIdeSystem::ControlTest(ClientIde::Native, true); },
         {{"TestADShowNative", ""}}},
        {"Control not in test form",
         [] { ClientIdeSystem::Control(ClientIde::Video, "x", false, {}); },
         {{"ADShowVideo", "x"}}},
        {"channel request",
         [] { ClientIdeSystem::RequestChannel(ClientIde::ChannelInfo, {}); },
         {{"onChannelInfo", ""}}},
        {"privacy text request",
         [] { ClientIdeSystem::RequestText(ClientIde::YsclVal, {}); },
         {{"YinSiZhengCeVal", ""}}},
        {"bundle paths request",
         [] { ClientIdeSystem::RequestPaths(ClientIde::ABPath, {}); },
         {{"onAbPath", ""}}},
    };
    for (const Case& c : cases) {
        // Drops whatever an earlier row or the setup sent. Inside a test body `Sent` is the
        // fixture's function, which hides the type alias of the same name.
        Sent();
        c.act();
        // Comparing whole lists checks names, arguments, order and number at once, so an extra
        // command fails the row as surely as a missing one.
        EXPECT_EQ(Sent(), c.expected) << c.what;
    }
}

// Rows that test opening a panel call ShowPanel directly, so the opening command counts. Rows that
// test a later action mostly go through CommandTableTestOpen, which discards it.
TEST_F(MetaTest, EveryPanelActionSendsItsVideoRequestAndPlacements) {
    const std::vector<Case> cases = {
        {"stamina panel opens", [] { UIManager::ShowPanel<BrawnPanel>(); }, {{"ADShowNative", "101"}}},
        {"stamina video",
         [] { CommandTableTestOpen<BrawnPanel>()->OnVideo(); },
         {{"TestADShowVideo", "Brawns"}}},
        {"stamina panel closes",
         [] { CommandTableTestOpen<BrawnPanel>()->OnClose(); },
         {{"ADShowNative", "106"}}},
        {"revive panel opens", [] { UIManager::ShowPanel<GetCoinsPanel>(); }, {{"ADShowNative", "101"}}},
        {"revive video",
         [] { CommandTableTestOpen<GetCoinsPanel>()->OnVideo(); },
         {{"TestADShowVideo", "Coins"}}},
        {"revive panel closes",
         [] { CommandTableTestOpen<GetCoinsPanel>()->OnClose(); },
         {{"ADShowNative", "106"}}},
        {"wheel without draws",
         [] { CommandTableTestOpen<TurnPanel_New>()->OnDraw(); },
         {{"TestADShowVideo", "Draws"}}},
        {"wheel closes", [] { CommandTableTestOpen<TurnPanel_New>()->OnClose(); }, {{"ADShowNative", "106"}}},
        {"holiday gift",
         [] { CommandTableTestOpen<HolidayGiftPanel>()->OnReward(); },
         {{"TestADShowVideo", "Draws"}}},
        {"holiday gift closes",
         [] { CommandTableTestOpen<HolidayGiftPanel>()->OnClose(); },
         {{"ADShowNative", "106"}}},
        {"grid video",
         [] {
             // Both boxes are stored before the panel opens, so the values are in place when its
             // Init runs inside the helper.
             engine::Settings::SetInt("GirdBox0", 1);
             engine::Settings::SetInt("GirdBox1", 1);
             CommandTableTestOpen<GirdPanel>()->OnVideo();
         },
         {{"TestADShowVideo", "GirdDraw"}}},
        {"make-up sign-in",
         [] {
             // 86400 seconds make a day, so the stored date lies two days before the game's clock.
             // Deriving it from MetaClock::Now() keeps the row valid whatever day the test runs.
             engine::Settings::SetString("checkDay", MetaClock::FormatDate(MetaClock::Now() - 2 * 86400));
             engine::Settings::SetInt("CheckInRecord0", 2);
             CommandTableTestOpen<SignPanel>()->BuSign(1);
         },
         {{"TestADShowVideo", "sign"}}},
        {"lucky bag full bar",
         [] {
             // Each of the five taps sends one vibration, and the fifth also fills the bar and
             // requests the video, giving six commands. Four taps would send vibrations only. The
             // request goes out as "ADShowVideo", without the "Test" prefix most other rows
             // expect.
             FDPanel* p = CommandTableTestOpen<FDPanel>();
             for (int i = 0; i < 5; ++i) p->OnTap();
         },
         {{"onVibrateShort", ""},
          {"onVibrateShort", ""},
          {"onVibrateShort", ""},
          {"onVibrateShort", ""},
          {"onVibrateShort", ""},
          {"ADShowVideo", "Random props"}}},
        {"lucky-bag rain full bar",
         [] {
             // Same count as for FDPanel, but the video argument differs. A host message carrying
             // "Lucky bag rain" opens this panel and one carrying "Random props" opens FDPanel, so
             // the two texts must not be swapped.
             FDYPanel* p = CommandTableTestOpen<FDYPanel>();
             for (int i = 0; i < 5; ++i) p->OnTap();
         },
         {{"onVibrateShort", ""},
          {"onVibrateShort", ""},
          {"onVibrateShort", ""},
          {"onVibrateShort", ""},
          {"onVibrateShort", ""},
          {"ADShowVideo", "Lucky bag rain"}}},
        {"attribute refill yes",
         [] { CommandTableTestOpen<AdMsgPanel>()->OnOK(); },
         {{"TestADShowVideo", "buy"}}},
        {"attribute refill no",
         [] { CommandTableTestOpen<AdMsgPanel>()->OnNo(); },
         {{"ADShowNative", "108"}}},
        {"unlock panel", [] { UIManager::ShowPanel<UnlockPanel>(); }, {{"ADShowNative", "101"}}},
        {"message panel closes",
         [] { CommandTableTestOpen<MsgPanel>()->OnClose(); },
         {{"ADShowNative", "108"}}},
        {"reward tip", [] { UIManager::ShowPanel<TipsPanel>(); }, {{"ADShowNative", "101"}}},
        {"loading bar", [] { UIManager::ShowPanel<LoadPanel>()->GoMain({}); }, {{"ADShowNative", "102"}}},
        {"menu wheel button",
         [] {
             // The menu is shown directly, not through the helper, so the commands of opening it
             // are part of the expected three. No frame runs between showing it and OnTurn.
             MainPanel* m = UIManager::ShowPanel<MainPanel>();
             m->OnTurn();
         },
         {{"ADShowNative", "106"}, {"ADShowNative", "107"}, {"ADShowNative", "101"}}},
    };
    for (const Case& c : cases) {
        // Starts every row on a fresh game, since the rows leave panels open, videos pending and
        // settings stored. Nothing is drained before `act`, so the table also relies on SetUp
        // leaving no command behind.
        SetUp();
        c.act();
        EXPECT_EQ(Sent(), c.expected) << c.what;
    }
}

TEST_F(MetaTest, TheLoadingBarFillsInTenStepsThenRunsItsActionOnceAndReportsTheEnd) {
    LoadPanel* bar = UIManager::ShowPanel<LoadPanel>();
    int ran = 0;
    bar->GoMain([&] { ++ran; });
    // Drops the "102" placement that GoMain sends, leaving only what the bar sends while it runs.
    Sent();
    // 120 frames go past the end of the bar, so an action that ran again within them would raise
    // `ran` to 2.
    for (int i = 0; i < 60 * 2; ++i) Frame();
    EXPECT_EQ(ran, 1);
    // The leading `::` picks the type alias, because plain `Sent` is the fixture's function here.
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Sent(), (::Sent{{"ADShowNative", "144"}}));
}

// A request is used up by its first answer, whether that is a success or a failure, and a new
// request must be made before another answer counts.
TEST_F(MetaTest, AnsweringAVideoAtOnceCallsItsHandlerOnceWithTheAnswer) {
    std::vector<bool> answers;
    AdShow::RequestVideo("buy", [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(AdShow::AnswerVideo(false));
    // Nothing is waiting now, so the call returns false and leaves the handler alone. Had the
    // handler run again, `answers` would end up with three entries instead of two.
    EXPECT_FALSE(AdShow::AnswerVideo(true)) << "answered already";
    AdShow::RequestVideo("buy", [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(AdShow::AnswerVideo(true));
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    // The record of requests keeps duplicates and is not shortened by answers: two requests for
    // "buy" give two entries.
    EXPECT_EQ(AdShow::RequestedVideos(), (std::vector<std::string>{"buy", "buy"}));
}
