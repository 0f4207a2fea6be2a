#pragma once
#include <string>

// Menu music and one-shot menu sounds, switched on and off by two settings.
class BKMusic {
public:
    static constexpr const char* kMusicKey = "GameMusicValue";
    static constexpr const char* kSoundKey = "GameSoundValue";

    static float MusicValue();
    static void SetMusicValue(float v);
    static float SoundValue();
    static void SetSoundValue(float v);
    static void ChangeMusicValue(float v);
    static void ChangeSoundValue(float v) { SetSoundValue(v); }
    static void PlayMusic(const std::string& res);
    // Puts the stored switch into effect: the menu music source at its value, and the menu's
    // own tune started when music is on (at every menu start) or stopped (elsewhere).
    static void ApplyStored(bool menu);
    static void StopMusic();
    static void OpenSound() { SetSoundValue(1); }
    static void StopSound() { SetSoundValue(0); }
    // A temporary object plays the sound (at volume 0 when sounds are off) and goes after
    // desTime seconds.
    static void PlaySound(const std::string& res, float desTime = 1);
    // The synthesised sound a resource name stands for.
    static std::string ClipName(const std::string& res);
};
