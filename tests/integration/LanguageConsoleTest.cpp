// The two languages through the console on the real game: the device's language at start, the
// --lang flag over it, a run-time switch of every visible text, and the switch kept across scenes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

// Sets the locale variables the child inherits, and puts them back afterwards.
class DeviceLocale {
public:
    // The variables change in this process, so the object must be declared before the GameProcess
    // that is to inherit them. Locals die in reverse order, so the game goes first and the locale
    // is put back after it.
    explicit DeviceLocale(const char* locale) {
        for (int i = 0; i < 3; ++i) {
            // Copied into a string before the setenv below, which may invalidate the pointer
            // getenv returned.
            if (const char* v = std::getenv(kNames[i])) saved_[i] = v;
            ::setenv(kNames[i], locale, 1);
        }
    }
    ~DeviceLocale() {
        for (int i = 0; i < 3; ++i) {
            // An empty optional means the variable was not set at all, so it is removed again; one
            // that was set to an empty string gets that empty string back.
            if (saved_[i])
                ::setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(kNames[i]);
        }
    }

private:
    // LC_ALL outranks LC_MESSAGES, which outranks LANG. With the same value in all three, the
    // machine's own settings cannot show through.
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> saved_[3];
};

// Records a non-fatal failure and returns an empty string when the path is missing, so the calling
// test goes on to its later checks.
std::string LanguageConsoleTestTextAt(GameProcess& game, const std::string& path) {
    Json ui = game.Op({{"op", "ui"}});
    EXPECT_EQ(ui["ok"], true) << ui.dump();
    for (const Json& t : ui["texts"])
        if (t["path"] == path) return t["text"].get<std::string>();
    ADD_FAILURE() << "no visible text at " << path << " in " << ui["texts"].dump();
    return {};
}

TEST(LanguageConsole, SwitchingShowsEveryVisibleTextInChineseAndItLastsAcrossScenes) {
    DeviceLocale device("en_US.UTF-8");
    GameProcess game({"--seed", "1"}, GameProcess::TempDir("lang_switch"));
    game.Op({{"op", "step"}, {"frames", 3}});
    EXPECT_EQ(game.Op({{"op", "state"}})["language"], "en");
    EXPECT_EQ(LanguageConsoleTestTextAt(game, "MainPanel/Form/Play/Label"), "Play");

    Json r = game.Op({{"op", "language"}, {"lang", "zh"}});
    ASSERT_EQ(r["ok"], true) << r.dump();
    // At once, before another frame.
    EXPECT_EQ(LanguageConsoleTestTextAt(game, "MainPanel/Form/Play/Label"), "开始游戏");
    EXPECT_EQ(game.Op({{"op", "state"}})["language"], "zh");
    Json ui = game.Op({{"op", "ui"}});
    for (const Json& t : ui["texts"]) {
        const std::string path = t["path"];
        if (path.ends_with("/Count")) continue;  // the reward panels' boxes without a count
        // Asks only that some text is there; the wording itself is compared for the Play label
        // alone.
        EXPECT_FALSE(t["text"].get<std::string>().empty()) << t.dump();
    }
    // A language the game does not offer is refused. The label check after the scene changes also
    // shows that the refusal left Chinese in place.
    EXPECT_EQ(game.Op({{"op", "language"}, {"lang", "de"}})["ok"], false);

    ASSERT_EQ(game.Op({{"op", "click"}, {"path", "MainPanel/Form/Play"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 90}});  // the loading bar, then the island
    ASSERT_EQ(game.Op({{"op", "state"}})["scene"], "LargeMap");
    ASSERT_EQ(game.Op({{"op", "scene"}, {"name", "mainMenu"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 120}});
    ASSERT_EQ(game.Op({{"op", "state"}})["scene"], "mainMenu");
    EXPECT_EQ(LanguageConsoleTestTextAt(game, "MainPanel/Form/Play/Label"), "开始游戏");

    game.Op({{"op", "language"}, {"lang", "en"}});
    EXPECT_EQ(LanguageConsoleTestTextAt(game, "MainPanel/Form/Play/Label"), "Play");
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

TEST(LanguageConsole, AChineseDeviceStartsInChineseUnlessTheFlagSaysEnglish) {
    // A Taiwanese locale is expected to give the same "zh" and the same Play label as the run-time
    // switch in the test above.
    DeviceLocale device("zh_TW.UTF-8");
    for (bool flag : {false, true}) {
        std::vector<std::string> args = {"--seed", "1"};
        if (flag) args.insert(args.end(), {"--lang", "en"});
        // Each launch gets its own data directory, so nothing the first one stores can decide the
        // language of the second.
        GameProcess game(args, GameProcess::TempDir(flag ? "lang_flag" : "lang_device"));
        game.Op({{"op", "step"}, {"frames", 2}});
        EXPECT_EQ(game.Op({{"op", "state"}})["language"], flag ? "en" : "zh");
        EXPECT_EQ(LanguageConsoleTestTextAt(game, "MainPanel/Form/Play/Label"), flag ? "Play" : "开始游戏");
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
}

}  // namespace
