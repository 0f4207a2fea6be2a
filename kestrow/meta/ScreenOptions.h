#pragma once
#include <nlohmann/json.hpp>

// The screen and sound settings of a desktop player, kept in the settings store and applied at
// once: full screen, render scale, shadows, vsync, frame cap, and the master, music and effects
// volumes. The battery profile is a preset of the frame cap and the shadows.
class ScreenOptions {
public:
    static constexpr const char* kRenderScale = "render_scale";  // percent, 50..100
    static constexpr const char* kShadows = "shadow_quality";    // 0 off, 1 low, 2 high
    static constexpr const char* kVsync = "vsync";               // 0 or 1
    static constexpr const char* kFrameCap = "frame_cap";        // 30, 60, or 0 for none
    static constexpr const char* kMasterVolume = "master_volume";
    static constexpr const char* kMusicVolume = "music_volume";
    static constexpr const char* kEffectsVolume = "effects_volume";
    static constexpr int kFrameCaps[3] = {30, 60, 0};

    static bool Fullscreen();
    static void SetFullscreen(bool on);
    static int RenderScale();
    static void SetRenderScale(int percent);
    static int Shadows();
    static void SetShadows(int quality);
    static bool Vsync();
    static void SetVsync(bool on);
    // The frame cap in frames a second, 0 for none; -1 when neither the player nor a battery
    // profile chose one (the command line's cap holds).
    static int FrameCap();
    static void SetFrameCap(int fps);
    static float Volume(const char* key);
    static void SetVolume(const char* key, float v);
    // What a battery profile stands for (0 saver: 30 fps, no shadows; 1 smooth: 60 fps, high).
    static void ApplyBatteryPreset(int profile);

    // Puts every setting into effect; with keep_command_line_cap the frame cap stays what the
    // command line gave for this run.
    static void Apply(bool keep_command_line_cap = false);
    // Damaged values back to their defaults, one log line each; true when something changed.
    static bool Repair();
    static nlohmann::json Describe();
};
