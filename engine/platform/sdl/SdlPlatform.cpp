/*
 * Runs the game in an SDL2 window with an OpenGL ES 3 context and turns SDL's events into calls on
 * Input and AppEvents. CreateWindowed makes the object, and Init brings up video, window, context,
 * renderer and sound in that order. A frame then goes through PumpEvents, drawing with the
 * renderer, and Present. Positions are converted with the sizes UpdateSize last read, so they
 * reach Input as drawable pixels with a bottom-left origin. The place and size outside full screen
 * are kept apart in windowed_, so that leaving full screen can restore them.
 */
#include <SDL2/SDL.h>

#include <algorithm>
#include <map>
#include <thread>

#include "engine/core/AppEvents.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlKeys.h"
#include "engine/platform/sdl/SdlLocale.h"
#include "engine/platform/sdl/SdlMixerAudio.h"

namespace engine {
namespace {

// Buttons without a case, such as the paddles of some pads, come back as Count instead of being
// taken for another button.
PadButton PadButtonFrom(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        default:
            return PadButton::Count;
    }
}

class SdlPlatform final : public Platform {
public:
    // Also runs after an Init that failed halfway, so each handle is checked before it is
    // released. The pad is closed before its subsystem quits, and the context is deleted before
    // the window it was made for.
    ~SdlPlatform() override {
        renderer_.reset();  // GL objects go while the context lives
        audio_.reset();
        if (pad_) SDL_GameControllerClose(pad_);
        if (gl_) SDL_GL_DeleteContext(gl_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }

    // On failure the message goes into error, if given, and what was already created is left for
    // the destructor. The fail helper appends SDL_GetError, so it suits SDL failures only; the
    // renderer's failure sets its own text.
    bool Init(const PlatformOptions& o, std::string* error) {
        auto fail = [&](const std::string& what) {
            if (error) *error = what + ": " + SDL_GetError();
            return false;
        };
        // Fingers are ours to map (the first one acts as the mouse); no synthetic events.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // Makes SDL load an OpenGL ES library instead of asking the desktop OpenGL driver for an
        // ES profile.
        SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
        // With this Android's back button arrives as a key event instead of leaving the app.
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("no video");
        // A missing controller subsystem is only logged, since the game can be played without a
        // pad; missing video ends Init.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            Log::Warning(std::string("no game controllers: ") + SDL_GetError());
        // The GL attributes must be set before SDL_CreateWindow, because the window's pixel format
        // is chosen from them.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        Uint32 flags = SDL_WINDOW_OPENGL;
        if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (o.high_dpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        // The floor of 320 by 240 matches the minimum size set on the window below and the one in
        // SetWindowSize.
        int x = o.x, y = o.y, w = std::max(o.width, 320), h = std::max(o.height, 240);
        FitOnADisplay(x, y, w, h);
        window_ = SDL_CreateWindow(o.title.c_str(), x, y, w, h, flags);
        if (!window_) return fail("no window");
        SDL_SetWindowMinimumSize(window_, 320, 240);
        windowed_ = {x, y, w, h, false};
        // A centred window was created with a marker in place of coordinates, so the real position
        // is read back; otherwise windowed_ would hold the marker as if it were a place on the
        // desktop.
        if (x == static_cast<int>(SDL_WINDOWPOS_CENTERED))
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        gl_ = SDL_GL_CreateContext(window_);
        if (!gl_) return fail("no OpenGL ES 3 context");
        // The context has to be current before the two steps that follow: the swap interval
        // applies to the current context, and the renderer makes its GL objects in it.
        SDL_GL_MakeCurrent(window_, gl_);
        SetVsync(o.vsync);
        renderer_ = CreateGlRenderer();
        if (!renderer_) {
            if (error) *error = "the renderer could not start (see the log)";
            return false;
        }
        if (o.audio) audio_ = CreateSdlMixerAudio();
        max_fps_ = o.max_fps;
        UpdateSize();
        freq_ = static_cast<double>(SDL_GetPerformanceFrequency());
        // Now() counts from here, so time starts near zero when Init ends and loading done above
        // is not part of it.
        start_ = SDL_GetPerformanceCounter();
        return true;
    }

    bool Headless() const override { return false; }

    bool PumpEvents() override {
        // Runs before the events are read, so that mouse motion in this batch is interpreted in
        // the mode the game last asked for.
        ApplyCursor();
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e);
        // Read again once the queue is empty, so the frame about to be drawn sees the size left by
        // any resize in it.
        UpdateSize();
        return !quit_;
    }

    void Present() override {
        SDL_GL_SwapWindow(window_);
        // A cap of zero or less means no limit, and the pace is then left to the buffer swap.
        if (max_fps_ > 0) {
            double frame = 1.0 / max_fps_;
            // Waits until one frame length after the previous due time. At 50 fps a frame is 0.02
            // s: if the last was due at 1.000 and it is now 1.005, the wait is 0.015 s.
            double wait = last_present_ + frame - Now();
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            // Steps by the due time rather than by the clock, so small oversleeps do not add up.
            // After a long stall the second term wins: due 1.000, now 1.100 at 50 fps gives 1.080
            // instead of 1.020, so the lost frames are not made up in a burst.
            last_present_ = std::max(last_present_ + frame, Now() - frame);
        } else {
            // Kept current without a cap too, so a cap set later starts from the latest frame and
            // not from an old time.
            last_present_ = Now();
        }
    }

    double Now() override { return static_cast<double>(SDL_GetPerformanceCounter() - start_) / freq_; }
    Renderer& GetRenderer() override { return *renderer_; }
    int DrawableWidth() const override { return dw_; }
    int DrawableHeight() const override { return dh_; }
    void SetFrameCap(double fps) override { max_fps_ = fps; }
    void SetVsync(bool on) override {
        // Warns only when vsync was wanted; failing to turn it off stays silent.
        if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) Log::Warning("vsync is not available");
    }
    void SetTitle(const std::string& t) override { SDL_SetWindowTitle(window_, t.c_str()); }
    bool Fullscreen() const override {
        // The desktop full-screen flag is made of more than one bit, including the plain
        // full-screen one, so the whole mask is compared rather than tested for non-zero.
        return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    void SetFullscreen(bool on) override {
        if (on == Fullscreen()) return;
        // Must come before the switch, as RememberWindowed does nothing once the window is full
        // screen.
        if (on) RememberWindowed();
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            Log::Warning(std::string("full screen not available: ") + SDL_GetError());
        if (!on) {
            // Puts back the size and place remembered before full screen instead of relying on
            // what the desktop restores.
            SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        }
        UpdateSize();
    }
    // Gives the windowed place even during full screen, with the flag filled in separately, so
    // storing it then does not record the display's size as the window's.
    bool Geometry(WindowGeometry& g) const override {
        g = windowed_;
        g.fullscreen = Fullscreen();
        return true;
    }
    void SetWindowSize(int w, int h) override {
        // Full screen is left first, which also restores the window to windowed_, the place that
        // the fit below starts from.
        if (Fullscreen()) SetFullscreen(false);
        int x = windowed_.x, y = windowed_.y;
        w = std::max(w, 320);
        h = std::max(h, 240);
        FitOnADisplay(x, y, w, h);
        SDL_SetWindowSize(window_, w, h);
        // Moved only when the new size no longer fits where the window stands (then centred).
        if (x != windowed_.x || y != windowed_.y) SDL_SetWindowPosition(window_, x, y);
        RememberWindowed();
        UpdateSize();
    }
    std::vector<std::string> PreferredLocales() const override { return SdlPreferredLocales(); }
    std::string ClipboardText() const override {
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        // SDL hands over an allocated string that must be freed with SDL_free, hence the copy
        // before it.
        SDL_free(text);
        return out;
    }
    void SetClipboardText(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
    // Ownership passes to the caller, so audio_ is empty afterwards and a second call gets the
    // null backend, just as when sound was off or the device did not open.
    std::unique_ptr<AudioBackend> TakeAudioBackend() override {
        if (audio_) return std::move(audio_);
        return std::make_unique<NullAudioBackend>();
    }

private:
    // A stored place on a display that is gone, or a size larger than its display, would open a
    // window nobody can see or reach: such a window goes to the middle of the primary display,
    // no larger than it.
    static void FitOnADisplay(int& x, int& y, int& w, int& h) {
        const int n = SDL_GetNumVideoDisplays();
        // If either coordinate is kCentered the search is skipped and the window is centred.
        if (x != PlatformOptions::kCentered && y != PlatformOptions::kCentered)
            for (int i = 0; i < n; ++i) {
                SDL_Rect r;
                // Usable bounds leave out taskbars and docks; the full bounds serve when they
                // cannot be read, and a display that gives neither is passed over.
                if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
                // The whole window has to lie within one display. On a usable area of 1920 by 1040
                // at the origin, an 800 wide window at x 1500 would end at 2300, so it is centred
                // instead; one spanning two displays is treated the same.
                if (x >= r.x && y >= r.y && x + w <= r.x + r.w && y + h <= r.y + r.h) return;
            }
        // Starts as the wanted size, so with no display listed the size stays unchanged.
        SDL_Rect r{0, 0, w, h};
        if (n > 0 && SDL_GetDisplayUsableBounds(0, &r) != 0) SDL_GetDisplayBounds(0, &r);
        w = std::min(w, r.w);
        h = std::min(h, r.h);
        x = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(0));
        y = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(0));
    }

