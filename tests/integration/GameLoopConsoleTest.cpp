// The game loop through the console: state, find, save, load, new game and scene changes on
// the real island, headless.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

TEST(GameLoopConsole, ClockSlotsAndScenes) {
    std::string data = GameProcess::TempDir("gameloop");
    GameProcess game({"--seed", "3", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "step"}, {"frames", 5}})["ok"], true);
    Json s = game.Op({{"op", "state"}});
    ASSERT_EQ(s["ok"], true) << s.dump();
    EXPECT_EQ(s["scene"], "Island");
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

// A save that cannot reach the disk answers with the error and logs it; the last save stays on
// the slot that was written, and the next start opens that one.
TEST(GameLoopConsole, AFailedSaveKeepsTheGoodSlotForTheNextStart) {
    namespace fs = std::filesystem;
    std::string data = GameProcess::TempDir("failed_save");
    float saved = 0;
    {
        GameProcess game({"--seed", "3", "--scene", "Island"}, data);
        ASSERT_EQ(game.Op({{"op", "step"}, {"frames", 5}})["ok"], true);
        ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "good"}})["ok"], true);
        saved = game.Op({{"op", "state"}})["day_time"].get<float>();
        game.Op({{"op", "step"}, {"frames", 120}});
        game.Op({{"op", "log"}});

        // Ways to make the write fail that hold even for root: the slot's file name, or its
        // temporary file's name, taken by a folder.
        fs::create_directories(fs::path(data) / "blocked.kestrow" / "inside");
        fs::create_directories(fs::path(data) / ("taken.kestrow.tmp" + std::to_string(game.Pid())));
        std::vector<std::pair<std::string, std::string>> failures = {
            {"blocked", "cannot replace"}, {"taken", "cannot create"}, {"other", "Permission denied"}};
        bool read_only = false;
        for (const auto& [slot, why] : failures) {
            if (slot == "other") {
                // A read-only folder, where the mode stops the writer (not for root).
                read_only = ::chmod(data.c_str(), 0555) == 0 && ::access(data.c_str(), W_OK) != 0;
                if (!read_only) {
                    ::chmod(data.c_str(), 0755);
                    continue;
                }
            }
            Json r = game.Op({{"op", "save"}, {"slot", slot}});
            EXPECT_EQ(r["ok"], false) << slot;
            std::string error = r.value("error", "");
            EXPECT_NE(error.find("could not save to slot '" + slot + "'"), std::string::npos) << error;
            EXPECT_NE(error.find(why), std::string::npos) << error;
            Json log = game.Op({{"op", "log"}});
            bool logged = false;
            for (const Json& line : log["lines"])
                logged |= line.get<std::string>().find("Error Saving Data") != std::string::npos;
            EXPECT_TRUE(logged) << slot << ": " << log.dump();
            EXPECT_EQ(game.Op({{"op", "state"}})["slot"], "good") << slot;
        }
        if (read_only) ::chmod(data.c_str(), 0755);
        EXPECT_FALSE(fs::exists(fs::path(data) / "other.kestrow"));
        EXPECT_EQ(game.Op({{"op", "quit"}})["ok"], true);
        EXPECT_EQ(game.Wait(), 0);
    }
    GameProcess again({"--seed", "3", "--scene", "Island"}, data);
    Json s = again.Op({{"op", "state"}});
    EXPECT_EQ(s["slot"], "good");
    EXPECT_NEAR(s["day_time"].get<float>(), saved, 1e-3f);
    EXPECT_EQ(again.Op({{"op", "quit"}})["ok"], true);
    EXPECT_EQ(again.Wait(), 0);
    fs::remove_all(data);
}

// Started from a folder that holds no content, the game reads its sounds from --content too.
TEST(GameLoopConsole, StartedFromAnotherFolderTheGameFindsItsSounds) {
    std::string dir = GameProcess::TempDir("elsewhere");
    std::filesystem::create_directories(dir + "/cwd");
    GameProcess game({"--seed", "3", "--scene", "Island"}, dir + "/data", dir + "/cwd");
    ASSERT_EQ(game.Op({{"op", "step"}, {"frames", 10}})["ok"], true);
    Json s = game.Op({{"op", "state"}});
    EXPECT_EQ(s["music_playing"], true) << s.dump();
    // Kept in a local: a range-for over a member of a temporary reads freed memory.
    Json log = game.Op({{"op", "log"}});
    for (const Json& line : log["lines"])
        EXPECT_EQ(line.get<std::string>().find("sound \""), std::string::npos) << line;
    EXPECT_EQ(game.Op({{"op", "quit"}})["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}
