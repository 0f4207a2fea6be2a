#pragma once
#include <string>

namespace Kestrow {

// Connects the game layers to the catalog and the engine: action names, scene queries on
// records, the objects a gameplay scene must have, and the console ops. Runs when the program
// starts; tests that reset those hooks call Install again.
class GameSetup {
public:
    static void Install();
    // Where content (catalog, templates, scenes, panels, sounds) and saves live, before the first
    // scene loads. Takes the data folder's lock: when another game holds it, this one runs
    // read-only (saves and settings are refused with the reason, logged as an error).
    static void Configure(const std::string& content_dir, const std::string& data_dir);
    // Registers the console ops of the game (state, find, new_game, save, load, scene).
    static void RegisterConsole();
};

}  // namespace Kestrow
