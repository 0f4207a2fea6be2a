#pragma once
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/render/Renderer.h"

namespace engine {

struct PlatformOptions {
    static constexpr int kCentered = INT_MIN;
    std::string title = "Kestrow";
    int width = 1280, height = 720;    // window size in screen points
    int x = kCentered, y = kCentered;  // top-left corner on the desktop
    bool vsync = true;
    bool resizable = true;
    bool high_dpi = true;
    bool fullscreen = false;
    bool hidden = false;  // no visible window (tests under a virtual display)
    double max_fps = 0;   // frame-rate cap; 0: none beyond vsync
    bool audio = true;    // false: null audio even with a window
};

// Where the window is when it is not full screen, in screen points.
struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
    bool operator==(const WindowGeometry&) const = default;
};

// The window, its GL context, the event pump and the audio device. The headless platform
// has the same face with a null renderer, null audio and a fixed clock.
class Platform {
public:
    virtual ~Platform() = default;
    virtual bool Headless() const = 0;
    // Feeds this frame's events into Input. False once the user closed the window.
    virtual bool PumpEvents() = 0;
    // Shows the rendered frame and waits out the frame-rate cap.
    virtual void Present() = 0;
    // Seconds on a monotonic clock (headless: one fixed step per call).
    virtual double Now() = 0;
    virtual Renderer& GetRenderer() = 0;
    // Drawable size in pixels (may exceed the window size on high-DPI screens).
    virtual int DrawableWidth() const = 0;
    virtual int DrawableHeight() const = 0;
    virtual void SetFrameCap(double max_fps) = 0;
    virtual void SetVsync(bool on) = 0;
    virtual void SetTitle(const std::string&) {}
    // Full screen on the window's own display (headless: never).
    virtual bool Fullscreen() const { return false; }
    virtual void SetFullscreen(bool) {}
    // The windowed place and size (kept while full screen) and the full-screen flag; false headless.
    virtual bool Geometry(WindowGeometry&) const { return false; }
    // A new windowed size in screen points, kept on the window's display.
    virtual void SetWindowSize(int, int) {}
    // The user's preferred locales, most wanted first ("zh_CN", "en_GB"). Empty when the
    // platform cannot tell (the headless one), so callers fall back to the environment.
    virtual std::vector<std::string> PreferredLocales() const { return {}; }
    // The system clipboard's text; headless keeps one of its own in memory.
    virtual std::string ClipboardText() const { return clipboard_; }
    virtual void SetClipboardText(const std::string& text) { clipboard_ = text; }

    // The audio device the platform made; Audio::SetBackend takes it over.
    virtual std::unique_ptr<AudioBackend> TakeAudioBackend() = 0;

    static std::unique_ptr<Platform> CreateHeadless(double fixed_dt = 1.0 / 60.0, int width = 1280,
                                                    int height = 720);
    // Null with a message when there is no display or no GLES 3 context.
    static std::unique_ptr<Platform> CreateWindowed(const PlatformOptions& options,
                                                    std::string* error = nullptr);

private:
    std::string clipboard_;
};

}  // namespace engine
