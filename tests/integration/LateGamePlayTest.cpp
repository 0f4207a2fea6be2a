// The late game in the shipped game: a save of many weeks on the Island (33,333 dropped items,
// 666 constructions, 666 plants, 100 creatures there) is loaded, the player walks through his
// camp for a game hour and picks an item up, saves, quits, and finds it all again in a new
// process. The frame time the game reports is printed along the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

// Items of one id in the player's bag; all of them for an empty id.
int LateGamePlayTestCount(const Json& state, const std::string& id) {
    int n = 0;
    for (auto& inv : state["inventories"])
        if (inv["uid"] == "player_0")
            for (auto& it : inv["items"])
                if (id.empty() || it["item_id"] == id) n += it["quantity"].get<int>();
    return n;
}

double LateGamePlayTestDistance(const Json& a, const Json& b) {
    double s = 0;
    for (int i = 0; i < 3; ++i) s += std::pow(a[i].get<double>() - b[i].get<double>(), 2);
    return std::sqrt(s);
}

}  // namespace

TEST(LateGamePlay, AWeeksOldCampIsWalkedForAGameHourSavedAndLoadedAgain) {
    if (!std::filesystem::exists(KESTROW_LATEGAME))
        GTEST_SKIP() << "kestrow-lategame is built with the benchmarks";
    std::string data = GameProcess::TempDir("lategame");
    std::string cmd = std::string("'") + KESTROW_LATEGAME + "' --island '" + data + "' 1 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    Json saved;
    std::string taken_id;
    {
        GameProcess game({"--scene", "Island"}, data);
        game.Op({{"op", "step"}, {"frames", 5}});
        Json s = game.Op({{"op", "state"}});
        ASSERT_EQ(s["scene"], "Island");
        EXPECT_EQ(s["day"], 90);
        EXPECT_GT(s["creatures"].get<int>(), 100);
        Json camp = s["player"]["position"];
        EXPECT_LT(LateGamePlayTestDistance(camp, Json::array({0, camp[1], -45})), 1.0) << camp.dump();
        Json near = game.Op({{"op", "find"}, {"near", camp}, {"range", 6}})["objects"];
        EXPECT_GT(std::count_if(near.begin(), near.end(), [](const Json& o) { return o["type"] == "item"; }),
                  5);

        // A game hour at 60 frames a second is 9,000 frames: up and down the path between
        // the rows of constructions, with a step aside now and then.
        const double start_hours = s["day_time"].get<double>();
        const Json legs[] = {Json::array({0, 1}), Json::array({0.4, 1}), Json::array({0, -1}),
                             Json::array({-0.4, -1})};
        double worst = 0, sum = 0;
        int samples = 0;
        for (int leg = 0; leg < 36; ++leg) {
            ASSERT_EQ(game.Op({{"op", "joystick"}, {"dir", legs[leg % 4]}, {"frames", 250}}, 120)["ok"],
                      true);
            double ms = game.Op({{"op", "state"}})["frame_ms"].get<double>();
            worst = std::max(worst, ms);
            sum += ms;
            ++samples;
        }
        s = game.Op({{"op", "state"}});
        EXPECT_NEAR(s["day_time"].get<double>() - start_hours, 1.0, 0.05);
        EXPECT_EQ(s["scene"], "Island");
        std::printf(
            "late game, walking the camp for a game hour: frame_ms mean %.3f, worst %.3f over %d samples\n",
            sum / samples, worst, samples);
        RecordProperty("frame_ms_mean", std::to_string(sum / samples));

        // Something dropped long ago is picked up as on the first day: the tap takes the pile
        // under the pointer, which may lie on top of the one aimed at.
        // One lying in the open: nothing but items within reach of the pointer around it. The
        // walk may end by a building or a tree; then the player steps on a little and looks again.
        Json items;
        auto in_open = [&](const Json& o) {
            return o["type"] == "item" && std::none_of(items.begin(), items.end(), [&](const Json& other) {
                       return other["type"] != "item" &&
                              LateGamePlayTestDistance(other["pos"], o["pos"]) < 1.5;
                   });
        };
        auto it = items.end();
        for (int look = 0; look < 4 && it == items.end(); ++look) {
            if (look > 0) {
                game.Op({{"op", "joystick"}, {"dir", legs[look % 4]}, {"frames", 90}});
                s = game.Op({{"op", "state"}});
            }
            items = game.Op({{"op", "find"}, {"near", s["player"]["position"]}, {"range", 10}})["objects"];
            it = std::find_if(items.begin(), items.end(), in_open);
        }
        ASSERT_NE(it, items.end());
        int before = LateGamePlayTestCount(s, "");
        Json at = (*it)["pos"];
        at[1] = at[1].get<double>() + 0.15;
        ASSERT_EQ(game.Op({{"op", "tap_world"}, {"pos", at}})["ok"], true);
        s = game.WaitFor(900, [&](const Json& st) {
            return LateGamePlayTestCount(st, "") > before && !st["player"]["busy"];
        });
        ASSERT_GT(LateGamePlayTestCount(s, ""), before) << s["player"].dump();
        for (const Json& o : items)
            if (o["type"] == "item" && LateGamePlayTestCount(s, o["id"]) > 0 && o["id"] != "cooked_meat") {
                taken_id = o["id"];
                break;
            }
        ASSERT_FALSE(taken_id.empty()) << s["inventories"].dump();

        ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "player"}})["ok"], true);
        saved = game.Op({{"op", "state"}});
        auto quit = std::chrono::steady_clock::now();
        EXPECT_EQ(game.Op({{"op", "quit"}})["ok"], true);
        EXPECT_EQ(game.Wait(60), 0);
        std::printf(
            "late game quit in %.0f ms\n",
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - quit).count());
    }
    {
        GameProcess game({"--scene", "Island"}, data);
        game.Op({{"op", "step"}, {"frames", 5}});
        Json s = game.Op({{"op", "state"}});
        EXPECT_LT(LateGamePlayTestDistance(s["player"]["position"], saved["player"]["position"]), 0.5);
        EXPECT_EQ(LateGamePlayTestCount(s, taken_id), LateGamePlayTestCount(saved, taken_id));
        EXPECT_EQ(s["constructions"], saved["constructions"]);
        EXPECT_EQ(s["creatures"], saved["creatures"]);
        std::printf("late game loaded again: frame_ms %.3f\n", s["frame_ms"].get<double>());
        EXPECT_EQ(game.Op({{"op", "quit"}})["ok"], true);
        EXPECT_EQ(game.Wait(60), 0);
    }
}
