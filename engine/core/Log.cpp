/*
 * Keeps recent log lines in a bounded buffer and passes each to an optional sink and, while echo
 * is on, to stderr. The level reaches the sink and the stderr prefix but is not stored with the
 * line.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>

namespace engine {
namespace {
constexpr size_t kMaxBuffered = 10000;
// A function-local static is built on first use, so a static initializer elsewhere can already
// log.
std::vector<std::string>& Buffer() {
    static std::vector<std::string> lines;
    return lines;
}
Log::Sink& LogSink() {
    static Log::Sink sink;
    return sink;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
}  // namespace

void Log::Info(std::string_view line) { Write(Level::Info, line); }
void Log::Warning(std::string_view line) { Write(Level::Warning, line); }
void Log::Error(std::string_view line) { Write(Level::Error, line); }

void Log::Write(Level level, std::string_view line) {
    auto& buf = Buffer();
    // Dropping the oldest 1000 lines together spares a full buffer from shifting its contents on
    // every write.
    if (buf.size() >= kMaxBuffered) buf.erase(buf.begin(), buf.begin() + kMaxBuffered / 10);
    buf.emplace_back(line);
    if (LogSink()) LogSink()(level, line);
    if (Echo()) {
        const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
        // A string_view need not end in a zero byte, hence the explicit length.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    }
}

std::vector<std::string> Log::Drain() {
    std::vector<std::string> out;
    out.swap(Buffer());
    return out;
}

const std::vector<std::string>& Log::Lines() { return Buffer(); }

bool Log::Contains(std::string_view needle) {
    for (const auto& l : Buffer())
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

void Log::Clear() { Buffer().clear(); }
void Log::SetEcho(bool echo) { Echo() = echo; }
void Log::SetSink(Sink sink) { LogSink() = std::move(sink); }

}  // namespace engine
