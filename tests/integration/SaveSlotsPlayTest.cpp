// Save slots on the real game, headless: a copied slot, two games on one data folder, Play
// from the menu, the clock after death, a swimmer across a save and a load.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

void SaveSlotsOk(const Json& r) { ASSERT_EQ(r["ok"], true) << r.dump(); }
Json SaveSlotsState(GameProcess& game) { return game.Op({{"op", "state"}}); }
void SaveSlotsStep(GameProcess& game, int frames) { game.Op({{"op", "step"}, {"frames", frames}}); }

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

Json SaveSlotsPos(const Json& s) { return s["player"]["position"]; }
double SaveSlotsDistance(const Json& a, const Json& b) {
    return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
}

// Holds the stick toward world point (x, z) (the camera looks north: up is +z).
Json SaveSlotsWalkTo(GameProcess& game, double x, double z, double close, int max_frames) {
    Json s = SaveSlotsState(game);
    for (int f = 0; f < max_frames; f += 10) {
        double dx = x - SaveSlotsPos(s)[0].get<double>(), dz = z - SaveSlotsPos(s)[2].get<double>();
        double len = std::hypot(dx, dz);
        if (len < close) break;
        game.Op({{"op", "joystick"}, {"dir", {dx / len, dz / len}}, {"frames", 10}});
        s = SaveSlotsState(game);
    }
    return s;
}

}  // namespace

// A player copies his slot to try something: what he plays in the copy goes to the copy.
TEST(SaveSlotsPlay, ACopiedSlotLoadedAndPlayedChangesOnlyTheCopy) {
    const std::string dir = GameProcess::TempDir("slots_copy");
    {
        GameProcess game({"--seed", "3", "--scene", "Island"}, dir);
        SaveSlotsOk(game.Op({{"op", "new_game"}, {"slot", "main"}}));
        SaveSlotsStep(game, 10);
        SaveSlotsOk(game.Op({{"op", "save"}, {"slot", "main"}}));
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
    const std::string main_before = Bytes(fs::path(dir) / "main.kestrow");
    ASSERT_FALSE(main_before.empty());
    fs::copy_file(fs::path(dir) / "main.kestrow", fs::path(dir) / "branch.kestrow");

    GameProcess game({"--seed", "3", "--scene", "Island"}, dir);
    SaveSlotsOk(game.Op({{"op", "load"}, {"slot", "branch"}}));
    SaveSlotsStep(game, 5);
    EXPECT_EQ(SaveSlotsState(game)["slot"], "branch");
    // Plays: walks, lets hours pass (the autosave timer runs), pauses (which saves), saves.
    SaveSlotsWalkTo(game, 0, -30, 1, 200);
    SaveSlotsOk(game.Op({{"op", "skip"}, {"hours", 4}}));
    SaveSlotsOk(game.Op({{"op", "key"}, {"key", "escape"}, {"down", true}}));
    SaveSlotsStep(game, 2);
    game.Op({{"op", "key"}, {"key", "escape"}, {"down", false}});
    SaveSlotsStep(game, 2);
    SaveSlotsOk(game.Op({{"op", "save"}}));
    const int day = SaveSlotsState(game)["day"];
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);

    EXPECT_EQ(Bytes(fs::path(dir) / "main.kestrow"), main_before) << "the slot copied from is untouched";
    EXPECT_NE(Bytes(fs::path(dir) / "branch.kestrow"), main_before);
    GameProcess again({"--seed", "3", "--scene", "Island"}, dir);
    SaveSlotsStep(again, 5);
    const Json s = SaveSlotsState(again);
    EXPECT_EQ(s["slot"], "branch") << "the next start goes on with the copy";
    EXPECT_EQ(s["day"], day);
    again.Op({{"op", "quit"}});
    EXPECT_EQ(again.Wait(), 0);
}

