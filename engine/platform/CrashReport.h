#pragma once
#include <string>

namespace engine {

// A fatal signal (a crash, an abort) writes a short report beside the run's log: what the
// program is, the signal, and the backtrace of the thread that died. Nothing is sent anywhere;
// the next start names the report so the player can find it.
class CrashReport {
public:
    // Catches the fatal signals from now on. header is the report's first lines (version).
    static void Install(const std::string& dir, const std::string& header, const std::string& log_path);
    // The report a crashed run left that no start has named yet, or ""; it is named only once.
    static std::string TakeUnseen(const std::string& dir);
    // Reports beyond the newest keep are deleted.
    static void Prune(const std::string& dir, int keep = 5);
};

}  // namespace engine
