// The map, its markers and the tips through the console, on the shipped generated island.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "GameProcess.h"
#include "tests/integration/hunt/HuntPlay.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

// Without "open" the op serves as a plain question; its reply carries the markers and the explored
// share.
Json MapState(GameProcess& game) { return game.Op({{"op", "map"}}); }

// The op runs the frames itself, so callers read the state right after it with no step between. A
// failed ASSERT leaves only this helper, and the calling test carries on.
void Walk(GameProcess& game, double x, double y, int frames) {
    ASSERT_EQ(game.Op({{"op", "joystick"}, {"dir", {x, y}}, {"frames", frames}})["ok"], true);
}

}  // namespace

// The bot marks where it starts, walks off, then comes back steering only by the HUD's arrow:
// it never reads where the camp is, only which way the arrow points.
TEST(MapConsole, TheBotWalksBackToItsCampByTheTargetArrowAloneAndTheFogClearsOnTheWay) {
    std::string data = GameProcess::TempDir("map-walk");
    GameProcess game({"--seed", "3", "--scene", "LargeMap"}, data);
    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "walk"}, {"seed", 11}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 30}});
    Json start = game.Op({{"op", "state"}});
    Json here = start["player"]["position"];
    // The marker takes the player's own position. Its id in the reply is the one handle the test
    // keeps, and the later targeting uses it.
    Json add = game.Op({{"op", "marker"}, {"action", "add"}, {"name", "Camp"}, {"pos", here}});
    ASSERT_EQ(add["ok"], true) << add.dump();
    // Taken before the walk, since only the growth of the explored share is checked and not its
    // size.
    double explored0 = MapState(game)["explored"].get<double>();

    Walk(game, 1, 0.2, 600);
    double explored1 = MapState(game)["explored"].get<double>();
    EXPECT_GT(explored1, explored0) << "walking clears the fog";

    ASSERT_EQ(game.Op({{"op", "marker"}, {"action", "target"}, {"id", add["id"]}})["ok"], true);
    Json s = game.Op({{"op", "state"}});
    // Must hold before "target" is indexed below; the state is read after the marker was made the
    // target, so the entry belongs to the camp.
    ASSERT_TRUE(s.contains("target")) << s.dump();
    double away = s["target"]["distance"].get<double>();
    // Guards the test itself: if the walk had gone nowhere, the loop below would have nothing to
    // prove.
    EXPECT_GT(away, 15) << "the walk took the player away from his camp";
    double distance = away;
    // At most 60 legs of 20 frames, 1200 in all against 600 on the way out, which leaves room for
    // detours. Each leg steers by the arrow from the newest state.
    for (int i = 0; i < 60 && distance > 3; ++i) {
        Json arrow = s["target"]["arrow"];
        // The arrow goes to the joystick unchanged, so the two must share their axes. A mirrored
        // or turned arrow would lead the player away and the distance would not fall.
        Walk(game, arrow[0].get<double>(), arrow[1].get<double>(), 20);
        s = game.Op({{"op", "state"}});
        ASSERT_TRUE(s.contains("target"));
        distance = s["target"]["distance"].get<double>();
    }
    // Slightly wider than the 3 that ends the loop, so a player who runs out of legs at 3.2 still
    // counts as home.
    EXPECT_LT(distance, 3.5) << "the arrow led the player home, from " << away << " m";
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

