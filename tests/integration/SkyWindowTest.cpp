// The generated island under a real window: the light of dawn, noon, dusk and night, rain,
// and a tree between the camera and the player turned see-through.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "GameProcess.h"
#include "Screenshot.h"

using kestrow_test::GameProcess;
using kestrow_test::Shot;
using Json = nlohmann::json;

namespace {

// The blue shirt as it shows through a half-transparent canopy: blue well above red, which no
// bark, leaf or ground colour of the island has.
bool SkyWindowTestShirt(int r, int, int b) { return b > r + 20; }

double MeanBrightness(const Shot& s) {
    // The lower half: the world around the player, away from the panels at the top.
    double sum = 0;
    size_t n = 0;
    for (int y = s.h / 2; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x, ++n) {
            const unsigned char* c = &s.rgb[(static_cast<size_t>(y) * s.w + x) * 3];
            sum += 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
        }
    return n ? sum / static_cast<double>(n) : 0;
}

}  // namespace

TEST(SkyWindow, TheDayGoesFromDawnToNightRainFallsAndATreeInFrontTurnsSeeThrough) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    std::string dir = GameProcess::TempDir("sky_window");
    GameProcess game({GameProcess::kWindow, "--seed", "5", "--scene", "LargeMap", "--fixed-dt", "0.0166667"},
                     dir);
    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "sky"}, {"seed", 1234}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 120}});  // the black cover fades out
    // Clear skies for the light of each hour: the day's draw could have brought clouds.
    ASSERT_EQ(game.Op({{"op", "weather"}, {"id", "clear"}})["ok"], true);
    auto shot = [&](const std::string& name) {
        std::string file = dir + "/" + name + ".png";
        Json r = game.Op({{"op", "screenshot"}, {"file", file}}, 120);
        EXPECT_EQ(r["ok"], true) << r.dump();
        Shot s;
        EXPECT_TRUE(s.Load(file)) << file;
        return s;
    };
    auto at = [&](double hour) {
        Json r = game.Op({{"op", "set_time"}, {"hour", hour}});
        EXPECT_EQ(r["ok"], true) << r.dump();
        game.Op({{"op", "step"}, {"frames", 3}});
        return shot("h" + std::to_string(static_cast<int>(hour)));
    };
    double dawn = MeanBrightness(at(6)), noon = MeanBrightness(at(12)), dusk = MeanBrightness(at(19)),
           night = MeanBrightness(at(0));
    EXPECT_GT(noon, dawn);
    EXPECT_GT(dawn, night);
    EXPECT_GT(dusk, night);
    EXPECT_GT(noon, night * 1.5) << noon << " " << night;

    Shot clear = at(12);
    ASSERT_EQ(game.Op({{"op", "weather"}, {"id", "rain"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 90}});  // the drops reach the ground
    Json s = game.Op({{"op", "state"}});
    EXPECT_EQ(s["weather"], "rain");
    EXPECT_EQ(s["weather_effect"], "Rain");
    Shot rain = shot("rain");
    EXPECT_LT(MeanBrightness(rain), MeanBrightness(clear));
    // Drops are lighter than the ground they fall over.
    size_t lighter = 0;
    for (size_t i = 0; i + 2 < rain.rgb.size() && i + 2 < clear.rgb.size(); i += 3)
        if (rain.rgb[i + 2] > clear.rgb[i + 2] + 25) ++lighter;
    // Thin streaks light a thousandth of the screen or more (broad bars once lit several times that).
    EXPECT_GT(static_cast<double>(lighter) / (rain.rgb.size() / 3), 0.001) << lighter;
    ASSERT_EQ(game.Op({{"op", "weather"}, {"id", "clear"}})["ok"], true);
    EXPECT_EQ(game.Op({{"op", "weather"}, {"id", "snow"}})["ok"], false);

    // Walk to just beyond a tree as the camera looks (north): the tree stands in front of him.
    Json world = game.Op({{"op", "world"}});
    Json start = s["player"]["position"];
    Json target;
    double best = 1e9;
    for (const Json& o : world["objects"]) {
        std::string name = o["name"];
        if (name.rfind("tree", 0) != 0) continue;
        double d = std::hypot(o["pos"][0].get<double>() - start[0].get<double>(),
                              o["pos"][2].get<double>() - start[2].get<double>());
        if (d < best) {
            best = d;
            target = o;
        }
    }
    ASSERT_FALSE(target.is_null());
    Json goal = {target["pos"][0].get<double>(), target["pos"][1].get<double>() + 0.1,
                 target["pos"][2].get<double>() + 2.2};
    game.Op({{"op", "tap_world"}, {"pos", goal}});
    s = game.WaitFor(1800, [&](const Json& st) {
        const Json& p = st["player"]["position"];
        return !st["player"]["moving"].get<bool>() &&
               std::hypot(p[0].get<double>() - goal[0].get<double>(),
                          p[2].get<double>() - goal[2].get<double>()) < 1.5;
    });
    game.Op({{"op", "set_time"}, {"hour", 12}});
    game.Op({{"op", "step"}, {"frames", 30}});
    s = game.Op({{"op", "state"}});
    EXPECT_GE(s["see_through"].get<int>(), 1) << s["player"].dump() << " tree " << target.dump();
    Shot behind = shot("behind");
    int w = behind.w, h = behind.h;
    EXPECT_GT(behind.Fraction(w / 2 - 40, h / 2 - 60, w / 2 + 40, h / 2 + 60, SkyWindowTestShirt), 0.01)
        << "player behind the tree";
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}
