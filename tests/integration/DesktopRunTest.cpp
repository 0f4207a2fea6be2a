// What a desktop run leaves besides saves, through the real game: its version line, a log file
// per run in the state folder (the last five kept), a crash report the next start names, and a
// clean exit when the first scene cannot be loaded.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "GameProcess.h"

using kestrow_test::GameProcess;
namespace fs = std::filesystem;

namespace {

std::string DesktopRunTestRead(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the game with a shell line, its output in files; the exit status as a shell gives it.
int DesktopRunTestShell(const std::string& line) {
    int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Games of these tests write their logs where the test looks, then the usual place again.
class DesktopRunTestStateHome {
public:
    explicit DesktopRunTestStateHome(const std::string& dir)
        : old_(std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "") {
        ::setenv("XDG_STATE_HOME", dir.c_str(), 1);
    }
    ~DesktopRunTestStateHome() { ::setenv("XDG_STATE_HOME", old_.c_str(), 1); }

private:
    std::string old_;
};

}  // namespace

TEST(DesktopRun, VersionNamesTheVersionAndTheCommit) {
    std::string dir = GameProcess::TempDir("desktop_version");
    ASSERT_EQ(DesktopRunTestShell(GameProcess::Binary() + " --version > " + dir + "/out.txt"), 0);
    const std::string out = DesktopRunTestRead(dir + "/out.txt");
    EXPECT_EQ(out.rfind("kestrow 0.", 0), 0u) << out;
    EXPECT_NE(out.find("(commit "), std::string::npos) << out;
}

// A scene that does not exist, and one whose file is broken: the game says so and exits 1 with
// its world torn down in order (the sanitizer build reports a use after free otherwise).
TEST(DesktopRun, AFirstSceneThatCannotLoadExitsOneCleanly) {
    std::string dir = GameProcess::TempDir("desktop_bad_scene");
    fs::copy(fs::path(KESTROW_SOURCE_DIR) / "content", dir + "/content", fs::copy_options::recursive);
    std::ofstream(dir + "/content/scenes/Broken.json")
        << R"({"objects": [{"name": "Game", "components": [{"type": "NoSuchKind"}]}]})";
    struct Case {
        const char* scene;
        std::string content;
    } cases[] = {{"NoSuchScene", KESTROW_SOURCE_DIR "/content"}, {"Broken", dir + "/content"}};
    for (const Case& c : cases) {
        const std::string err = dir + "/" + c.scene + ".err";
        const int rc = DesktopRunTestShell(GameProcess::Binary() + " --headless --frames 5 --scene " +
                                           c.scene + " --content " + c.content + " --data-dir " + dir +
                                           "/data > /dev/null 2> " + err);
        const std::string log = DesktopRunTestRead(err);
        EXPECT_EQ(rc, 1) << c.scene << "\n" << log;
        EXPECT_NE(log.find("cannot load the scene \"" + std::string(c.scene) + "\""), std::string::npos)
            << log;
        EXPECT_EQ(log.find("AddressSanitizer"), std::string::npos) << c.scene << "\n" << log;
        EXPECT_EQ(log.find("runtime error:"), std::string::npos) << c.scene << "\n" << log;
    }
}

TEST(DesktopRun, EachRunLogsToTheStateFolderAndTheLastFiveAreKept) {
    std::string dir = GameProcess::TempDir("desktop_logs");
    DesktopRunTestStateHome home(dir + "/state");
    for (int run = 1; run <= 7; ++run) {
        GameProcess game({"--scene", "Island"}, dir + "/data");
        game.Op({{"op", "step"}, {"frames", 5}});
        const auto s = game.Op({{"op", "state"}});
        EXPECT_EQ(s["log_file"], dir + "/state/kestrow/kestrow.log");
        ASSERT_EQ(game.Wait(), 0);
    }
    const std::string logs = dir + "/state/kestrow/";
    for (const char* f : {"kestrow.log", "kestrow.log.1", "kestrow.log.2", "kestrow.log.3", "kestrow.log.4"})
        EXPECT_TRUE(fs::is_regular_file(logs + f)) << f;
    EXPECT_FALSE(fs::exists(logs + "kestrow.log.5"));
    const std::string last = DesktopRunTestRead(logs + "kestrow.log");
    EXPECT_EQ(last.rfind("run started ", 0), 0u);
    EXPECT_NE(last.find("kestrow 0."), std::string::npos);
    EXPECT_NE(last.find("content from "), std::string::npos);
    EXPECT_NE(last.find("island navigation"), std::string::npos) << "the game's own lines go there too";
}

TEST(DesktopRun, ACrashLeavesAReportThatTheNextStartNamesOnce) {
    std::string dir = GameProcess::TempDir("desktop_crash");
    DesktopRunTestStateHome home(dir + "/state");
    {
        GameProcess game({"--scene", "Island"}, dir + "/data");
        game.Op({{"op", "step"}, {"frames", 5}});
        // The fault a bug would raise, sent from outside: no test hook lives in the game.
        ASSERT_EQ(::kill(game.Pid(), SIGSEGV), 0);
        EXPECT_EQ(game.Wait(), 128 + SIGSEGV);
    }
    std::string report;
    for (const auto& e : fs::directory_iterator(dir + "/state/kestrow"))
        if (e.path().filename().string().rfind("crash-", 0) == 0) report = e.path().string();
    ASSERT_FALSE(report.empty()) << "no report beside the log";
    const std::string text = DesktopRunTestRead(report);
    EXPECT_NE(text.find("kestrow 0."), std::string::npos) << text;
    EXPECT_NE(text.find("signal: SIGSEGV"), std::string::npos) << text;
    EXPECT_NE(text.find("backtrace"), std::string::npos) << text;
    EXPECT_NE(text.find("kestrow("), std::string::npos) << "frames of the game binary: " << text;
    EXPECT_NE(text.find("log: " + dir + "/state/kestrow/kestrow.log"), std::string::npos) << text;

    {
        GameProcess next({"--scene", "Island"}, dir + "/data");
        const auto s = next.Op({{"op", "state"}});
        EXPECT_EQ(s["crash_report"], report);
        const auto log = next.Op({{"op", "log"}});
        EXPECT_NE(log.dump().find("The last run crashed; its report is " + report), std::string::npos);
        ASSERT_EQ(next.Wait(), 0);
    }
    {
        GameProcess after({"--scene", "Island"}, dir + "/data");
        EXPECT_FALSE(after.Op({{"op", "state"}}).contains("crash_report")) << "named once only";
        ASSERT_EQ(after.Wait(), 0);
    }
}

// The screen page's bars are sliders: a press sets the value where the pointer is along the
// bar and a drag carries it along, applied as it goes.
TEST(DesktopRun, TheScreenPageBarsFollowAPressAndADrag) {
    std::string dir = GameProcess::TempDir("desktop_sliders");
    GameProcess game({}, dir + "/data");
    game.Op({{"op", "step"}, {"frames", 30}});
    ASSERT_EQ(game.Op({{"op", "click"}, {"path", "MainPanel/Form/Settings"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 30}});
    ASSERT_EQ(game.Op({{"op", "click"}, {"path", "SettingPanel/Form/Screen"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 40}});
    auto bar = [&](const std::string& row) {
        const nlohmann::json ui = game.Op({{"op", "ui"}});
        for (const auto& t : ui["texts"])
            if (t["path"] == "ScreenSettingPanel/Form/" + row + "/Bar/Value") return t["screen_rect"];
        return nlohmann::json();
    };
    struct Case {
        const char* row;
        const char* field;
        double press, drag, at_press, at_drag;
    } cases[] = {{"Music", "music_volume", 0.25, 0.75, 0.25, 0.75},
                 {"Effects", "effects_volume", 0.9, 0.1, 0.9, 0.1},
                 {"RenderScale", "render_scale", 0.0, 0.5, 50, 75}};
    for (const Case& c : cases) {
        const auto r = bar(c.row);
        ASSERT_TRUE(r.is_array()) << c.row;
        const double y = (r[1].get<double>() + r[3].get<double>()) / 2;
        auto x = [&](double f) { return r[0].get<double>() + f * (r[2].get<double>() - r[0].get<double>()); };
        auto pointer = [&](double f, int down) {
            nlohmann::json o{{"op", "pointer"}, {"x", x(f)}, {"y", y}};
            if (down >= 0) o["button"] = 0, o["down"] = down == 1;
            game.Op(o);
            game.Op({{"op", "step"}, {"frames", 2}});
        };
        pointer(c.press, -1);
        pointer(c.press, 1);
        EXPECT_NEAR(game.Op({{"op", "state"}})["screen"][c.field].get<double>(), c.at_press, 0.011) << c.row;
        for (int step = 1; step <= 4; ++step) pointer(c.press + (c.drag - c.press) * step / 4, -1);
        const auto s = game.Op({{"op", "state"}})["screen"];
        EXPECT_NEAR(s[c.field].get<double>(), c.at_drag, 0.011) << c.row;
        pointer(c.drag, 0);
    }
    const auto s = game.Op({{"op", "state"}})["screen"];
    EXPECT_NEAR(s["applied"]["music_volume"].get<double>(), 0.75, 0.011);
    EXPECT_NEAR(s["applied"]["render_scale"].get<double>(), 0.75, 0.011);
    ASSERT_EQ(game.Wait(), 0);
}

// In play, the pause panel opens the same page over itself; backing out of the page leaves the
// game paused with the pause panel, where it was.
TEST(DesktopRun, ThePausePanelOpensTheScreenPage) {
    std::string dir = GameProcess::TempDir("desktop_pause_screen");
    GameProcess game({"--scene", "Island"}, dir + "/data");
    game.Op({{"op", "new_game"}, {"slot", "pause"}});
    game.Op({{"op", "step"}, {"frames", 30}});
    auto press = [&](const char* key) {
        game.Op({{"op", "key"}, {"key", key}, {"down", true}});
        game.Op({{"op", "step"}, {"frames", 2}});
        game.Op({{"op", "key"}, {"key", key}, {"down", false}});
        game.Op({{"op", "step"}, {"frames", 40}});
    };
    press("escape");
    ASSERT_EQ(game.Op({{"op", "state"}})["paused"], true);
    ASSERT_EQ(game.Op({{"op", "click"}, {"path", "PausePanel/Window/Screen"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 40}});
    auto s = game.Op({{"op", "state"}});
    EXPECT_EQ(s["meta_panels"], nlohmann::json::array({"ScreenSettingPanel"}));
    ASSERT_EQ(game.Op({{"op", "click"}, {"path", "ScreenSettingPanel/Form/Shadows"}})["ok"], true);
    EXPECT_EQ(game.Op({{"op", "state"}})["screen"]["shadows"], "off") << "high, then off";
    press("escape");
    s = game.Op({{"op", "state"}});
    EXPECT_EQ(s["meta_panels"], nlohmann::json::array());
    EXPECT_EQ(s["paused"], true);
    ASSERT_EQ(game.Wait(), 0);
}
