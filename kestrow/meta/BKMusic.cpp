/*
 * Keeps the music and sound levels in the settings store, each change saved at once and a missing
 * value read as 1. PlayMusic and StopMusic also move the stored music switch, while ApplyStored
 * only follows it. Resource names become clip names in ClipName before the audio engine is asked
 * for them.
 */
#include "kestrow/meta/BKMusic.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Settings.h"
#include "engine/scene/Object.h"

float BKMusic::MusicValue() { return engine::Settings::GetFloat(kMusicKey, 1); }
void BKMusic::SetMusicValue(float v) {
    engine::Settings::SetFloat(kMusicKey, v);
    engine::Settings::Save();
}
float BKMusic::SoundValue() { return engine::Settings::GetFloat(kSoundKey, 1); }
void BKMusic::SetSoundValue(float v) {
    engine::Settings::SetFloat(kSoundKey, v);
    engine::Settings::Save();
}

void BKMusic::ChangeMusicValue(float v) {
    engine::Audio::Music().SetVolume(v);
    SetMusicValue(v);
}

void BKMusic::PlayMusic(const std::string& res) {
    SetMusicValue(1);
    if (auto clip = engine::Audio::GetClip(ClipName(res))) engine::Audio::PlayMusic(clip, 1);
}

void BKMusic::ApplyStored(bool menu) {
    // Any positive level counts as fully on: a stored 0.3 plays at 1, and 0 stays silent.
    const float v = MusicValue() > 0 ? 1.0f : 0.0f;
    engine::Audio::Music().SetVolume(v);
    if (menu && v > 0) {
        if (auto clip = engine::Audio::GetClip(ClipName("Sounds/7月25日(1)")))
            engine::Audio::PlayMusic(clip, v);
    } else {
        // Calls the engine directly, because the class's own StopMusic would also store 0 and keep
        // the music off at the next menu start.
        engine::Audio::StopMusic();
    }
}

void BKMusic::StopMusic() {
    engine::Audio::StopMusic();
    SetMusicValue(0);
}

std::string BKMusic::ClipName(const std::string& res) {
    if (res == "Sounds/Button") return "button";
    if (res == "Sounds/Lost") return "lost";
    if (res == "Sounds/7月25日(1)") return "music_menu";
    return "click";  // the lucky-bag taps
}

void BKMusic::PlaySound(const std::string& res, float desTime) {
    engine::Object* o = engine::Object::Create("SoundTempObj");
    o->tag = "TempSounds";
    auto* src = o->AddComponent<engine::AudioSourceComponent>();
    src->SetClip(ClipName(res));
    src->SetVolume(SoundValue());
    src->Play();
    engine::Object::Destroy(o, desTime);
}
