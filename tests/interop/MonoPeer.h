#pragma once

// The Mono program of tests/interop, compiled into the build folder on first use.

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace interop {

inline std::string Dir() { return KESTROW_INTEROP_DIR; }

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void Spill(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline long long MTime(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_mtime) : -1;
}

// Empty on success, else what failed. Paths come from the build configuration.
inline std::string BuildPeer() {
    std::string exe = Dir() + "/Kestrow.exe";
    if (MTime(exe) >= MTime(KESTROW_INTEROP_CS) && MTime(exe) > 0) return {};
    if (std::string(KESTROW_MCS).empty() || std::string(KESTROW_MONO).empty())
        return "mono-mcs and mono-runtime are needed (see tools/packages.txt)";
    std::string cmd =
        std::string("'") + KESTROW_MCS + "' -nologo -out:'" + exe + "' '" + KESTROW_INTEROP_CS + "'";
    if (std::system(cmd.c_str()) != 0) return "cannot compile the Mono peer: " + cmd;
    return {};
}

// Runs the peer with arguments (each quoted); returns its exit status.
inline int RunPeer(std::initializer_list<std::string> args, const std::string& stdout_to = "") {
    std::string cmd = std::string("'") + KESTROW_MONO + "' '" + Dir() + "/Kestrow.exe'";
    for (const auto& a : args) cmd += " '" + a + "'";
    if (!stdout_to.empty()) cmd += " > '" + stdout_to + "'";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace interop
