/*
 * Keeps no option in memory: getters read the settings store on each call and turn a bad value
 * into a usable one without writing it back. Setters store a cleaned value and save it; those for
 * text size and battery then call Apply, which puts the text scale and the screen options into
 * effect. Repair is the separate pass that rewrites damaged values in the store itself, reaching
 * also into stamina, tickets, skins and screen options.
 */
#include "kestrow/meta/GameOptions.h"

#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiText.h"
#include "kestrow/game/AutoSave.h"
#include "kestrow/lang/LanguageManager.h"
#include "kestrow/meta/BrawnManager.h"
#include "kestrow/meta/ScreenOptions.h"
#include "kestrow/meta/Skins.h"

namespace {
using engine::Settings;

void Warn(const std::string& key, const std::string& what, const std::string& now) {
    engine::Log::Warning("Settings: " + key + " " + what + "; repaired to " + now);
}

// An int key that holds something else, or a value outside [lo, hi], goes back to def.
bool RepairInt(const char* key, int lo, int hi, int def) {
    if (!Settings::HasKey(key)) return false;
    // The key is known to exist here, so getting the INT_MIN default back means that the stored
    // value is not an int.
    int v = Settings::GetInt(key, INT_MIN);
    if (v == INT_MIN) {
        Warn(key, "is not a whole number", std::to_string(def));
    } else if (v < lo || v > hi) {
        Warn(key, "is out of range (" + std::to_string(v) + ")", std::to_string(def));
    } else {
        return false;
    }
    // Saving is left to Repair, which does it once after all its checks.
    Settings::SetInt(key, def);
    return true;
}
}  // namespace

int GameOptions::TextSize() {
    int v = Settings::GetInt(kTextSize, 1);
    return v >= 0 && v < kTextSizes ? v : 1;
}

void GameOptions::SetTextSize(int size) {
    Settings::SetInt(kTextSize, size >= 0 && size < kTextSizes ? size : 1);
    Settings::Save();
    Apply();
}

// Sizes other than 0 and 2 give the normal scale.
float GameOptions::TextScale(int size) { return size == 0 ? 0.85f : size == 2 ? 1.2f : 1.0f; }

std::string GameOptions::LanguageSetting() {
    std::string v = Settings::GetString(LanguageManager::kSettingsKey);
    return LanguageManager::FromCode(v) ? v : "";
}

void GameOptions::SetLanguageSetting(const std::string& code) {
    if (auto lang = LanguageManager::FromCode(code)) {
        LanguageManager::SwitchLanguage(*lang, true);
    } else {
        // Following the device is kept as a missing key, not as a code of its own.
        Settings::DeleteKey(LanguageManager::kSettingsKey);
        LanguageManager::SwitchLanguage(LanguageManager::Device());
    }
    Settings::Save();
}

int GameOptions::Battery() {
    int v = Settings::GetInt(kBattery, 1);
    return v == 0 ? 0 : 1;
}

void GameOptions::SetBattery(int profile) {
    Settings::SetInt(kBattery, profile == 0 ? 0 : 1);
    // Apply does not pass the profile on, so this preset is what carries the choice to the screen
    // options.
    ScreenOptions::ApplyBatteryPreset(profile == 0 ? 0 : 1);
    Settings::Save();
    Apply();
}

float GameOptions::AutosaveHours() { return Kestrow::AutoSave::Get().HoursBetweenSaves(); }

void GameOptions::SetAutosaveHours(float hours) {
    // NaN, infinity and negative hours are stored as 0, which is off: -2 becomes 0, while 3 stays
    // 3.
    Settings::SetFloat(Kestrow::AutoSave::kHoursKey, std::isfinite(hours) && hours > 0 ? hours : 0);
    Settings::Save();
}

void GameOptions::Apply() {
    engine::UiText::SetScale(TextScale(TextSize()));
    // Shadows and the frame cap are screen settings now; the battery profile presets them.
    ScreenOptions::Apply();
}

bool GameOptions::Repair() {
    bool fixed = false;
    // The |= runs every check even after one has repaired something; || would stop at the first.
    // Values up to INT_MAX / 2 pass, so two of them can still be added without overflow.
    fixed |= RepairInt(BrawnManager::kBrawns, 0, INT_MAX / 2, BrawnManager::BrawnsMax);
    fixed |= RepairInt(BrawnManager::CoinsPPName, 0, INT_MAX / 2, 0);
    fixed |= RepairInt(kTextSize, 0, kTextSizes - 1, 1);
    fixed |= RepairInt(kBattery, 0, 1, 1);
    const char* hours = Kestrow::AutoSave::kHoursKey;
    if (Settings::HasKey(hours)) {
        // NAN marks a value that is not a float; 0 could not, as it is a valid choice.
        float h = Settings::GetFloat(hours, NAN);
        // A whole number written by hand counts as hours too.
        if (std::isnan(h) && Settings::GetInt(hours, INT_MIN) != INT_MIN)
            h = static_cast<float>(Settings::GetInt(hours));
        if (!std::isfinite(h) || h < 0) {
            Warn(hours, "is not a number of hours", std::to_string(Kestrow::AutoSave::kDefaultHours));
            Settings::SetFloat(hours, Kestrow::AutoSave::kDefaultHours);
            fixed = true;
        }
    }
    const std::string lang = Settings::GetString(LanguageManager::kSettingsKey, "?");
    // A missing key is normal, so only a key that is present with an unknown code counts as
    // damage.
    if (Settings::HasKey(LanguageManager::kSettingsKey) && !LanguageManager::FromCode(lang)) {
        Warn(LanguageManager::kSettingsKey, "is neither \"en\" nor \"zh\"", "the device's language");
        Settings::DeleteKey(LanguageManager::kSettingsKey);
        fixed = true;
    }
    fixed |= Skins::Repair();
    fixed |= ScreenOptions::Repair();
    if (fixed) {
        Settings::Save();
        // Counts read before the repair must not outlive it.
        BrawnManager::ResetCache();
    }
    return fixed;
}

// The text scale is the one in force, not one computed from the setting. A negative screen frame
// cap falls back to the battery profile's, so profile 0 then reports 30.
nlohmann::json GameOptions::Describe() {
    return {{"text_size", TextSize()},
            {"text_scale", engine::UiText::Scale()},
            {"language", LanguageSetting()},
            {"battery", Battery()},
            {"frame_cap", ScreenOptions::FrameCap() >= 0 ? ScreenOptions::FrameCap() : FrameCap(Battery())},
            {"shadows", engine::RenderSystem::Get().ShadowsAllowed()},
            {"autosave_hours", AutosaveHours()}};
}
