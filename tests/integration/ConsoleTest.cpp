/*
 * Drives a game process through its console and checks that bad input, as a line or as a file, is
 * refused while the game goes on. Send passes a raw line, which allows broken JSON, and Op passes
 * a built object. Each test takes its folders from TempDir, and those that start a game end with
 * quit and a wait for exit code 0.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

TEST(Console, StepsLogsRejectsBrokenLinesAndQuits) {
    std::string data = GameProcess::TempDir("console");
    GameProcess game({"--seed", "1"}, data);
    auto r = game.Send(R"({"op": "step", "frames": 3})");
    EXPECT_EQ(r["ok"], true);
    EXPECT_EQ(r["frame"], 3);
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
    // None of these lines may step the game: the count stands at 3 before them, and the single
    // step further down must give 4.
    for (auto& c : bad) {
        auto e = game.Send(c.line);
        EXPECT_EQ(e["ok"], false) << c.line;
        EXPECT_NE(e["error"].get<std::string>().find(c.error), std::string::npos) << e.dump();
    }
    // A line nested far deeper than any real one would overflow the stack once the reply is built.
    std::string deep =
        R"({"op": "step", "frames": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The brackets balance, so the line is valid JSON and only its depth can get it refused.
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
    // One folder has nested content and the other is empty, so the removal has to be recursive.
    std::filesystem::create_directories(a + "/data/deep");
    ASSERT_TRUE(std::filesystem::is_directory(b));
    GameProcess::RemoveTempDirs();  // what the end of every test runs
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_FALSE(std::filesystem::exists(b));
}

TEST(Console, APipeOrADeviceInPlaceOfFilesTheGameReadsIsRefusedAndTheGameStarts) {
    namespace fs = std::filesystem;
    const std::string data = GameProcess::TempDir("pipes_data");
    const fs::path content = GameProcess::TempDir("pipes_content");
    // The pipes and links go into a copy, which keeps them out of the source tree.
    fs::copy(std::string(KESTROW_SOURCE_DIR) + "/content", content, fs::copy_options::recursive);
    // Opening a pipe for reading normally blocks until a writer comes, and none does here. A read
    // of /dev/zero to its end would never finish. Both must be in place before the game starts, as
    // it reads these files then.
    ASSERT_EQ(::mkfifo((fs::path(data) / "settings.json").c_str(), 0600), 0);
    // Beside the shipped files, each read at the start: catalog files, an action file, texts.
    const char* pipes[] = {"data/zz_pipe.json", "text/zz_pipe.json"};
    const char* devices[] = {"data/actions/zz_zero.json", "text/zz_zero.json"};
    for (const char* f : pipes) ASSERT_EQ(::mkfifo((content / f).c_str(), 0600), 0) << f;
    for (const char* f : devices) fs::create_symlink("/dev/zero", content / f);
    GameProcess game({"--seed", "3", "--scene", "Island", "--content", content.string()}, data);
    Json r = game.Op({{"op", "step"}, {"frames", 5}}, 20);
    EXPECT_EQ(r["ok"], true) << r.dump();
    EXPECT_EQ(game.Op({{"op", "state"}}, 20)["scene"], "Island");
    const std::string log = game.Op({{"op", "log"}})["lines"].dump();
    // Five files are bad, and the log must name each, so one refusal cannot hide another.
    for (const char* f : {"settings.json", pipes[0], pipes[1], devices[0], devices[1]})
        EXPECT_NE(log.find(std::string(f) + " is not a regular file"), std::string::npos) << f << "\n" << log;
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}
