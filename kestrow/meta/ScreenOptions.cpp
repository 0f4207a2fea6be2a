/*
 * Keeps the player's screen and sound choices in the settings store and pushes them to the
 * renderer, the mixer and the platform window. Most setters clamp the value, save it and call
 * Apply, which puts the whole set into effect again. Getters clamp too, so a bad stored value does
 * no harm before Repair rewrites it. The frame cap is special: a cap from the command line
 * outranks the stored one until the player or a battery profile chooses another.
 */
#include "kestrow/meta/ScreenOptions.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/console/Console.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/platform/PlatformHost.h"
#include "engine/platform/WindowKeeper.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Engine.h"
#include "kestrow/meta/GameOptions.h"

namespace {
using engine::Settings;

// Set by Apply with keep_command_line_cap and never stored. While it is true, Apply leaves the
// platform's frame cap alone.
bool g_screen_options_cli_cap = false;

// Gives null when the engine has no host or the host is not a PlatformHost, so callers have to
// test the result.
engine::Platform* ScreenOptionsPlatform() {
    if (!engine::Engine::Get().HasHost()) return nullptr;
    auto* host = dynamic_cast<engine::PlatformHost*>(&engine::Engine::Get().GetHost());
    return host ? &host->GetPlatform() : nullptr;
}

const char* ScreenOptionsShadowName(int q) { return q == 0 ? "off" : q == 1 ? "low" : "high"; }

const bool kScreenOptionsState = [] {
    engine::Console::AddStateProvider(
        "screen", [](engine::Console::Json& s) { s["screen"] = ScreenOptions::Describe(); });
    return true;
}();
}  // namespace

// A real window is asked directly, since its state can change without going through SetFullscreen;
// the stored setting answers only when there is no window.
bool ScreenOptions::Fullscreen() {
    if (engine::Platform* p = ScreenOptionsPlatform(); p && !p->Headless()) return p->Fullscreen();
    return Settings::GetInt(engine::WindowKeeper::kFullscreen, 0) == 1;
}

void ScreenOptions::SetFullscreen(bool on) {
    // The window keeper stores what the window does; headless there is only the setting.
    Settings::SetInt(engine::WindowKeeper::kFullscreen, on ? 1 : 0);
    if (engine::Platform* p = ScreenOptionsPlatform()) p->SetFullscreen(on);
    Settings::Save();
}

// Clamped on reading as well, so a stored 20 acts as 50.
int ScreenOptions::RenderScale() { return std::clamp(Settings::GetInt(kRenderScale, 100), 50, 100); }

void ScreenOptions::SetRenderScale(int percent) {
    Settings::SetInt(kRenderScale, std::clamp(percent, 50, 100));
    Settings::Save();
    Apply();
}

// A stored choice wins. Without one, battery profile 0 means no shadows and the others mean high.
int ScreenOptions::Shadows() {
    if (Settings::HasKey(kShadows)) return std::clamp(Settings::GetInt(kShadows, 2), 0, 2);
    return GameOptions::Battery() == 0 ? 0 : 2;
}

void ScreenOptions::SetShadows(int quality) {
    Settings::SetInt(kShadows, std::clamp(quality, 0, 2));
    Settings::Save();
    Apply();
}

bool ScreenOptions::Vsync() { return Settings::GetInt(kVsync, 1) != 0; }

void ScreenOptions::SetVsync(bool on) {
    Settings::SetInt(kVsync, on ? 1 : 0);
    Settings::Save();
    Apply();
}

int ScreenOptions::FrameCap() {
    if (Settings::HasKey(kFrameCap)) {
        const int v = Settings::GetInt(kFrameCap, 60);
        // Anything but 30 or 60 reads as no cap, including a stored 45.
        return v == 30 || v == 60 ? v : 0;
    }
    // The key is tested first because the profile counts only if it was actually stored; otherwise
    // -1 tells Apply to leave the cap as it is.
    if (Settings::HasKey(GameOptions::kBattery)) return GameOptions::FrameCap(GameOptions::Battery());
    return -1;
}

void ScreenOptions::SetFrameCap(int fps) {
    Settings::SetInt(kFrameCap, fps == 30 || fps == 60 ? fps : 0);
    Settings::Save();
    g_screen_options_cli_cap = false;  // the player's choice now
    Apply();
}

