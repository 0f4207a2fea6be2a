// The desktop window through the real game (run under Xvfb on a 1920x1080 screen): resizing
// re-lays the interface out at once, F11 goes full screen and back, the window is kept for the
// next start (and falls back to the screen when the stored one no longer fits), the screen page
// applies its settings at once and keeps them, and F12 writes a screenshot.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "GameProcess.h"
#include "Screenshot.h"

using kestrow_test::GameProcess;
using kestrow_test::Shot;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Starts the real game in a window as a child process, sends it console operations and compares
// the state, interface texts and screenshots it reports with expected numbers. Each test skips
// without a display, makes its own temporary folder and passes a data folder inside it to the
// game. Tests about kept settings run several games one after another on that same data folder,
// each in its own block, so one has ended before the next reads what it stored. Operations change
// the game, steps let frames pass, and only then is the state read. Window sizes assume a 1280x720
// start on a 1920x1080 screen.
bool DesktopWindowTestHasDisplay() { return std::getenv("DISPLAY") != nullptr; }

// Holds the key down for two frames and runs four more after the release, so a caller can read the
// result right away without stepping itself.
void DesktopWindowTestPress(GameProcess& game, const char* key) {
    game.Op({{"op", "key"}, {"key", key}, {"down", true}});
    game.Op({{"op", "step"}, {"frames", 2}});
    game.Op({{"op", "key"}, {"key", key}, {"down", false}});
    game.Op({{"op", "step"}, {"frames", 4}});
}

Json DesktopWindowTestScreen(GameProcess& game) { return game.Op({{"op", "state"}})["screen"]; }

// Every text of the screen page fits its box.
void DesktopWindowTestPageFits(GameProcess& game, const std::string& what) {
    const Json ui = game.Op({{"op", "ui"}});
    int seen = 0;
    for (const Json& t : ui["texts"]) {
        // rfind with position 0 can match only at the start, so this is a prefix test. Texts of
        // other panels, such as the SettingPanel the page was opened from, are skipped.
        if (t["path"].get<std::string>().rfind("ScreenSettingPanel/", 0) != 0) continue;
        ++seen;
        EXPECT_FALSE(t["overflow"].get<bool>()) << what << ": " << t["path"] << " \"" << t["text"]
                                                << "\" needs " << t["needs"] << " of " << t["rect"];
    }
    // Without a minimum count the loop would pass on a closed page or a renamed panel, because no
    // text would be checked at all.
    EXPECT_GE(seen, 20) << what;
}

}  // namespace

