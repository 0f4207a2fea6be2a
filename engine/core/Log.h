#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Plain text diagnostics. Lines go to stderr and into a buffer that tests and the
// automation console drain.
class Log {
public:
    enum class Level { Info, Warning, Error };

    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(Level level, std::string_view line);

    // Lines written since the last drain (bounded, oldest dropped first).
    static std::vector<std::string> Drain();
    // Every line since the last Drain/Clear, without draining; for tests.
    static const std::vector<std::string>& Lines();
    static bool Contains(std::string_view needle);
    static void Clear();

    // Tests silence stderr so expected errors do not clutter the output.
    static void SetEcho(bool echo);
    // Also hands every line to a sink (the run's log file); an empty one stops that.
    using Sink = std::function<void(Level, std::string_view)>;
    static void SetSink(Sink sink);
};

}  // namespace engine
