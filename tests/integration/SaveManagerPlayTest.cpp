// The save manager's file operations through the console on the real island, headless: a copy
// plays on its own, renames and deletions follow the slot, a backup comes back with its day.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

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
    EXPECT_EQ(game.Op({{"op", "saves"}, {"action", "rename"}, {"slot", "lake"}, {"to", "farm"}})["ok"],
              false);

    // Deleted to the trash and back.
    ASSERT_EQ(game.Op({{"op", "saves"}, {"action", "delete"}, {"slot", "lake"}})["ok"], true);
    r = game.Op({{"op", "saves"}});
    EXPECT_TRUE(SaveManagerSlot(game, "lake").is_null());
    ASSERT_EQ(r["trash"].size(), 1u);
    EXPECT_EQ(r["trash"][0]["slot"], "lake");
    ASSERT_EQ(game.Op({{"op", "saves"}, {"action", "undelete"}, {"slot", "lake"}})["ok"], true);
    EXPECT_NEAR(SaveManagerSlot(game, "lake")["day_time"].get<float>(), river_time, 1e-3f);

    // Backup 2 comes back with its day and time, and plays.
    EXPECT_EQ(game.Op({{"op", "saves"}, {"action", "restore"}, {"slot", "farm"}, {"backup", 4}})["ok"],
              false);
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

namespace {

// The visible texts of the ui reply, each checked to fit its box.
std::set<std::string> SaveManagerTexts(GameProcess& game, const std::string& what) {
    Json r = game.Op({{"op", "ui"}});
    EXPECT_EQ(r["ok"], true) << r.dump();
    std::set<std::string> texts;
    for (const Json& t : r["texts"]) {
        texts.insert(t["text"].get<std::string>());
        EXPECT_FALSE(t.value("overflow", false)) << what << ": " << t.dump();
    }
    return texts;
}

bool SaveManagerHas(const std::set<std::string>& texts, const std::string& part) {
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

// The Saves page from the main menu, at the largest text size in both languages: it lists the
// slots with their details, copies, deletes and brings back, and restores a backup after asking.
TEST(SaveManagerPlay, TheSavesPageFromTheMainMenuFitsItsTextsAndManagesSlots) {
    std::string data = GameProcess::TempDir("save_manager_page");
    {
        std::ofstream settings(data + "/settings.json");
        settings << R"({"text_size": {"i": 2}})";
    }
    GameProcess game({"--seed", "3", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "a rather long slot name"}, {"seed", 5}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    for (int i = 0; i < 3; ++i) {
        game.Op({{"op", "skip"}, {"hours", 0.25}});
        ASSERT_EQ(game.Op({{"op", "save"}})["ok"], true);
    }
    ASSERT_EQ(game.Op({{"op", "scene"}, {"name", "mainMenu"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 60}});
    Json r = game.Op({{"op", "click"}, {"path", "MainPanel/Form/Saves"}});
    ASSERT_EQ(r["ok"], true) << r.dump();
    game.Op({{"op", "step"}, {"frames", 40}});
    for (const char* lang : {"en", "zh"}) {
        game.Op({{"op", "language"}, {"lang", lang}});
        game.Op({{"op", "step"}, {"frames", 2}});
        auto texts = SaveManagerTexts(game, std::string("saves page ") + lang);
        EXPECT_TRUE(texts.count(std::string(lang) == "en" ? "Saves" : "存档")) << lang;
        EXPECT_TRUE(SaveManagerHas(texts, std::string(lang) == "en" ? "Seed 5" : "种子 5")) << lang;
        EXPECT_TRUE(SaveManagerHas(texts, std::string(lang) == "en" ? "Backup 1: Day" : "备份 1：第"))
            << lang;
    }
    game.Op({{"op", "language"}, {"lang", "en"}});
    auto click = [&](const std::string& path) {
        Json c = game.Op({{"op", "click"}, {"path", "SavesPanel/Form/" + path}});
        EXPECT_EQ(c["ok"], true) << path << ": " << c.dump();
        game.Op({{"op", "step"}, {"frames", 3}});
    };
    click("Copy");
    Json list = game.Op({{"op", "saves"}});
    ASSERT_EQ(list["slots"].size(), 2u) << list.dump();
    EXPECT_EQ(list["slots"][1]["slot"], "a rather long slot name 2");
    EXPECT_TRUE(SaveManagerHas(SaveManagerTexts(game, "after copy"), "Copied to"));
    click("Delete");
    EXPECT_EQ(game.Op({{"op", "saves"}})["trash"].size(), 1u);
    click("Undelete");
    EXPECT_EQ(game.Op({{"op", "saves"}})["slots"].size(), 2u);
    // Backup 2 of the selected slot: the first press asks, the second restores.
    click("Slot0");
    click("Backup");
    const float want = game.Op({{"op", "saves"}})["slots"][0]["backups"][1]["day_time"].get<float>();
    click("Restore");
    EXPECT_TRUE(SaveManagerHas(SaveManagerTexts(game, "asking"), "Press Restore again"));
    EXPECT_NE(game.Op({{"op", "saves"}})["slots"][0]["day_time"].get<float>(), want);
    click("Restore");
    EXPECT_NEAR(game.Op({{"op", "saves"}})["slots"][0]["day_time"].get<float>(), want, 1e-4f);
    // Renamed by typing the new name; a taken one is refused and changes nothing.
    auto type = [&](const std::string& keys) {
        for (char c : keys) {
            const std::string k = c == ' ' ? "space" : c == '\n' ? "return" : std::string(1, c);
            game.Op({{"op", "key"}, {"key", k}, {"down", true}});
            game.Op({{"op", "step"}, {"frames", 1}});
            game.Op({{"op", "key"}, {"key", k}, {"down", false}});
            game.Op({{"op", "step"}, {"frames", 1}});
        }
    };
    click("Slot1");
    click("Rename");
    type("a rather long slot name\n");
    EXPECT_TRUE(SaveManagerHas(SaveManagerTexts(game, "refused"), "Not renamed"));
    click("Rename");
    type("lake 2\n");
    list = game.Op({{"op", "saves"}});
    ASSERT_EQ(list["slots"].size(), 2u);
    EXPECT_EQ(list["slots"][1]["slot"], "lake 2");
    // A new game with a chosen seed, in a slot of its own.
    click("Seed");
    type("4321\n");
    EXPECT_TRUE(SaveManagerHas(SaveManagerTexts(game, "seed"), "Seed: 4321"));
    click("New");
    game.Op({{"op", "step"}, {"frames", 400}});
    Json s = game.Op({{"op", "state"}});
    EXPECT_EQ(s["slot"], "player");
    EXPECT_EQ(s["world_seed"], 4321);
    EXPECT_EQ(game.Op({{"op", "saves"}})["slots"].size(), 3u);
    EXPECT_EQ(game.Op({{"op", "quit"}})["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
    std::filesystem::remove_all(data);
}
