// The HUD's own buttons played on the shipped island as a touch player does: a tap where the
// button is drawn pauses the game and the pause menu resumes it; the "+" beside a bar refills it
// after a video the host reports watched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

void HudPlayTestOk(const Json& r) { ASSERT_EQ(r["ok"], true) << r.dump(); }
Json HudPlayTestState(GameProcess& game) { return game.Op({{"op", "state"}}); }
void HudPlayTestStep(GameProcess& game, int frames) { game.Op({{"op", "step"}, {"frames", frames}}); }

bool MetaOpen(const Json& state, const std::string& name) {
    const auto& open = state["meta_panels"];
    return std::find(open.begin(), open.end(), name) != open.end();
}

// Taps the middle of a button where the interface draws it; false when no such button shows.
bool TapButton(GameProcess& game, const std::string& path) {
    const Json ui = game.Op({{"op", "ui"}});
    for (const Json& p : ui["panels"])
        for (const Json& b : p["buttons"])
            if (b["path"] == path && b.contains("screen")) {
                const Json& r = b["screen"];
                const double x = (r[0].get<double>() + r[2].get<double>()) / 2;
                const double y = (r[1].get<double>() + r[3].get<double>()) / 2;
                return game.Op({{"op", "tap"}, {"x", x}, {"y", y}})["ok"] == true;
            }
    return false;
}

bool SentArg(const Json& sent, const std::string& arg) {
    for (const Json& m : sent["messages"])
        if (m["arg"] == arg) return true;
    return false;
}

}  // namespace

