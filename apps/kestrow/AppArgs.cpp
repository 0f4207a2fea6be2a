/*
 * Turns the game's command line into an AppArgs value and supplies the default folders for saves
 * and content. Parse prints nothing and does not exit: it stores what it reads and leaves a
 * message in error when an argument is wrong, so the caller has to look at error before using the
 * rest. The default folders come from environment variables and from where the binary lies.
 */
#include "AppArgs.h"

#include <cstdlib>
#include <filesystem>

namespace {
// True if the whole text is a number: "12" passes, "12x" stops after two characters and fails.
// stol throws on text without a number or out of range, which also gives false. After "12x" out
// already holds 12, so use it only on true.
bool ParseLong(const std::string& s, long& out) {
    try {
        size_t used = 0;
        out = std::stol(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}
// Same contract as ParseLong: "0.5s" returns false although out has become 0.5.
bool ParseDouble(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

// The first variable that is set and not empty wins. KESTROW_DATA_DIR is used as it is, while
// XDG_DATA_HOME=/x gives /x/kestrow. With none of them, saves go to a folder under the working
// directory.
std::string DefaultDataDir() {
    if (const char* d = std::getenv("KESTROW_DATA_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/kestrow";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/kestrow";
    return ".kestrow";
}

// Tries the installed layout, then each folder from the binary's own up to just below the root.
// For /src/build/Release/apps/kestrow/kestrow the walk reaches /src and finds /src/content. A
// folder counts when it has a "scenes" folder inside.
std::string DefaultContentDir(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    // Without /proc, the name the program was started with is resolved against the working
    // directory.
    if (ec) exe = fs::absolute(argv0, ec);
    // Installed: PREFIX/bin/kestrow beside PREFIX/share/kestrow, wherever the prefix is.
    const fs::path installed = exe.parent_path().parent_path() / "share" / "kestrow";
    if (fs::is_directory(installed / "scenes", ec)) return installed.string();
    // A build: build/<type>/apps/kestrow/kestrow -> the source tree's content/
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
        if (fs::is_directory(p / "content" / "scenes", ec)) return (p / "content").string();
    // Last resort, relative to the working directory and not checked for existence here.
    return "content";
}
}  // namespace

// Written by hand: an option or default changed in Parse or in the helpers above has to be changed
// here too.
const char* AppArgs::Usage() {
    return "usage: kestrow [options]\n"
           "  --help               this text\n"
           "  --version            the version and the commit it was built from\n"
           "  --headless           no window, no audio device, fixed time step\n"
           "  --frames N           run N frames and exit\n"
           "  --scene NAME         start in this scene instead of the first one\n"
           "  --content DIR        content folder (default: PREFIX/share/kestrow beside an installed\n"
           "                       binary, else the source tree's content/)\n"
           "  --data-dir DIR       saves and settings (default: $KESTROW_DATA_DIR,\n"
           "                       $XDG_DATA_HOME/kestrow or ~/.local/share/kestrow)\n"
           "  --seed N             seed of the global random generator\n"
           "  --control -          automation console on stdin/stdout (JSON lines)\n"
           "  --fixed-dt SECONDS   frame time of every frame (default: 1/60 headless, real time windowed)\n"
           "  --max-fps N          cap the frame rate of the window\n"
           "  --screenshot FILE    write a PNG of the last frame (with --frames)\n"
           "  --lang en|zh         show the texts in English or Chinese\n";
}

AppArgs AppArgs::Parse(int argc, char** argv) {
    AppArgs a;
    // Set before the loop so that --data-dir simply replaces it.
    a.engine.data_dir = DefaultDataDir();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument and moves i past it: for "--frames 10 --headless", i goes from 1
        // to 2 and the loop goes on at 3. The argument is taken whatever it looks like, so "--seed
        // -5" works.
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= argc) {
                a.error = std::string(name) + " needs a value";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (arg == "--help" || arg == "-h")
            a.help = true;
        else if (arg == "--version")
            a.version = true;
        else if (arg == "--headless")
            a.engine.headless = true;
        else if (arg == "--frames") {
            // Testing v first keeps the "needs a value" message when the number is missing
            // altogether.
            if (auto v = value("--frames"); v && (!ParseLong(*v, a.engine.frames) || a.engine.frames < 0))
                a.error = "--frames needs a whole number";
        } else if (arg == "--scene") {
            if (auto v = value("--scene")) a.engine.scene = *v;
        } else if (arg == "--content") {
            if (auto v = value("--content")) a.engine.content_dir = *v;
        } else if (arg == "--data-dir") {
            if (auto v = value("--data-dir")) a.engine.data_dir = *v;
        } else if (arg == "--seed") {
            // a.seed is set on success alone, so the caller can tell no seed from a seed of 0.
            long s = 0;
            if (auto v = value("--seed")) {
                if (ParseLong(*v, s))
                    a.seed = static_cast<int>(s);
                else
                    a.error = "--seed needs a whole number";
            }
        } else if (arg == "--control") {
            auto v = value("--control");
            if (v && *v != "-") a.error = "--control takes only \"-\" (stdin and stdout)";
            a.engine.control = true;
        } else if (arg == "--fixed-dt") {
            if (auto v = value("--fixed-dt");
                v && (!ParseDouble(*v, a.engine.fixed_dt) || a.engine.fixed_dt <= 0))
                a.error = "--fixed-dt needs a positive number of seconds";
            // Records that the step was asked for, which the value in fixed_dt alone would not
            // show.
            a.engine.force_fixed_dt = true;
        } else if (arg == "--max-fps") {
            if (auto v = value("--max-fps");
                v && (!ParseDouble(*v, a.engine.max_fps) || a.engine.max_fps < 0))
                a.error = "--max-fps needs a positive number";
        } else if (arg == "--lang") {
            if (auto v = value("--lang")) {
                a.lang = *v;
                if (a.lang != "en" && a.lang != "zh") a.error = "--lang takes \"en\" or \"zh\"";
            }
        } else if (arg == "--screenshot") {
            if (auto v = value("--screenshot")) a.screenshot = *v;
        } else {
            a.error = "unknown option " + arg;
        }
        // Stopping at the first error keeps a later option from overwriting its message.
        if (!a.error.empty()) break;
    }
    // Left until after the loop because the search probes the disk, which is needless when
    // --content gave a folder.
    if (a.engine.content_dir.empty()) a.engine.content_dir = DefaultContentDir(argv[0]);
    return a;
}
