/*
 * Simulates playback by keeping a list of voices and advancing their positions with the frame
 * time. A voice counts as playing exactly as long as it is in the list.
 */
#include <algorithm>

#include "engine/audio/AudioBackend.h"

namespace engine {

int NullAudioBackend::Play(const AudioClipPtr& clip, float volume, bool loop) {
    // An empty clip gets no voice, even when looping.
    if (!clip || clip->samples.empty()) return 0;
    voices_.push_back({next_id_, clip, volume, 0, loop});
    return next_id_++;
}

void NullAudioBackend::Stop(int voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool NullAudioBackend::IsPlaying(int voice) const {
    return std::ranges::any_of(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void NullAudioBackend::SetVolume(int voice, float volume) {
    for (Voice& v : voices_)
        if (v.id == voice) v.volume = volume;
}

void NullAudioBackend::Update(float dt) {
    for (Voice& v : voices_) v.position += dt;
    // Looping voices stay until stopped; their position simply keeps growing.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.clip->Length(); });
}

float NullAudioBackend::VoiceVolume(int voice) const {
    for (const Voice& v : voices_)
        if (v.id == voice) return v.volume;
    return -1;
}

int NullAudioBackend::PlayingCount() const { return static_cast<int>(voices_.size()); }

}  // namespace engine
