#include "GameProcess.h"

#include <algorithm>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

namespace kestrow_test {

std::string GameProcess::Binary() { return std::string(KESTROW_BINARY_DIR) + "/apps/kestrow/kestrow"; }

namespace {
std::vector<std::string>& Made() {
    static std::vector<std::string> dirs;
    return dirs;
}

// Games started by tests keep their run logs in a folder of this test program, not in the
// home of whoever runs the tests; it goes when the program ends. A test that looks at the
// logs sets XDG_STATE_HOME itself for its own games.
struct GameProcessStateHome {
    std::string dir;
    GameProcessStateHome() {
        namespace fs = std::filesystem;
        const std::string prefix = "kestrow_it_state_";
        dir = (fs::temp_directory_path() / (prefix + std::to_string(::getpid()))).string();
        ::setenv("XDG_STATE_HOME", dir.c_str(), 1);
        // A test program that was killed left its folder: gone once its process is.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                fs::remove_all(e.path(), ec);
        }
    }
    ~GameProcessStateHome() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};
const GameProcessStateHome g_game_process_state_home;

// Runs after each test's tear-down, when its game has quit, whether the test passed or not.
class TempDirCleaner : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { GameProcess::RemoveTempDirs(); }
};
}  // namespace

std::string GameProcess::TempDir(const std::string& tag) {
    // The static initializer runs once per process, so the listener is appended on the first call
    // only.
    static bool listening = [] {
        testing::UnitTest::GetInstance()->listeners().Append(new TempDirCleaner);  // gtest owns it
        return true;
    }();
    (void)listening;
    // The process id keeps test processes running at the same time apart: tag "pet" in process
    // 4120 gives kestrow_it_pet_4120. The same tag used again in one process names the same
    // folder, which is wiped first.
    auto dir =
        std::filesystem::temp_directory_path() / ("kestrow_it_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Made().push_back(dir.string());
    return dir.string();
}

void GameProcess::RemoveTempDirs() {
    for (const std::string& dir : Made()) {
        // With an error code, a folder that cannot be removed does not throw out of the listener.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    Made().clear();
}

GameProcess::GameProcess(std::vector<std::string> args, const std::string& data_dir,
                         const std::string& work_dir) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> argv{
        Binary(),     "--headless", "--control", "-",
        "--data-dir", data_dir,     "--content", std::string(KESTROW_SOURCE_DIR) + "/content"};
    // kWindow counts only as the first argument. It is not passed on; it drops "--headless", which
    // must therefore stay at index 1 of argv.
    if (!args.empty() && args.front() == kWindow) {
        argv.erase(argv.begin() + 1);
        args.erase(args.begin());
    }
    // Tests of the shipped content start at the main menu; a test of the whole flow names its
    // first scene, and one with its own content starts where its build list does.
    auto has = [&](const char* flag) { return std::find(args.begin(), args.end(), flag) != args.end(); };
    if (!has("--scene") && !has("--content")) {
        argv.push_back("--scene");
        argv.push_back("mainMenu");
    }
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::close(in[1]);
        ::close(out[0]);
        if (!work_dir.empty() && ::chdir(work_dir.c_str()) != 0) ::_exit(126);
        // execv needs a null-terminated array of pointers; these point into argv's strings, so
        // argv must not change after this.
        std::vector<char*> cargv;
        for (auto& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        ::execv(cargv[0], cargv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    in_fd_ = in[1];
    out_fd_ = out[0];
}

GameProcess::~GameProcess() {
    if (in_fd_ >= 0) ::close(in_fd_);
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_fd_ >= 0) ::close(out_fd_);
}

GameProcess::Json GameProcess::Send(const std::string& line, double timeout_s) {
    std::string l = line + "\n";
    if (::write(in_fd_, l.data(), l.size()) != static_cast<ssize_t>(l.size()))
        throw std::runtime_error("game stdin closed");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    for (;;) {
        auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string reply = buffer_.substr(0, nl);
            // Bytes after the newline stay in the buffer for the next Send.
            buffer_.erase(0, nl + 1);
            return Json::parse(reply);
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) throw std::runtime_error("no reply to " + line);
        pollfd p{out_fd_, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check, which decides whether
        // to give up.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[65536];
        ssize_t n = ::read(out_fd_, buf, sizeof buf);
        if (n <= 0) throw std::runtime_error("game exited before replying to " + line);
        buffer_.append(buf, static_cast<size_t>(n));
    }
}

int GameProcess::Wait(double timeout_s) {
    if (in_fd_ >= 0) {
        ::close(in_fd_);
        in_fd_ = -1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        int r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // Once reaped, the pid may be reused by the system, so the destructor must not signal
            // it.
            pid_ = -1;
            // Exit code 3 returns 3; death by SIGKILL, signal 9, returns 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        ::usleep(10000);
    }
    // Still running at the deadline: pid_ is kept, so the destructor kills it.
    return -1;
}

}  // namespace kestrow_test
