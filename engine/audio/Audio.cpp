/*
 * Keeps the sound device, a cache of clips, the volume mix and the music source in one state
 * shared by all the static calls. A clip is built from its JSON file on first request and then
 * served from the cache, while a name that failed is remembered. Volumes meet in two places: the
 * game's and the player's master are multiplied and sent to the device, while music and effects
 * levels are applied by each AudioSource to its own voice. Sources register themselves through
 * Track, which lets a changed mix reach them.
 */
#include "engine/audio/Audio.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Files.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine {
namespace {

// The backend is declared first and so destroyed last, because the music's destructor still stops
// its voice on it.
struct AudioState {
    std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
    std::string dir = "content/sounds";
    std::map<std::string, AudioClipPtr> clips;
    std::set<std::string> failed;  // logged once
    // Before the music: members go in reverse order, and the music leaves this list as it goes.
    std::set<AudioSource*> sources;
    std::unique_ptr<AudioSource> music;
    float master = 1;
    float player_master = 1, music_volume = 1, effects_volume = 1;
};

// Built on the first call, so a source constructed during static initialisation already finds it
// ready.
AudioState& AudioS() {
    static AudioState s;
    return s;
}

// Sound names come from content; keep them inside the sounds folder.
bool AudioSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    // Compares whole path parts, so "../x" is refused while "a..b" and "Sounds/Button" pass.
    for (const auto& part : std::filesystem::path(name))
        if (part == ".." || part == ".") return false;
    return true;
}

}  // namespace

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    auto& s = AudioS();
    // The music's voice id belongs to the old device, so it is stopped before that device goes.
    if (s.music) s.music->Stop();
    s.backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    s.backend->SetMasterVolume(s.master * s.player_master);
}

AudioBackend& Audio::Backend() { return *AudioS().backend; }

void Audio::SetSoundsDir(const std::string& dir) {
    AudioS().dir = dir;
    // Names that failed in the old folder get another try; clips already cached stay.
    AudioS().failed.clear();
}

AudioClipPtr Audio::GetClip(const std::string& name) {
    auto& s = AudioS();
    if (auto it = s.clips.find(name); it != s.clips.end()) return it->second;
    if (s.failed.contains(name)) return nullptr;
    // Remembers the name, so later requests return null without touching the disk or logging
    // again.
    auto fail = [&](const std::string& why) -> AudioClipPtr {
        s.failed.insert(name);
        Log::Error("sound \"" + name + "\": " + why);
        return nullptr;
    };
    if (!AudioSafeName(name)) return fail("not a valid sound name");
    std::filesystem::path path = std::filesystem::path(s.dir) / (name + ".json");
    if (!files::Exists(path.string())) return fail("no file " + path.string());
    std::string error;
    std::optional<std::string> text = files::ReadAll(path.string(), &error);
    if (!text) return fail(error);
    try {
        nlohmann::json j = ParseJson(*text);
        auto clip = std::make_shared<AudioClip>(SoundSynth::Build(j, name));
        s.clips[name] = clip;
        return clip;
    } catch (const std::exception& e) {
        return fail(path.string() + ": " + e.what());
    }
}

void Audio::AddClip(const std::string& name, AudioClipPtr clip) { AudioS().clips[name] = std::move(clip); }

void Audio::SetMasterVolume(float v) {
    AudioS().master = math::Clamp01(v);
    // The two masters multiply: 0.5 from the game and 0.5 from the player give 0.25.
    AudioS().backend->SetMasterVolume(AudioS().master * AudioS().player_master);
}

float Audio::MasterVolume() { return AudioS().master; }

void Audio::SetPlayerVolumes(float master, float music, float effects) {
    auto& s = AudioS();
    s.player_master = math::Clamp01(master);
    s.music_volume = math::Clamp01(music);
    s.effects_volume = math::Clamp01(effects);
    s.backend->SetMasterVolume(s.master * s.player_master);
    // Setting each source's own volume again changes nothing in it but makes it push the new mix
    // to its voice.
    for (AudioSource* src : s.sources) src->SetVolume(src->Volume());
}

float Audio::PlayerMasterVolume() { return AudioS().player_master; }
float Audio::MusicVolume() { return AudioS().music_volume; }
float Audio::EffectsVolume() { return AudioS().effects_volume; }

void Audio::Track(AudioSource* source, bool alive) {
    if (alive)
        AudioS().sources.insert(source);
    else
        AudioS().sources.erase(source);
}

AudioSource& Audio::Music() {
    auto& s = AudioS();
    if (!s.music) {
        s.music = std::make_unique<AudioSource>();
        s.music->music = true;
    }
    return *s.music;
}

void Audio::PlayMusic(const AudioClipPtr& clip, float volume, bool loop) {
    AudioSource& m = Music();
    m.SetVolume(volume);
    // The volume is already applied here, so a repeated call can still change it without
    // restarting the clip. A null clip goes on to Play, which stops the music.
    if (clip && m.clip == clip && m.IsPlaying()) return;
    m.clip = clip;
    m.loop = loop;
    m.Play();
}

void Audio::StopMusic() { Music().Stop(); }
bool Audio::MusicPlaying() { return Music().IsPlaying(); }

void Audio::Update(float dt) { AudioS().backend->Update(dt); }

void Audio::Shutdown() {
    auto& s = AudioS();
    // The music goes before the backend is replaced, so its voice is stopped on the device that
    // started it.
    if (s.music) s.music->Stop();
    s.music.reset();
    s.clips.clear();
    s.failed.clear();
    s.backend = std::make_unique<NullAudioBackend>();
    s.master = 1;
    s.player_master = s.music_volume = s.effects_volume = 1;
}

}  // namespace engine
