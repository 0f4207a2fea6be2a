// What the game does with each message of the native host, and with messages it must not trust.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/bridge/HostBridge.h"
#include "engine/core/Log.h"
#include "engine/ui/UiRect.h"
#include "kestrow/bridge/ADCanvasInfo.h"
#include "kestrow/bridge/AdShow.h"
#include "kestrow/bridge/ChannelViews.h"
#include "kestrow/bridge/ClientIdeSystem.h"
#include "kestrow/bridge/DesktopHost.h"
#include "kestrow/bridge/JPrivacyPolicy.h"
#include "kestrow/meta/BrawnManager.h"
#include "kestrow/meta/UIManager.h"
#include "kestrow/meta/VideoPanels.h"
#include "tests/kestrow/meta/MetaFixture.h"

using kestrow_test::MetaTest;

namespace {
// One message from the host, given to Host as a name and its argument in the order listed.
struct Answer {
    const char* name;
    const char* arg;
};
}  // namespace

TEST_F(MetaTest, AStaminaVideoGrantsTwoPointsOnlyForOneSuccessAnswer) {
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        int stamina_after;
        bool still_pending;
    };
    // Stamina starts at 3 and a granted video adds 2, so 5 means paid once and 3 means not paid.
    // The first real answer ends the request: after a failure, a later success finds nothing
    // waiting and the total stays 3. An empty success does not end it, so the request is still
    // pending and a following "x" pays.
    const std::vector<Case> cases = {
        {"success", {{"callMsg", "Brawns"}}, 5, false},
        {"failure", {{"callFail", "closed"}}, 3, false},
        {"no answer", {}, 3, true},
        {"a second success answer", {{"callMsg", "Brawns"}, {"callMsg", "Brawns"}}, 5, false},
        {"failure then success", {{"callFail", ""}, {"callMsg", "Brawns"}}, 3, false},
        {"an empty success is none", {{"callMsg", ""}}, 3, true},
        {"an empty success, then a real one", {{"callMsg", ""}, {"callMsg", "x"}}, 5, false},
        {"unknown and malformed first",
         {{"callMsgX", "1"}, {"callChannel", "{"}, {"callMsg", "ok"}},
         5,
         false},
    };
    for (const Case& c : cases) {
        // The framework calls SetUp once per test, not once per case, so the loop calls it again.
        // Otherwise the request left open by "no answer" would still be pending when the next case
        // begins.
        SetUp();
        BrawnManager::SetBrawns(3);
        BrawnPanel* panel = UIManager::ShowPanel<BrawnPanel>();
        Frame();
        panel->OnVideo();
        for (const Answer& a : c.answers) Host(a.name, a.arg);
        Frames(3);
        EXPECT_EQ(BrawnManager::Brawns(), c.stamina_after) << c.what;
        // The settings store is checked as well as the live value, so a grant that was never saved
        // would fail here.
        EXPECT_EQ(engine::Settings::GetInt("Brawns"), c.stamina_after) << c.what << ": stored too";
        EXPECT_EQ(ClientIdeMessage::VideoPending(), c.still_pending) << c.what;
    }
}

TEST_F(MetaTest, ANewerVideoRequestTakesOverTheAnswerOfTheOlderOne) {
    BrawnManager::SetBrawns(1);
    UIManager::ShowPanel<BrawnPanel>();
    UIManager::ShowPanel<GetCoinsPanel>();
    Frame();
    UIManager::GetPanel<BrawnPanel>()->OnVideo();
    // There is room for one waiting video, so this request replaces the stamina one. The first
    // "ok" then pays one coin, and the second finds nothing waiting, which is why coins end at 1
    // and not 2.
    UIManager::GetPanel<GetCoinsPanel>()->OnVideo();
    Host("callMsg", "ok");
    Host("callMsg", "ok");
    EXPECT_EQ(BrawnManager::Brawns(), 1) << "the stamina request was replaced and never answered";
    EXPECT_EQ(BrawnManager::Coins(), 1);
}