    void RememberWindowed() {
        // Keeps windowed_ free of full-screen sizes: move and resize events also arrive while the
        // window covers the display.
        if (Fullscreen()) return;
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    }

    // Refreshes both sizes together, since their ratio is the scale for mouse positions; on a
    // high-DPI display the drawable has more pixels than the window has points.
    void UpdateSize() {
        SDL_GL_GetDrawableSize(window_, &dw_, &dh_);
        SDL_GetWindowSize(window_, &ww_, &wh_);
        Input::SetScreenSize(Vec2(dw_, dh_));
    }

    // Window points (top-left origin) to drawable pixels (bottom-left origin).
    Vec2 ToPixels(float x, float y) const {
        // In an 800 by 600 window with a 1600 by 1200 drawable both scales are 2, so point (100,
        // 50) becomes pixel (200, 1100). A zero window size gives scale 1 instead of a division by
        // zero.
        float sx = ww_ > 0 ? static_cast<float>(dw_) / ww_ : 1,
              sy = wh_ > 0 ? static_cast<float>(dh_) / wh_ : 1;
        return {x * sx, dh_ - y * sy};
    }

    void ApplyCursor() {
        bool locked = Input::CursorLocked();
        // SDL is called only on a change, measured against what was last applied.
        if (locked != locked_applied_) {
            SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
            locked_applied_ = locked;
        }
        // A locked cursor is hidden whatever the game set for visibility, and its own setting
        // counts again after unlocking.
        bool visible = Input::CursorVisible() && !locked;
        if (visible != visible_applied_) {
            SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
            visible_applied_ = visible;
        }
    }