// Markers, fog and the tips shown survive a save, a kill and a load; a damaged extra file
// costs the map its fog and markers, never the slot.
TEST(MapConsole, MarkersFogAndTipsSurviveSaveKillAndLoadAndADamagedExtraFileOnlyResetsThem) {
    std::string data = GameProcess::TempDir("map-save");
    // These two outlive the blocks below. Each block runs its own game process on the same data
    // folder, and its end destroys that game before the next one starts.
    Json markers;
    double explored = 0;
    {
        GameProcess game({"--seed", "3", "--scene", "LargeMap"}, data);
        ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "keep"}, {"seed", 12}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 30}});
        Walk(game, -1, 0.5, 300);
        int id =
            game.Op({{"op", "marker"}, {"action", "add"}, {"name", "Lake"}, {"pos", {20, 0, -30}}})["id"];
        // A second marker with its own colour, so the comparison after loading covers more than
        // names and places.
        game.Op({{"op", "marker"},
                 {"action", "add"},
                 {"name", "Rocks"},
                 {"pos", {-40, 0, 10}},
                 {"color", {0.3, 0.5, 1}}});
        ASSERT_EQ(game.Op({{"op", "marker"}, {"action", "rename"}, {"id", id}, {"name", "Big lake"}})["ok"],
                  true);
        ASSERT_EQ(game.Op({{"op", "marker"}, {"action", "target"}, {"id", id}})["ok"], true);
        game.Op({{"op", "set_attribute"}, {"name", "Thirst"}, {"value", 10}});
        game.Op({{"op", "step"}, {"frames", 60}});
        // The thirst tip has to come up before the save, so that the list of shown tips has
        // something to keep.
        EXPECT_EQ(game.Op({{"op", "hints"}})["current"], "hint_thirst");
        ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "keep"}})["ok"], true);
        // Read straight after the save with no step between, so these values are the ones that
        // were saved.
        Json m = MapState(game);
        markers = m["markers"];
        explored = m["explored"].get<double>();
        // SIGKILL cannot be caught, so the game gets no chance to write anything on its way out
        // and only the save op's work remains. The exit code is not checked, as a killed process
        // does not end with 0.
        kill(game.Pid(), SIGKILL);
        game.Wait();
    }
    {
        GameProcess game({"--seed", "3", "--scene", "LargeMap"}, data);
        ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "keep"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 10}});
        Json m = MapState(game);
        // The whole list is compared, with names, places and colours. The explored share may
        // differ by up to 0.01.
        EXPECT_EQ(m["markers"], markers);
        EXPECT_NEAR(m["explored"].get<double>(), explored, 0.01);
        Json h = game.Op({{"op", "hints"}});
        // The reply is kept in h because both ends of the search must come from the same object.
        EXPECT_NE(std::find(h["shown"].begin(), h["shown"].end(), "hint_thirst"), h["shown"].end())
            << h.dump();
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
    {
        // The file belongs to the slot "keep". It is cut to text that is no JSON and closed at the
        // end of this statement, before the game starts.
        std::ofstream(data + "/keep.kestrow.json", std::ios::trunc) << "{ not json";
        GameProcess game({"--seed", "3", "--scene", "LargeMap"}, data);
        ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "keep"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 10}});
        Json m = MapState(game);
        EXPECT_TRUE(m["markers"].empty()) << m.dump();
        // Compared with the share before the damage and not with zero, since the player may
        // uncover the ground around him in the frames just run.
        EXPECT_LT(m["explored"].get<double>(), explored);
        Json log = game.Op({{"op", "log"}});
        bool said = false;
        for (const auto& line : log["lines"])
            said = said || line.get<std::string>().find("damaged") != std::string::npos;
        EXPECT_TRUE(said) << "a log line says the extra file was damaged";
        Json s = game.Op({{"op", "state"}});
        EXPECT_EQ(s["slot"], "keep");
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
}

// Each tip at its moment, once: hunger, thirst, a dusk with no fire, death. A second fall
// into the same state shows nothing.
TEST(MapConsole, EachTipAppearsAtItsMomentAndNeverAgain) {
    std::string data = GameProcess::TempDir("map-tips");
    GameProcess game({"--seed", "3", "--scene", "LargeMap"}, data);
    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "tips"}, {"seed", 13}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 30}});
    // Gives null when no tip is on screen, which the checks below use to mean that nothing was
    // shown.
    auto current = [&] { return game.Op({{"op", "hints"}})["current"]; };
    // Closes the tip through its own button and waits 40 frames. Finding null afterwards also
    // shows that no second tip was waiting behind it.
    auto dismiss = [&] {
        Json r = game.Op({{"op", "click"}, {"path", "GameplayUI/PlayerUI/HintPanel/Ok"}});
        EXPECT_EQ(r["ok"], true) << r.dump();
        game.Op({{"op", "step"}, {"frames", 40}});
        EXPECT_TRUE(current().is_null());
    };
    struct Case {
        const char* attribute;
        double value;
        const char* hint;
    };
    for (const Case& c : {Case{"Hunger", 20, "hint_hunger"}, Case{"Thirst", 20, "hint_thirst"}}) {
        game.Op({{"op", "set_attribute"}, {"name", c.attribute}, {"value", c.value}});
        game.Op({{"op", "step"}, {"frames", 40}});
        EXPECT_EQ(current(), c.hint) << c.attribute;
        dismiss();
        // The value has to rise first, so that setting it low again is a new fall and not the same
        // one going on. The last line of the loop restores it for the next case.
        game.Op({{"op", "set_attribute"}, {"name", c.attribute}, {"value", 100}});
        game.Op({{"op", "step"}, {"frames", 40}});
        game.Op({{"op", "set_attribute"}, {"name", c.attribute}, {"value", c.value}});
        game.Op({{"op", "step"}, {"frames", 40}});
        EXPECT_TRUE(current().is_null()) << c.hint << " shows only once";
        game.Op({{"op", "set_attribute"}, {"name", c.attribute}, {"value", 100}});
    }
    // Moves the clock on from where it stands, so reaching dusk depends on the hour at which a new
    // game starts. No fire has been lit in this test.
    game.Op({{"op", "skip"}, {"hours", 11.8}});
    game.Op({{"op", "step"}, {"frames", 40}});
    EXPECT_EQ(current(), "hint_dusk");
    dismiss();
    game.Op({{"op", "set_attribute"}, {"name", "Health"}, {"value", 0}});
    Json shown;
    // Up to 20 looks, 600 frames in all. The list of shown tips is searched and not the current
    // one, so the tip is found even if it has already gone. The loop ends once the reply is
    // stored.
    for (int i = 0; i < 20 && shown.is_null(); ++i) {
        game.Op({{"op", "step"}, {"frames", 30}});
        Json h = game.Op({{"op", "hints"}});
        if (std::find(h["shown"].begin(), h["shown"].end(), "hint_death") != h["shown"].end()) shown = h;
    }
    EXPECT_FALSE(shown.is_null()) << "the first death brings its tip once the game-over panel allows";
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

