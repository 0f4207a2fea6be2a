// The menus through a real window (run under Xvfb): consent, launch bar, main menu, settings and
// its controls page, skin shop, the craft panel and both pause panels over the world and the lost panel, each
// in English and Chinese, with no text outgrowing its box, at the normal and at the largest text size; and a
// first start tapped through to the island with no panel left over it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "GameProcess.h"
#include "Screenshot.h"

using kestrow_test::GameProcess;
using kestrow_test::Shot;
using Json = nlohmann::json;

namespace {
bool PanelBlue(int r, int g, int b) {
    return std::abs(r - 43) < 12 && std::abs(g - 74) < 12 && std::abs(b - 107) < 12;
}
bool LaunchBlue(int r, int g, int b) {
    return std::abs(r - 29) < 10 && std::abs(g - 51) < 10 && std::abs(b - 72) < 10;
}
bool Orange(int r, int g, int b) { return r > 200 && g > 130 && g < 180 && b < 70; }

// The whole chain of screens at one text size of the settings panel (0 small .. 2 large), set
// in the settings store before the first start. Without a window the texts are still laid out
// and measured, only nothing is drawn.
void DrawEveryScreen(int text_size, bool window) {
    const std::string dir = GameProcess::TempDir("menu_window");
    {
        std::ofstream settings(dir + "/settings.json");
        settings << R"({"text_size": {"i": )" << text_size << "}}";
    }
    const std::string out = dir + "/replies.txt";
    const std::string cmd = GameProcess::Binary() + (window ? "" : " --headless") +
                            " --scene Privacy --control - --fixed-dt 0.0166667 --seed 5 --lang en" +
                            " --data-dir " + dir + " > " + out + " 2> " + dir + "/log.txt";
    // Each screen: the interface and a screenshot in English, then the same in Chinese.
    std::vector<std::string> lines;
    std::map<size_t, std::string> ui_at;  // line index of a ui op -> screen and language
    auto op = [&](const std::string& l) { lines.push_back(l); };
    auto screen = [&](const std::string& name) {
        for (const char* lang : {"en", "zh"}) {
            op(std::string(R"({"op":"language","lang":")") + lang + "\"}");
            op(R"({"op":"step","frames":2})");
            ui_at[lines.size()] = name + "_" + lang;
            op(R"({"op":"ui"})");
            if (window) op(R"({"op":"screenshot","file":")" + dir + "/" + name + "_" + lang + ".png\"}");
        }
        op(R"({"op":"language","lang":"en"})");
    };
    auto click = [&](const std::string& path, int frames) {
        op(R"({"op":"click","path":")" + path + "\"}");
        op(R"({"op":"step","frames":)" + std::to_string(frames) + "}");
    };
    auto key = [&](const char* k, int frames) {
        op(std::string(R"({"op":"key","key":")") + k + R"(","down":true})");
        op(R"({"op":"step","frames":1})");
        op(std::string(R"({"op":"key","key":")") + k + R"(","down":false})");
        op(R"({"op":"step","frames":)" + std::to_string(frames) + "}");
    };
    op(R"({"op":"step","frames":5})");
    const size_t options_at = lines.size();
    op(R"({"op":"state"})");
    screen("consent");
    click("View/Form/Agree", 12);
    screen("launch");
    op(R"({"op":"step","frames":120})");
    // The greetings come one at a time, each after the one before has gone.
    click("SignPanel/Form/Close", 60);
    click("TurnPanel_New/Form/Close", 60);
    click("HolidayGiftPanel/Form/Close", 40);
    screen("menu");
    click("MainPanel/Form/Settings", 40);
    screen("settings");
    // The controls page, every page of rows, and a key offered for a swap.
    click("SettingPanel/Form/Controls", 40);
    for (int page = 0; page < 5; ++page) {
        screen("controls" + std::to_string(page));
        click("ControlsSettingPanel/Form/Next", 2);
    }
    click("ControlsSettingPanel/Form/Rows/Row0/Key", 2);
    key("space", 2);
    screen("controls_swap");
    click("ControlsSettingPanel/Form/Conflict/Back", 2);
    click("ControlsSettingPanel/Form/Close", 40);
    click("SettingPanel/Form/Close", 40);
    click("MainPanel/Form/Shop", 40);
    screen("shop");
    click("SkinShopPanel/Form/Close", 40);
    click("MainPanel/Form/Play", 200);
    // The world's own panels: the craft panel with a recipe open, and the in-game pause panel.
    key("c", 30);
    click("GameplayUI/CraftPanel/Categories/Cat0", 30);
    click("GameplayUI/CraftPanel/Recipes/Slot0", 30);
    screen("craft");
    click("GameplayUI/CraftPanel/Close", 30);
    key("escape", 30);
    screen("world_pause");
    key("escape", 30);
    op(R"({"op":"meta_open","name":"PausePanel_New"})");
    op(R"({"op":"step","frames":40})");
    screen("pause");
    click("PausePanel_New/Form/Resume", 40);
    op(R"({"op":"set_attribute","name":"Health","value":0})");
    op(R"({"op":"step","frames":200})");
    screen("lost");
    op(R"({"op":"quit"})");

    FILE* game = ::popen(cmd.c_str(), "w");
    ASSERT_NE(game, nullptr);
    for (const std::string& l : lines) std::fputs((l + "\n").c_str(), game);
    std::fflush(game);
    ASSERT_EQ(::pclose(game), 0);
    std::ifstream replies(out);
    std::vector<Json> r;
    for (std::string l; std::getline(replies, l);) r.push_back(Json::parse(l));
    ASSERT_EQ(r.size(), lines.size());
    for (size_t i = 0; i < r.size(); ++i) ASSERT_EQ(r[i]["ok"], true) << lines[i] << " -> " << r[i].dump();
    ASSERT_EQ(r[options_at]["options"]["text_size"], text_size);
    ASSERT_NEAR(r[options_at]["options"]["text_scale"].get<double>(), text_size == 2 ? 1.2 : 1.0, 1e-6)
        << "the size holds from the consent on";

    // What each screen says, and that every visible text fits its rectangle.
    std::map<std::string, std::string> says = {
        {"consent_en", "Accept"},     {"consent_zh", "同意"},       {"launch_en", "Loading..."},
        {"launch_zh", "加载中..."},   {"menu_en", "Play"},          {"menu_zh", "开始游戏"},
        {"settings_en", "Text size"}, {"settings_zh", "文字大小"},  {"shop_en", "In use"},
        {"shop_zh", "使用中"},        {"pause_en", "Resume"},       {"pause_zh", "继续游戏"},
        {"lost_en", "You died"},      {"lost_zh", "你死了"},        {"craft_en", "Search..."},
        {"craft_zh", "搜索..."},      {"world_pause_en", "Paused"}, {"world_pause_zh", "暂停"},
        {"controls_swap_en", "Swap"}, {"controls_swap_zh", "交换"}};
    for (int page = 0; page < 5; ++page) {
        says["controls" + std::to_string(page) + "_en"] = "Keyboard";
        says["controls" + std::to_string(page) + "_zh"] = "键盘";
    }
    for (const auto& [i, name] : ui_at) {
        SCOPED_TRACE("text size " + std::to_string(text_size));
        std::set<std::string> texts;
        for (const Json& t : r[i]["texts"]) {
            texts.insert(t["text"].get<std::string>());
            ASSERT_TRUE(t.contains("rect")) << t.dump();
            EXPECT_FALSE(t["overflow"].get<bool>()) << name << ": " << t.dump();
        }
        EXPECT_TRUE(texts.count(says.at(name))) << name << " lacks \"" << says.at(name) << "\"";
        const bool craft = name.rfind("craft", 0) == 0;
        EXPECT_TRUE(!craft || (texts.count("-") && texts.count("+")))
            << name << ": the quantity buttons' labels";
    }

    if (!window) return;
    for (const char* lang : {"en", "zh"}) {
        for (const char* name : {"consent", "menu", "settings", "shop", "pause", "lost"}) {
            Shot s;
            const std::string file = dir + "/" + name + "_" + lang + ".png";
            ASSERT_TRUE(s.Load(file)) << file;
            if (std::string(name) == "menu")
                EXPECT_GT(s.Fraction(0, 0, s.w, s.h, Orange), 0.01) << file << ": the Play button";
            else
                EXPECT_GT(s.Fraction(s.w / 4, s.h / 4, 3 * s.w / 4, 3 * s.h / 4, PanelBlue), 0.15) << file;
        }
        Shot launch;
        ASSERT_TRUE(launch.Load(dir + "/launch_" + std::string(lang) + ".png"));
        EXPECT_GT(launch.Fraction(0, 0, launch.w, launch.h, LaunchBlue), 0.6) << "the launch screen";
        EXPECT_GT(launch.Fraction(0, 0, launch.w, launch.h, Orange), 0.002) << "part of the bar is full";
    }
}

}  // namespace

