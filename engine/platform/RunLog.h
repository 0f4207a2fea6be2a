#pragma once
#include <string>

namespace engine {

// Copies the log of this run into a file, so a player can send what happened: dir/<name>.log,
// with the runs before it as <name>.log.1 (the last one) up to <name>.log.<keep - 1>. Each file
// is cut off at max_bytes with a line that says so.
class RunLog {
public:
    static bool Open(const std::string& dir, const std::string& name, int keep = 5,
                     long max_bytes = 4L * 1024 * 1024, std::string* error = nullptr);
    static const std::string& Path();
    static void Close();
};

}  // namespace engine
