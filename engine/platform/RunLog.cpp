/*
 * Writes the run's log lines to a file through a sink set on Log. Open shifts the older files up
 * by one number, starts a new file and sets the sink; Close takes the sink away again. Both share
 * one static state with the sink function, which stops writing once the size limit is reached.
 */
#include "engine/platform/RunLog.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct RunLogState {
    std::FILE* file = nullptr;
    std::string path;
    long written = 0, max_bytes = 0;
    bool cut = false;
};

RunLogState& RunLogS() {
    static RunLogState s;
    return s;
}

void RunLogWrite(Log::Level level, std::string_view line) {
    RunLogState& s = RunLogS();
    if (!s.file || s.cut) return;
    const char* prefix = level == Log::Level::Error     ? "error: "
                         : level == Log::Level::Warning ? "warning: "
                                                        : "";
    // The 16 leaves room for the longest prefix, "warning: " with 9 characters, and the line
    // break. The notice itself is not counted and may go past the limit.
    if (s.written + static_cast<long>(line.size()) + 16 > s.max_bytes) {
        std::fputs("[log cut off here: the file is full]\n", s.file);
        std::fflush(s.file);
        s.cut = true;
        return;
    }
    s.written += std::fprintf(s.file, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    // Flushed per line: the last lines before a crash are the ones that matter.
    std::fflush(s.file);
}

}  // namespace

bool RunLog::Open(const std::string& dir, const std::string& name, int keep, long max_bytes,
                  std::string* error) {
    namespace fs = std::filesystem;
    // The file still open from an earlier Open must be closed before it is renamed below.
    Close();
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string base = dir + "/" + name + ".log";
    auto nth = [&](int i) { return i == 0 ? base : base + "." + std::to_string(i); };
    // With keep 5, .log.4 is deleted, then .3 becomes .4 and so on down to the base file becoming
    // .1. Going from the highest number down keeps a rename from landing on a file not yet moved.
    fs::remove(nth(keep - 1), ec);
    for (int i = keep - 2; i >= 0; --i)
        if (fs::exists(nth(i), ec)) fs::rename(nth(i), nth(i + 1), ec);
    RunLogState& s = RunLogS();
    s.file = std::fopen(base.c_str(), "w");
    if (!s.file) {
        if (error) *error = "cannot write " + base;
        return false;
    }
    s.path = base;
    s.written = 0;
    s.max_bytes = max_bytes;
    s.cut = false;
    char stamp[64];
    std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    s.written += std::fprintf(s.file, "run started %s\n", stamp);
    Log::SetSink(RunLogWrite);
    return true;
}

const std::string& RunLog::Path() { return RunLogS().path; }

void RunLog::Close() {
    RunLogState& s = RunLogS();
    if (!s.file) return;
    // The sink goes first, so no line can reach a closed file. The path is kept, and Path still
    // returns it afterwards.
    Log::SetSink({});
    std::fclose(s.file);
    s.file = nullptr;
}

}  // namespace engine