// Two games started on one data folder: the second says why it saves nothing and never does.
TEST(SaveSlotsPlay, ASecondGameOnTheDataFolderSaysSoAndNeverWritesASlot) {
    const std::string dir = GameProcess::TempDir("slots_two");
    GameProcess first({"--seed", "3", "--scene", "Island"}, dir);
    SaveSlotsOk(first.Op({{"op", "new_game"}, {"slot", "farm"}}));
    SaveSlotsStep(first, 5);
    SaveSlotsOk(first.Op({{"op", "save"}, {"slot", "farm"}}));
    const std::string farm = Bytes(fs::path(dir) / "farm.kestrow");
    const std::string settings = Bytes(fs::path(dir) / "settings.json");

    GameProcess second({"--seed", "3", "--scene", "Island", "--lang", "en"}, dir);
    SaveSlotsStep(second, 5);
    const std::string log = second.Op({{"op", "log"}})["lines"].dump();
    EXPECT_NE(
        log.find("another Kestrow (process " + std::to_string(first.Pid()) + ") is using the data folder"),
        std::string::npos)
        << log;
    for (const char* slot : {"farm", "other"}) {
        const Json r = second.Op({{"op", "save"}, {"slot", slot}});
        EXPECT_EQ(r["ok"], false) << r.dump();
        EXPECT_NE(r.value("error", "").find("another Kestrow"), std::string::npos) << r.dump();
    }
    SaveSlotsOk(second.Op({{"op", "skip"}, {"hours", 4}}));
    // The player reads it too, once: the scene's first autosave already failed.
    const std::string texts = second.Op({{"op", "ui"}})["texts"].dump();
    EXPECT_NE(texts.find("Not saved"), std::string::npos) << texts;
    EXPECT_NE(texts.find("another Kestrow"), std::string::npos) << texts;
    second.Op({{"op", "quit"}});
    EXPECT_EQ(second.Wait(), 0);

    EXPECT_EQ(Bytes(fs::path(dir) / "farm.kestrow"), farm);
    EXPECT_EQ(Bytes(fs::path(dir) / "settings.json"), settings);
    EXPECT_FALSE(fs::exists(fs::path(dir) / "other.kestrow"));
    // The first goes on saving as before.
    SaveSlotsOk(first.Op({{"op", "save"}, {"slot", "farm"}}));
    first.Op({{"op", "quit"}});
    EXPECT_EQ(first.Wait(), 0);
}

