/*
 * Runs the static Audio service on a NullAudioBackend and moves playback on by passing seconds to
 * Audio::Update, so no test waits for real time. Clips are synthesised from json descriptions,
 * either built in the test or loaded by name from the content folder. Checks go through the
 * sources and, for voice counts and master volume, through the backend itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

using namespace engine;
using nlohmann::json;

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from a closed service, whatever ran before. The log is cleared last, so that
        // messages found later come from the test itself.
        Audio::Shutdown();
        auto b = std::make_unique<NullAudioBackend>();
        // The raw pointer has to be taken before the move. Audio owns the backend from then on and
        // device_ merely borrows it, so don't use it after Shutdown.
        device_ = b.get();
        Audio::SetBackend(std::move(b));
        Audio::SetSoundsDir(std::string(KESTROW_SOURCE_DIR) + "/content/sounds");
        Log::Clear();
    }
    void TearDown() override { Audio::Shutdown(); }
    // One 440 Hz sine layer is enough, since the tests using it look at length and identity, not
    // at the sound.
    static AudioClipPtr Beep(float seconds) {
        return std::make_shared<AudioClip>(SoundSynth::Build(
            json{{"duration", seconds}, {"layers", {{{"wave", "sine"}, {"freq", 440}}}}}, "beep"));
    }
    NullAudioBackend* device_ = nullptr;
};

TEST_F(AudioTest, SourcePlaysUntilItsClipEndsUnlessLooping) {
    AudioSource s;
    s.clip = Beep(0.5f);
    EXPECT_FALSE(s.IsPlaying());
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    // Two steps of 0.3 s straddle the end of the 0.5 s clip: it still plays at 0.3 and is over at
    // 0.6.
    Audio::Update(0.3f);
    EXPECT_TRUE(s.IsPlaying());
    Audio::Update(0.3f);
    EXPECT_FALSE(s.IsPlaying()) << "ended with its clip";
    s.loop = true;
    s.Play();
    // Ten times the clip's length in one step, so looping must also cope with several wraps at
    // once.
    Audio::Update(5);
    EXPECT_TRUE(s.IsPlaying());
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    AudioSource empty;
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying()) << "no clip, nothing plays";
}

TEST_F(AudioTest, VolumeMuteAndMasterReachTheDevice) {
    AudioSource s;
    s.clip = Beep(1);
    s.SetVolume(0.8f);
    s.Play();
    ASSERT_EQ(device_->PlayingCount(), 1);
    s.SetVolume(0.4f);
    EXPECT_FLOAT_EQ(s.Volume(), 0.4f);
    s.SetMute(true);
    // Volume reads back as 1 although the source is muted: mute is kept apart from the volume
    // value.
    s.SetVolume(2);
    EXPECT_FLOAT_EQ(s.Volume(), 1) << "clamped";
    Audio::SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(device_->MasterVolume(), 0.25f);
    // Replaying restarts: still one voice for this source.
    s.Play();
    EXPECT_EQ(device_->PlayingCount(), 1);
}

TEST_F(AudioTest, MusicKeepsPlayingTheSameClipAndSwitchesToAnother) {
    AudioClipPtr a = Beep(2), b = Beep(2);
    Audio::PlayMusic(a, 0.4f, false);
    // The clip lasts 2 s. It is asked for again after 1 s, and 1.5 s later 2.5 s have passed, so
    // it is over. Had the second call restarted it, 0.5 s would be left.
    Audio::Update(1);
    Audio::PlayMusic(a, 0.4f, false);
    Audio::Update(1.5f);
    EXPECT_FALSE(Audio::MusicPlaying()) << "the same clip was not restarted";
    Audio::PlayMusic(a, 0.4f, false);
    EXPECT_TRUE(Audio::MusicPlaying());
    Audio::PlayMusic(b, 0.4f, true);
    // Both clips have the same content, so this compares pointers: a switch depends on which clip
    // object is given.
    EXPECT_EQ(Audio::Music().clip, b);
    EXPECT_EQ(device_->PlayingCount(), 1);
    Audio::StopMusic();
    EXPECT_FALSE(Audio::MusicPlaying());
}

TEST_F(AudioTest, EveryShippedSoundSynthesises) {
    std::filesystem::path dir = std::string(KESTROW_SOURCE_DIR) + "/content/sounds";
    int n = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        // A sound's name is its path below the folder without the extension, so click.json is
        // asked for as "click".
        std::string name = std::filesystem::relative(e.path(), dir).replace_extension().string();
        AudioClipPtr c = Audio::GetClip(name);
        // Must be an ASSERT, because the lines below dereference the clip. The last log line is
        // added to show why loading failed.
        ASSERT_TRUE(c) << name << ": " << (Log::Lines().empty() ? "" : Log::Lines().back());
        EXPECT_GT(c->Length(), 0.02f) << name;
        float peak = 0;
        for (float s : c->samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.05f) << name << " is silent";
        EXPECT_LE(peak, 1.0f) << name << " clips";
        ++n;
    }
    // Without a minimum count, an empty folder would pass with nothing checked.
    EXPECT_GE(n, 12);
    // Compares shared pointers, so equality means the same clip object and not just equal samples.
    EXPECT_EQ(Audio::GetClip("click"), Audio::GetClip("click")) << "cached";
}

TEST_F(AudioTest, BadSoundsAndNamesAreClearErrors) {
    struct Case {
        json params;
        const char* field;
    } cases[] = {
        {json::array(), "object"},
        {json{{"layers", json::array()}}, "layers"},
        {json{{"layers", {{{"wave", "kazoo"}}}}}, "layers[0].wave"},
        {json{{"layers", {{{"freq", -5}}}}}, "layers[0].freq"},
        {json{{"duration", 1e9}, {"layers", {{{"freq", 100}}}}}, "duration"},
        {json{{"tracks", {{{"notes", "C4 H9"}}}}}, "tracks[0].notes"},
        {json{{"sample_rate", 100}, {"layers", {{{"freq", 100}}}}}, "sample_rate"},
    };
    for (const Case& c : cases) {
        // Each case breaks one field, and the message must name it by its path, such as
        // layers[0].wave. A raw nlohmann::json exception is no std::runtime_error, so it would
        // escape the catch and fail the test.
        try {
            SoundSynth::Build(c.params);
            ADD_FAILURE() << c.params.dump();
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
    // Names that climb out of the sounds folder or start at the root must give null, like a name
    // that does not exist.
    EXPECT_EQ(Audio::GetClip("../../etc/passwd"), nullptr);
    EXPECT_EQ(Audio::GetClip("/etc/passwd"), nullptr);
    EXPECT_EQ(Audio::GetClip("no such sound"), nullptr);
    EXPECT_TRUE(Log::Contains("no such sound"));
}

TEST_F(AudioTest, NotesAndTracksMakeMusic) {
    EXPECT_NEAR(SoundSynth::NoteFrequency("A4"), 440, 0.01);
    // C4 lies nine semitones below A4, so it is 440 * 2^(-9/12), about 261.63.
    EXPECT_NEAR(SoundSynth::NoteFrequency("C4"), 261.63, 0.01);
    EXPECT_NEAR(SoundSynth::NoteFrequency("F#3"), 185.0, 0.01);
    EXPECT_NEAR(SoundSynth::NoteFrequency("Bb2"), 116.54, 0.01);
    // A negative result marks a name that is no note; "C" fails because its octave is missing.
    EXPECT_LT(SoundSynth::NoteFrequency("X1"), 0);
    EXPECT_LT(SoundSynth::NoteFrequency("C"), 0);
    // A beat at 120 bpm lasts 0.5 s and the string has four tokens, so 2 s come out only if "-"
    // and "~" take a beat just as the notes do.
    AudioClip c = SoundSynth::Build(json{{"tracks", {{{"bpm", 120}, {"beats", 1}, {"notes", "C4 - E4 ~"}}}}});
    EXPECT_NEAR(c.Length(), 2.0f, 0.1f) << "four beats at 120 bpm";
}

TEST_F(AudioTest, ComponentLoadsItsClipByNameAndStopsWhenDisabled) {
    World::ResetForTests();
    Object* o = Object::Create("Fire");
    auto* src = o->AddComponent<AudioSourceComponent>();
    src->SetClip("fire");
    ASSERT_TRUE(src->Clip());
    // A looping clip does not end by itself, so the later stop has to come from deactivating the
    // object.
    src->SetLoop(true);
    src->Play();
    EXPECT_TRUE(src->IsPlaying());
    o->SetActive(false);
    EXPECT_FALSE(src->IsPlaying());
    World::ResetForTests();
}

}  // namespace