TEST(HudPlay, TheHudPauseButtonStopsTheGameAndResumeStartsItAgain) {
    const std::string dir = GameProcess::TempDir("hud_pause");
    GameProcess game({"--seed", "3", "--scene", "LargeMap", "--lang", "en"}, dir);
    HudPlayTestStep(game, 30);
    const std::filesystem::path save =
        std::filesystem::path(dir) / (HudPlayTestState(game)["slot"].get<std::string>() + ".kestrow");
    std::filesystem::remove(save);
    ASSERT_TRUE(TapButton(game, "GameplayUI/PlayerUI/PauseButton")) << "the pause button is on the HUD";
    HudPlayTestStep(game, 30);
    Json s = HudPlayTestState(game);
    ASSERT_TRUE(MetaOpen(s, "PausePanel_New")) << s.dump();
    EXPECT_TRUE(std::filesystem::exists(save)) << "pausing saves, as the pause key does";
    EXPECT_EQ(s["time_scale"], 0);
    const double paused_at = s["day_time"];
    const Json before = s["player"]["position"];
    EXPECT_EQ(game.Op({{"op", "joystick"}, {"dir", {0, 1}}, {"frames", 60}})["ok"], false)
        << "the menu covers the stick";
    HudPlayTestStep(game, 60);
    s = HudPlayTestState(game);
    EXPECT_EQ(s["day_time"].get<double>(), paused_at) << "the clock stands still";
    EXPECT_EQ(s["player"]["position"], before) << "the player stands still";
    // The HUD under the menu takes no taps while it is open.
    EXPECT_FALSE(TapButton(game, "GameplayUI/PlayerUI/Status/Health/Plus") &&
                 MetaOpen(HudPlayTestState(game), "AdMsgPanel"));

    ASSERT_TRUE(TapButton(game, "PausePanel_New/Form/Resume"));
    HudPlayTestStep(game, 60);
    s = HudPlayTestState(game);
    EXPECT_FALSE(MetaOpen(s, "PausePanel_New"));
    EXPECT_EQ(s["time_scale"], 1);
    EXPECT_GT(s["day_time"].get<double>(), paused_at) << "the clock runs again";
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

TEST(HudPlay, ThePlusBesideABarRefillsItOnlyAfterAWatchedVideo) {
    GameProcess game({"--seed", "3", "--scene", "LargeMap", "--lang", "en"},
                     GameProcess::TempDir("hud_refill"));
    HudPlayTestStep(game, 30);
    HudPlayTestOk(game.Op({{"op", "set_attribute"}, {"name", "Hunger"}, {"value", 20}}));
    HudPlayTestOk(game.Op({{"op", "host_sent"}}));

    // A video that is not watched to the end gives nothing.
    ASSERT_TRUE(TapButton(game, "GameplayUI/PlayerUI/Status/Hunger/Plus"));
    HudPlayTestStep(game, 30);
    Json s = HudPlayTestState(game);
    ASSERT_TRUE(MetaOpen(s, "AdMsgPanel")) << s.dump();
    EXPECT_EQ(s["time_scale"], 0) << "the refill offer stops the clock";
    EXPECT_TRUE(SentArg(game.Op({{"op", "host_sent"}}), "109")) << "the in-game pause placement";
    ASSERT_TRUE(TapButton(game, "AdMsgPanel/Form/OK"));
    HudPlayTestStep(game, 2);
    EXPECT_TRUE(SentArg(game.Op({{"op", "host_sent"}}), "buy"));
    HudPlayTestOk(game.Op({{"op", "host"}, {"message", {{"name", "callFail"}, {"arg", "closed"}}}}));
    HudPlayTestStep(game, 40);
    s = HudPlayTestState(game);
    EXPECT_NEAR(s["player"]["attributes"]["Hunger"].get<double>(), 20, 0.5);
    EXPECT_EQ(s["time_scale"], 1);
    EXPECT_FALSE(MetaOpen(s, "AdMsgPanel"));

    // Watched: the bar beside the "+" fills by 100, up to its top, and no other bar gains.
    const double thirst = s["player"]["attributes"]["Thirst"];
    ASSERT_TRUE(TapButton(game, "GameplayUI/PlayerUI/Status/Hunger/Plus"));
    HudPlayTestStep(game, 30);
    ASSERT_TRUE(TapButton(game, "AdMsgPanel/Form/OK"));
    HudPlayTestStep(game, 2);
    HudPlayTestOk(game.Op({{"op", "host"}, {"message", {{"name", "callMsg"}, {"arg", "buy"}}}}));
    HudPlayTestStep(game, 40);
    s = HudPlayTestState(game);
    EXPECT_GT(s["player"]["attributes"]["Hunger"].get<double>(), 95);
    EXPECT_LE(s["player"]["attributes"]["Thirst"].get<double>(), thirst + 0.01);
    EXPECT_EQ(s["time_scale"], 1);
    EXPECT_FALSE(MetaOpen(s, "AdMsgPanel"));
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

// What a start takes from the settings and the clock: music switched off stays off in the menu
// and on the island, and a new game at six in the morning is lit as day.
TEST(StartPlay, MusicSwitchedOffStaysSilentInTheMenuAndOnTheIsland) {
    for (const bool on : {true, false}) {
        const std::string dir = GameProcess::TempDir(on ? "music_on" : "music_off");
        if (!on) std::ofstream(dir + "/settings.json") << R"({"GameMusicValue": {"f": 0}})";
        GameProcess game({"--seed", "3", "--scene", "mainMenu", "--lang", "en"}, dir);
        HudPlayTestStep(game, 10);
        Json s = HudPlayTestState(game);
        EXPECT_EQ(s["menu_music"], on) << "menu, music " << on;
        HudPlayTestOk(game.Op({{"op", "scene"}, {"name", "LargeMap"}}));
        s = game.WaitFor(300, [](const Json& st) { return st["scene"] == "LargeMap"; });
        HudPlayTestStep(game, 60);
        s = HudPlayTestState(game);
        EXPECT_EQ(s["music_playing"], on) << "island, music " << on;
        EXPECT_EQ(s["menu_music"], false) << "the menu tune ends with the menu";
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
}

TEST(StartPlay, ANewGameAtSixInTheMorningIsLitAsDay) {
    GameProcess game({"--seed", "3", "--scene", "LargeMap", "--lang", "en"}, GameProcess::TempDir("morning"));
    HudPlayTestStep(game, 5);
    HudPlayTestOk(game.Op({{"op", "new_game"}, {"slot", "morning"}}));
    HudPlayTestStep(game, 30);
    Json s = HudPlayTestState(game);
    ASSERT_NEAR(s["day_time"].get<double>(), 6, 0.05);
    ASSERT_TRUE(s.contains("light")) << s.dump();
    EXPECT_NEAR(s["light"]["daylight"].get<double>(), 1, 1e-3) << "the clock reads day";
    const double noon_sun = s["light"]["sun"];
    HudPlayTestOk(game.Op({{"op", "set_time"}, {"hour", 12}}));
    HudPlayTestStep(game, 2);
    EXPECT_NEAR(HudPlayTestState(game)["light"]["sun"].get<double>(), noon_sun, 0.02)
        << "six in the morning is as bright as noon";
    HudPlayTestOk(game.Op({{"op", "set_time"}, {"hour", 3}}));
    HudPlayTestStep(game, 2);
    EXPECT_LT(HudPlayTestState(game)["light"]["daylight"].get<double>(), 0.01) << "and the night is dark";
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

namespace {
// Berries lying near a point plus those in the player's bags.
int BerriesAround(GameProcess& game, const Json& at) {
    int n = 0;
    const Json found = game.Op({{"op", "find"}, {"near", at}, {"range", 4}});
    for (const Json& o : found["objects"])
        if (o["id"] == "berries") ++n;
    const Json state = HudPlayTestState(game);
    for (const Json& inv : state["inventories"])
        for (const Json& it : inv["items"])
            if (it["item_id"] == "berries") n += it["quantity"].get<int>();
    return n;
}
Json BushAt(GameProcess& game, const Json& at) {
    const Json found = game.Op({{"op", "find"}, {"near", at}, {"range", 0.5}});
    for (const Json& o : found["objects"])
        if (o["id"] == "berry_bush") return o;
    return Json();
}
}  // namespace

// The island's own berry bush is a plant of its kind: cut, it drops its berries once and starts
// again from a shoot that grows back, instead of giving berries at every cut.
TEST(IslandBush, TheAuthoredBerryBushCutDropsItsBerriesOnceAndGrowsBack) {
    GameProcess game({"--seed", "3", "--scene", "Island", "--lang", "en"}, GameProcess::TempDir("bush"));
    HudPlayTestOk(game.Op({{"op", "new_game"}, {"slot", "bush"}}));
    HudPlayTestStep(game, 5);
    Json bush = BushAt(game, Json::array({-12, 2, -40}));
    ASSERT_FALSE(bush.is_null()) << "the bush by the camp";
    EXPECT_EQ(bush["growth_stage"], 2);
    const Json at = bush["pos"];
    Json aim = at;
    aim[1] = aim[1].get<double>() + 0.3;

    HudPlayTestOk(game.Op({{"op", "tap_world"}, {"pos", aim}}));
    game.WaitFor(900, [&](const Json&) { return BushAt(game, at).value("growth_stage", 2) == 0; });
    bush = BushAt(game, at);
    ASSERT_EQ(bush.value("growth_stage", -1), 0) << "cut back to a shoot";
    game.WaitFor(200, [](const Json& s) { return !s["player"]["busy"]; });
    const int berries = BerriesAround(game, at);
    EXPECT_GT(berries, 0) << "the cut bush dropped its berries";

    // The shoot has nothing to cut: no berries without end.
    bool can_cut = false;
    const Json actions = game.Op({{"op", "actions"}, {"uid", bush["uid"]}});
    for (const Json& a : actions["actions"]) can_cut |= a["id"] == "CutPlant";
    EXPECT_FALSE(can_cut);
    HudPlayTestStep(game, 120);
    EXPECT_EQ(BerriesAround(game, at), berries);

    // It grows back to a bush over the game hours its record gives.
    for (int i = 0; i < 12 && BushAt(game, at).value("growth_stage", -1) != 2; ++i) {
        for (const char* a : {"Health", "Hunger", "Thirst", "Energy", "Happiness"})
            game.Op({{"op", "set_attribute"}, {"name", a}, {"value", 100}});
        HudPlayTestOk(game.Op({{"op", "skip"}, {"hours", 6}}));
    }
    EXPECT_EQ(BushAt(game, at).value("growth_stage", -1), 2);
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}
