// The desktop host and the reward panels through a real window (run under Xvfb): the wheel,
// the video overlay that pays only when watched to the end, and the sign-in calendar, in
// English and in Chinese.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include "GameProcess.h"
#include "Screenshot.h"

using kestrow_test::GameProcess;
using kestrow_test::Shot;
using Json = nlohmann::json;

namespace {
// The cap on blue keeps pure white out: 255, 255, 255 passes the red and green tests but fails b <
// 215.
bool Parchment(int r, int g, int b) { return r > 225 && g > 210 && b > 170 && b < 215; }  // the boxes
bool Dark(int r, int g, int b) { return r < 40 && g < 40 && b < 40; }
bool Sky(int r, int g, int b) {
    return r < 60 && g > 90 && g < 130 && b > 120 && b < 160;
}  // the video's scene

// Gathers the texts of one "ui" reply. Repeated labels collapse into one entry, and a lookup
// matches a whole text, not a part of it.
std::set<std::string> MetaWindowTestTextsOf(const Json& ui) {
    std::set<std::string> out;
    for (const Json& t : ui["texts"]) out.insert(t["text"].get<std::string>());
    return out;
}
}  // namespace

// Writes the whole script of commands to the game at once, waits for it to exit, then checks the
// saved replies and screenshots. Nothing is checked while the game runs, so the frame counts in
// the script alone decide what each reply and picture shows.
TEST(MetaWindow, WheelVideoOverlayAndSignInAreDrawnInEnglishAndChinese) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    std::string dir = GameProcess::TempDir("meta_window");
    // A short video, so the run stays quick.
    std::ofstream(dir + "/channel.json") << R"({"channelName":"other","platform":"Pc","video_seconds":1})";
    // The pipe opened below only carries commands to the game, so its replies go to a file, apart
    // from the log, and are read after the exit.
    const std::string out = dir + "/replies.txt";
    auto shot = [&](const char* name) { return dir + "/" + name + ".png"; };
    std::string cmd = GameProcess::Binary() +
                      " --scene mainMenu --control - --fixed-dt 0.0166667 --seed 5 --lang en --data-dir " +
                      dir + " > " + out + " 2> " + dir + "/log.txt";
    // The channel settings are already on disk here, as the unnamed stream closes at the end of
    // its own statement.
    FILE* game = ::popen(cmd.c_str(), "w");
    ASSERT_NE(game, nullptr);
    // A command's position here is the index of its reply, so adding or removing one shifts the 6,
    // 14, 20 and 24 used below. The video lasts 1 s: its pictures come 20 and 22 frames after the
    // Draw click, about 0.33 s and 0.37 s, and the claim after 82 frames, about 1.37 s.
    const std::vector<std::string> lines = {
        R"({"op":"step","frames":5})",
        R"({"op":"click","path":"MainPanel/Form/Wheel"})",
        R"({"op":"step","frames":40})",
        R"({"op":"screenshot","file":")" + shot("wheel_en") + "\"}",
        R"({"op":"click","path":"TurnPanel_New/Form/Draw"})",
        R"({"op":"step","frames":20})",
        R"({"op":"ui"})",
        R"({"op":"screenshot","file":")" + shot("video_en") + "\"}",
        R"({"op":"language","lang":"zh"})",
        R"({"op":"step","frames":2})",
        R"({"op":"screenshot","file":")" + shot("video_zh") + "\"}",
        R"({"op":"step","frames":60})",
        R"({"op":"click","path":"Video/Claim"})",
        R"({"op":"step","frames":3})",
        R"({"op":"ui"})",
        R"({"op":"screenshot","file":")" + shot("wheel_zh") + "\"}",
        R"({"op":"click","path":"TurnPanel_New/Form/Close"})",
        R"({"op":"step","frames":60})",
        R"({"op":"click","path":"MainPanel/Form/Sign"})",
        R"({"op":"step","frames":40})",
        R"({"op":"ui"})",
        R"({"op":"screenshot","file":")" + shot("sign_zh") + "\"}",
        R"({"op":"language","lang":"en"})",
        R"({"op":"step","frames":2})",
        R"({"op":"ui"})",
        R"({"op":"screenshot","file":")" + shot("sign_en") + "\"}",
        R"({"op":"quit"})",
    };
    for (const std::string& l : lines) std::fputs((l + "\n").c_str(), game);
    std::fflush(game);
    // Closing the pipe waits for the game to end, so the reply file is complete before it is read.
    ASSERT_EQ(::pclose(game), 0);

    std::ifstream replies(out);
    std::vector<Json> r;
    for (std::string l; std::getline(replies, l);) r.push_back(Json::parse(l));
    ASSERT_EQ(r.size(), lines.size());
    for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i]["ok"], true) << lines[i] << " -> " << r[i].dump();

    // Reply 6 precedes the switch to Chinese, 14 and 20 follow it, and 24 comes after the switch
    // back.
    const std::set<std::string> video = MetaWindowTestTextsOf(r[6]), wheel_zh = MetaWindowTestTextsOf(r[14]),
                                sign_zh = MetaWindowTestTextsOf(r[20]),
                                sign_en = MetaWindowTestTextsOf(r[24]);
    EXPECT_TRUE(video.count("Rewarded video")) << r[6].dump();
    EXPECT_TRUE(wheel_zh.count("剩余次数: 5")) << "a watched video gives five draws";
    EXPECT_TRUE(wheel_zh.count("幸运转盘"));
    EXPECT_TRUE(sign_zh.count("七日签到"));
    EXPECT_TRUE(sign_zh.count("第3天"));
    EXPECT_TRUE(sign_en.count("7-Day Sign-in"));
    EXPECT_TRUE(sign_en.count("Day 3"));

    for (const char* name : {"wheel_en", "wheel_zh", "sign_zh", "sign_en"}) {
        Shot s;
        ASSERT_TRUE(s.Load(shot(name))) << name;
        EXPECT_GT(s.Fraction(0, 0, s.w, s.h, Parchment), 0.015) << name << ": the reward boxes are drawn";
    }
    for (const char* name : {"video_en", "video_zh"}) {
        Shot s;
        ASSERT_TRUE(s.Load(shot(name))) << name;
        EXPECT_GT(s.Fraction(0, 0, s.w, s.h, Dark), 0.15) << name << ": the video covers the screen";
        // The middle box is a quarter of the picture, so 0.1 of it is 2.5% of the screen.
        EXPECT_GT(s.Fraction(s.w / 4, s.h / 4, 3 * s.w / 4, 3 * s.h / 4, Sky), 0.1) << name;
    }
}
