// The whole chain of screens on the real game: consent, launch bar, menu, Play into the island,
// back to the menu and on with the same game, death and a restart that costs a ticket, and a
// skin bought with tickets that then dresses the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {
// Both tests that check the greetings send this same value through the clock op before their first
// frame step, so they start from one fixed time whatever the day of the run.
constexpr int64_t kMenuFlowTestT0 = 1773136800;

// A failed ASSERT inside a helper returns from the helper alone, so the test marks the failure and
// still runs its next lines. Steps that later lines depend on are therefore asserted in the test
// body as well.
void MenuFlowTestOk(const Json& r) { ASSERT_EQ(r["ok"], true) << r.dump(); }
void MenuFlowTestStep(GameProcess& game, int frames) { game.Op({{"op", "step"}, {"frames", frames}}); }
// Returns a copy taken at the moment of the call. A stored state does not follow the game, so ask
// again after stepping frames or sending input.
Json State(GameProcess& game) { return game.Op({{"op", "state"}}); }

// Matches the full path, as in "SkinShopPanel/Form/Skins/Skin0/Buy", against the buttons of each
// listed panel. The panel's visible flag is not consulted here.
bool HasButton(GameProcess& game, const std::string& path) {
    const Json ui = game.Op({{"op", "ui"}});
    for (const Json& p : ui["panels"])
        for (const Json& b : p["buttons"])
            if (b["path"] == path) return true;
    return false;
}

std::string MenuFlowTestTextAt(GameProcess& game, const std::string& path) {
    const Json ui = game.Op({{"op", "ui"}});
    for (const Json& t : ui["texts"])
        if (t["path"] == path) return t["text"];
    // The marker lets a failed comparison tell a text that is missing from one that is there but
    // empty.
    return "<none>";
}

bool PanelOpen(const Json& state, const std::string& name) {
    const auto& open = state["meta_panels"];
    return std::find(open.begin(), open.end(), name) != open.end();
}

// The three conditions matter together. After a death the scene is already LargeMap, so a restart
// can only be told from the old island by a living player. A player without a "dead" field counts
// as dead, which keeps the wait going until the field is there.
Json WaitIsland(GameProcess& game) {
    return game.WaitFor(400, [](const Json& s) {
        return s.value("scene", "") == "LargeMap" && s.contains("player") && !s["player"].value("dead", true);
    });
}

// One revive ticket, the way a player gets it: the free button's video, watched to the end.
void EarnTicket(GameProcess& game) {
    // The ticket panel must already have been opened by the caller; these frames let it settle
    // before its button is used.
    MenuFlowTestStep(game, 40);
    MenuFlowTestOk(game.Op({{"op", "click"}, {"path", "GetCoinsPanel/Form/Video"}}));
    MenuFlowTestStep(game, 2);
    // No video runs in the test. The click makes the request, and this message plays the host's
    // part by reporting the end of the video, which is what brings the ticket.
    MenuFlowTestOk(game.Op({{"op", "host"}, {"message", {{"name", "callMsg"}, {"arg", "Coins"}}}}));
    MenuFlowTestStep(game, 40);
}

// The order here is also the order in which a first start is expected to show them.
const char* const kGreetings[] = {"SignPanel", "TurnPanel_New", "HolidayGiftPanel"};

// Each open greeting adds one, so panels MainPanel and SignPanel together give 1. Callers compare
// the result with 1 to catch two greetings at once and with 0 for the bare menu.
int GreetingsOpen(const Json& state) {
    int n = 0;
    for (const char* g : kGreetings) n += PanelOpen(state, g);
    return n;
}

// Taps the middle of a button where it is drawn; false when no such button shows.
bool MenuFlowTestTap(GameProcess& game, const std::string& path) {
    // The layout is read afresh for each tap, since a panel may have moved or closed since the
    // last one.
    const Json ui = game.Op({{"op", "ui"}});
    for (const Json& p : ui["panels"])
        for (const Json& b : p["buttons"])
            if (b["path"] == path && b.contains("screen")) {
                // The four numbers are two opposite corners, x and y of the one and then of the
                // other. A button at [100, 200, 300, 260] is tapped at (200, 230). The click op
                // names its button by path, whereas a tap carries nothing but this point.
                const Json& r = b["screen"];
                return game.Op({{"op", "tap"},
                                {"x", (r[0].get<double>() + r[2].get<double>()) / 2},
                                {"y", (r[1].get<double>() + r[3].get<double>()) / 2}})["ok"] == true;
            }
    return false;
}

