// The crafting panel and the placement preview through a real window (run under Xvfb): the
// panel opens with its key and the HUD button, lists categories and recipes in both languages,
// and the campfire preview is drawn in its own colours on free ground and red against a chest.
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

// The red tint over grass; the orange flame and brown logs of the untinted model stay out of it.
bool Red(int r, int g, int b) { return r > 100 && g < 0.5 * r && b < 0.45 * r; }

std::set<std::string> CraftWindowTestTextsOf(const Json& ui) {
    std::set<std::string> out;
    for (const Json& t : ui["texts"]) out.insert(t["text"].get<std::string>());
    return out;
}

std::string Line(const Json& j) { return j.dump() + "\n"; }

}  // namespace

TEST(CraftWindow, PanelListsInBothLanguagesAndThePreviewIsWhiteOrRed) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    std::string dir = GameProcess::TempDir("craft_window");
    std::string valid = dir + "/valid.png", invalid = dir + "/invalid.png", out = dir + "/replies.txt";
    std::string cmd = GameProcess::Binary() +
                      " --control - --fixed-dt 0.0166667 --seed 5 --scene Island --lang en --data-dir " +
                      dir + " > " + out + " 2> " + dir + "/log.txt";
    FILE* game = ::popen(cmd.c_str(), "w");
    ASSERT_NE(game, nullptr);
    std::string lines = Line({{"op", "new_game"}, {"slot", "w"}}) + Line({{"op", "step"}, {"frames", 30}});
    // What a campfire costs lies around the camp: two logs and two stones.
    for (Json pos :
         {Json{-1.8, 2.05, -47.0}, Json{-0.4, 2.05, -46.4}, Json{1.5, 2.2, -48.2}, Json{2.8, 2.2, -47.2}})
        lines += Line({{"op", "tap_world"}, {"pos", pos}}) + Line({{"op", "step"}, {"frames", 200}});
    lines += Line({{"op", "key"}, {"key", "C"}, {"down", true}}) + Line({{"op", "step"}, {"frames", 1}}) +
             Line({{"op", "key"}, {"key", "C"}, {"down", false}}) + Line({{"op", "step"}, {"frames", 30}}) +
             Line({{"op", "ui"}});  // 14: categories, en
    lines += Line({{"op", "click"}, {"path", "GameplayUI/CraftPanel/Categories/Cat5"}}) +  // Buildings
             Line({{"op", "step"}, {"frames", 30}}) + Line({{"op", "ui"}}) +               // 17: recipes, en
             Line({{"op", "language"}, {"lang", "zh"}}) + Line({{"op", "step"}, {"frames", 10}}) +
             Line({{"op", "ui"}}) +  // 20: zh
             Line({{"op", "language"}, {"lang", "en"}}) + Line({{"op", "step"}, {"frames", 2}});
    // The HUD button closes the panel and opens it again.
    lines += Line({{"op", "click"}, {"path", "GameplayUI/PlayerUI/CraftButton"}}) +
             Line({{"op", "step"}, {"frames", 40}}) + Line({{"op", "ui"}}) +  // 25: closed
             Line({{"op", "click"}, {"path", "GameplayUI/PlayerUI/CraftButton"}}) +
             Line({{"op", "step"}, {"frames", 30}}) +
             Line({{"op", "click"}, {"path", "GameplayUI/CraftPanel/Categories/Cat5"}}) +
             Line({{"op", "step"}, {"frames", 30}}) +
             Line({{"op", "click"}, {"path", "GameplayUI/CraftPanel/Recipes/Slot0"}}) +
             Line({{"op", "step"}, {"frames", 30}}) +
             Line({{"op", "click"}, {"path", "GameplayUI/CraftPanel/Info/CraftButton"}}) +
             Line({{"op", "step"}, {"frames", 40}});
    // A finger held on free ground, then slid against the storage chest.
    lines += Line({{"op", "pointer"}, {"x", 800}, {"y", 250}, {"button", 0}, {"down", true}}) +
             Line({{"op", "step"}, {"frames", 30}}) + Line({{"op", "state"}}) +  // 36
             Line({{"op", "screenshot"}, {"file", valid}}) +
             Line({{"op", "pointer"}, {"x", 985}, {"y", 250}}) + Line({{"op", "step"}, {"frames", 30}}) +
             Line({{"op", "screenshot"}, {"file", invalid}}) + Line({{"op", "quit"}});
    std::fputs(lines.c_str(), game);
    std::fflush(game);
    ASSERT_EQ(::pclose(game), 0);

    std::ifstream replies(out);
    std::vector<Json> r;
    for (std::string l; std::getline(replies, l);) r.push_back(Json::parse(l));
    ASSERT_EQ(r.size(), 42u);
    for (auto& j : r) EXPECT_EQ(j["ok"], true) << j.dump();

    const std::set<std::string> cats = CraftWindowTestTextsOf(r[14]), recipes = CraftWindowTestTextsOf(r[17]),
                                zh = CraftWindowTestTextsOf(r[20]);
    for (const char* t : {"Basics", "Tools", "Buildings", "Search...", "Show all"})
        EXPECT_TRUE(cats.count(t)) << t;
    for (const char* t : {"Campfire", "Workbench"}) EXPECT_TRUE(recipes.count(t)) << t;
    for (const char* t : {"基础", "工具", "建筑", "篝火", "工作台", "搜索..."}) EXPECT_TRUE(zh.count(t)) << t;
    EXPECT_FALSE(CraftWindowTestTextsOf(r[25]).count("Buildings")) << "the HUD button closed the panel";
    EXPECT_EQ(r[36]["player"]["build_mode"], true);

    Shot white, red;
    ASSERT_TRUE(white.Load(valid));
    ASSERT_TRUE(red.Load(invalid));
    // The preview sits under the finger (screen y 250 from the bottom is 470 from the top).
    double white_red = white.Fraction(755, 425, 845, 515, Red);
    double red_red = red.Fraction(940, 425, 1030, 515, Red);
    EXPECT_LT(white_red, 0.01) << "valid spot: the preview keeps its colours";
    EXPECT_GT(red_red, 0.03) << "invalid spot: the preview is red";
}