TEST_F(MetaTest, AFailedVideoShowsTheFailureAlertInTheCurrentLanguage) {
    LanguageManager::SwitchLanguage(Language::Chinese);
    UIManager::ShowPanel<GetCoinsPanel>();
    Frame();
    UIManager::GetPanel<GetCoinsPanel>()->OnVideo();
    // Sent hands over the messages recorded so far and empties the record, so the check below sees
    // only what the failure caused.
    Sent();
    Host("callFail", "no fill");
    EXPECT_EQ(Alerts(Sent()), std::vector<std::string>{"领取失败!"});
    EXPECT_EQ(BrawnManager::Coins(), 0);
}

TEST_F(MetaTest, ChannelAnswersServeRequestsInOrderAndOneWithoutARequestOnlyUpdates) {
    std::vector<std::string> served;
    // Requests wait in a queue and each valid answer serves the oldest one. Two requests meet
    // three answers here, so the third calls no one and only updates the settings.
    ClientIdeSystem::RequestChannel(ClientIde::ChannelInfo,
                                    [&](const ChannelObj& c) { served.push_back("a:" + c.mail); });
    ClientIdeSystem::RequestChannel(ClientIde::ChannelInfo,
                                    [&](const ChannelObj& c) { served.push_back("b:" + c.mail); });
    Host("callChannel", R"({"channelName":"huawei","mail":"one@x","platform":"Android","safeSize":30})");
    Host("callChannel", R"({"mail":"two@x"})");
    Host("callChannel", R"({"mail":"three@x","channelName":"nonsense"})");
    EXPECT_EQ(served, (std::vector<std::string>{"a:one@x", "b:two@x"}));
    ChannelObj s = ClientIdeMessage::Settings();
    EXPECT_EQ(s.mail, "three@x");
    EXPECT_EQ(s.initChannel, Channel::huawei) << "an absent or unknown channel name keeps the channel";
    // An answer replaces the settings instead of merging into them. Android and 30 came with the
    // first answer, and the later ones left those fields out, so they are back at their defaults.
    // The channel is the exception and survives.
    EXPECT_EQ(s.platform, Platform::Null);
    EXPECT_EQ(s.safeSize, 0);

    Host("callChannel", R"({"showExit":true})");
    s = ClientIdeMessage::Settings();
    EXPECT_TRUE(s.showExit);
    EXPECT_EQ(s.mail, "");
    EXPECT_FALSE(s.moreGames || s.ysclBtn || s.showMail || s.showAdIcon || s.showLogout || s.showSideCard);
    EXPECT_EQ(s.initChannel, Channel::huawei);
    EXPECT_EQ(s.platform, Platform::Null);
}

TEST_F(MetaTest, AMalformedChannelAnswerChangesNothingAndServesNoOne) {
    // Sets values that differ from the defaults, so a bad message that resets or partly overwrites
    // the settings would be noticed.
    Host("callChannel", R"({"channelName":"oppo","mail":"kept@x","showExit":true})");
    int served = 0;
    ClientIdeSystem::RequestChannel(ClientIde::ChannelInfo, [&](const ChannelObj&) { ++served; });
    // Covers cut-off objects, a broken word, valid JSON whose top level is not an object, and 300
    // nested brackets to strain a recursive parser. The one request stays queued through all six,
    // and the empty answer afterwards serves it.
    const std::vector<std::string> bad = {"{",   "[1,2]",      "\"text\"",
                                          "nul", "{\"mail\":", std::string(300, '[')};
    for (const std::string& b : bad) Host("callChannel", b);
    EXPECT_EQ(served, 0);
    EXPECT_EQ(ClientIdeMessage::Settings().mail, "kept@x");
    EXPECT_EQ(ClientIdeMessage::Settings().initChannel, Channel::oppo);
    Host("callChannel", "");  // the defaults answer: the stored settings, as they are
    EXPECT_EQ(served, 1);
    EXPECT_EQ(ClientIdeMessage::Settings().mail, "kept@x");
}

