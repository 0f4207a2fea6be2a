#pragma once
#include <functional>
#include <string>

#include "engine/platform/Platform.h"

namespace engine {

// The desktop window as the player left it: its place, size and full-screen flag are kept in
// the settings store and given back at the next start; F12 writes a screenshot into the
// pictures folder (or the data folder's screenshots/ when there is none) and F11 toggles full
// screen (Alt+Enter is the platform's, as it must not reach the menus as an Enter).
class WindowKeeper {
public:
    static constexpr const char* kX = "window_x";
    static constexpr const char* kY = "window_y";
    static constexpr const char* kWidth = "window_width";
    static constexpr const char* kHeight = "window_height";
    static constexpr const char* kFullscreen = "window_fullscreen";

    // The stored window into the options (what the platform cannot place it falls back on).
    static void ApplyStored(PlatformOptions& options);
    // Where screenshots go when the desktop has no pictures folder.
    static void SetDataDir(const std::string& dir);
    // Registers the console's window op and state field.
    static void Install();
    // Once per frame on a windowed platform: stores a changed window, answers F11 and F12.
    static void Frame(Platform& platform);
    // Stores the window's place now (at the end of a run: a change may still be settling).
    static void StoreNow();
    // Writes the last frame; the file's path, or "" with a message.
    static std::string SaveScreenshot(Platform& platform, std::string* error = nullptr);
    static const std::string& LastScreenshot();
    // Told where a screenshot went (home as ~), so the game can show it.
    static void SetNotice(std::function<void(const std::string& shown_path)> notice);
    // The windowed platform running now, or null (headless, or before the window opens).
    static Platform* Current();
};

}  // namespace engine