// The greetings come one at a time: closes each as it shows until the bare menu is left.
void CloseGreeting(GameProcess& game) {
    // Three greetings need three rounds, and the fourth finds nothing open and breaks. The bound
    // also stops a greeting that keeps coming back from holding the test forever.
    for (int round = 0; round < 4; ++round) {
        const Json s = State(game);
        EXPECT_LE(GreetingsOpen(s), 1) << s["meta_panels"].dump();
        bool closed = false;
        for (const char* g : kGreetings)
            if (PanelOpen(s, g)) closed = MenuFlowTestTap(game, std::string(g) + "/Form/Close");
        // This is also reached when a greeting is open but its close button could not be tapped;
        // the check after the loop then reports the greeting left behind.
        if (!closed) break;
        MenuFlowTestStep(game, 60);
    }
    EXPECT_EQ(GreetingsOpen(State(game)), 0);
}
}  // namespace

// Uses taps by position for the consent, the greetings and Play, so these buttons have to be drawn
// on the screen and not merely exist under their paths.
TEST(MenuFlow, AFirstStartGreetsOneAtATimeAndLeavesNoPanelOverTheIsland) {
    const std::string dir = GameProcess::TempDir("menu_greet");
    GameProcess game({"--seed", "3", "--scene", "Privacy", "--lang", "en"}, dir);
    MenuFlowTestOk(game.Op({{"op", "clock"}, {"set", kMenuFlowTestT0}}));
    MenuFlowTestStep(game, 3);
    ASSERT_TRUE(MenuFlowTestTap(game, "View/Form/Agree"));
    // The wait is bounded, so the assert after it is what fails when the menu never opens.
    Json s = game.WaitFor(300, [](const Json& st) { return st["scene"] == "mainMenu"; });
    ASSERT_EQ(s["scene"], "mainMenu");
    MenuFlowTestStep(game, 40);
    s = State(game);
    EXPECT_TRUE(PanelOpen(s, "SignPanel")) << "the calendar greets first: " << s["meta_panels"].dump();
    EXPECT_EQ(GreetingsOpen(s), 1) << s["meta_panels"].dump();

    // Each greeting follows once the one before is closed, never two at once.
    std::vector<std::string> seen;
    // The state is refreshed at the end of each round, so the loop condition and the checks inside
    // look at the same snapshot. In a good run three rounds close one greeting each and the
    // condition then ends the loop.
    for (int round = 0; round < 4 && GreetingsOpen(s) > 0; ++round) {
        EXPECT_EQ(GreetingsOpen(s), 1) << s["meta_panels"].dump();
        for (const char* g : kGreetings)
            if (PanelOpen(s, g)) {
                seen.push_back(g);
                ASSERT_TRUE(MenuFlowTestTap(game, std::string(g) + "/Form/Close")) << g;
            }
        MenuFlowTestStep(game, 60);  // the next one pops in after the last has gone
        s = State(game);
    }
    // Comparing the whole list catches a wrong order, a skipped greeting and one shown twice.
    EXPECT_EQ(seen, (std::vector<std::string>{"SignPanel", "TurnPanel_New", "HolidayGiftPanel"}));
    // The comparison is exact, so any further panel over the menu fails here, not just a greeting.
    EXPECT_EQ(s["meta_panels"], Json::array({"MainPanel"}));

    // Play from the bare menu: on the island no menu panel is left over the game.
    ASSERT_TRUE(MenuFlowTestTap(game, "MainPanel/Form/Play"));
    s = WaitIsland(game);
    ASSERT_EQ(s["scene"], "LargeMap");
    // Gives a panel that would open late the time to appear before the island is checked.
    MenuFlowTestStep(game, 60);
    s = State(game);
    EXPECT_EQ(s["meta_panels"], Json::array()) << s["meta_panels"].dump();
    // A second look at the same rule, from the interface itself: panels on the canvas named
    // "Canvas" may still be listed but must not be visible. Panels on other canvases are left out
    // of the check.
    const Json ui = game.Op({{"op", "ui"}});
    for (const Json& p : ui["panels"]) {
        if (p["canvas"] == "Canvas") {
            EXPECT_FALSE(p["visible"]) << p["name"];
        }
    }

    // Back to the menu: the greetings were this launch's, and a panel left open when the scene
    // changes goes with the scene.
    MenuFlowTestOk(game.Op({{"op", "scene"}, {"name", "mainMenu"}}));
    game.WaitFor(100, [](const Json& st) { return st["scene"] == "mainMenu"; });
    MenuFlowTestStep(game, 40);
    EXPECT_EQ(GreetingsOpen(State(game)), 0);
    // The wheel is opened by hand and deliberately left open, so that the change of scene has a
    // panel to clear away.
    MenuFlowTestOk(game.Op({{"op", "click"}, {"path", "MainPanel/Form/Wheel"}}));
    MenuFlowTestStep(game, 5);
    ASSERT_TRUE(PanelOpen(State(game), "TurnPanel_New"));
    MenuFlowTestOk(game.Op({{"op", "scene"}, {"name", "LargeMap"}}));
    s = WaitIsland(game);
    MenuFlowTestStep(game, 5);
    EXPECT_EQ(State(game)["meta_panels"], Json::array());
    game.Op({{"op", "quit"}});
    // The exit code is checked too, so a game that fails while shutting down fails the test.
    EXPECT_EQ(game.Wait(), 0);
}