TEST_F(MetaTest, QuittingAsksTheChannelWhetherItHasItsOwnExitDialog) {
    for (bool own_dialog : {false, true}) {
        SetUp();
        int dialog = 0;
        AdShow::AdQuitFrom([&] { ++dialog; });
        // Drops whatever was sent while asking, so the counts below cover only what the answer
        // triggers.
        Sent();
        Host("callChannel", own_dialog ? R"({"showExit":true})" : R"({"showExit":false})");
        auto sent = Sent();
        // Exactly one of two things happens: with showExit the callback runs and nothing is sent,
        // and without it the callback stays untouched and one ADShowQuit goes to the host.
        EXPECT_EQ(dialog, own_dialog ? 1 : 0);
        EXPECT_EQ(sent.size(), own_dialog ? 0u : 1u);
        if (!own_dialog) {
            EXPECT_EQ(sent[0].first, "ADShowQuit");
        }
    }
}

TEST_F(MetaTest, OversizedUnknownAndUnexpectedMessagesAreLoggedAndIgnored) {
    BrawnManager::SetBrawns(4);
    // Post itself refuses these three and returns false: an argument one byte over the limit, a
    // name of 100 characters and an empty name. The messages after them have acceptable sizes and
    // have to be turned down by their handlers.
    EXPECT_FALSE(
        engine::HostBridge::Post("callMsg", std::string(engine::HostBridge::kMaxArgumentBytes + 1, 'x')));
    EXPECT_FALSE(engine::HostBridge::Post(std::string(100, 'n'), "1"));
    EXPECT_FALSE(engine::HostBridge::Post("", "1"));
    Host("callMsg", "a success nobody asked for");
    Host("callFail", "a failure nobody asked for");
    Host("definitelyNotAMessage", "1");
    Host("callYSVal", "");
    Host("callAbPath", "[1,");
    Host("callNaviteData", "{\"code\":\"two hundred\"}");
    Host("callIconNaviteData", "not json");
    Host("hideNavite", "");
    Host("IconSetActive", "true");
    Host("callAcceptOperate", "Free stamina please");
    EXPECT_EQ(BrawnManager::Brawns(), 4);
    // Unchanged stamina alone would not prove that the messages arrived. The log lines show that
    // they were handled and turned down.
    EXPECT_TRUE(engine::Log::Contains("Unknown host message ignored: definitelyNotAMessage"));
    EXPECT_TRUE(engine::Log::Contains("callMsg with no video waiting"));
    EXPECT_TRUE(engine::Log::Contains("原生加载失败"));
    EXPECT_TRUE(engine::Log::Contains("原生ICON加载失败"));
    EXPECT_TRUE(engine::Log::Contains("请添加广告预制体"));

    // The queue holds a bounded number; the rest are dropped, not grown without end.
    size_t accepted = 0;
    // No frame runs inside the loop, so nothing leaves the queue while it fills. The count is
    // exact only if the queue starts empty and kMaxQueued is no more than 1000.
    for (int i = 0; i < 1000; ++i) accepted += engine::HostBridge::Post("callFail", "") ? 1 : 0;
    EXPECT_EQ(accepted, engine::HostBridge::kMaxQueued);
    Frame();
    EXPECT_EQ(engine::HostBridge::Queued(), 0u);
}

TEST_F(MetaTest, ANativeAdIsShownAndReportedOnlyWithCode200) {
    engine::Object* o = engine::Object::Create("NativeAd");
    auto* view = o->AddComponent<ADCanvasInfo>();
    Sent();
    // The ad list is filled in although the code is 500, so the code alone must decide that
    // nothing is shown or reported.
    Host("callNaviteData", R"({"code":500,"adList":[{"adId":"9","title":"x"}]})");
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_TRUE(Sent().empty());
    // The failed answer switched the object off, so it is switched on again to give the next
    // answer the same start.
    o->SetActive(true);
    Host(
        "callNaviteData",
        R"({"code":200,"adList":[{"adId":"42","title":"T","creativeType":108,"imgUrlList":["a","b","c"]}],"config":{"isTest":true}})");
    EXPECT_TRUE(o->ActiveSelf());
    EXPECT_EQ(view->ShownKind(), "three_images");
    // The show report goes out as soon as the ad appears, before any click. The ad's own id is the
    // argument here and in the click and close reports.
    EXPECT_EQ(Sent(), (std::vector<std::pair<std::string, std::string>>{{"reportAdShow", "42"}}));
    view->OnClickAd();
    view->OnClickClose();
    EXPECT_EQ(Sent(), (std::vector<std::pair<std::string, std::string>>{{"reportAdClick", "42"},
                                                                        {"reportAdclose", "42"}}));
    EXPECT_FALSE(o->ActiveSelf());
}

