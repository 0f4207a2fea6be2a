/*
 * Remembers the window's place and size between runs and handles the full-screen and screenshot
 * keys. ApplyStored copies saved settings into the options, so it has to run before the window is
 * created. Frame then watches the live window and saves a changed geometry through StoreNow once
 * it has settled. Frame also records the platform that the console command, the state provider and
 * StoreNow use, so until its first call they have no window to work with.
 */
#include "engine/platform/WindowKeeper.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/console/Console.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/platform/DesktopDirs.h"

namespace engine {
namespace {

struct KeeperState {
    std::string data_dir;
    std::string last_screenshot;
    std::function<void(const std::string&)> notice;
    Platform* platform = nullptr;
    // stored is what was last written to Settings; pending is the changed geometry last seen,
    // waiting since pending_since. Until stored_known is set, stored means nothing and is not
    // compared.
    WindowGeometry stored, pending;
    double pending_since = 0;
    bool stored_known = false;
};

KeeperState& KeeperS() {
    static KeeperState s;
    return s;
}

// Falls back from the pictures folder to the data folder, and without one to a path relative to
// the working directory.
std::string WindowKeeperScreenshotDir() {
    std::string dir = desktop::PicturesDir();
    if (!dir.empty()) return dir;
    return KeeperS().data_dir.empty() ? "screenshots" : KeeperS().data_dir + "/screenshots";
}

}  // namespace

void WindowKeeper::ApplyStored(PlatformOptions& o) {
    if (Settings::HasKey(kWidth) && Settings::HasKey(kHeight)) {
        const int w = Settings::GetInt(kWidth, o.width), h = Settings::GetInt(kHeight, o.height);
        // Both sides must be in range or neither is used: a stored 200 x 600 leaves the options at
        // their own size.
        if (w >= 320 && h >= 240 && w <= 16384 && h <= 16384) {
            o.width = w;
            o.height = h;
        }
    }
    if (Settings::HasKey(kX) && Settings::HasKey(kY)) {
        o.x = Settings::GetInt(kX, PlatformOptions::kCentered);
        o.y = Settings::GetInt(kY, PlatformOptions::kCentered);
    }
    // A stored 1 can turn full screen on, but a stored 0 does not cancel one already asked for in
    // the options.
    o.fullscreen = o.fullscreen || Settings::GetInt(kFullscreen, 0) == 1;
}

void WindowKeeper::SetDataDir(const std::string& dir) { KeeperS().data_dir = dir; }

void WindowKeeper::Install() {
    Console::Register("window", [](const Console::Json& a) {
        Platform* p = Current();
        if (!p) throw ConsoleError("no window when headless");
        if (a.contains("width") || a.contains("height")) {
            WindowGeometry g;
            p->Geometry(g);
            // A side left out keeps its current value: width 800 alone on a 1280 x 720 window asks
            // for 800 x 720.
            const int w = static_cast<int>(Console::Integer(a, "width", 320, 16384, g.width));
            const int h = static_cast<int>(Console::Integer(a, "height", 240, 16384, g.height));
            p->SetWindowSize(w, h);
        }
        if (a.contains("fullscreen")) {
            if (!a["fullscreen"].is_boolean()) throw ConsoleError("fullscreen must be true or false");
            p->SetFullscreen(a["fullscreen"].get<bool>());
        }
        // Read again after the changes, so the reply holds what the platform now reports and not
        // what was asked for.
        WindowGeometry g;
        p->Geometry(g);
        return Console::Json{{"fullscreen", g.fullscreen},
                             {"size", {g.width, g.height}},
                             {"drawable", {p->DrawableWidth(), p->DrawableHeight()}}};
    });
    Console::AddStateProvider("window", [](Console::Json& s) {
        Platform* p = Current();
        if (!p) return;
        WindowGeometry g;
        p->Geometry(g);
        s["window"] = {{"fullscreen", g.fullscreen},
                       {"size", {g.width, g.height}},
                       {"position", {g.x, g.y}},
                       {"drawable", {p->DrawableWidth(), p->DrawableHeight()}}};
        if (!KeeperS().last_screenshot.empty()) s["last_screenshot"] = KeeperS().last_screenshot;
    });
}

void WindowKeeper::Frame(Platform& platform) {
    KeeperState& s = KeeperS();
    s.platform = &platform;
    WindowGeometry g;
    // If the window stops at second 10.0, that frame sets pending and starts the clock; a frame at
    // 10.1 does nothing, and one at 10.4 stores it. Any further change starts the wait again.
    if (platform.Geometry(g) && (!s.stored_known || !(g == s.stored))) {
        // A drag moves the window every frame: it is stored once it has stood still a moment.
        if (!(g == s.pending)) {
            s.pending = g;
            s.pending_since = platform.Now();
        } else if (platform.Now() - s.pending_since >= 0.3) {
            StoreNow();
        }
    }
    if (Input::GetKeyDown(Key::F11)) platform.SetFullscreen(!platform.Fullscreen());
    if (Input::GetKeyDown(Key::F12)) {
        std::string error;
        std::string path = SaveScreenshot(platform, &error);
        if (path.empty()) Log::Warning("screenshot not written: " + error);
    }
}

// Stores at once, without the wait in Frame. Nothing is written when no platform has been seen,
// when it reports no geometry, or when nothing changed since the last store.
void WindowKeeper::StoreNow() {
    KeeperState& s = KeeperS();
    WindowGeometry g;
    if (!s.platform || !s.platform->Geometry(g) || (s.stored_known && g == s.stored)) return;
    Settings::SetInt(kX, g.x);
    Settings::SetInt(kY, g.y);
    Settings::SetInt(kWidth, g.width);
    Settings::SetInt(kHeight, g.height);
    Settings::SetInt(kFullscreen, g.fullscreen ? 1 : 0);
    s.stored = s.pending = g;
    s.stored_known = true;
}

// Returns the path written, or "" on failure, in which case the last screenshot's path stays as it
// was and no notice is given.
std::string WindowKeeper::SaveScreenshot(Platform& platform, std::string* error) {
    namespace fs = std::filesystem;
    const std::string dir = WindowKeeperScreenshotDir();
    std::error_code ec;
    fs::create_directories(dir, ec);
    char stamp[64];
    std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", std::localtime(&now));
    std::string path = dir + "/kestrow-" + stamp + ".png";
    // The stamp only counts whole seconds, so a second picture within the same second gets "-2",
    // the next "-3".
    for (int n = 2; fs::exists(path, ec) && n < 1000; ++n)
        path = dir + "/kestrow-" + stamp + "-" + std::to_string(n) + ".png";
    if (!platform.GetRenderer().SaveScreenshot(path, error)) return "";
    KeeperS().last_screenshot = path;
    Log::Info("Screenshot saved to " + path);
    if (KeeperS().notice) {
        // Shown to the player: the home folder as ~ keeps it short.
        std::string shown = path;
        const char* home = std::getenv("HOME");
        // The added slash stops /home/u from matching /home/u2. With HOME=/home/u,
        // /home/u/Pictures/a.png is shown as ~/Pictures/a.png, while the returned path stays
        // complete.
        if (home && *home && shown.rfind(std::string(home) + "/", 0) == 0)
            shown = "~" + shown.substr(std::strlen(home));
        KeeperS().notice(shown);
    }
    return path;
}

const std::string& WindowKeeper::LastScreenshot() { return KeeperS().last_screenshot; }

void WindowKeeper::SetNotice(std::function<void(const std::string&)> notice) {
    KeeperS().notice = std::move(notice);
}

// Null until the first Frame call, which PlatformHost leaves out when headless; callers have to
// check.
Platform* WindowKeeper::Current() { return KeeperS().platform; }

}  // namespace engine
