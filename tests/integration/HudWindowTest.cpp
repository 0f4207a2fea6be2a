// The HUD through a real window (run under Xvfb), in English and then in Chinese: the bars, the
// clock, the pause button and the refill buttons are drawn where the layout puts them, and every
// visible text has words.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "Screenshot.h"

using kestrow_test::GameProcess;
using kestrow_test::Shot;
using Json = nlohmann::json;

namespace {

bool HealthRed(int r, int g, int b) { return r > 170 && g < 90 && b < 100; }
bool ThirstBlue(int r, int g, int b) { return b > 170 && r < 90 && g > 110; }
bool DialGold(int r, int g, int b) { return r > 220 && g > 170 && b < 120; }
bool White(int r, int g, int b) { return r > 225 && g > 225 && b > 225; }
bool PlusGreen(int r, int g, int b) { return g > 130 && r < 90 && b < 130; }

std::set<std::string> HudWindowTestTextsOf(const Json& ui) {
    std::set<std::string> out;
    for (const Json& t : ui["texts"]) out.insert(t["text"].get<std::string>());
    return out;
}

void ExpectNoEmptyText(const Json& ui, const char* language) {
    for (const Json& t : ui["texts"])
        EXPECT_FALSE(t["text"].get<std::string>().empty()) << language << ": " << t["path"];
}

}  // namespace

TEST(HudWindow, BarsAndClockAreOnScreenInEnglishAndChinese) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    std::string dir = GameProcess::TempDir("hud_window");
    std::string en = dir + "/hud_en.png", zh = dir + "/hud_zh.png", out = dir + "/replies.txt";
    std::string cmd = GameProcess::Binary() +
                      " --control - --fixed-dt 0.0166667 --seed 5 --scene Island --lang en --data-dir " +
                      dir + " > " + out + " 2> " + dir + "/log.txt";
    FILE* game = ::popen(cmd.c_str(), "w");
    ASSERT_NE(game, nullptr);
    std::string lines = R"({"op":"new_game","slot":"hud"}
{"op":"step","frames":60}
{"op":"ui"}
{"op":"screenshot","file":")" +
                        en + R"("}
{"op":"language","lang":"zh"}
{"op":"step","frames":2}
{"op":"ui"}
{"op":"screenshot","file":")" +
                        zh + R"("}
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

    const std::set<std::string> english = HudWindowTestTextsOf(r[2]), chinese = HudWindowTestTextsOf(r[6]);
    for (const char* t : {"Health", "Hunger", "Thirst", "Happiness", "Warmth", "Level 1", "DAY 1"})
        EXPECT_TRUE(english.count(t)) << t;
    for (const char* t : {"生命", "饱食", "水分", "心情", "体温", "等级 1", "第 1 天"})
        EXPECT_TRUE(chinese.count(t)) << t;
    // A new game starts at six in the morning; the clock is the same in both languages.
    EXPECT_TRUE(english.count("6:00"));
    EXPECT_TRUE(chinese.count("6:00"));
    ExpectNoEmptyText(r[2], "en");
    ExpectNoEmptyText(r[6], "zh");

    for (const std::string& file : {en, zh}) {
        Shot s;
        ASSERT_TRUE(s.Load(file)) << file;
        ASSERT_EQ(s.w, 1280);
        ASSERT_EQ(s.h, 720);
        // The status plate top left: the full health and thirst bars in their colours.
        EXPECT_GT(s.Fraction(100, 40, 390, 70, HealthRed), 0.4) << file << " health bar";
        EXPECT_GT(s.Fraction(100, 120, 390, 150, ThirstBlue), 0.4) << file << " thirst bar";
        // The clock top right: the dial is half filled at six and its time is written beside it.
        EXPECT_GT(s.Fraction(1020, 34, 1092, 106, DialGold), 0.15) << file << " clock dial";
        EXPECT_GT(s.Fraction(1100, 66, 1240, 110, White), 0.05) << file << " clock time";
        // The pause button left of the clock: its two white bars.
        EXPECT_GT(s.Fraction(952, 58, 958, 82, White), 0.8) << file << " pause button";
        EXPECT_GT(s.Fraction(970, 58, 976, 82, White), 0.8) << file << " pause button";
        // A green "+" at the end of each bar that a video can refill.
        for (int y : {38, 78, 118, 158})
            EXPECT_GT(s.Fraction(352, y, 384, y + 32, PlusGreen), 0.4) << file << " + at " << y;
    }
    for (const Json* ui : {&r[2], &r[6]}) {
        std::set<std::string> buttons;
        for (const Json& p : (*ui)["panels"])
            for (const Json& b : p["buttons"]) buttons.insert(b["path"].get<std::string>());
        for (const char* b :
             {"GameplayUI/PlayerUI/PauseButton", "GameplayUI/PlayerUI/Status/Health/Plus",
              "GameplayUI/PlayerUI/Status/Hunger/Plus", "GameplayUI/PlayerUI/Status/Thirst/Plus",
              "GameplayUI/PlayerUI/Status/Happiness/Plus"})
            EXPECT_TRUE(buttons.count(b)) << b;
    }
}
