#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSource;

// The audio service: the device, the listener volume, clips by name and one music source.
// Clips are synthesised on first use from content/sounds/<name>.json.
class Audio {
public:
    // Takes over the device; a null backend is used until one is set.
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& Backend();
    static void SetSoundsDir(const std::string& dir);

    // The clip of that name, or null (logged once) when it is missing or malformed. Names may
    // hold any UTF-8 and sub-folders ("Sounds/Button") but cannot leave the sounds folder.
    static AudioClipPtr GetClip(const std::string& name);
    // Registers a clip made in code under a name.
    static void AddClip(const std::string& name, AudioClipPtr clip);

    static void SetMasterVolume(float v);
    static float MasterVolume();
    // The player's own mix, on top of what the game sets: the whole, the music sources and
    // every other source (0..1 each; playing voices follow at once).
    static void SetPlayerVolumes(float master, float music, float effects);
    static float PlayerMasterVolume();
    static float MusicVolume();
    static float EffectsVolume();
    // Sources join while they live, so a change of the mix reaches the playing ones.
    static void Track(AudioSource* source, bool alive);

    // Music through one dedicated source; playing the clip already playing changes nothing.
    static void PlayMusic(const AudioClipPtr& clip, float volume = 1, bool loop = true);
    static void StopMusic();
    static bool MusicPlaying();
    static AudioSource& Music();

    // Once per frame with real seconds.
    static void Update(float dt);
    // Drops clips, music and the device (tests, shutdown).
    static void Shutdown();
};

}  // namespace engine
