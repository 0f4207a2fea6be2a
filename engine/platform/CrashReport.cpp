/*
 * Leaves a text report when the process dies of a fatal signal and lets a later run find it.
 * Install puts the paths and header text in static buffers and registers one handler for five
 * signals. The handler writes the report, then a marker file holding the report's path. TakeUnseen
 * reads and removes that marker, while Prune deals with the report files alone.
 */
#include "engine/platform/CrashReport.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

namespace engine {
namespace {

// Everything the handler needs is made beforehand: it may only call async-signal-safe functions.
struct CrashState {
    // Install refuses a path longer than 1023 characters, so a stored path is always whole; a
    // header that is too long is cut instead.
    char report[1024] = {};
    char marker[1024] = {};
    char header[2048] = {};
    bool installed = false;
};
CrashState g_crash_report;
char g_crash_report_stack[64 * 1024];

// write may take only part of the text, so the loop goes on from where it stopped; an error or a
// zero result ends it early.
void CrashReportPut(int fd, const char* s) {
    size_t n = std::strlen(s);
    while (n > 0) {
        ssize_t w = ::write(fd, s, n);
        if (w <= 0) return;
        s += w;
        n -= static_cast<size_t>(w);
    }
}

const char* CrashReportSignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV (invalid memory access)";
        case SIGABRT:
            return "SIGABRT (aborted)";
        case SIGBUS:
            return "SIGBUS (bus error)";
        case SIGFPE:
            return "SIGFPE (arithmetic error)";
        case SIGILL:
            return "SIGILL (illegal instruction)";
        default:
            return "fatal signal";
    }
}

// Without a report file there is no marker either, but the signal is still raised again. It is
// blocked while the handler runs, so the raised one takes effect when the handler returns.
void CrashReportHandler(int sig) {
    int fd = ::open(g_crash_report.report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        CrashReportPut(fd, g_crash_report.header);
        CrashReportPut(fd, "signal: ");
        CrashReportPut(fd, CrashReportSignalName(sig));
        CrashReportPut(fd, "\nbacktrace (resolve with addr2line -e <binary> -f -C <offset>):\n");
        void* frames[64];
        int n = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, n, fd);
        ::close(fd);
        // The marker comes after the report is closed, so it never names a report that was not
        // created.
        int m = ::open(g_crash_report.marker, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m >= 0) {
            CrashReportPut(m, g_crash_report.report);
            ::close(m);
        }
        CrashReportPut(2, "kestrow: crashed; a report is at ");
        CrashReportPut(2, g_crash_report.report);
        CrashReportPut(2, "\n");
    }
    // The default action ends the process with the same signal (and a core file where enabled).
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

std::string CrashReportMarker(const std::string& dir) { return dir + "/unseen-crash"; }

}  // namespace

void CrashReport::Install(const std::string& dir, const std::string& header, const std::string& log_path) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    const std::string report = dir + "/crash-" + stamp + "-" + std::to_string(::getpid()) + ".txt";
    const std::string marker = CrashReportMarker(dir);
    std::string head = header;
    char started[64];
    std::strftime(started, sizeof started, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    head += "run started: " + std::string(started) + "\n";
    if (!log_path.empty()) head += "log: " + log_path + "\n";
    // Returning here keeps whatever an earlier call stored; a first call that ends here registers
    // no handler.
    if (report.size() >= sizeof g_crash_report.report || marker.size() >= sizeof g_crash_report.marker)
        return;
    std::snprintf(g_crash_report.report, sizeof g_crash_report.report, "%s", report.c_str());
    std::snprintf(g_crash_report.marker, sizeof g_crash_report.marker, "%s", marker.c_str());
    std::snprintf(g_crash_report.header, sizeof g_crash_report.header, "%s", head.c_str());
    // The first backtrace loads the unwinder, which allocates: not something to do in a handler.
    void* warm[2];
    ::backtrace(warm, 2);
    if (!g_crash_report.installed) {
        stack_t st{};
        st.ss_sp = g_crash_report_stack;
        st.ss_size = sizeof g_crash_report_stack;
        ::sigaltstack(&st, nullptr);  // a stack overflow still gets its report
        struct sigaction sa {};
        sa.sa_handler = CrashReportHandler;
        // SA_ONSTACK makes the handler run on the stack set above. SA_RESETHAND restores the
        // default action on entry, so the same signal does not enter the handler twice.
        sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
        sigemptyset(&sa.sa_mask);
        for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) ::sigaction(sig, &sa, nullptr);
        g_crash_report.installed = true;
    }
}

// The marker is removed before the report is checked, so a report deleted meanwhile gives "" once
// and is not asked for again.
std::string CrashReport::TakeUnseen(const std::string& dir) {
    const std::string marker = CrashReportMarker(dir);
    std::ifstream in(marker);
    if (!in) return "";
    std::string path;
    std::getline(in, path);
    in.close();
    std::error_code ec;
    std::filesystem::remove(marker, ec);
    return std::filesystem::is_regular_file(path, ec) ? path : "";
}

void CrashReport::Prune(const std::string& dir, int keep) {
    namespace fs = std::filesystem;
    std::vector<fs::path> reports;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string n = e.path().filename().string();
        // The prefix includes the first digit of the year, so the marker and unrelated files are
        // left alone.
        if (n.rfind("crash-2", 0) == 0 && e.path().extension() == ".txt" && e.is_regular_file(ec))
            reports.push_back(e.path());
    }
    std::sort(reports.begin(), reports.end());  // names start with the time
    // With seven reports and keep 5, indexes 0 and 1 go, and 2 + 5 < 7 ends the loop.
    for (size_t i = 0; i + keep < reports.size(); ++i) fs::remove(reports[i], ec);
}

}  // namespace engine
