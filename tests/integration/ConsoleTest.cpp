/*
 * Drives a game process over its JSON line console and checks the replies, then checks the cleanup
 * of test folders. The console test sends good, broken and overly nested lines to one process, so
 * the frame number carries over between them: three frames first, then a step without a count that
 * must reply 4, which shows that no refused line moved the game. The folder test needs no game
 * process.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "GameProcess.h"

using kestrow_test::GameProcess;

TEST(Console, StepsLogsRejectsBrokenLinesAndQuits) {
    std::string data = GameProcess::TempDir("console");
    GameProcess game({"--seed", "1"}, data);
    auto r = game.Send(R"({"op": "step", "frames": 3})");
    EXPECT_EQ(r["ok"], true);
    EXPECT_EQ(r["frame"], 3);
    // Frames are a sixtieth of a second here, so three of them make 0.05 seconds.
    EXPECT_NEAR(r["time"].get<double>(), 3.0 / 60.0, 1e-4);
    struct Case {
        const char* line;
        const char* error;
    } bad[] = {
        {"not json", "not a JSON line"},
        {"[1, 2]", "expected a JSON object"},
        {R"({"frames": 1})", "missing \"op\""},
        {R"({"op": "fly"})", "unknown op"},
        {R"({"op": "step", "frames": "many"})", "frames must be"},
        {R"({"op": "step", "frames": -1})", "frames must be"},
        {R"({"op": "step", "frames": 216001})", "from 0 to 216000"},  // more than a game day
        {R"({"op": "step", "frames": 18446744073709551615})", "frames must be"},
    };
    for (auto& c : bad) {
        auto e = game.Send(c.line);
        EXPECT_EQ(e["ok"], false) << c.line;
        // Only a part of the message is matched, so the rest of its wording can change freely.
        EXPECT_NE(e["error"].get<std::string>().find(c.error), std::string::npos) << e.dump();
    }
    // A line nested far deeper than any real one would overflow the stack once the reply is built.
    std::string deep =
        R"({"op": "step", "frames": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    auto d = game.Send(deep);
    EXPECT_EQ(d["ok"], false);
    EXPECT_NE(d["error"].get<std::string>().find("nested deeper"), std::string::npos) << d.dump();
    // The game goes on after bad lines.
    EXPECT_EQ(game.Send(R"({"op": "step"})")["frame"], 4);
    EXPECT_TRUE(game.Send(R"({"op": "log"})")["lines"].is_array());
    EXPECT_EQ(game.Send(R"({"op": "quit"})")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}

TEST(Console, TempFoldersOfATestAreRemovedWithIt) {
    std::string a = GameProcess::TempDir("cleanup_a"), b = GameProcess::TempDir("cleanup_b");
    // Nested content in a shows that removal is recursive, while b stays empty.
    std::filesystem::create_directories(a + "/data/deep");
    // Without this check, a folder that was never made would pass as removed below.
    ASSERT_TRUE(std::filesystem::is_directory(b));
    GameProcess::RemoveTempDirs();  // what the end of every test runs
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_FALSE(std::filesystem::exists(b));
}
