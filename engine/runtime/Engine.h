#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/runtime/Host.h"

namespace engine {

struct EngineConfig {
    bool headless = false;
    long frames = -1;  // run this many frames, then exit; -1 runs until quit
    bool control = false;
    double fixed_dt = 1.0 / 60.0;
    // Windowed runs take the fixed frame time too, so a scripted run plays the same however busy
    // the machine is.
    bool force_fixed_dt = false;
    double max_fps = 0;  // 0: vsync only; the host paces frames in Present
    std::string content_dir;
    std::string data_dir;
    std::string scene;  // empty: the first scene of the build list
};

// Owns the main loop: frame pacing, the automation console and the end-of-frame work.
class Engine {
public:
    static Engine& Get();

    // Most frames one console `step` (or held joystick) runs: an hour of play at 60 frames a
    // second, a whole game day on the island, so a stray count cannot hang the game for good.
    static constexpr int64_t kMaxStepFrames = 216000;

    void Configure(const EngineConfig& config, std::unique_ptr<Host> host);
    const EngineConfig& Config() const { return config_; }
    Host& GetHost() { return *host_; }
    bool HasHost() const { return host_ != nullptr; }

    // Runs one frame (poll, fixed steps, update, render, destruction, scene switch).
    void Frame();
    // The loop: frames until `frames` or quit; with the console, stdin drives it.
    int Run();
    void Quit() { quit_ = true; }
    bool QuitRequested() const { return quit_; }

    // Runs after each frame, for the app's per-frame work (screenshots, stats).
    std::function<void()> after_frame;

private:
    int RunConsole();
    void RegisterConsoleOps();

    EngineConfig config_;
    std::unique_ptr<Host> host_;
    double last_time_ = -1;
    double last_settings_flush_ = 0;
    double last_frame_ms_ = 0;  // wall time of the last frame's work, for state.frame_ms
    bool quit_ = false;
};

}  // namespace engine
