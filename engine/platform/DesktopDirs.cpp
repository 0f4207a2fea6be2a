/*
 * Finds the per-user folders for state and pictures from environment variables, then from the home
 * folder or the user-dirs.dirs file. An unset variable counts the same as an empty one, and an
 * empty result tells the caller there is no usable folder.
 */
#include "engine/platform/DesktopDirs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace engine::desktop {
namespace {

std::string Home() {
    const char* h = std::getenv("HOME");
    return h && *h ? h : "";
}

// user-dirs.dirs is written as shell assignments: XDG_PICTURES_DIR="$HOME/Pictures".
std::string DesktopDirsFromUserDirs(const std::string& key) {
    std::string config;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c)
        config = c;
    else if (!Home().empty())
        config = Home() + "/.config";
    else
        return "";
    std::ifstream in(config + "/user-dirs.dirs");
    for (std::string line; std::getline(in, line);) {
        // A match at position 0 is a prefix test, so commented lines and longer key names are
        // passed over.
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string v = line.substr(key.size() + 1);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // With HOME=/home/u, "$HOME/Pictures" becomes /home/u/Pictures; 5 is the length of
        // "$HOME".
        if (v.rfind("$HOME", 0) == 0) v = Home() + v.substr(5);
        return v;
    }
    return "";
}

}  // namespace

std::string StateDir(const std::string& app) {
    // A relative path is ignored, and the home folder is used instead.
    if (const char* s = std::getenv("XDG_STATE_HOME"); s && *s && s[0] == '/')
        return std::string(s) + "/" + app;
    if (Home().empty()) return "";
    return Home() + "/.local/state/" + app;
}

std::string PicturesDir() {
    std::string dir;
    if (const char* p = std::getenv("XDG_PICTURES_DIR"); p && *p)
        dir = p;
    else
        dir = DesktopDirsFromUserDirs("XDG_PICTURES_DIR");
    if (dir.empty() || dir[0] != '/') return "";
    std::error_code ec;
    namespace fs = std::filesystem;
    // A pictures entry set to the home folder means "none" in the freedesktop convention.
    if (!Home().empty() && fs::equivalent(dir, Home(), ec)) return "";
    return fs::is_directory(dir, ec) ? dir : "";
}

}  // namespace engine::desktop