// On the authored island, with what an axe takes and a full bag, near the wolves: each tip
// comes at its moment, one at a time, and none comes twice.
TEST(MapConsole, EveryTipComesOnceWhenItsMomentComesOnTheIsland) {
    std::string data = GameProcess::TempDir("map-island-tips");
    auto game = kestrow_test::HuntPlayStart(data,
                                            {{"branch", 1},
                                             {"flint", 1},
                                             {"fibre", 1},
                                             {"stone", 2},
                                             {"wood", 2},
                                             {"berries", 3, 40},
                                             {"coconut", 1, 100},
                                             {"rope", 1}},
                                            {-24, 4, 16});
    const Json start = game->Op({{"op", "state"}});
    for (const Json& inv : start["inventories"]) {
        if (inv["uid"] == "player_0") {
            // The full-bag tip depends on this: the items given at the start must take up every
            // slot.
            ASSERT_EQ(inv["items"].size(), inv["size"].get<size_t>()) << "the bag is full: " << inv.dump();
        }
    }
    std::vector<std::string> seen;
    // Each round runs 40 frames and records and closes at most one tip, so the number of rounds
    // also limits how many tips can be gathered. Rounds without a tip are skipped. A failed click
    // ends only this call.
    auto collect = [&](int rounds) {
        for (int i = 0; i < rounds; ++i) {
            game->Op({{"op", "step"}, {"frames", 40}});
            Json current = game->Op({{"op", "hints"}})["current"];
            if (current.is_null()) continue;
            seen.push_back(current.get<std::string>());
            ASSERT_EQ(game->Op({{"op", "click"}, {"path", "GameplayUI/PlayerUI/HintPanel/Ok"}})["ok"], true);
        }
    };
    collect(10);  // what the bag says at once: the axe and a campfire can be made, and it is full
    game->Op({{"op", "set_time"}, {"hour", 18}});
    collect(3);
    game->Op({{"op", "set_time"}, {"hour", 23}});
    // Cold and hunger are brought on together. Their tips have to come one after the other, and
    // four rounds leave two to spare.
    game->Op({{"op", "set_attribute"}, {"name", "Heat"}, {"value", 5}});
    game->Op({{"op", "set_attribute"}, {"name", "Hunger"}, {"value", 10}});
    collect(4);
    // Toward the wolves around (-42, 31) until one bites.
    for (int i = 0; i < 30 && std::find(seen.begin(), seen.end(), "hint_attacked") == seen.end(); ++i) {
        Walk(*game, -0.6, 0.4, 20);
        collect(1);
    }
    game->Op({{"op", "set_attribute"}, {"name", "Health"}, {"value", 0}});
    collect(12);
    for (const char* id : {"hint_craft_axe", "hint_full", "hint_dusk", "hint_cold", "hint_hunger",
                           "hint_attacked", "hint_death"})
        EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 1)
            << id << " in " << testing::PrintToString(seen);
    game->Op({{"op", "quit"}});
    EXPECT_EQ(game->Wait(), 0);
}
