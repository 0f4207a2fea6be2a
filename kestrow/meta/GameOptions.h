#pragma once
#include <nlohmann/json.hpp>
#include <string>

// The player's options kept in the settings store and applied at once: reading size, language
// (English, Chinese or the device's), battery profile (frame cap and shadows) and how often
// the game saves by itself.
class GameOptions {
public:
    static constexpr const char* kTextSize = "text_size";       // 0 small, 1 normal, 2 large
    static constexpr const char* kBattery = "battery_profile";  // 0 saver (30 fps, no shadows), 1 smooth
    static constexpr int kTextSizes = 3;
    static constexpr float kAutosaveChoices[4] = {0, 1, 3, 6};  // game hours; 0 off

    static int TextSize();
    static void SetTextSize(int size);
    static float TextScale(int size);
    // "en", "zh", or "" for the device's language.
    static std::string LanguageSetting();
    static void SetLanguageSetting(const std::string& code);
    static int Battery();
    static void SetBattery(int profile);
    static int FrameCap(int profile) { return profile == 0 ? 30 : 60; }
    static float AutosaveHours();
    static void SetAutosaveHours(float hours);

    // Puts every option into effect (at start-up and after a change).
    static void Apply();
    // Repairs damaged economy, skin and option values to their defaults, one log line each;
    // true when something was repaired.
    static bool Repair();
    static nlohmann::json Describe();
};
