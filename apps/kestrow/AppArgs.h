#pragma once
#include <optional>
#include <string>

#include "engine/runtime/Engine.h"

// Command line of the game.
struct AppArgs {
    engine::EngineConfig engine;
    std::optional<int> seed;
    std::string screenshot;
    std::string lang;  // "en" or "zh"; empty follows the settings and the device
    bool help = false;
    bool version = false;
    std::string error;  // set when the command line is wrong

    static AppArgs Parse(int argc, char** argv);
    static const char* Usage();
};