TEST_F(MetaTest, HostPushedOperationsOpenTheLuckyBagPanels) {
    // The operation is chosen by its text. Another text, such as the one in the test of ignored
    // messages, only leaves a log line.
    Host("callAcceptOperate", "Lucky bag rain");
    Host("callAcceptOperate", "Random props");
    EXPECT_EQ(UIManager::OpenPanels(), (std::vector<std::string>{"FDYPanel", "FDPanel"}));
}

TEST_F(MetaTest, DayDifferencesCountCalendarDatesNotHours) {
    struct Case {
        const char* start;
        const char* end;
        int days;
    };
    // Two minutes across midnight count as 1, while almost 24 hours within one date count as 0.
    // From 27 February noon to 2 March 08:00 is under three full days, so dividing hours would
    // give 2, but the dates are 3 apart. An end before the start gives a negative count.
    for (const Case& c : std::vector<Case>{{"2026-03-10 23:59:00", "2026-03-11 00:01:00", 1},
                                           {"2026-03-10 00:01:00", "2026-03-10 23:59:00", 0},
                                           {"2026-02-27 12:00:00", "2026-03-02 08:00:00", 3},
                                           {"2026-03-12 08:00:00", "2026-03-10 20:00:00", -2},
                                           {"2025-12-31 22:00:00", "2026-01-07 01:00:00", 7}})
        EXPECT_EQ(AdShow::AdDayDiff(*MetaClock::Parse(c.start), *MetaClock::Parse(c.end)), c.days)
            << c.start << " -> " << c.end;
}

TEST_F(MetaTest, TheConsentViewOpensOnlyWhenTheHostAsksAndOnlyUntilAccepted) {
    engine::Object* screen = engine::Object::Create("Privacy");
    auto* pp = screen->AddComponent<JPrivacyPolicy>();
    // The child has to exist before the first Frame, after which it is expected to be hidden.
    engine::Object* view = engine::Object::Create("View", &screen->GetTransform());
    Frame();
    EXPECT_FALSE(view->ActiveSelf()) << "hidden at start; the game goes on at once";
    Host("callSHowPP", "show");
    EXPECT_TRUE(view->ActiveSelf());
    Sent();
    pp->showPP();
    pp->onExit();
    EXPECT_EQ(Sent(),
              (std::vector<std::pair<std::string, std::string>>{{"YinSiZhengCe", ""}, {"ADShowQuit", ""}}));
    pp->onEnter();
    EXPECT_EQ(engine::Settings::GetString(JPrivacyPolicy::kAgreedKey), "Agreed");
    // Hidden by hand first, because a view that was still open could not show whether the second
    // request opened it.
    view->SetActive(false);
    Host("callSHowPP", "show");
    EXPECT_FALSE(view->ActiveSelf()) << "accepted once: never asked again";
}

TEST_F(MetaTest, ThePolicyTextComesFromTheHostUnlessItAnswersMinusOne) {
    auto* details = engine::Object::Create("Details")->AddComponent<JPPDetails>();
    details->show();
    EXPECT_EQ(Sent(), (std::vector<std::pair<std::string, std::string>>{{"YinSiZhengCeVal", ""}}));
    Host("callYSVal", "-1");
    EXPECT_EQ(details->Text(), "");
    // Asks again after the "-1", which left the text empty. The next answer fills it, and one more
    // without a new show() is ignored.
    details->show();
    Host("callYSVal", "The policy.");
    EXPECT_EQ(details->Text(), "The policy.");
    Host("callYSVal", "A late second answer");
    EXPECT_EQ(details->Text(), "The policy.");
}

