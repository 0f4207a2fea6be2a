#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

// The device that mixes voices. The SDL_mixer one lives in engine/platform; the null one
// keeps time so sources still stop when their clip ends.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool IsNull() const = 0;
    // Starts a clip; returns a voice id (> 0), or 0 when it cannot play.
    virtual int Play(const AudioClipPtr& clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    // The listener volume, applied on top of every voice.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float MasterVolume() const = 0;
    // Called once per frame with real seconds.
    virtual void Update(float) {}
};

// Plays nothing but tracks each voice's position.
class NullAudioBackend final : public AudioBackend {
public:
    bool IsNull() const override { return true; }
    int Play(const AudioClipPtr& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVolume(int voice, float volume) override;
    void SetMasterVolume(float v) override { master_ = v; }
    float MasterVolume() const override { return master_; }
    void Update(float dt) override;
    float VoiceVolume(int voice) const;  // for tests; -1 when not playing
    int PlayingCount() const;

private:
    struct Voice {
        int id;
        AudioClipPtr clip;
        float volume, position;
        bool loop;
    };
    std::vector<Voice> voices_;
    int next_id_ = 1;
    float master_ = 1;
};

}  // namespace engine
