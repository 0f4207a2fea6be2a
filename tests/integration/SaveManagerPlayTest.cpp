// The save manager's file operations through the console on the real island, headless: a copy
// plays on its own, renames and deletions follow the slot, a backup comes back with its day.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

Json SaveManagerSlot(GameProcess& game, const std::string& slot) {
    Json r = game.Op({{"op", "saves"}});
    EXPECT_EQ(r["ok"], true) << r.dump();
    for (const Json& s : r["slots"])
        if (s["slot"] == slot) return s;
    return nullptr;
}

float SaveManagerDayTime(GameProcess& game) { return game.Op({{"op", "state"}})["day_time"].get<float>(); }

}  // namespace

TEST(SaveManagerPlay, CopyRenameDeleteUndeleteAndRestoreABackup) {
    std::string data = GameProcess::TempDir("save_manager");
    GameProcess game({"--seed", "3", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "farm"}, {"seed", 77}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    // Four saves a while apart: the slot holds the last, backup 2 the second.
    std::vector<float> saved;
    for (int i = 0; i < 4; ++i) {
        game.Op({{"op", "joystick"}, {"dir", {0, 1}}, {"frames", 30}});
        game.Op({{"op", "skip"}, {"hours", 0.25}});
        ASSERT_EQ(game.Op({{"op", "save"}})["ok"], true);
        saved.push_back(SaveManagerDayTime(game));
    }
    Json farm = SaveManagerSlot(game, "farm");
    ASSERT_TRUE(farm.is_object());
    EXPECT_EQ(farm["damaged"], false);
    EXPECT_EQ(farm["seed"], 77);
    EXPECT_EQ(farm["scene"], "Island");
    EXPECT_NEAR(farm["day_time"].get<float>(), saved[3], 1e-3f);
    EXPECT_FALSE(farm["last_save"].get<std::string>().empty());
    ASSERT_EQ(farm["backups"].size(), 3u);
    EXPECT_NEAR(farm["backups"][1]["day_time"].get<float>(), saved[1], 1e-3f);

    // A copy plays on its own; the original is unchanged.
    ASSERT_EQ(game.Op({{"op", "saves"}, {"action", "copy"}, {"slot", "farm"}, {"to", "river"}})["ok"], true);
    EXPECT_EQ(game.Op({{"op", "saves"}, {"action", "copy"}, {"slot", "farm"}, {"to", "river"}})["ok"], false);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "river"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 2}});
    EXPECT_EQ(game.Op({{"op", "state"}})["slot"], "river");
    game.Op({{"op", "joystick"}, {"dir", {1, 0}}, {"frames", 30}});
    game.Op({{"op", "skip"}, {"hours", 0.5}});
    ASSERT_EQ(game.Op({{"op", "save"}})["ok"], true);
    const float river_time = SaveManagerDayTime(game);
    EXPECT_NEAR(SaveManagerSlot(game, "river")["day_time"].get<float>(), river_time, 1e-3f);
    EXPECT_NEAR(SaveManagerSlot(game, "farm")["day_time"].get<float>(), saved[3], 1e-3f);

    // The slot being played is not moved under the game; from the main menu it is.
    Json r = game.Op({{"op", "saves"}, {"action", "rename"}, {"slot", "river"}, {"to", "lake"}});
    EXPECT_EQ(r["ok"], false);
    ASSERT_EQ(game.Op({{"op", "scene"}, {"name", "mainMenu"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    r = game.Op({{"op", "saves"}, {"action", "rename"}, {"slot", "river"}, {"to", "lake"}});
    ASSERT_EQ(r["ok"], true) << r.dump();
    EXPECT_TRUE(SaveManagerSlot(game, "river").is_null());
    EXPECT_NEAR(SaveManagerSlot(game, "lake")["day_time"].get<float>(), river_time, 1e-3f);
    EXPECT_EQ(game.Op({{"op", "saves"}, {"action", "rename"}, {"slot", "lake"}, {"to", "farm"}})["ok"], false);

    // Deleted to the trash and back.
    ASSERT_EQ(game.Op({{"op", "saves"}, {"action", "delete"}, {"slot", "lake"}})["ok"], true);
    r = game.Op({{"op", "saves"}});
    EXPECT_TRUE(SaveManagerSlot(game, "lake").is_null());
    ASSERT_EQ(r["trash"].size(), 1u);
    EXPECT_EQ(r["trash"][0]["slot"], "lake");
    ASSERT_EQ(game.Op({{"op", "saves"}, {"action", "undelete"}, {"slot", "lake"}})["ok"], true);
    EXPECT_NEAR(SaveManagerSlot(game, "lake")["day_time"].get<float>(), river_time, 1e-3f);

    // Backup 2 comes back with its day and time, and plays.
    EXPECT_EQ(game.Op({{"op", "saves"}, {"action", "restore"}, {"slot", "farm"}, {"backup", 4}})["ok"], false);
    ASSERT_EQ(game.Op({{"op", "saves"}, {"action", "restore"}, {"slot", "farm"}, {"backup", 2}})["ok"], true);
    EXPECT_NEAR(SaveManagerSlot(game, "farm")["day_time"].get<float>(), saved[1], 1e-3f);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "farm"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 2}});
    Json s = game.Op({{"op", "state"}});
    EXPECT_EQ(s["slot"], "farm");
    EXPECT_NEAR(s["day_time"].get<float>(), saved[1], 0.01f);
    EXPECT_EQ(s["world_seed"], 77);
    EXPECT_EQ(game.Op({{"op", "quit"}})["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
    std::filesystem::remove_all(data);
}
