// The island through a real window (run under Xvfb): the default camera shows terrain, water,
// trees and the player, and holding the on-screen stick moves the player.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "Screenshot.h"

using kestrow_test::GameProcess;
using kestrow_test::Shot;
using Json = nlohmann::json;

namespace {

bool Grass(int r, int g, int b) { return g > r + 20 && g > b + 30; }
bool Water(int r, int g, int b) { return b > r + 50 && b > g + 5; }
bool Bark(int r, int g, int b) { return r > g + 15 && g > b && r < 170; }
bool IslandWindowTestShirt(int r, int g, int b) { return b > r + 60 && b > g + 15 && b > 110; }

}  // namespace

TEST(IslandWindow, DefaultCameraShowsTerrainWaterTreesAndPlayerAndTheStickMovesHim) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    std::string dir = GameProcess::TempDir("island_window");
    std::string a = dir + "/start.png", b = dir + "/moved.png", out = dir + "/replies.txt";
    std::string cmd = GameProcess::Binary() +
                      " --control - --fixed-dt 0.0166667 --seed 5 --scene Island --data-dir " + dir + " > " +
                      out + " 2> " + dir + "/log.txt";
    FILE* game = ::popen(cmd.c_str(), "w");
    ASSERT_NE(game, nullptr);
    std::string lines = R"({"op":"new_game","slot":"window"}
{"op":"step","frames":30}
{"op":"state"}
{"op":"screenshot","file":")" +
                        a + R"("}
{"op":"joystick","dir":[1,0],"frames":90}
{"op":"step","frames":20}
{"op":"state"}
{"op":"screenshot","file":")" +
                        b + R"("}
{"op":"quit"}
)";
    std::fputs(lines.c_str(), game);
    std::fflush(game);
    ASSERT_EQ(::pclose(game), 0);

    std::ifstream replies(out);
    std::vector<Json> r;
    for (std::string l; std::getline(replies, l);) r.push_back(Json::parse(l));
    ASSERT_EQ(r.size(), 9u);
    for (auto& j : r) EXPECT_EQ(j["ok"], true) << j.dump();
    Json p0 = r[2]["player"]["position"], p1 = r[6]["player"]["position"];
    double dx = p1[0].get<double>() - p0[0].get<double>(), dz = p1[2].get<double>() - p0[2].get<double>();
    // Right on the stick is right of the camera: +x from the default view.
    EXPECT_GT(dx, 3.0) << p0.dump() << " -> " << p1.dump();
    EXPECT_LT(std::abs(dz), 1.5);

    Shot s0, s1;
    ASSERT_TRUE(s0.Load(a));
    ASSERT_TRUE(s1.Load(b));
    int w = s0.w, h = s0.h;
    EXPECT_GT(s0.Fraction(0, 0, w, h, Grass), 0.35) << "terrain";
    EXPECT_GT(s0.Fraction(0, 0, w, h, Water), 0.02) << "water";
    EXPECT_GT(s0.Fraction(0, 0, w, h, Bark) + s0.Fraction(0, 0, w, h / 3,
                                                          [](int r, int g, int b2) {
                                                              return g > r + 10 && g > b2 &&
                                                                     g < 120;  // dark foliage
                                                          }),
              0.005)
        << "trees";
    // The player stands in the middle of the view, before and after the walk (the camera follows).
    EXPECT_GT(s0.Fraction(w / 2 - 40, h / 2 - 60, w / 2 + 40, h / 2 + 60, IslandWindowTestShirt), 0.03)
        << "player";
    EXPECT_GT(s1.Fraction(w / 2 - 40, h / 2 - 60, w / 2 + 40, h / 2 + 60, IslandWindowTestShirt), 0.03)
        << "player after the walk";
    // The world moved under the camera.
    double changed = 0;
    for (size_t i = 0; i < s0.rgb.size() && i < s1.rgb.size(); i += 3)
        changed += std::abs(s0.rgb[i + 1] - s1.rgb[i + 1]) > 30 ? 1 : 0;
    EXPECT_GT(changed / (s0.rgb.size() / 3), 0.05);
}
