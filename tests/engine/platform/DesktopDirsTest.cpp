// Where a desktop run writes besides its data folder: the freedesktop state and pictures
// folders, from the environment or the user's user-dirs.dirs, and none when they make no sense.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/platform/DesktopDirs.h"

namespace fs = std::filesystem;

namespace {

// Sets variables for one test and puts the old values back.
class DesktopDirsEnv {
public:
    ~DesktopDirsEnv() {
        for (auto& [name, value] : saved_)
            if (value.second)
                ::setenv(name.c_str(), value.first.c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }
    void Set(const std::string& name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = {old ? old : "", old != nullptr};
        }
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::pair<std::string, bool>> saved_;
};

}  // namespace

TEST(DesktopDirs, TheStateFolderFollowsXdgStateHomeElseTheHome) {
    DesktopDirsEnv env;
    env.Set("HOME", "/home/player");
    env.Set("XDG_STATE_HOME", "/var/state");
    EXPECT_EQ(engine::desktop::StateDir("kestrow"), "/var/state/kestrow");
    env.Set("XDG_STATE_HOME", "relative/state");  // not absolute: ignored, as the convention says
    EXPECT_EQ(engine::desktop::StateDir("kestrow"), "/home/player/.local/state/kestrow");
    env.Set("XDG_STATE_HOME", nullptr);
    EXPECT_EQ(engine::desktop::StateDir("kestrow"), "/home/player/.local/state/kestrow");
    env.Set("HOME", nullptr);
    EXPECT_EQ(engine::desktop::StateDir("kestrow"), "");
}

TEST(DesktopDirs, ThePicturesFolderComesFromUserDirsAndMustExist) {
    const fs::path home = fs::temp_directory_path() / ("kestrow_desktop_dirs_" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    fs::create_directories(home / "Bilder");
    DesktopDirsEnv env;
    env.Set("HOME", home.c_str());
    env.Set("XDG_CONFIG_HOME", nullptr);
    env.Set("XDG_PICTURES_DIR", nullptr);
    struct Case {
        const char* line;
        std::string expect;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", (home / "Bilder").string()},
        {"XDG_PICTURES_DIR=\"$HOME/Gone\"", ""},  // a folder that is not there
        {"XDG_PICTURES_DIR=\"$HOME/\"", ""},      // the home itself means none
        {"XDG_MUSIC_DIR=\"$HOME/Bilder\"", ""},   // no pictures entry at all
    };
    for (const Case& c : cases) {
        std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                           << c.line << "\n";
        EXPECT_EQ(engine::desktop::PicturesDir(), c.expect) << c.line;
    }
    // The environment wins over the file.
    env.Set("XDG_PICTURES_DIR", (home / ".config").c_str());
    EXPECT_EQ(engine::desktop::PicturesDir(), (home / ".config").string());
    fs::remove_all(home);
}
