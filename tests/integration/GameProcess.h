#pragma once
// Runs the real game as a child process and talks to it over the automation console.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kestrow_test {

class GameProcess {
public:
    using Json = nlohmann::json;
    // Starts `kestrow --headless --control - <args>`; content defaults to the source tree's. The
    // game runs in work_dir when one is given, else in the test's own working folder. With
    // kWindow as the first argument it opens a window instead (needs a display).
    static constexpr const char* kWindow = "--window";
    explicit GameProcess(std::vector<std::string> args, const std::string& data_dir,
                         const std::string& work_dir = "");
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Sends one line and returns the parsed reply (throws when the game does not answer
    // within timeout_s seconds).
    Json Send(const std::string& line, double timeout_s = 60);
    Json Op(const Json& request, double timeout_s = 60) { return Send(request.dump(), timeout_s); }
    // Steps 20 frames at a time until done holds on the state, at most max_frames; the last state.
    Json WaitFor(int max_frames, const std::function<bool(const Json&)>& done) {
        Json s;
        for (int f = 0; f < max_frames; f += 20) {
            Op({{"op", "step"}, {"frames", 20}});
            s = Op({{"op", "state"}});
            if (done(s)) return s;
        }
        return s;
    }
    // Closes stdin and waits for the exit code.
    int Wait(double timeout_s = 30);
    int Pid() const { return pid_; }

    static std::string Binary();
    // A fresh folder under the temporary directory, removed when the running test ends.
    static std::string TempDir(const std::string& tag);
    // Removes every folder TempDir made so far (what the end of each test does).
    static void RemoveTempDirs();

private:
    int pid_ = -1;
    int in_fd_ = -1, out_fd_ = -1;
    std::string buffer_;
};

}  // namespace kestrow_test
