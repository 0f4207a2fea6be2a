/*
 * Plays one clip at a time by holding the backend's voice id, with 0 meaning no voice. Volume and
 * mute changes go straight to a held voice; otherwise they wait for the next Play.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/Math.h"

namespace engine {

AudioSource::AudioSource() { Audio::Track(this, true); }
AudioSource::~AudioSource() {
    Stop();
    Audio::Track(this, false);
}

// A volume of 0.5 with an effects level of 0.5 gives 0.25.
float AudioSource::Effective() const {
    return mute_ ? 0.0f : volume_ * (music ? Audio::MusicVolume() : Audio::EffectsVolume());
}

void AudioSource::Play() {
    Stop();
    if (!clip) return;
    voice_ = Audio::Backend().Play(clip, Effective(), loop);
}

void AudioSource::Stop() {
    if (voice_) Audio::Backend().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::IsPlaying() const { return voice_ && Audio::Backend().IsPlaying(voice_); }

void AudioSource::SetVolume(float v) {
    volume_ = math::Clamp01(v);
    if (voice_) Audio::Backend().SetVolume(voice_, Effective());
}

void AudioSource::SetMute(bool m) {
    mute_ = m;
    if (voice_) Audio::Backend().SetVolume(voice_, Effective());
}

}  // namespace engine
