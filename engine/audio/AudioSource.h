#pragma once
#include "engine/audio/AudioClip.h"

namespace engine {

// One playing slot: a clip, its volume and loop flag. Non-positional; the listener's master
// volume applies on top. Does not play by itself.
class AudioSource {
public:
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;
    ~AudioSource();

    AudioClipPtr clip;
    bool loop = false;
    int priority = 128;  // kept for content; the mixer does not use it
    // Music follows the player's music volume, everything else the effects volume.
    bool music = false;

    AudioSource();

    // Restarts the clip from the beginning (stopping what this source played).
    void Play();
    void Stop();
    bool IsPlaying() const;
    float Volume() const { return volume_; }
    void SetVolume(float v);  // 0..1, applies to the playing voice at once
    bool Mute() const { return mute_; }
    void SetMute(bool m);

private:
    friend class Audio;
    float Effective() const;
    int voice_ = 0;
    float volume_ = 1;
    bool mute_ = false;
};

}  // namespace engine
