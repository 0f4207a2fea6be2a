/*
 * Declares the sound component that other code reaches through Get or the static shortcuts. A
 * channel comes into being when something is first played on it. RefreshVolume has to be called
 * after the volume settings change, because sources keep the volume they were last given.
 */
#pragma once
#include <map>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioSourceComponent;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

// The scene's sound component: named channels for effects and for music, each a child object
// holding one source. Volumes asked for are remembered per channel and scaled by the saved
// volume settings.
class TheAudio : public engine::Component {
public:
    // Entries stay after a sound ends, and a Ref may have become null, so test get() before use.
    std::map<std::string, engine::Ref<engine::AudioSourceComponent>> channels_sfx;
    std::map<std::string, engine::Ref<engine::AudioSourceComponent>> channels_music;
    // Requested volumes before the saved settings are applied, by channel name for effects and
    // music alike; RefreshVolume multiplies from these.
    std::map<std::string, float> channels_volume;

    TheAudio() = default;
    ~TheAudio() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static TheAudio* Get();

    void PlaySFX(const std::string& channel, const engine::AudioClipPtr& sound, float vol = 0.8f,
                 bool priority = true);
    void PlaySFX(const std::string& channel, const std::string& sound, float vol = 0.8f,
                 bool priority = true);
    void PlayMusic(const std::string& channel, const engine::AudioClipPtr& music, float vol = 0.4f,
                   bool loop = true);
    void PlayMusic(const std::string& channel, const std::string& music, float vol = 0.4f, bool loop = true);
    void StopMusic(const std::string& channel);
    bool IsMusicPlaying(const std::string& channel) const;
    void RefreshVolume();
    // True once a sound has been played on the channel, even if it is silent now.
    bool DoesChannelExist(const std::string& channel) const { return channels_sfx.count(channel) != 0; }
    bool DoesMusicChannelExist(const std::string& channel) const {
        return channels_music.count(channel) != 0;
    }

    // The shortcuts default to full volume, not to the 0.8 and 0.4 of the member functions.
    static void SFX(const std::string& channel, const std::string& audio, float volume = 1);
    static void Music(const std::string& channel, const std::string& audio, float volume = 1);
    static void Stop(const std::string& channel);

private:
    engine::AudioSourceComponent* Channel(
        std::map<std::string, engine::Ref<engine::AudioSourceComponent>>& map, const std::string& channel);
};

}  // namespace Kestrow
