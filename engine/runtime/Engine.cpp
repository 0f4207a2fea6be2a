/*
 * Drives the main loop, one frame at a time, from a free-running loop, from console lines on
 * stdin, or from a mix of both. Every route ends in Frame, which takes the time from the host,
 * runs the world, applies a pending scene load, presents and then flushes settings. Configure has
 * to come first, because Frame and the console loop use the host without a null check. Quitting is
 * a flag the loops test between frames, so a frame that has begun still completes.
 */
#include "engine/runtime/Engine.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <thread>

#include "engine/console/Console.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
// Settings are flushed at most this often, so code that writes every frame cannot make
// every frame wait for the disk.
constexpr double kSettingsFlushInterval = 1.0;
}  // namespace

Engine& Engine::Get() {
    static Engine e;
    return e;
}

void Engine::Configure(const EngineConfig& config, std::unique_ptr<Host> host) {
    config_ = config;
    host_ = std::move(host);
    // A negative time marks that no frame has run yet, which makes the first Frame use the fixed
    // step instead of a difference from a meaningless start.
    last_time_ = -1;
    quit_ = false;
    RegisterConsoleOps();
}

void Engine::Frame() {
    double now = host_->Now();
    double dt = last_time_ < 0 ? config_.fixed_dt : now - last_time_;
    // Headless runs use the configured step itself, not the difference of two accumulated clock
    // readings, so rounding in the sum never reaches the game.
    if (host_->Headless() || config_.force_fixed_dt) dt = config_.fixed_dt;
    last_time_ = now;
    if (!host_->PumpEvents()) quit_ = true;
    auto work = std::chrono::steady_clock::now();
    World::RunFrame(static_cast<float>(dt));
    // Runs after the world's frame has returned, so a scene switch does not replace objects while
    // they are being updated.
    SceneManager::ProcessPendingLoad();
    // The frame's own work, logic and render; the host's pacing in Present is not part of it.
    last_frame_ms_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - work).count();
    host_->Present();
    // Settings that stay dirty inside the interval are left for a later frame, or for the save
    // made when the loop ends.
    if (Settings::Dirty() && Time::RealtimeSinceStartup() - last_settings_flush_ >= kSettingsFlushInterval) {
        Settings::Save();
        last_settings_flush_ = Time::RealtimeSinceStartup();
    }
    if (after_frame) after_frame();
}

void Engine::RegisterConsoleOps() {
    Console::Register("step", [this](const Console::Json& a) {
        int64_t frames = Console::Integer(a, "frames", 0, kMaxStepFrames, 1);
        // A quit during the second of three steps lets that frame finish and skips the third; the
        // reply then carries the counters actually reached.
        for (int64_t i = 0; i < frames && !quit_; ++i) Frame();
        return Console::Json{{"frame", Time::FrameCount()},
                             {"time", Time::ScaledTimeAsDouble()},
                             {"unscaled_time", Time::RealtimeSinceStartup()}};
    });
    Console::Register("log", [](const Console::Json&) { return Console::Json{{"lines", Log::Drain()}}; });
    Console::AddStateProvider("frame_ms", [this](Console::Json& s) { s["frame_ms"] = last_frame_ms_; });
    Console::Register("quit", [this](const Console::Json&) {
        quit_ = true;
        return Console::Json::object();
    });
}

int Engine::Run() {
    if (config_.control) return RunConsole();
    // With `frames` at 3, n runs 0, 1, 2; zero runs nothing, and a negative count leaves only quit
    // to end the loop.
    for (long n = 0; !quit_ && (config_.frames < 0 || n < config_.frames); ++n) Frame();
    Settings::Save();
    return 0;
}

int Engine::RunConsole() {
    // Headless: the game advances only on `step`, so a script plays the same game each time.
    // Windowed: frames run freely and lines are handled between them.
    if (host_->Headless()) {
        std::string line;
        while (!quit_ && std::getline(std::cin, line)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            std::string reply = Console::HandleLine(line);
            std::fwrite(reply.data(), 1, reply.size(), stdout);
            std::fputc('\n', stdout);
            // Flushed per reply, since a script waiting on a pipe would otherwise not see the
            // answer while this loop blocks for its next line.
            std::fflush(stdout);
        }
        Settings::Save();
        return 0;
    }
    std::mutex m;
    std::deque<std::string> lines;
    bool eof = false;
    std::thread reader([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::lock_guard<std::mutex> g(m);
            lines.push_back(line);
        }
        std::lock_guard<std::mutex> g(m);
        eof = true;
    });
    reader.detach();  // a blocked read must not hold up the exit
    while (!quit_) {
        std::deque<std::string> batch;
        {
            std::lock_guard<std::mutex> g(m);
            // Swapping takes the whole queue under a short lock, so a long `step` runs without
            // holding up the reader.
            batch.swap(lines);
            // End of input ends the run only once the lines queued before it have been handled.
            if (eof && batch.empty()) break;
        }
        for (auto& line : batch) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            std::string reply = Console::HandleLine(line);
            std::fwrite(reply.data(), 1, reply.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
            if (quit_) break;
        }
        if (!quit_) Frame();
    }
    Settings::Save();
    return 0;
}

}  // namespace engine
