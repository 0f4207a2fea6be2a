// kestrow-content check [DIR]: validates a content folder and prints every problem found.
// kestrow-content uids DIR: gives authored scene objects that need a uid the one they lack.
#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/kestrow-content/SceneUids.h"
#include "engine/core/Log.h"
#include "kestrow/data/ContentCheck.h"

namespace {
// ./content when there is one, else the installed game's (PREFIX/share/kestrow beside PREFIX/bin).
std::string DefaultContent() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory("content", ec)) return "content";
    const fs::path installed =
        fs::canonical("/proc/self/exe", ec).parent_path().parent_path() / "share" / "kestrow";
    return !ec && fs::is_directory(installed / "scenes", ec) ? installed.string() : "content";
}
}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "uids" && argc == 3) return FillSceneUids(argv[2]);
    if (command != "check" || argc > 3) {
        std::fprintf(
            stderr,
            "usage: kestrow-content check [DIR]   (DIR defaults to ./content, else the installed one)\n"
            "       kestrow-content uids DIR\n");
        return 2;
    }
    std::string dir = argc > 2 ? argv[2] : DefaultContent();
    // Problems are printed below, once; the load would log them too.
    engine::Log::SetEcho(false);
    auto problems = Kestrow::ContentCheck::Run(dir);
    for (const auto& p : problems) std::printf("%s\n", p.ToString().c_str());
    if (problems.empty()) {
        std::printf("%s: no problems\n", dir.c_str());
        return 0;
    }
    std::printf("%zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
    return 1;
}
