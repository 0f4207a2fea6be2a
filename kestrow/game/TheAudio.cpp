/*
 * Plays sound effects and music on named channels, each backed by a child object with one audio
 * source that is made on first use and then reused. Effects and music keep separate maps of
 * sources but share one map of remembered volumes. A source gets the volume asked for times the
 * level from the player data, so RefreshVolume can work out the product again when settings
 * change, without restarting a sound. The static shortcuts act on the instance that woke last and
 * do nothing when there is none.
 */
#include "kestrow/game/TheAudio.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/meta/BKMusic.h"
#include "kestrow/save/PlayerData.h"

namespace Kestrow {
namespace {
TheAudio* g_the_audio = nullptr;

float SfxVolume() {
    const PlayerData* d = PlayerData::Get();
    return d ? d->sfx_volume : 1.0f;
}
// The save's own music level under the player's music switch of the settings dialog.
float MusicVolume() {
    // The switch is only a gate: a saved level of 0.5 gives 0.5 for any switch value above 0, and
    // 0 otherwise.
    const PlayerData* d = PlayerData::Get();
    return (d ? d->music_volume : 1.0f) * (BKMusic::MusicValue() > 0 ? 1.0f : 0.0f);
}
}  // namespace

KESTROW_REGISTER_COMPONENT(TheAudio);

TheAudio::~TheAudio() {
    // Cleared only when it still points here, so a newer instance that took over in Awake stays
    // registered.
    if (g_the_audio == this) g_the_audio = nullptr;
}

void TheAudio::Awake() { g_the_audio = this; }

void TheAudio::Start() {
    if (const PlayerData* d = PlayerData::Get()) engine::Audio::SetMasterVolume(d->master_volume);
}

void TheAudio::OnDestroy() {
    if (g_the_audio == this) g_the_audio = nullptr;
}

TheAudio* TheAudio::Get() { return g_the_audio; }

engine::AudioSourceComponent* TheAudio::Channel(
    std::map<std::string, engine::Ref<engine::AudioSourceComponent>>& map, const std::string& channel) {
    // An entry whose source no longer exists reads as null and falls through, so a new object
    // replaces it under the same name.
    if (auto it = map.find(channel); it != map.end())
        if (engine::AudioSourceComponent* src = it->second.get()) return src;
    engine::Object* o = engine::Object::Create("AudioChannel-" + channel, &GetTransform());
    auto* src = o->AddComponent<engine::AudioSourceComponent>();
    src->play_on_awake = false;
    src->SetLoop(false);
    src->Source().priority = 128;
    map[channel] = src;
    return src;
}

void TheAudio::PlaySFX(const std::string& channel, const engine::AudioClipPtr& sound, float vol,
                       bool priority) {
    if (channel.empty() || !sound) return;
    // Stored before the busy check, so even a sound that is then dropped sets the volume
    // RefreshVolume uses for this channel.
    channels_volume[channel] = vol;
    engine::AudioSourceComponent* src = Channel(channels_sfx, channel);
    // Without priority a sound gives way to the one still playing on its channel; with priority it
    // takes the channel over.
    if (!priority && src->IsPlaying()) return;
    src->SetClip(sound);
    src->SetVolume(vol * SfxVolume());
    src->Play();
}

void TheAudio::PlaySFX(const std::string& channel, const std::string& sound, float vol, bool priority) {
    if (channel.empty() || sound.empty()) return;
    PlaySFX(channel, engine::Audio::GetClip(sound), vol, priority);
}

void TheAudio::PlayMusic(const std::string& channel, const engine::AudioClipPtr& music, float vol,
                         bool loop) {
    if (channel.empty() || !music) return;
    channels_volume[channel] = vol;
    // Music switched off is not started at all, so nothing plays on unheard.
    if (BKMusic::MusicValue() <= 0) return;
    engine::AudioSourceComponent* src = Channel(channels_music, channel);
    src->Source().music = true;  // the player's music volume applies
    // Asking for the track that is already playing lets it run on, with its loop flag unchanged; a
    // new volume is remembered but reaches the source only at the next RefreshVolume.
    if (src->Clip() == music && src->IsPlaying()) return;
    src->SetClip(music);
    src->SetVolume(vol * MusicVolume());
    src->SetLoop(loop);
    src->Play();
}

void TheAudio::PlayMusic(const std::string& channel, const std::string& music, float vol, bool loop) {
    if (channel.empty() || music.empty()) return;
    PlayMusic(channel, engine::Audio::GetClip(music), vol, loop);
}

void TheAudio::StopMusic(const std::string& channel) {
    if (auto it = channels_music.find(channel); it != channels_music.end())
        if (engine::AudioSourceComponent* src = it->second.get()) src->Stop();
}

// A channel never used, or whose source is gone, counts as silent.
bool TheAudio::IsMusicPlaying(const std::string& channel) const {
    auto it = channels_music.find(channel);
    const engine::AudioSourceComponent* src = it == channels_music.end() ? nullptr : it->second.get();
    return src && src->IsPlaying();
}

void TheAudio::RefreshVolume() {
    if (const PlayerData* d = PlayerData::Get()) engine::Audio::SetMasterVolume(d->master_volume);
    auto remembered = [this](const std::string& channel, float fallback) {
        auto it = channels_volume.find(channel);
        return it == channels_volume.end() ? fallback : it->second;
    };
    // An effect asked for at 0.5 under a saved level of 0.6 is set to 0.3; the fallback serves
    // only a channel with no remembered volume.
    for (auto& [name, ref] : channels_sfx)
        if (auto* src = ref.get()) src->SetVolume(remembered(name, 0.8f) * SfxVolume());
    for (auto& [name, ref] : channels_music)
        if (auto* src = ref.get()) src->SetVolume(remembered(name, 0.4f) * MusicVolume());
}

void TheAudio::SFX(const std::string& channel, const std::string& audio, float volume) {
    if (TheAudio* a = Get()) a->PlaySFX(channel, audio, volume, true);
}
void TheAudio::Music(const std::string& channel, const std::string& audio, float volume) {
    if (TheAudio* a = Get()) a->PlayMusic(channel, audio, volume, true);
}
void TheAudio::Stop(const std::string& channel) {
    if (TheAudio* a = Get()) a->StopMusic(channel);
}

}  // namespace Kestrow
