#pragma once
#include <string>

// What a desktop run keeps besides saves: a log file of the last runs and a report of a crash,
// both in the state folder ($XDG_STATE_HOME/kestrow). Nothing leaves the machine.
class DesktopRun {
public:
    // Opens the log, names a crash of an earlier run (stderr, the log and the console's
    // `crash_report` field) and catches crashes of this one.
    static void Start(const std::string& version_line);
    static const std::string& StateDir();
    static const std::string& EarlierCrash();
};
