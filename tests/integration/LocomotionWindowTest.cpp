// The player's swimming and climbing poses through a real window (run under Xvfb): each one
// is told apart from standing by where his colours fall on screen.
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

bool Skin(int r, int g, int b) { return r > 200 && g > 160 && b > 120 && r > b + 40; }
bool Pants(int r, int g, int b) { return r < 110 && r > g && g > b && r - b > 12 && r - b < 45; }
bool Sleeve(int r, int g, int b) { return b > 170 && b > r + 70 && b > g + 20; }

// Runs one scripted session at 30 frames a second (software drawing is slow); the replies,
// one per line.
std::vector<Json> RunScript(const std::string& dir, const std::string& lines) {
    std::string out = dir + "/replies.txt";
    std::string cmd = GameProcess::Binary() + " --control - --fixed-dt 0.0333333 --seed 5 --scene Island" +
                      " --content " + KESTROW_SOURCE_DIR + "/content --data-dir " + dir + " > " + out +
                      " 2> " + dir + "/log.txt";
    FILE* game = ::popen(cmd.c_str(), "w");
    if (!game) return {};
    std::fputs(lines.c_str(), game);
    std::fflush(game);
    ::pclose(game);
    std::ifstream replies(out);
    std::vector<Json> r;
    for (std::string l; std::getline(replies, l);) r.push_back(Json::parse(l));
    return r;
}

struct Figure {
    int head_top = -1, head_bottom = -1;  // rows of skin in the middle of the view
    double pants = 0;                     // share of trouser colour below the head
    double sleeves_above = 0;             // share of shirt colour above the head
};

Figure Measure(const Shot& s) {
    Figure f;
    int cx = s.w / 2;
    for (int y = s.h / 2 - 150; y < s.h / 2 + 100; ++y)
        if (s.Fraction(cx - 30, y, cx + 30, y + 1, Skin) > 0.1) {
            if (f.head_top < 0) f.head_top = y;
            f.head_bottom = y;
        }
    if (f.head_top < 0) return f;
    f.pants = s.Fraction(cx - 30, f.head_bottom, cx + 30, f.head_bottom + 90, Pants);
    f.sleeves_above = s.Fraction(cx - 40, f.head_top - 40, cx + 40, f.head_top, Sleeve);
    return f;
}

}  // namespace

TEST(LocomotionWindow, SwimmingAndClimbingPosesDifferFromStanding) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    std::string dir = GameProcess::TempDir("locomotion_window");
    std::string stand = dir + "/stand.png", swim = dir + "/swim.png", climb = dir + "/climb.png";
    // Swim: east, then north into the lake.
    std::vector<Json> a = RunScript(dir, R"({"op":"new_game","slot":"w"}
{"op":"step","frames":15}
{"op":"screenshot","file":")" + stand + R"("}
{"op":"joystick","dir":[1,0],"frames":75}
{"op":"joystick","dir":[0,1],"frames":250}
{"op":"step","frames":10}
{"op":"state"}
{"op":"screenshot","file":")" + swim + R"("}
{"op":"quit"}
)");
    ASSERT_EQ(a.size(), 9u);
    EXPECT_TRUE(a[6]["player"]["swimming"].get<bool>()) << a[6]["player"].dump();
    // Climb: west to the lookout, tap its ladder, climb a little.
    std::vector<Json> b = RunScript(dir, R"({"op":"new_game","slot":"w2"}
{"op":"step","frames":15}
{"op":"joystick","dir":[-1,0],"frames":105}
{"op":"step","frames":10}
{"op":"tap_world","pos":[-14,3.1,-47.56]}
{"op":"step","frames":75}
{"op":"joystick","dir":[0,1],"frames":10}
{"op":"state"}
{"op":"screenshot","file":")" + climb + R"("}
{"op":"quit"}
)");
    ASSERT_EQ(b.size(), 10u);
    EXPECT_TRUE(b[7]["player"]["climbing"].get<bool>()) << b[7]["player"].dump();

    Shot s0, s1, s2;
    ASSERT_TRUE(s0.Load(stand));
    ASSERT_TRUE(s1.Load(swim));
    ASSERT_TRUE(s2.Load(climb));
    Figure f0 = Measure(s0), f1 = Measure(s1), f2 = Measure(s2);
    std::printf("stand: head %d-%d pants %.3f sleeves above %.3f\n", f0.head_top, f0.head_bottom, f0.pants,
                f0.sleeves_above);
    std::printf("swim: head %d-%d pants %.3f sleeves above %.3f\n", f1.head_top, f1.head_bottom, f1.pants,
                f1.sleeves_above);
    std::printf("climb: head %d-%d pants %.3f sleeves above %.3f\n", f2.head_top, f2.head_bottom, f2.pants,
                f2.sleeves_above);
    ASSERT_GE(f0.head_top, 0) << "standing player in view";
    ASSERT_GE(f1.head_top, 0) << "swimmer's head above the water";
    ASSERT_GE(f2.head_top, 0) << "climber in view";
    EXPECT_GT(f0.pants, 0.05) << "standing: his legs show";
    EXPECT_LT(f1.pants, f0.pants * 0.3) << "swimming: legs under water";
    EXPECT_LT(f0.sleeves_above, 0.01) << "standing: arms down";
    EXPECT_GT(f2.sleeves_above, 0.03) << "climbing: hands above the head";
}
