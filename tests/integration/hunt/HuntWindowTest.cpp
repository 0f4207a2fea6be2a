// Hunting through a real window (run under Xvfb): a rabbit caught in a trap and a watch tower
// shooting at a wolf, each on screen in English and in Chinese.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/integration/Screenshot.h"
#include "tests/integration/hunt/HuntPlay.h"

using kestrow_test::GameProcess;
using kestrow_test::Shot;
using Json = nlohmann::json;

namespace {

// Takes the picture in one language.
void HuntWindowShot(GameProcess& game, const std::string& dir, const std::string& name, const char* lang) {
    kestrow_test::HuntPlayOk(game, {{"op", "language"}, {"lang", lang}});
    game.Op({{"op", "step"}, {"frames", 1}});
    std::string file = dir + "/" + name + "_" + lang + ".png";
    Json r = game.Op({{"op", "screenshot"}, {"file", file}}, 120);
    EXPECT_EQ(r["ok"], true) << r.dump();
    Shot s;
    EXPECT_TRUE(s.Load(file)) << file;
    if (const char* keep = std::getenv("KESTROW_SHOTS_DIR"))
        std::filesystem::copy_file(file, std::string(keep) + "/" + name + "_" + lang + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
}

// The same moment in both languages, frames apart.
void HuntWindowShots(GameProcess& game, const std::string& dir, const std::string& name) {
    for (const char* lang : {"en", "zh"}) HuntWindowShot(game, dir, name, lang);
}

}  // namespace

TEST(HuntWindow, ARabbitCaughtInATrapAndATowerShootingAWolfInBothLanguages) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    {
        std::string data = GameProcess::TempDir("trap_window");
        auto game = kestrow_test::HuntPlayStart(data, {{"branch", 2}, {"rope", 1}, {"stone", 1}},
                                                {0, 2.5, -38}, {}, true);
        // A window runs in real time: the walk there takes a while.
        Json made =
            kestrow_test::HuntPlayOk(*game, {{"op", "craft"}, {"id", "trap"}, {"pos", {-3, 2.2, -32}}}, 240);
        ASSERT_TRUE(made.contains("uid"));
        // Back off to the south, the trap straight ahead in the camera's view.
        kestrow_test::HuntPlayWaitFree(*game);
        kestrow_test::HuntPlayWalkTo(*game, -3, -39.5);
        bool sprung = false;
        for (int i = 0; i < 600 && !sprung; ++i) {
            game->Op({{"op", "step"}, {"frames", 10}});
            sprung = !game->Op({{"op", "station"}, {"uid", made["uid"]}})["trap"]["active"].get<bool>();
        }
        ASSERT_TRUE(sprung);
        // Up beside the trap for a look before the catch is carried off (three seconds), not
        // into the camera's line to it.
        game->Op({{"op", "joystick"}, {"dir", {0.35, 0.94}}, {"frames", 85}});
        HuntWindowShots(*game, data, "trap");
        kestrow_test::HuntPlayQuit(game);
    }
    {
        std::string data = GameProcess::TempDir("tower_window");
        auto crafter = [](Json& save) {
            Json& pc = save["player_characters"]["0"];
            pc["levels"]["crafting"] = {{"id", "crafting"}, {"level", 5}, {"xp", 1000}};
            pc["unlocked_ids"]["tower"] = true;
        };
        auto game = kestrow_test::HuntPlayStart(
            data, {{"wood", 3}, {"stone", 1}, {"rope", 3}, {"plank", 4}, {"iron_bar", 1}}, {-24, 4, 16},
            crafter, true);
        kestrow_test::HuntPlayOk(*game, {{"op", "craft"}, {"id", "workbench"}, {"pos", {-25, 4, 18}}}, 240);
        kestrow_test::HuntPlayWaitFree(*game);
        kestrow_test::HuntPlayWalkTo(*game, -25, 16.8);  // beside the bench
        Json made = kestrow_test::HuntPlayOk(
            *game, {{"op", "craft"}, {"id", "tower"}, {"pos", {-27.5, 3, 19.5}}}, 240);
        ASSERT_TRUE(made.contains("uid"));
        kestrow_test::HuntPlayWaitFree(*game);
        // Round the tower to stand a little north-west of it: the follow camera, looking north
        // from behind, shows it whole on the right, clear of the bars, and the wolves come at it
        // from the north-west across the view.
        kestrow_test::HuntPlayWalkTo(*game, -25, 23);
        kestrow_test::HuntPlayWalkTo(*game, -31.5, 21);
        Json at = kestrow_test::HuntPlayByUid(*game, Json{-27.5, 4, 19.5}, 4, made["uid"])["pos"];
        bool hit = false;
        for (int i = 0; i < 400 && !hit; ++i) {
            game->Op({{"op", "step"}, {"frames", 5}});
            for (Json& w : kestrow_test::HuntPlayNamed(*game, at, 25, "wolf"))
                hit = hit || w["hp"] < w["max_hp"];
        }
        ASSERT_TRUE(hit);
        // Each picture a few frames after a shot leaves, with the arrow in the air.
        for (const char* lang : {"en", "zh"}) {
            double last = -1;
            for (int i = 0; i < 200; ++i) {
                game->Op({{"op", "step"}, {"frames", 1}});
                double t = game->Op({{"op", "station"}, {"uid", made["uid"]}})["tower"]["timer"];
                if (last >= 0 && t < last - 1) break;  // the cooldown ran out and it shot
                last = t;
            }
            game->Op({{"op", "step"}, {"frames", 6}});
            HuntWindowShot(*game, data, "tower", lang);
        }
        kestrow_test::HuntPlayQuit(game);
    }
}
