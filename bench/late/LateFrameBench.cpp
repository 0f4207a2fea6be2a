// The late game as a player meets it: the shipped game (kestrow --headless --control -) loads a
// catalog-valid late-game save of the Island through its own start-up, and each figure is
// printed next to its baseline from the same run:
//  - load to the first frame (process start, catalog, scene, save, re-creation, one frame),
//    against the fresh island's, and against a whole Mono process reading the same file;
//  - the frame (logic, physics, animation, render sync: state.frame_ms), median and mean of
//    the measured frames, against the fresh island's frame;
//  - quitting (scene teardown and exit);
// at 0.25, 0.5, 1, 2 and 4 times the late-game counts (33,333 dropped items, 666 constructions,
// 666 plants, 100 creatures on the Island at 1x), and on a dense worst case of 100,000 items
// heaped by the camp. With --window the same runs open a window (software GL under Xvfb) and
// compare the windowed frames at the late-game start view with the fresh island's.
//
//   bench_late_game [--quick] [--window] [--frames N] [--mono-runs N]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/interop/MonoPeer.h"

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The game as a child process, spoken to over its console.
class Game {
public:
    Game(const std::string& data_dir, bool window) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe failed");
        std::vector<std::string> argv{
            KESTROW_GAME, "--control", "-",
            "--scene",    "Island",    "--data-dir",
            data_dir,     "--content", std::string(KESTROW_SOURCE_DIR) + "/content"};
        if (!window) argv.insert(argv.begin() + 1, "--headless");
        started_ = Clock::now();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::close(in[1]);
            ::close(out[0]);
            std::vector<char*> cargv;
            for (auto& a : argv) cargv.push_back(a.data());
            cargv.push_back(nullptr);
            ::execv(cargv[0], cargv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~Game() {
        if (in_ >= 0) ::close(in_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    Clock::time_point Started() const { return started_; }

    Json Op(const Json& request) {
        std::string l = request.dump() + "\n";
        if (::write(in_, l.data(), l.size()) != static_cast<ssize_t>(l.size()))
            throw std::runtime_error("stdin");
        for (;;) {
            auto nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                Json r = Json::parse(buffer_.substr(0, nl));
                buffer_.erase(0, nl + 1);
                return r;
            }
            char buf[65536];
            ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0) throw std::runtime_error("the game exited");
            buffer_.append(buf, size_t(n));
        }
    }
    // Sends quit and waits for the process to end; the milliseconds it took.
    double Quit() {
        auto t = Clock::now();
        Op({{"op", "quit"}});
        ::close(in_);
        in_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return Since(t);
    }

private:
    int pid_ = -1, in_ = -1, out_ = -1;
    std::string buffer_;
    Clock::time_point started_;
};

struct Run {
    double load_ms = 0, median_ms = 0, mean_ms = 0, p95_ms = 0, quit_ms = 0;
    int creatures = 0;
};

Run Play(const std::string& data, bool window, int frames) {
    Run r;
    Game g(data, window);
    Json first = g.Op({{"op", "step"}, {"frames", 1}});
    r.load_ms = Since(g.Started());
    g.Op({{"op", "step"}, {"frames", 30}});  // settle: starts, first slow updates, fades
    // Frames run in steps of 30, timed whole (the mean); the state after each step gives the
    // last frame's own time (the median and p95 of those). A state reply is large in a late
    // game, so it is never asked between two frames that are measured.
    std::vector<double> ms;
    double stepped = 0;
    int done = 0;
    while (done < frames) {
        auto t = Clock::now();
        g.Op({{"op", "step"}, {"frames", 30}});
        stepped += Since(t);
        done += 30;
        Json s = g.Op({{"op", "state"}});
        ms.push_back(s.value("frame_ms", 0.0));
        r.creatures = s.value("creatures", 0);
    }
    std::sort(ms.begin(), ms.end());
    r.mean_ms = stepped / done;
    r.median_ms = ms.empty() ? 0 : ms[ms.size() / 2];
    r.p95_ms = ms.empty() ? 0 : ms[ms.size() * 95 / 100];
    r.quit_ms = g.Quit();
    return r;
}

// Best of `runs` runs, figure by figure (the machine is shared and noisy).
Run Best(const std::string& data, bool window, int frames, int runs) {
    Run best;
    for (int i = 0; i < runs; ++i) {
        Run r = Play(data, window, frames);
        if (i == 0) {
            best = r;
            continue;
        }
        best.load_ms = std::min(best.load_ms, r.load_ms);
        best.median_ms = std::min(best.median_ms, r.median_ms);
        best.mean_ms = std::min(best.mean_ms, r.mean_ms);
        best.p95_ms = std::min(best.p95_ms, r.p95_ms);
        best.quit_ms = std::min(best.quit_ms, r.quit_ms);
    }
    return best;
}

bool WriteSave(const std::string& dir, double scale, bool dense) {
    std::string cmd = std::string("'") + KESTROW_LATEGAME + "' --island '" + dir + "' " +
                      std::to_string(scale) + (dense ? " --dense" : "") + " 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
}

// Whole Mono process that reads the file once (ms), or a negative value when Mono is missing.
double MonoRead(const std::string& file, int runs) {
    if (runs <= 0 || !interop::BuildPeer().empty()) return -1;
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto t = Clock::now();
        if (interop::RunPeer({"time", file, "0"}, "/dev/null") != 0) return -1;
        best = std::min(best, Since(t));
    }
    return best;
}

