// The game loop through the console: state, find, save, load, new game and scene changes on
// the real island, headless.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

TEST(GameLoopConsole, ClockSlotsAndScenes) {
    std::string data = GameProcess::TempDir("gameloop");
    GameProcess game({"--seed", "3", "--scene", "LargeMap"}, data);
    ASSERT_EQ(game.Op({{"op", "step"}, {"frames", 5}})["ok"], true);
    Json s = game.Op({{"op", "state"}});
    ASSERT_EQ(s["ok"], true) << s.dump();
    EXPECT_EQ(s["scene"], "LargeMap");
    EXPECT_EQ(s["paused"], false);
    EXPECT_EQ(s["time_scale"], 1.0);
    ASSERT_TRUE(s.contains("day"));
    float t0 = s["day_time"].get<float>();

    // Objects near the island's centre, nearest first.
    Json f = game.Op({{"op", "find"}, {"near", {0, 0, 0}}, {"range", 400}});
    ASSERT_EQ(f["ok"], true) << f.dump();
    float last = -1;
    for (const Json& o : f["objects"]) {
        auto p = o["pos"];
        float d = std::sqrt(p[0].get<float>() * p[0].get<float>() + p[1].get<float>() * p[1].get<float>() +
                            p[2].get<float>() * p[2].get<float>());
        EXPECT_GE(d + 1e-3f, last);
        last = d;
    }
    EXPECT_EQ(game.Op({{"op", "find"}, {"near", {0, 0}}})["ok"], false);
    EXPECT_EQ(game.Op({{"op", "find"}, {"near", {0, 0, 0}}, {"group", "no_such_group"}})["ok"], false);

    EXPECT_EQ(game.Op({{"op", "save"}, {"slot", "a/b"}})["ok"], false);
    ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "first"}})["ok"], true);
    float saved = game.Op({{"op", "state"}})["day_time"].get<float>();
    game.Op({{"op", "step"}, {"frames", 600}});
    float later = game.Op({{"op", "state"}})["day_time"].get<float>();
    EXPECT_NEAR(later - saved, 600 / 60.0f * 24 / 3600, 1e-3f);  // ten real seconds
    EXPECT_GT(later, t0);

    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "first"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 2}});
    s = game.Op({{"op", "state"}});
    EXPECT_EQ(s["slot"], "first");
    EXPECT_NEAR(s["day_time"].get<float>(), saved, 1e-3f);
    EXPECT_EQ(game.Op({{"op", "load"}, {"slot", "never_saved"}})["ok"], false);

    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "second"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 2}});
    s = game.Op({{"op", "state"}});
    EXPECT_EQ(s["slot"], "second");
    EXPECT_EQ(s["day"], 1);

    EXPECT_EQ(game.Op({{"op", "scene"}, {"name", "Nowhere"}})["ok"], false);
    ASSERT_EQ(game.Op({{"op", "scene"}, {"name", "mainMenu"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 2}});
    EXPECT_EQ(game.Op({{"op", "state"}})["scene"], "mainMenu");
    EXPECT_EQ(game.Op({{"op", "quit"}})["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}

// Started from a folder that holds no content, the game reads its sounds from --content too.
TEST(GameLoopConsole, StartedFromAnotherFolderTheGameFindsItsSounds) {
    std::string dir = GameProcess::TempDir("elsewhere");
    std::filesystem::create_directories(dir + "/cwd");
    GameProcess game({"--seed", "3", "--scene", "LargeMap"}, dir + "/data", dir + "/cwd");
    ASSERT_EQ(game.Op({{"op", "step"}, {"frames", 10}})["ok"], true);
    Json s = game.Op({{"op", "state"}});
    EXPECT_EQ(s["music_playing"], true) << s.dump();
    for (const Json& line : game.Op({{"op", "log"}})["lines"])
        EXPECT_EQ(line.get<std::string>().find("sound \""), std::string::npos) << line;
    EXPECT_EQ(game.Op({{"op", "quit"}})["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}