TEST(MenuWindow, EveryMenuScreenIsDrawnInBothLanguagesWithoutOverflowingText) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    DrawEveryScreen(1, true);
}

// The largest reading size enlarges every text; those it would push past their boxes shrink
// back just enough, so still nothing overflows. Text layout needs no window.
TEST(MenuWindow, EveryMenuScreenFitsItsTextsAtTheLargestTextSize) { DrawEveryScreen(2, false); }

namespace {
// Taps the middle of a button where it is drawn; false when no such button shows.
bool MenuWindowTestTap(GameProcess& game, const std::string& path) {
    const Json ui = game.Op({{"op", "ui"}});
    for (const Json& p : ui["panels"])
        for (const Json& b : p["buttons"])
            if (b["path"] == path && b.contains("screen")) {
                const Json& r = b["screen"];
                return game.Op({{"op", "tap"},
                                {"x", (r[0].get<double>() + r[2].get<double>()) / 2},
                                {"y", (r[1].get<double>() + r[3].get<double>()) / 2}})["ok"] == true;
            }
    return false;
}
}  // namespace

// A first start played by taps through a window, in each language: consent, the launch bar, the
// menu with one greeting at a time, Play, and the island with no menu panel left over it.
TEST(MenuWindow, AFirstStartReachesTheIslandWithNoPanelLeftOverIt) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    for (const char* lang : {"en", "zh"}) {
        const std::string dir = GameProcess::TempDir(std::string("first_start_") + lang);
        GameProcess game({GameProcess::kWindow, "--scene", "Privacy", "--seed", "3", "--lang", lang,
                          "--fixed-dt", "0.0166667"},
                         dir);
        game.Op({{"op", "step"}, {"frames", 10}});
        ASSERT_TRUE(MenuWindowTestTap(game, "View/Form/Agree")) << lang;
        Json s = game.WaitFor(600, [](const Json& st) { return st["scene"] == "mainMenu"; });
        ASSERT_EQ(s["scene"], "mainMenu") << lang;
        game.Op({{"op", "step"}, {"frames", 60}});
        ASSERT_EQ(game.Op({{"op", "screenshot"}, {"file", dir + "/greeting.png"}})["ok"], true);
        for (int round = 0; round < 4; ++round) {
            s = game.Op({{"op", "state"}});
            int open = 0;
            for (const Json& n : s["meta_panels"])
                if (n != "MainPanel") {
                    ++open;
                    MenuWindowTestTap(game, n.get<std::string>() + "/Form/Close");
                }
            EXPECT_LE(open, 1) << lang << ": " << s["meta_panels"].dump();
            if (open == 0) break;
            game.Op({{"op", "step"}, {"frames", 60}});
        }
        ASSERT_TRUE(MenuWindowTestTap(game, "MainPanel/Form/Play")) << lang;
        s = game.WaitFor(900,
                         [](const Json& st) { return st["scene"] == "LargeMap" && st.contains("player"); });
        ASSERT_EQ(s["scene"], "LargeMap") << lang;
        game.Op({{"op", "step"}, {"frames", 120}});
        EXPECT_EQ(game.Op({{"op", "state"}})["meta_panels"], Json::array()) << lang;
        const std::string file = dir + "/island.png";
        ASSERT_EQ(game.Op({{"op", "screenshot"}, {"file", file}})["ok"], true);
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);

        Shot greeting, island;
        ASSERT_TRUE(greeting.Load(dir + "/greeting.png"));
        ASSERT_TRUE(island.Load(file));
        const int w = island.w, h = island.h;
        EXPECT_GT(greeting.Fraction(w / 4, h / 4, 3 * w / 4, 3 * h / 4, PanelBlue), 0.15)
            << lang << ": the greeting";
        EXPECT_LT(island.Fraction(w / 4, h / 4, 3 * w / 4, 3 * h / 4, PanelBlue), 0.02)
            << lang << ": a panel over the island";
    }
}