// The sections build on each other and cannot be reordered freely. Stamina goes from 10 to 9 and 8
// with two Plays, stays at 8 through the refused restart and drops to 7 with the paid one. Tickets
// go 0, 1, 0, then 2 and back to 0 for the skin.
TEST(MenuFlow, ConsentLaunchMenuIslandDeathRestartAndASkinOnThePlayer) {
    const std::string dir = GameProcess::TempDir("menu_flow");
    GameProcess game({"--seed", "3", "--scene", "Privacy", "--lang", "en"}, dir);
    MenuFlowTestOk(game.Op({{"op", "clock"}, {"set", kMenuFlowTestT0}}));
    MenuFlowTestStep(game, 3);

    // First start: the consent waits for the player.
    EXPECT_EQ(State(game)["scene"], "Privacy");
    // Many more frames pass without input, which shows that the consent does not go away by
    // itself.
    MenuFlowTestStep(game, 60);
    EXPECT_EQ(State(game)["scene"], "Privacy");
    MenuFlowTestOk(game.Op({{"op", "click"}, {"path", "View/Form/Agree"}}));
    MenuFlowTestStep(game, 2);
    Json s = State(game);
    EXPECT_EQ(s["scene"], "Start");
    ASSERT_TRUE(s["loading_bars"].contains("StartPanel")) << s.dump();

    // The launch bar fills in about a second, then the menu opens.
    MenuFlowTestStep(game, 30);
    // Some 32 frames have passed since the click. At 60 frames a second that is a little over half
    // of the one-second fill, and the wide bounds below leave room for other frame times.
    const float half = State(game)["loading_bars"]["StartPanel"];
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 0.9f);
    s = game.WaitFor(200, [](const Json& st) { return st["scene"] == "mainMenu"; });
    ASSERT_EQ(s["scene"], "mainMenu");
    MenuFlowTestStep(game, 3);
    EXPECT_EQ(MenuFlowTestTextAt(game, "MainPanel/Form/Stamina"), "10/10");
    EXPECT_TRUE(PanelOpen(State(game), "SignPanel")) << "the calendar greets the player";
    CloseGreeting(game);

    // Play spends a stamina point and goes through the loading bar to the island.
    MenuFlowTestOk(game.Op({{"op", "click"}, {"path", "MainPanel/Form/Play"}}));
    MenuFlowTestStep(game, 2);
    s = State(game);
    // The point is gone as soon as Play is pressed, while the menu scene is still up and the bar
    // is filling.
    EXPECT_EQ(s["stamina"], 9);
    EXPECT_TRUE(s["loading_bars"].contains("LoadPanel"));
    EXPECT_EQ(s["scene"], "mainMenu") << "not before the bar is full";
    s = WaitIsland(game);
    ASSERT_EQ(s["scene"], "LargeMap") << s.dump();

    // Leave to the menu and play again: the same game goes on.
    MenuFlowTestOk(game.Op({{"op", "skip"}, {"hours", 2}}));
    const Json before = State(game);
    MenuFlowTestOk(game.Op({{"op", "scene"}, {"name", "mainMenu"}}));
    game.WaitFor(100, [](const Json& st) { return st["scene"] == "mainMenu"; });
    MenuFlowTestStep(game, 3);
    EXPECT_FALSE(PanelOpen(State(game), "SignPanel")) << "the greeting is once per launch";
    MenuFlowTestOk(game.Op({{"op", "click"}, {"path", "MainPanel/Form/Play"}}));
    s = WaitIsland(game);
    ASSERT_EQ(s["scene"], "LargeMap");
    EXPECT_EQ(s["stamina"], 8);
    EXPECT_EQ(s["day"], before["day"]);
    // The tolerance, in game hours, covers the few frames the island runs before the state is
    // read.
    EXPECT_NEAR(s["day_time"].get<double>(), before["day_time"].get<double>(), 0.05);

    // Death: the lost panel; a restart without a ticket is refused and opens the ticket panel.
    MenuFlowTestOk(game.Op({{"op", "skip"}, {"hours", 1}}));
    const double died_at = State(game)["day_time"];
    MenuFlowTestOk(game.Op({{"op", "set_attribute"}, {"name", "Health"}, {"value", 0}}));
    s = game.WaitFor(300, [](const Json& st) { return PanelOpen(st, "LostPanel"); });
    ASSERT_TRUE(PanelOpen(s, "LostPanel")) << s.dump();
    MenuFlowTestStep(game, 30);
    EXPECT_EQ(MenuFlowTestTextAt(game, "LostPanel/Form/Times"), "Times: 0");
    // An ok reply means that the button was clicked, not that the restart was granted; the refusal
    // shows in the state checked below.
    MenuFlowTestOk(game.Op({{"op", "click"}, {"path", "LostPanel/Form/Restart"}}));
    MenuFlowTestStep(game, 2);
    s = State(game);
    EXPECT_TRUE(PanelOpen(s, "GetCoinsPanel"));
    EXPECT_EQ(s["stamina"], 8) << "nothing spent";
    EXPECT_TRUE(s["player"]["dead"]);

    // With a ticket the restart reloads the last save: the hour lived since is gone.
    EarnTicket(game);
    EXPECT_EQ(State(game)["tickets"], 1);
    EXPECT_EQ(MenuFlowTestTextAt(game, "LostPanel/Form/Times"), "Times: 1");
    MenuFlowTestOk(game.Op({{"op", "click"}, {"path", "LostPanel/Form/Restart"}}));
    s = WaitIsland(game);
    ASSERT_EQ(s["scene"], "LargeMap");
    EXPECT_EQ(s["tickets"], 0);
    // A restart takes a stamina point as well as the ticket.
    EXPECT_EQ(s["stamina"], 7);
    // Half of the skipped hour is the margin. With a save at 10.0 and death at 11.0, a reload
    // gives about 10.0, which is below 10.5, while carrying on would give 11.0 or more.
    EXPECT_LT(s["day_time"].get<double>(), died_at - 0.5) << "back to the last save";
    MenuFlowTestStep(game, 40);
    EXPECT_FALSE(PanelOpen(State(game), "LostPanel"));

    // The skin shop: too few tickets opens the ticket panel; two tickets buy the third skin.
    MenuFlowTestOk(game.Op({{"op", "scene"}, {"name", "mainMenu"}}));
    game.WaitFor(100, [](const Json& st) { return st["scene"] == "mainMenu"; });
    MenuFlowTestStep(game, 3);
    EXPECT_EQ(State(game)["skin_current"], 0);
    MenuFlowTestOk(game.Op({{"op", "click"}, {"path", "MainPanel/Form/Shop"}}));
    MenuFlowTestStep(game, 40);
    // A skin already owned offers no Buy button.
    EXPECT_FALSE(HasButton(game, "SkinShopPanel/Form/Skins/Skin0/Buy"))
        << "the first skin is worn from the start";
    EXPECT_EQ(MenuFlowTestTextAt(game, "SkinShopPanel/Form/Skins/Skin2/Price/Text"), "X2");
    MenuFlowTestOk(game.Op({{"op", "click"}, {"path", "SkinShopPanel/Form/Skins/Skin2/Buy"}}));
    MenuFlowTestStep(game, 2);
    EXPECT_TRUE(PanelOpen(State(game), "GetCoinsPanel"));
    EarnTicket(game);
    // The first ticket came through the panel opened by the refused purchase. The second needs the
    // panel opened again, this time by the shop's own button.
    MenuFlowTestOk(game.Op({{"op", "click"}, {"path", "SkinShopPanel/Form/GetCoins"}}));
    EarnTicket(game);
    EXPECT_EQ(State(game)["tickets"], 2);
    EXPECT_EQ(MenuFlowTestTextAt(game, "SkinShopPanel/Form/Tickets"), "2");
    MenuFlowTestOk(game.Op({{"op", "click"}, {"path", "SkinShopPanel/Form/Skins/Skin2/Buy"}}));
    MenuFlowTestStep(game, 2);
    EXPECT_EQ(State(game)["tickets"], 0);
    // The menu lies behind the open shop, and its ticket count must follow the purchase too.
    EXPECT_EQ(MenuFlowTestTextAt(game, "MainPanel/Form/Tickets"), "0");
    // Buying and wearing are separate steps: Buy spends the tickets, and Use makes the skin the
    // current one.
    MenuFlowTestOk(game.Op({{"op", "click"}, {"path", "SkinShopPanel/Form/Skins/Skin2/Use"}}));
    MenuFlowTestStep(game, 2);
    EXPECT_EQ(State(game)["skin_current"], 2);
    EXPECT_TRUE(HasButton(game, "SkinShopPanel/Form/Skins/Skin0/Use")) << "the first skin is owned, not worn";
    MenuFlowTestOk(game.Op({{"op", "click"}, {"path", "SkinShopPanel/Form/Close"}}));
    MenuFlowTestStep(game, 40);

    MenuFlowTestOk(game.Op({{"op", "click"}, {"path", "MainPanel/Form/Play"}}));
    WaitIsland(game);
    // The skin is put on when the player's model has started.
    s = game.WaitFor(100, [](const Json& st) { return st.contains("skin") && st["skin"]["id"] != -1; });
    ASSERT_TRUE(s.contains("skin")) << s.dump();
    EXPECT_EQ(s["skin"]["id"], 2);
    EXPECT_EQ(s["skin"]["wear"], "hat");
    EXPECT_NEAR(s["skin"]["shirt"][0].get<double>(), 0.92, 0.01);
    EXPECT_NEAR(s["skin"]["shirt"][1].get<double>(), 0.45, 0.01);
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