TEST(DesktopWindow, ResizingKeepsEveryHudTextOnScreenAndInsideItsBox) {
    if (!DesktopWindowTestHasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    std::string dir = GameProcess::TempDir("desktop_resize");
    // The fixed step is a sixtieth of a second, so the 60 frames below are one second of game time
    // however fast the machine runs.
    GameProcess game({GameProcess::kWindow, "--scene", "Island", "--fixed-dt", "0.0166667", "--lang", "en"},
                     dir + "/data");
    game.Op({{"op", "new_game"}, {"slot", "resize"}});
    game.Op({{"op", "step"}, {"frames", 60}});
    // Baseline taken at the starting size. Comparing counts later shows that a layout dropped or
    // added a text, though not which one.
    const int before = static_cast<int>(game.Op({{"op", "ui"}})["texts"].size());
    // Covers a 4:3 shape, the whole screen, and then the starting size again, so the layout has to
    // shrink, grow and return within one run.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{800, 600}, {1920, 1080}, {1280, 720}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        const Json r = game.Op({{"op", "window"}, {"width", w}, {"height", h}});
        // Fatal, because the bounds below are computed from w and h and would mean nothing at
        // another size.
        ASSERT_EQ(r["size"], Json::array({w, h})) << r;
        game.Op({{"op", "step"}, {"frames", 3}});
        const Json s = game.Op({{"op", "state"}});
        ASSERT_EQ(s["window"]["drawable"], Json::array({w, h})) << size;
        const Json ui = game.Op({{"op", "ui"}});
        EXPECT_EQ(static_cast<int>(ui["texts"].size()), before) << size << ": the same texts show";
        for (const Json& t : ui["texts"]) {
            const std::string what =
                size + " " + t["path"].get<std::string>() + " \"" + t["text"].get<std::string>() + "\"";
            // Must be fatal: t is const, and reading a missing key of a const Json with [] is
            // undefined behaviour.
            ASSERT_TRUE(t.contains("screen_rect")) << what;
            // Read as left, top, right, bottom. One pixel of slack is allowed on each side: at
            // 800x600 a right edge of 801 passes and 802 fails.
            const Json& r = t["screen_rect"];
            EXPECT_GE(r[0].get<double>(), -1) << what << " " << r;
            EXPECT_GE(r[1].get<double>(), -1) << what << " " << r;
            EXPECT_LE(r[2].get<double>(), w + 1) << what << " " << r;
            EXPECT_LE(r[3].get<double>(), h + 1) << what << " " << r;
            EXPECT_FALSE(t["overflow"].get<bool>()) << what << " needs " << t["needs"] << " of " << t["rect"];
        }
        const std::string file = dir + "/hud_" + size + ".png";
        game.Op({{"op", "screenshot"}, {"file", file}});
        Shot shot;
        ASSERT_TRUE(shot.Load(file)) << file;
        EXPECT_EQ(shot.w, w);
        EXPECT_EQ(shot.h, h);
        // The health bar top left is drawn, not stretched away or cut: red pixels on its row.
        auto red = [](int r, int g, int b) { return r > 170 && g < 90 && b < 100; };
        // At 800x600 the region is 400x150, or 60000 pixels, so more than 300 of them must be red.
        // A share instead of a fixed count lets one limit serve the three sizes.
        EXPECT_GT(shot.Fraction(0, 0, w / 2, h / 4, red), 0.005) << size;
    }
    // Wait closes the game's input and returns its exit code. A game ended by a signal gives 128
    // plus the signal number and one that does not end in time gives -1, so 0 means it quit by
    // itself.
    EXPECT_EQ(game.Wait(), 0);
}