TEST_F(MetaTest, AnIconAdSitsInwardFromTheEdgeItNames) {
    engine::Object* o = engine::Object::Create("IconAd");
    auto* rect = o->AddComponent<engine::UiRect>();
    // The size must be set before the message arrives, because the position is worked out from it.
    rect->size_delta = engine::Vec2(100, 60);
    auto* view = o->AddComponent<ADCanvasIconInfo>();
    Host(
        "callIconNaviteData",
        R"({"code":200,"adList":[{"adId":"5"}],"icon":{"type":2,"horizontal":"right","vertical":"top","horizontal_num":10,"vertical_num":4}})");
    EXPECT_EQ(view->ShownKind(), "mini_image");
    EXPECT_EQ(rect->anchor_min, engine::Vec2(1, 1));
    // The margin is measured to the icon's edge, so half its size is added: x is -(10 + 100 / 2) =
    // -60 and y is -(4 + 60 / 2) = -34. Both are negative because the anchor is the top right
    // corner and the icon sits inward from it.
    EXPECT_EQ(rect->anchored_position, engine::Vec2(-60, -34));
    EXPECT_EQ(Sent(), (std::vector<std::pair<std::string, std::string>>{{"icon_reportAdShow", "5"}}));
    Host("IconSetActive", "false");
    EXPECT_FALSE(o->ActiveSelf());
}

TEST_F(MetaTest, ChannelFlagsShowTheirObjectsAndTheSafeAreaInsetsTheScreen) {
    engine::Object* icon = engine::Object::Create("Icon");
    icon->AddComponent<AdIconScripts>();
    engine::Object* side = engine::Object::Create("Side");
    side->AddComponent<AdShowSideBar>();
    engine::Object* safe = engine::Object::Create("Safe");
    auto* r = safe->AddComponent<engine::UiRect>();
    // Anchors at 0 and 1 with no extra size make the rectangle fill its parent, so the offsets
    // read below are exactly what Apply put there.
    r->anchor_min = engine::Vec2(0);
    r->anchor_max = engine::Vec2(1);
    r->size_delta = engine::Vec2(0);
    auto* adapt = safe->AddComponent<AdaptScreen>();
    Frame();
    // The three components each queued a channel request by the end of this frame. One answer
    // serves one request, so the same message is sent three times to reach them all.
    EXPECT_EQ(ClientIdeMessage::ChannelRequestsPending(), 3u);
    for (int i = 0; i < 3; ++i)
        Host("callChannel", R"({"showAdIcon":true,"showSideCard":false,"safeSize":24})");
    EXPECT_TRUE(icon->ActiveSelf());
    EXPECT_FALSE(side->ActiveSelf());
    adapt->Apply(24, true);
    EXPECT_EQ(r->OffsetMin().x, 24);
    EXPECT_EQ(r->OffsetMax().x, -24);
    adapt->Apply(24, false);
    EXPECT_EQ(r->OffsetMax().y, 24);
    EXPECT_EQ(r->OffsetMin().y, 0);
}

TEST(DesktopChannelFile, APipeADeviceOrAHugeFileGivesTheDefaultsAtOnce) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kestrow_channel_" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, since mkfifo fails when the
    // name already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here. A reader that opened it like a plain file would hang the test.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    // The device never reaches an end of file. It sits behind a link, so the kind of file has to
    // be judged by the link's target and not by the link.
    fs::create_symlink("/dev/zero", dir / "zero.json");
    // Past the cap it is refused before it is read whole.
    std::ofstream(dir / "huge.json") << "{\"mail\": \""
                                     << std::string(engine::HostBridge::kMaxArgumentBytes, 'a') << "\"}";
    std::ofstream(dir / "good.json") << R"({"channelName": "store", "video_seconds": 7})";
    for (const char* name : {"pipe.json", "zero.json", "huge.json", "missing.json"}) {
        SCOPED_TRACE(name);
        // Starts at 0 so that the 5 expected below must have been written by the call, even when
        // the file is refused or missing.
        float seconds = 0;
        EXPECT_EQ(DesktopHost::ReadChannelFile((dir / name).string(), &seconds),
                  DesktopHost::DefaultChannel());
        EXPECT_FLOAT_EQ(seconds, 5);
    }
    float seconds = 0;
    // The valid file shows that the defaults above came from refusing those files and not from
    // ignoring all files: its channel name comes through and its 7 replaces the default 5.
    EXPECT_NE(DesktopHost::ReadChannelFile((dir / "good.json").string(), &seconds).find("store"),
              std::string::npos);
    EXPECT_FLOAT_EQ(seconds, 7);
    fs::remove_all(dir);
}
