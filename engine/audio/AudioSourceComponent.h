#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

// A sound source on an object (registered as "AudioSource"). Stops when its object is
// disabled or destroyed.
class AudioSourceComponent : public Component {
public:
    static void Reflect(TypeBuilder& t);

    void Play() { source_.Play(); }
    void Stop() { source_.Stop(); }
    bool IsPlaying() const { return source_.IsPlaying(); }
    const AudioClipPtr& Clip() const { return source_.clip; }
    void SetClip(AudioClipPtr clip) { source_.clip = std::move(clip); }
    // By sound name (content/sounds); a missing sound leaves no clip.
    void SetClip(const std::string& name);
    float Volume() const { return source_.Volume(); }
    void SetVolume(float v) { source_.SetVolume(v); }
    bool Loop() const { return source_.loop; }
    void SetLoop(bool l) { source_.loop = l; }
    bool Mute() const { return source_.Mute(); }
    void SetMute(bool m) { source_.SetMute(m); }
    int Priority() const { return source_.priority; }
    AudioSource& Source() { return source_; }

    bool play_on_awake = false;

    void Awake() override;
    void OnDisable() override { source_.Stop(); }
    void OnDestroy() override { source_.Stop(); }

private:
    AudioSource source_;
};

}  // namespace engine