// Home to the menu and Play again, and Play at the next start: the player stands where he
// was, not at the spawn point.
TEST(SaveSlotsPlay, PlayFromTheMenuGoesOnWhereThePlayerStood) {
    const std::string dir = GameProcess::TempDir("slots_play");
    auto play = [](GameProcess& game) {
        game.WaitFor(200, [](const Json& st) { return st["scene"] == "mainMenu"; });
        SaveSlotsStep(game, 40);
        SaveSlotsOk(game.Op({{"op", "click"}, {"path", "MainPanel/Form/Play"}}));
        game.WaitFor(
            600, [](const Json& st) { return st.value("scene", "") == "LargeMap" && st.contains("player"); });
        SaveSlotsStep(game, 10);
        return SaveSlotsPos(SaveSlotsState(game));
    };
    Json stood;
    {
        GameProcess game({"--seed", "3", "--scene", "LargeMap", "--lang", "en"}, dir);
        Json s = game.WaitFor(400, [](const Json& st) { return st.contains("player"); });
        ASSERT_TRUE(s.contains("player")) << s.dump();
        const Json start = SaveSlotsPos(s);
        game.Op({{"op", "joystick"}, {"dir", {1, 0}}, {"frames", 240}});
        game.Op({{"op", "joystick"}, {"dir", {0, 1}}, {"frames", 120}});
        SaveSlotsStep(game, 20);
        stood = SaveSlotsPos(SaveSlotsState(game));
        ASSERT_GT(SaveSlotsDistance(stood, start), 5) << "did not walk away from the start";
        SaveSlotsOk(game.Op({{"op", "save"}}));
        SaveSlotsOk(game.Op({{"op", "scene"}, {"name", "mainMenu"}}));
        EXPECT_LT(SaveSlotsDistance(play(game), stood), 1.0) << "home and back";
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
    // The next start opens on the menu, where no game is read yet.
    GameProcess game({"--seed", "3", "--scene", "mainMenu", "--lang", "en"}, dir);
    EXPECT_LT(SaveSlotsDistance(play(game), stood), 1.0) << "Play at the next start";
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

// Once the player is dead the clock stops: skip says how many hours really passed.
TEST(SaveSlotsPlay, SkipAfterDeathReportsOnlyTheHoursThatPassed) {
    const std::string dir = GameProcess::TempDir("slots_skip");
    GameProcess game({"--seed", "3", "--scene", "Island"}, dir);
    SaveSlotsOk(game.Op({{"op", "new_game"}, {"slot", "dead"}}));
    SaveSlotsStep(game, 5);
    SaveSlotsOk(game.Op({{"op", "set_attribute"}, {"name", "Health"}, {"value", 0}}));
    SaveSlotsStep(game, 200);  // past the two seconds after which the loop stops
    const Json before = SaveSlotsState(game);
    const Json r = game.Op({{"op", "skip"}, {"hours", 3}});
    const Json after = SaveSlotsState(game);
    const double passed = (after["day"].get<int>() - before["day"].get<int>()) * 24.0 +
                          after["day_time"].get<double>() - before["day_time"].get<double>();
    EXPECT_NEAR(passed, 0, 1e-4);
    if (r["ok"] == true) {
        EXPECT_NEAR(r["hours"].get<double>(), passed, 1e-3) << r.dump();
    }
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

// Saved while swimming in the island's lake: loaded, he floats at the same height.
TEST(SaveSlotsPlay, ASwimmerKeepsHisHeightAcrossASaveAndLoad) {
    const std::string dir = GameProcess::TempDir("slots_swim");
    GameProcess game({"--seed", "3", "--scene", "Island"}, dir);
    SaveSlotsOk(game.Op({{"op", "new_game"}, {"slot", "swim"}}));
    SaveSlotsStep(game, 10);
    SaveSlotsWalkTo(game, 10, -40, 0.7, 600);
    Json s = SaveSlotsWalkTo(game, 10, -25, 0.7, 2400);
    ASSERT_TRUE(s["player"]["swimming"].get<bool>()) << s["player"].dump();
    SaveSlotsStep(game, 120);  // settled afloat
    s = SaveSlotsState(game);
    const double y = SaveSlotsPos(s)[1].get<double>();
    SaveSlotsOk(game.Op({{"op", "save"}, {"slot", "swim"}}));
    SaveSlotsOk(game.Op({{"op", "load"}, {"slot", "swim"}}));
    double lowest = 1e9, highest = -1e9;
    SaveSlotsStep(game, 1);  // the scene is replaced
    for (int i = 0; i < 12; ++i) {
        SaveSlotsStep(game, 10);
        s = SaveSlotsState(game);
        if (!s.contains("player")) continue;
        lowest = std::min(lowest, SaveSlotsPos(s)[1].get<double>());
        highest = std::max(highest, SaveSlotsPos(s)[1].get<double>());
    }
    EXPECT_TRUE(s["player"]["swimming"].get<bool>());
    EXPECT_NEAR(lowest, y, 0.05);
    EXPECT_NEAR(highest, y, 0.05);
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

// The island's animals wander; saved and loaded, each stands where it was saved, not where the
// world put it at first.
TEST(SaveSlotsPlay, CreaturesStandWhereTheyWereSavedAfterALoad) {
    const std::string dir = GameProcess::TempDir("slots_creatures");
    GameProcess game({"--seed", "3", "--scene", "LargeMap"}, dir);
    game.WaitFor(400, [](const Json& st) { return st.contains("player"); });
    auto creatures = [&] {
        std::map<std::string, Json> out;
        const Json r = game.Op({{"op", "find"}, {"near", {0, 0, 0}}, {"range", 2000}});
        for (const Json& o : r["objects"])
            if (o.contains("creature") && !o["uid"].get<std::string>().empty()) out[o["uid"]] = o["pos"];
        return out;
    };
    const auto first = creatures();
    ASSERT_FALSE(first.empty());
    SaveSlotsStep(game, 1800);
    const auto saved = creatures();
    SaveSlotsOk(game.Op({{"op", "save"}}));
    SaveSlotsOk(game.Op({{"op", "load"}}));
    SaveSlotsStep(game, 2);
    const auto loaded = creatures();
    int moved = 0, back_at_start = 0;
    for (const auto& [uid, pos] : saved) {
        auto f = first.find(uid), l = loaded.find(uid);
        if (f == first.end() || l == loaded.end() || SaveSlotsDistance(f->second, pos) < 2) continue;
        ++moved;
        EXPECT_LT(SaveSlotsDistance(l->second, pos), 0.5) << uid;
        back_at_start += SaveSlotsDistance(l->second, f->second) < 0.5;
    }
    EXPECT_GT(moved, 0) << "no creature wandered off in 30 s";
    EXPECT_EQ(back_at_start, 0);
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}