void Goal(const char* what, double value, const char* op, double goal) {
    bool met = op[0] == '>' ? value >= goal : value <= goal;
    std::printf("  %-58s %9.2f   goal %s %g   %s\n", what, value, op, goal, met ? "met" : "MISSED");
}

// Exponent k of value ~ scale^k fitted between the first and the last point.
double Growth(const std::vector<double>& scales, const std::vector<double>& values) {
    if (scales.size() < 2 || values.front() <= 0) return 0;
    return std::log(values.back() / values.front()) / std::log(scales.back() / scales.front());
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false, window = false;
    int frames = 600, mono_runs = 2;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick"))
            quick = true;
        else if (!std::strcmp(argv[i], "--window"))
            window = true;
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--mono-runs") && i + 1 < argc)
            mono_runs = std::atoi(argv[++i]);
    }
    if (quick) {
        frames = 60;
        mono_runs = 0;
    }
    if (window) frames = std::min(frames, 180);  // software GL takes tens of milliseconds a frame
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("kestrow_bench_late_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const int runs = quick ? 1 : 2;
    const char* kind = window ? "windowed (software GL)" : "headless";

    fs::create_directories(root / "fresh");
    Run fresh = Best((root / "fresh").string(), window, frames, runs);
    std::printf(
        "fresh island, %s: load to first frame %.1f ms, frame mean %.3f ms (last-frame median %.3f, p95 "
        "%.3f), quit %.1f ms\n",
        kind, fresh.load_ms, fresh.mean_ms, fresh.median_ms, fresh.p95_ms, fresh.quit_ms);

    std::vector<double> scales =
        quick ? std::vector<double>{0.25, 1} : std::vector<double>{0.25, 0.5, 1, 2, 4};
    if (window) scales = {1};
    std::vector<double> loads, means;
    Run one;
    double mono = -1, file_mb = 0;
    for (double s : scales) {
        fs::path dir = root / ("x" + std::to_string(s));
        if (!WriteSave(dir.string(), s, false)) {
            std::printf("cannot write the late-game save at %gx\n", s);
            return 1;
        }
        Run r = Best(dir.string(), window, frames, runs);
        loads.push_back(r.load_ms);
        means.push_back(r.mean_ms);
        std::printf(
            "late game %4gx, %s: load to first frame %8.1f ms (%.1fx the fresh island's), frame mean %7.3f "
            "ms "
            "(%.1fx the fresh island's; last-frame median %.3f, p95 %.3f), quit %.1f ms\n",
            s, kind, r.load_ms, r.load_ms / fresh.load_ms, r.mean_ms, r.mean_ms / fresh.mean_ms, r.median_ms,
            r.p95_ms, r.quit_ms);
        if (s == 1) {
            one = r;
            std::string file = (dir / "player.kestrow").string();
            file_mb = double(fs::file_size(file)) / 1e6;
            mono = MonoRead(file, mono_runs);
        }
    }
    Run dense;
    if (!window && !quick) {
        fs::path dir = root / "dense";
        if (!WriteSave(dir.string(), 3, true)) return 1;
        dense = Best(dir.string(), false, frames / 4, 1);
        std::printf(
            "dense worst case (100,000 items heaped by the camp): load %.1f ms, frame mean %.3f ms, quit "
            "%.1f ms\n",
            dense.load_ms, dense.mean_ms, dense.quit_ms);
    }
    if (mono > 0)
        std::printf(
            "mono, whole process reading the 1x save (%.1f MB): %.1f ms; the game's load to first frame is "
            "%.2fx faster\n",
            file_mb, mono, mono / one.load_ms);

    std::printf("goals:\n");
    if (window) {
        Goal("windowed late-game frame at 1x / fresh island's", one.mean_ms / fresh.mean_ms, "<=", 2);
    } else {
        Goal("late-game frame at 1x / fresh island's", one.mean_ms / fresh.mean_ms, "<=", 2);
        Goal("late-game frame at 1x, ms", one.mean_ms, "<=", 3);
        if (!quick) Goal("late-game frame at 4x, ms", means.back(), "<=", 8);
        Goal("frame growth exponent over the scales (1 = linear)", Growth(scales, means), "<=", 1.05);
        Goal("load to first frame at 1x, ms", one.load_ms, "<=", 1000);
        // n log n from 0.25x to 4x: 16 x log(16 n) / log(n) stays below ~1.3 for these n.
        Goal("load growth exponent over the scales (n log n ~ 1.1)", Growth(scales, loads), "<=", 1.15);
        if (mono > 0)
            Goal("load to first frame, x faster than mono's whole read", mono / one.load_ms, ">=", 3);
        if (!quick) Goal("quit of the dense worst case, ms", dense.quit_ms, "<=", 1000);
    }
    fs::remove_all(root);
    return 0;
}
