/*
 * Prepares logging and crash reports for a desktop run in the game's state folder. Start fills the
 * two file-level strings that the accessors return, so both are empty before it runs.
 */
#include "DesktopRun.h"

#include <cstdio>

#include "engine/console/Console.h"
#include "engine/core/Log.h"
#include "engine/platform/CrashReport.h"
#include "engine/platform/DesktopDirs.h"
#include "engine/platform/RunLog.h"

namespace {
std::string g_state_dir, g_earlier_crash;
}

void DesktopRun::Start(const std::string& version_line) {
    g_state_dir = engine::desktop::StateDir("kestrow");
    // Without a state folder there is no log, no crash report and no console entry, and the game
    // goes on.
    if (g_state_dir.empty()) return;
    std::string error;
    if (!engine::RunLog::Open(g_state_dir, "kestrow", 5, 4L * 1024 * 1024, &error))
        std::fprintf(stderr, "kestrow: no log file (%s)\n", error.c_str());
    engine::Log::Info(version_line);
    // Looked up before Prune and Install, so the earlier run's report is noted before this run
    // touches the folder.
    g_earlier_crash = engine::CrashReport::TakeUnseen(g_state_dir);
    if (!g_earlier_crash.empty())
        engine::Log::Warning("The last run crashed; its report is " + g_earlier_crash);
    engine::CrashReport::Prune(g_state_dir, 5);
    engine::CrashReport::Install(g_state_dir, version_line + "\n", engine::RunLog::Path());
    // The provider reads the globals when it is called, not now.
    engine::Console::AddStateProvider("desktop_run", [](engine::Console::Json& s) {
        s["log_file"] = engine::RunLog::Path();
        if (!g_earlier_crash.empty()) s["crash_report"] = g_earlier_crash;
    });
}

const std::string& DesktopRun::StateDir() { return g_state_dir; }
const std::string& DesktopRun::EarlierCrash() { return g_earlier_crash; }