TEST(MenuFlow, AcceptedConsentIsNotAskedAgain) {
    const std::string dir = GameProcess::TempDir("menu_consent");
    // Both runs share one data directory, so the second finds what the first stored. The game
    // object lives inside the loop body, which ends one process before the next opens the same
    // directory.
    for (int run = 0; run < 2; ++run) {
        GameProcess game({"--seed", "3", "--scene", "Privacy"}, dir);
        MenuFlowTestStep(game, 3);
        // The second run sends no click, so it can reach Start only because the consent was
        // remembered.
        if (run == 0) {
            MenuFlowTestOk(game.Op({{"op", "click"}, {"path", "View/Form/Agree"}}));
            MenuFlowTestStep(game, 2);
        }
        EXPECT_EQ(State(game)["scene"], "Start") << "run " << run;
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
}

TEST(MenuFlow, ADamagedSettingsStoreIsRepairedAndTheMenuOpens) {
    const std::string dir = GameProcess::TempDir("menu_repair");
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the game starts. The entries hold a negative number, a text in place of a number and
    // a skin number far out of range, each under its type key, "i" or "s".
    std::ofstream(dir + "/settings.json") << R"({
 "FirstZelmoValue": {"i": 1},
 "Brawns": {"i": -4},
 "2DReviveTimes": {"s": "a great many"},
 "CurrentZelmoSkinNum": {"i": 42},
 "ZelmoItemSkin0": {"i": 2}
})";
    GameProcess game({"--seed", "3"}, dir);
    MenuFlowTestStep(game, 5);
    const Json s = State(game);
    EXPECT_EQ(s["scene"], "mainMenu");
    // The stored -4 gives way to a full 10; the unreadable ticket count and skin 42 both fall back
    // to 0.
    EXPECT_EQ(s["stamina"], 10);
    EXPECT_EQ(s["tickets"], 0);
    EXPECT_EQ(s["skin_current"], 0);
    EXPECT_EQ(MenuFlowTestTextAt(game, "MainPanel/Form/Stamina"), "10/10");
    // The log lines are joined into one string, so each key below may turn up in any line and in
    // any order.
    const std::string log = game.Op({{"op", "log"}})["lines"].dump();
    for (const char* key : {"Settings: Brawns", "Settings: 2DReviveTimes", "Settings: CurrentZelmoSkinNum"})
        EXPECT_NE(log.find(key), std::string::npos) << key << " in " << log;
    MenuFlowTestOk(game.Op({{"op", "click"}, {"path", "MainPanel/Form/Shop"}}));
    MenuFlowTestStep(game, 40);
    EXPECT_TRUE(HasButton(game, "SkinShopPanel/Form/Skins/Skin1/Buy"));
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