float ScreenOptions::Volume(const char* key) {
    const float v = Settings::GetFloat(key, 1);
    // The finite test comes before the clamp, because clamping NaN would return NaN.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

void ScreenOptions::SetVolume(const char* key, float v) {
    Settings::SetFloat(key, std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f);
    Settings::Save();
    Apply();
}

// Only writes the two settings and ends the command line's hold on the cap; saving and applying
// are left to the caller.
void ScreenOptions::ApplyBatteryPreset(int profile) {
    Settings::SetInt(kFrameCap, GameOptions::FrameCap(profile));
    Settings::SetInt(kShadows, profile == 0 ? 0 : 2);
    g_screen_options_cli_cap = false;
}

void ScreenOptions::Apply(bool keep_command_line_cap) {
    // The flag is only raised here, never lowered, so later plain calls of Apply, such as after a
    // volume change, keep the command line's cap too.
    if (keep_command_line_cap) g_screen_options_cli_cap = true;
    engine::RenderSystem& rs = engine::RenderSystem::Get();
    const int shadows = Shadows();
    // Shadows off is decided here alone; the size passed below is then 2048 but has no shadows to
    // serve.
    rs.SetShadowsAllowed(shadows > 0);
    // Without a renderer this step is skipped. The scale goes from percent to a fraction, 75
    // becoming 0.75.
    if (engine::Renderer* r = rs.GetRenderer())
        r->SetQuality({RenderScale() / 100.0f, shadows == 1 ? 1024 : 2048});
    engine::Audio::SetPlayerVolumes(Volume(kMasterVolume), Volume(kMusicVolume), Volume(kEffectsVolume));
    if (engine::Platform* p = ScreenOptionsPlatform()) {
        p->SetVsync(Vsync());
        // A cap of 0 is passed on, as it means unlimited; only -1, no choice made, is held back.
        if (const int cap = FrameCap(); cap >= 0 && !g_screen_options_cli_cap) p->SetFrameCap(cap);
    }
}

bool ScreenOptions::Repair() {
    bool fixed = false;
    auto repair_int = [&](const char* key, auto ok, int def) {
        // A missing key stays missing, because Shadows and FrameCap read its absence as leave it
        // to the battery profile.
        if (!Settings::HasKey(key)) return;
        const int v = Settings::GetInt(key, INT_MIN);
        // INT_MIN is the fallback for a value that yields no number, and none of the checks below
        // accepts it.
        if (v != INT_MIN && ok(v)) return;
        engine::Log::Warning(std::string("Settings: ") + key + " is not a valid choice; repaired to " +
                             std::to_string(def));
        Settings::SetInt(key, def);
        fixed = true;
    };
    repair_int(
        kRenderScale, [](int v) { return v >= 50 && v <= 100; }, 100);
    repair_int(
        kShadows, [](int v) { return v >= 0 && v <= 2; }, 2);
    repair_int(
        kVsync, [](int v) { return v == 0 || v == 1; }, 1);
    // A stored 45 becomes 60 here, although FrameCap would read it as no cap.
    repair_int(
        kFrameCap, [](int v) { return v == 0 || v == 30 || v == 60; }, 60);
    for (const char* key : {kMasterVolume, kMusicVolume, kEffectsVolume}) {
        if (!Settings::HasKey(key)) continue;
        // NAN as the fallback fails the finite test below, so a value that gives no number is
        // repaired as well.
        const float v = Settings::GetFloat(key, NAN);
        if (std::isfinite(v) && v >= 0 && v <= 1) continue;
        engine::Log::Warning(std::string("Settings: ") + key + " is not a volume from 0 to 1; repaired to 1");
        Settings::SetFloat(key, 1);
        fixed = true;
    }
    // One write covers all repairs, and an intact store is not written at all.
    if (fixed) Settings::Save();
    return fixed;
}

nlohmann::json ScreenOptions::Describe() {
    const engine::Renderer* r = engine::RenderSystem::Get().GetRenderer();
    // Without a renderer a default-built quality is reported, so the console state can still be
    // read.
    const engine::RenderQuality q = r ? r->Quality() : engine::RenderQuality{};
    return {{"fullscreen", Fullscreen()},
            {"render_scale", RenderScale()},
            {"shadows", ScreenOptionsShadowName(Shadows())},
            {"vsync", Vsync()},
            // null: neither the player nor a battery profile chose one (the command line's holds)
            {"frame_cap", FrameCap() >= 0 ? nlohmann::json(FrameCap()) : nlohmann::json()},
            {"master_volume", Volume(kMasterVolume)},
            {"music_volume", Volume(kMusicVolume)},
            {"effects_volume", Volume(kEffectsVolume)},
            // What the renderer and the mixer use now, to show a change took effect.
            {"applied",
             {{"render_scale", q.scale},
              {"shadow_size", engine::RenderSystem::Get().ShadowsAllowed() ? q.shadow_size : 0},
              {"master_volume", engine::Audio::PlayerMasterVolume()},
              {"music_volume", engine::Audio::MusicVolume()},
              {"effects_volume", engine::Audio::EffectsVolume()}}}};
}