TEST(DesktopWindow, F11GoesFullScreenAndBackAndTheWindowIsKeptForTheNextStart) {
    if (!DesktopWindowTestHasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    std::string dir = GameProcess::TempDir("desktop_fullscreen");
    {
        GameProcess game({GameProcess::kWindow, "--scene", "Island"}, dir + "/data");
        game.Op({{"op", "step"}, {"frames", 5}});
        // A copy of the reply, not a live view, so it is fetched again after each key press.
        Json w = game.Op({{"op", "state"}})["window"];
        ASSERT_EQ(w["fullscreen"], false);
        ASSERT_EQ(w["drawable"], Json::array({1280, 720}));
        DesktopWindowTestPress(game, "F11");
        w = game.Op({{"op", "state"}})["window"];
        EXPECT_EQ(w["fullscreen"], true);
        EXPECT_EQ(w["drawable"], Json::array({1920, 1080})) << "the whole screen";
        EXPECT_EQ(DesktopWindowTestScreen(game)["fullscreen"], true);
        DesktopWindowTestPress(game, "F11");
        w = game.Op({{"op", "state"}})["window"];
        EXPECT_EQ(w["fullscreen"], false);
        EXPECT_EQ(w["drawable"], Json::array({1280, 720})) << "back to the window it was";
        // Differs from the 1280x720 start on purpose: the next game can only report 1000x700 if it
        // was stored.
        game.Op({{"op", "window"}, {"width", 1000}, {"height", 700}});
        game.Op({{"op", "step"}, {"frames", 3}});
        // Has to come before the block ends. The destructor kills a game that is still running
        // with SIGKILL, which leaves it no chance to write anything on its way out.
        EXPECT_EQ(game.Wait(), 0);
    }
    {
        GameProcess game({GameProcess::kWindow, "--scene", "Island"}, dir + "/data");
        game.Op({{"op", "step"}, {"frames", 3}});
        const Json w = game.Op({{"op", "state"}})["window"];
        EXPECT_EQ(w["size"], Json::array({1000, 700}));
        EXPECT_EQ(w["fullscreen"], false);
        EXPECT_EQ(game.Wait(), 0);
    }
    // A window stored on a monitor that is gone, larger than this screen: back on the screen.
    {
        std::ifstream in(dir + "/data/settings.json");
        // Parsing reads the whole file before the output stream below truncates it, and the other
        // settings are carried over unchanged.
        Json settings = Json::parse(in);
        // Integers are stored wrapped in an object, {"i": 5000}. The double braces matter: with
        // single ones the Json library would build the array ["i", 5000].
        settings["window_x"] = {{"i", 5000}};
        settings["window_y"] = {{"i", 3000}};
        settings["window_width"] = {{"i", 2560}};
        settings["window_height"] = {{"i", 1600}};
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the next game opens the file.
        std::ofstream(dir + "/data/settings.json") << settings.dump();
    }
    {
        GameProcess game({GameProcess::kWindow, "--scene", "Island"}, dir + "/data");
        game.Op({{"op", "step"}, {"frames", 3}});
        const Json w = game.Op({{"op", "state"}})["window"];
        // Position and size are checked together, since either can push the window off the screen:
        // a width of 1280 allows x from 0 to 640, a width of 1920 only 0.
        const int x = w["position"][0], y = w["position"][1], ww = w["size"][0], wh = w["size"][1];
        EXPECT_LE(ww, 1920);
        EXPECT_LE(wh, 1080);
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(x + ww, 1920) << w;
        EXPECT_LE(y + wh, 1080) << w;
        EXPECT_EQ(game.Wait(), 0);
    }
}

// The keys as the desktop sends them (X events through xdotool), not through the console:
// Alt+Enter is the platform's own and must toggle without reaching the game as an Enter.
TEST(DesktopWindow, AltEnterAndF11FromTheKeyboardToggleFullScreen) {
    if (!DesktopWindowTestHasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    if (std::system("command -v xdotool > /dev/null") != 0) GTEST_SKIP() << "no xdotool";
    std::string dir = GameProcess::TempDir("desktop_keys");
    GameProcess game({GameProcess::kWindow, "--scene", "Island"}, dir + "/data");
    game.Op({{"op", "step"}, {"frames", 5}});
    const std::string ids = dir + "/window.txt";
    // std::system returns only a status, so the window ids go through a file. Searching by process
    // id keeps windows of other programs out.
    ASSERT_EQ(std::system(("xdotool search --pid " + std::to_string(game.Pid()) + " > " + ids).c_str()), 0);
    std::string window;
    // Takes the first id only, should the search list several.
    std::ifstream(ids) >> window;
    ASSERT_FALSE(window.empty());
    // A failed ASSERT in here leaves the lambda, not the test, so the checks after the call still
    // run.
    auto send = [&](const char* keys) {
        ASSERT_EQ(std::system(("xdotool key --window " + window + " " + keys).c_str()), 0) << keys;
        // The X server hands the events on by itself; the next frames take them in.
        ::usleep(200000);
        game.Op({{"op", "step"}, {"frames", 10}});
    };
    send("alt+Return");
    Json w = game.Op({{"op", "state"}})["window"];
    EXPECT_EQ(w["fullscreen"], true) << w;
    EXPECT_EQ(w["drawable"], Json::array({1920, 1080}));
    // Leaves the full screen that Alt+Enter entered, so both keys have to act on the same state.
    send("F11");
    w = game.Op({{"op", "state"}})["window"];
    EXPECT_EQ(w["fullscreen"], false) << w;
    EXPECT_EQ(w["drawable"], Json::array({1280, 720}));
    EXPECT_EQ(game.Wait(), 0);
}

TEST(DesktopWindow, TheScreenPageAppliesEachSettingAtOnceAndKeepsIt) {
    if (!DesktopWindowTestHasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    std::string dir = GameProcess::TempDir("desktop_screen_page");
    {
        // No scene is named, so GameProcess adds the main menu itself, where the Settings button
        // clicked below is found.
        GameProcess game({GameProcess::kWindow, "--fixed-dt", "0.0166667", "--lang", "en"}, dir + "/data");
        game.Op({{"op", "step"}, {"frames", 30}});
        ASSERT_EQ(game.Op({{"op", "click"}, {"path", "MainPanel/Form/Settings"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 30}});
        ASSERT_EQ(game.Op({{"op", "click"}, {"path", "SettingPanel/Form/Screen"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 30}});
        Json s = DesktopWindowTestScreen(game);
        // The click counts below are worked out from these starting values, so other ones stop the
        // test here.
        ASSERT_EQ(s["render_scale"], 100);
        ASSERT_EQ(s["shadows"], "high");
        // Runs two frames after each click, so repeated clicks reach the game as separate ones.
        auto click = [&](const std::string& button, int times = 1) {
            for (int i = 0; i < times; ++i) {
                const Json r = game.Op({{"op", "click"}, {"path", "ScreenSettingPanel/Form/" + button}});
                ASSERT_EQ(r["ok"], true) << button << " " << r;
                game.Op({{"op", "step"}, {"frames", 2}});
            }
        };
        click("RenderScale/Minus", 3);
        click("Shadows", 2);  // high, off, low
        // Each click takes off a tenth: 1.0 becomes 0.8, 0.5 and 0.9. The three counts differ, so
        // volumes mixed up with one another would be noticed.
        click("Master/Minus", 2);
        click("Music/Minus", 5);
        click("Effects/Minus", 1);
        click("Vsync");
        click("FrameCap");  // none chosen yet, then 30
        s = DesktopWindowTestScreen(game);
        // Three steps of 10 from 100. The setting is a percentage while the applied value is a
        // factor, hence 70 here and 0.7 below.
        EXPECT_EQ(s["render_scale"], 70);
        EXPECT_EQ(s["shadows"], "low");
        EXPECT_NEAR(s["master_volume"].get<double>(), 0.8, 1e-4);
        EXPECT_NEAR(s["music_volume"].get<double>(), 0.5, 1e-4);
        EXPECT_NEAR(s["effects_volume"].get<double>(), 0.9, 1e-4);
        EXPECT_EQ(s["vsync"], false);
        EXPECT_EQ(s["frame_cap"], 30);
        // At once: the renderer and the mixer already use them.
        EXPECT_NEAR(s["applied"]["render_scale"].get<double>(), 0.7, 1e-4);
        EXPECT_EQ(s["applied"]["shadow_size"], 1024);
        EXPECT_NEAR(s["applied"]["music_volume"].get<double>(), 0.5, 1e-4);
        EXPECT_NEAR(s["applied"]["master_volume"].get<double>(), 0.8, 1e-4);
        const Json ui = game.Op({{"op", "ui"}});
        // Stays false when the text is not found, so a missing bar fails as well as a wrong label.
        bool labelled = false;
        for (const Json& t : ui["texts"])
            if (t["path"] == "ScreenSettingPanel/Form/RenderScale/Bar/Value") labelled = t["text"] == "70%";
        EXPECT_TRUE(labelled) << "the bar says 70%";
        game.Op({{"op", "screenshot"}, {"file", dir + "/screen_page.png"}});
        click("Fullscreen");
        EXPECT_EQ(game.Op({{"op", "state"}})["window"]["fullscreen"], true);
        // Back to the window before the text checks below.
        click("Fullscreen");
        EXPECT_EQ(game.Op({{"op", "state"}})["window"]["fullscreen"], false);

        // The page's texts fit at every text size, in both languages.
        for (const char* lang : {"en", "zh"}) {
            game.Op({{"op", "language"}, {"lang", lang}});
            // size only counts the clicks. The message uses the size the game reports, so nothing
            // depends on which one the button starts from.
            for (int size = 0; size < 3; ++size) {
                game.Op({{"op", "click"}, {"path", "SettingPanel/Form/TextSize"}});
                game.Op({{"op", "step"}, {"frames", 2}});
                const int now = game.Op({{"op", "state"}})["options"]["text_size"];
                DesktopWindowTestPageFits(game, std::string(lang) + " text size " + std::to_string(now));
            }
        }
        EXPECT_EQ(game.Wait(), 0);
    }
    {
        GameProcess game({GameProcess::kWindow, "--fixed-dt", "0.0166667"}, dir + "/data");
        game.Op({{"op", "step"}, {"frames", 5}});
        // The page is not opened in this run, so the applied values can only come from the start
        // itself.
        const Json s = DesktopWindowTestScreen(game);
        EXPECT_EQ(s["render_scale"], 70);
        EXPECT_EQ(s["shadows"], "low");
        EXPECT_NEAR(s["music_volume"].get<double>(), 0.5, 1e-4);
        EXPECT_EQ(s["vsync"], false);
        EXPECT_EQ(s["frame_cap"], 30);
        EXPECT_NEAR(s["applied"]["render_scale"].get<double>(), 0.7, 1e-4) << "applied at start too";
        EXPECT_NEAR(s["applied"]["effects_volume"].get<double>(), 0.9, 1e-4);
        EXPECT_EQ(game.Wait(), 0);
    }
}

TEST(DesktopWindow, F12WritesAPngIntoThePicturesFolderOrElseTheDataFolder) {
    if (!DesktopWindowTestHasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    std::string dir = GameProcess::TempDir("desktop_f12");
    fs::create_directories(dir + "/Pictures");
    const char* old = std::getenv("XDG_PICTURES_DIR");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards old is only tested
    // for null, which tells whether the variable was set.
    const std::string keep = old ? old : "";
    // The first folder exists. The second is never created, which forces the fallback into the
    // data folder.
    struct Case {
        std::string pictures, expect_dir;
    } cases[] = {{dir + "/Pictures", dir + "/Pictures"}, {dir + "/gone", dir + "/data/screenshots"}};
    for (const Case& c : cases) {
        ::setenv("XDG_PICTURES_DIR", c.pictures.c_str(), 1);
        // The child takes over the environment when this constructor forks, so the variable has to
        // be set before it.
        GameProcess game({GameProcess::kWindow, "--scene", "Island"}, dir + "/data");
        game.Op({{"op", "step"}, {"frames", 20}});
        DesktopWindowTestPress(game, "F12");
        const Json s = game.Op({{"op", "state"}});
        ASSERT_TRUE(s.contains("last_screenshot")) << c.pictures;
        const std::string file = s["last_screenshot"];
        EXPECT_EQ(fs::path(file).parent_path().string(), c.expect_dir);
        EXPECT_EQ(fs::path(file).extension(), ".png");
        const Json log = game.Op({{"op", "log"}});
        EXPECT_NE(log.dump().find("Screenshot saved to " + file), std::string::npos) << "it says where";
        Shot shot;
        ASSERT_TRUE(shot.Load(file)) << file;
        // The window is never resized here, so the second game on the same data folder also starts
        // at 1280x720.
        EXPECT_EQ(shot.w, 1280);
        EXPECT_EQ(shot.h, 720);
        EXPECT_EQ(game.Wait(), 0);
    }
    // The environment belongs to the whole test program, and games started by later tests would
    // inherit the changed folder.
    if (old)
        ::setenv("XDG_PICTURES_DIR", keep.c_str(), 1);
    else
        ::unsetenv("XDG_PICTURES_DIR");
}