TEST(MenuFlow, TheSettingsPanelChangesOptionsAtOnceAndTheyLastToTheNextStart) {
    const std::string dir = GameProcess::TempDir("menu_options");
    {
        // The inner block ends the first process before the second start reads the same directory.
        GameProcess game({"--seed", "3"}, dir);
        MenuFlowTestStep(game, 5);
        MenuFlowTestOk(game.Op({{"op", "click"}, {"path", "MainPanel/Form/Settings"}}));
        MenuFlowTestStep(game, 40);
        Json o = State(game)["options"];
        EXPECT_EQ(o["text_size"], 1);
        EXPECT_EQ(o["frame_cap"], 60);
        EXPECT_EQ(MenuFlowTestTextAt(game, "SettingPanel/Form/TextSize/Label"), "Normal");
        // Each click moves one option on to its next choice. Language is pressed twice because the
        // first press only reaches English.
        for (const char* b : {"TextSize", "Battery", "Autosave", "Language", "Language"})
            MenuFlowTestOk(game.Op({{"op", "click"}, {"path", std::string("SettingPanel/Form/") + b}}));
        MenuFlowTestStep(game, 2);
        o = State(game)["options"];
        EXPECT_EQ(o["text_size"], 2);
        EXPECT_NEAR(o["text_scale"].get<double>(), 1.2, 1e-6);
        EXPECT_EQ(o["battery"], 0);
        // Together with the battery value above and the shadows below, this shows what the single
        // Battery click changes: the cap falls from 60 to 30 and shadows go off.
        EXPECT_EQ(o["frame_cap"], 30);
        EXPECT_EQ(o["shadows"], false);
        EXPECT_NEAR(o["autosave_hours"].get<double>(), 6, 1e-6) << "from the default 3 to the next choice";
        EXPECT_EQ(o["language"], "zh") << "the device's, then English, then Chinese";
        EXPECT_EQ(State(game)["language"], "zh");
        // The label of the open panel must change as well, in its new size step and its new
        // language.
        EXPECT_EQ(MenuFlowTestTextAt(game, "SettingPanel/Form/TextSize/Label"), "大");
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
    // Neither start is given a language on the command line, so the Chinese found here can only
    // come from the stored option.
    GameProcess game({"--seed", "3"}, dir);
    MenuFlowTestStep(game, 5);
    const Json s = State(game);
    EXPECT_EQ(s["language"], "zh");
    EXPECT_NEAR(s["options"]["text_scale"].get<double>(), 1.2, 1e-6);
    EXPECT_EQ(s["options"]["frame_cap"], 30);
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

// The generated island carries the world scene's script: it saves as soon as it stands (so its
// seed survives a crash), then tells the host that play has begun;
// pause saves and shows the pause panel, and death opens the lost panel without saving over
// the last good save.
TEST(MenuFlow, TheGeneratedIslandSavesAtOnceTellsTheHostThenPausesAndDies) {
    namespace fs = std::filesystem;
    const std::string dir = GameProcess::TempDir("menu_world_scene");
    // Kept outside the block, because the second process has to be compared with the island of the
    // first.
    int seed = 0;
    {
        GameProcess game({"--seed", "3", "--scene", "LargeMap", "--lang", "en", "--fixed-dt", "0.0166667"},
                         dir);
        MenuFlowTestStep(game, 3);
        Json s = State(game);
        ASSERT_EQ(s["scene"], "LargeMap");
        seed = s["world_seed"];
        EXPECT_NE(seed, 0);
        // The file name comes from the slot the game reports, so the test does not depend on what
        // that slot is called.
        const fs::path save = fs::path(dir) / (s["slot"].get<std::string>() + ".kestrow");
        EXPECT_TRUE(fs::exists(save)) << "saved as soon as the island stands";

        int told = 0;
        // Reads before it steps, so the first reply also covers the frames already run. The
        // replies are added up, and a total of one relies on each reply listing just the messages
        // sent since the last. At the fixed frame time the 240 frames make about four seconds.
        for (int i = 0; i < 24; ++i) {
            const Json sent = game.Op({{"op", "host_sent"}});
            for (const Json& m : sent["messages"]) told += m["name"] == "onReqOperate" && m["arg"] == "2";
            MenuFlowTestStep(game, 10);
        }
        EXPECT_EQ(told, 1) << "the host hears once that play has begun";

        // With the first save removed, a file found at this path after the pause must have been
        // written since.
        fs::remove(save);
        MenuFlowTestOk(game.Op({{"op", "key"}, {"key", "escape"}, {"down", true}}));
        // The key is held for a frame before it is released, so that the game sees the press.
        MenuFlowTestStep(game, 1);
        MenuFlowTestOk(game.Op({{"op", "key"}, {"key", "escape"}, {"down", false}}));
        MenuFlowTestStep(game, 20);
        s = State(game);
        EXPECT_EQ(s["paused_by_player"], true);
        EXPECT_TRUE(fs::exists(save)) << "pausing saves";
        bool shown = false;
        const Json ui = game.Op({{"op", "ui"}});
        // Hidden panels can be listed too, so the name alone is not enough and the visible flag
        // must be true.
        for (const Json& p : ui["panels"])
            shown = shown || (p["name"] == "PausePanel" && p["visible"] == true);
        EXPECT_TRUE(shown) << "the pause panel over the island";
        // A second press of the same key ends the pause.
        MenuFlowTestOk(game.Op({{"op", "key"}, {"key", "escape"}, {"down", true}}));
        MenuFlowTestStep(game, 1);
        MenuFlowTestOk(game.Op({{"op", "key"}, {"key", "escape"}, {"down", false}}));
        MenuFlowTestStep(game, 5);
        EXPECT_EQ(State(game)["paused"], false);

        // Noted while the player is still alive. The pause key is pressed again after death, and
        // an unchanged time shows that this press, which saved before, now leaves the file alone.
        const auto good = fs::last_write_time(save);
        MenuFlowTestOk(game.Op({{"op", "set_attribute"}, {"name", "Health"}, {"value", 0}}));
        s = game.WaitFor(300, [](const Json& st) { return PanelOpen(st, "LostPanel"); });
        EXPECT_TRUE(PanelOpen(s, "LostPanel")) << s.dump();
        MenuFlowTestOk(game.Op({{"op", "key"}, {"key", "escape"}, {"down", true}}));
        MenuFlowTestStep(game, 1);
        MenuFlowTestOk(game.Op({{"op", "key"}, {"key", "escape"}, {"down", false}}));
        MenuFlowTestStep(game, 20);
        EXPECT_EQ(fs::last_write_time(save), good) << "a dead player is never saved";
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
    // The next start finds the same island in the save written at once.
    GameProcess game({"--seed", "4", "--scene", "LargeMap", "--lang", "en"}, dir);
    MenuFlowTestStep(game, 3);
    // This process was started with seed 4 and the first with 3, so an equal world seed shows that
    // the island was loaded from the save and not generated anew.
    EXPECT_EQ(State(game)["world_seed"], seed);
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}