    // Gives SDL's arbitrary finger ids small numbers in order of touching. With create false an
    // unknown finger yields -1, so a move or lift without a known press is ignored.
    int FingerIndex(SDL_FingerID id, bool create) {
        auto it = fingers_.find(id);
        if (it != fingers_.end()) return it->second;
        if (!create) return -1;
        int n = next_finger_++;
        fingers_[id] = n;
        return n;
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const SDL_Scancode sc = e.key.keysym.scancode;
                const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                const bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
                // Alt+Enter toggles full screen (F11 does too, through the window keeper) and is
                // not also an Enter for the menus.
                if (alt && enter) {
                    // Repeats are skipped, or holding the keys would flip the mode back and forth.
                    if (e.type == SDL_KEYDOWN && !e.key.repeat) SetFullscreen(!Fullscreen());
                    break;
                }
                Input::InjectKey(KeyFromScancode(sc), e.type == SDL_KEYDOWN);
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                if (locked_applied_) {
                    float sx = ww_ > 0 ? static_cast<float>(dw_) / ww_ : 1;
                    // Relative motion has no origin to flip, so only the sign of y changes to make
                    // up positive.
                    Input::InjectMouseMotion(Vec2(e.motion.xrel * sx, -e.motion.yrel * sx));
                } else {
                    Input::InjectMouseMove(
                        ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                        : e.button.button == SDL_BUTTON_RIGHT  ? 1
                        : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                               : -1;
                // The pointer is moved first so that the click lands where it happened, even if no
                // motion event came before it. A locked cursor has no position to report.
                if (!locked_applied_)
                    Input::InjectMouseMove(
                        ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                Input::InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_MOUSEWHEEL: {
                float y = e.wheel.preciseY;
                // Undoes the system's reversed scrolling, so the sign follows the wheel itself.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                Input::InjectWheel(y);
                break;
            }
            case SDL_FINGERDOWN:
                // SDL gives finger positions as fractions of the window from the top left: y 0.25
                // on a 1000 pixel high drawable becomes 750.
                Input::InjectTouchDown(FingerIndex(e.tfinger.fingerId, true),
                                       Vec2(e.tfinger.x * dw_, (1 - e.tfinger.y) * dh_));
                break;
            case SDL_FINGERMOTION:
                if (int f = FingerIndex(e.tfinger.fingerId, false); f >= 0)
                    Input::InjectTouchMove(f, Vec2(e.tfinger.x * dw_, (1 - e.tfinger.y) * dh_));
                break;
            case SDL_FINGERUP:
                if (int f = FingerIndex(e.tfinger.fingerId, false); f >= 0) {
                    Input::InjectTouchUp(f);
                    fingers_.erase(e.tfinger.fingerId);
                    // Numbers restart only when no finger is left, so none is shared by two held
                    // fingers. If 0 lifts while 1 stays, the next finger is 2; after all have
                    // lifted, the next is 0 again.
                    if (fingers_.empty()) next_finger_ = 0;
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // One pad is used at a time, and others are ignored while it is open. SDL also
                // sends this event for pads already plugged in at the start, so no separate search
                // is needed.
                if (!pad_) {
                    pad_ = SDL_GameControllerOpen(e.cdevice.which);
                    if (pad_) {
                        // The added event carries a device index, but removal, button and axis
                        // events carry an instance id, so that id is stored for comparison.
                        pad_id_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
                        Input::InjectPadConnected(true);
                    }
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (pad_ && e.cdevice.which == pad_id_) {
                    SDL_GameControllerClose(pad_);
                    pad_ = nullptr;
                    Input::InjectPadConnected(false);
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (e.cbutton.which == pad_id_)
                    Input::InjectPadButton(PadButtonFrom(e.cbutton.button),
                                           e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            case SDL_CONTROLLERAXISMOTION:
                // The cast below relies on PadAxis having the same order as SDL's axes; axes from
                // Count up are dropped.
                if (e.caxis.which == pad_id_ && e.caxis.axis < static_cast<int>(PadAxis::Count)) {
                    float v = e.caxis.value / 32767.0f;
                    // A reading of 3000 is about 0.09 and becomes 0, while 16384 is about 0.5 and
                    // passes. The rest is not rescaled, so values start at 0.15 just outside the
                    // zone.
                    if (std::abs(v) < 0.15f) v = 0;  // dead zone
                    // Sticks report y down; ours is y up.
                    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY ||
                        e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY)
                        v = -v;
                    Input::InjectPadAxis(static_cast<PadAxis>(e.caxis.axis), v);
                }
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseKeys();
                // Follows each move and resize by the player, so Geometry is up to date without
                // asking SDL.
                if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    RememberWindowed();
                // A minimised desktop window is as good as a backgrounded phone app.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) AppEvents::willEnterBackground();
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) AppEvents::didEnterForeground();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                AppEvents::willEnterBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                AppEvents::didEnterForeground();
                break;
            default:
                break;
        }
    }

    // Keys released while another window had focus would otherwise stay held.
    void ReleaseKeys() {
        // Only what Input reports as held gets a release, so the game sees no release for a key
        // that was not down.
        for (int k = 1; k < static_cast<int>(Key::Count); ++k)
            if (Input::GetKey(static_cast<Key>(k))) Input::InjectKey(static_cast<Key>(k), false);
        for (int b = 0; b < Input::kMouseButtons; ++b)
            if (Input::GetMouseButton(b)) Input::InjectMouseButton(b, false);
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    SDL_GameController* pad_ = nullptr;
    // Instance id of the open pad, not its device index.
    SDL_JoystickID pad_id_ = -1;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<AudioBackend> audio_;
    std::map<SDL_FingerID, int> fingers_;
    // Last place and size outside full screen; its own fullscreen member is not kept current, and
    // Geometry fills that in.
    WindowGeometry windowed_;
    int next_finger_ = 0;
    // Drawable size in pixels, then window size in points.
    int dw_ = 0, dh_ = 0, ww_ = 0, wh_ = 0;
    double max_fps_ = 0, freq_ = 1, last_present_ = 0;
    Uint64 start_ = 0;
    // The applied flags mirror SDL's state at the start: cursor shown and not in relative mode.
    bool quit_ = false, locked_applied_ = false, visible_applied_ = true;
};

}  // namespace

// When Init fails the half-built platform is destroyed on return, which releases whatever it had
// opened.
std::unique_ptr<Platform> Platform::CreateWindowed(const PlatformOptions& options, std::string* error) {
    auto p = std::make_unique<SdlPlatform>();
    if (!p->Init(options, error)) return nullptr;
    return p;
}

}  // namespace engine
