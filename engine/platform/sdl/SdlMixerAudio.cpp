/*
 * Plays clips through SDL_mixer. Play has Chunk convert the clip to the device's rate and channel
 * count, starts it on a free channel and packs that channel with its generation into the voice id.
 * Stop, IsPlaying and SetVolume go through Channel, which rejects an id whose generation has moved
 * on. Converted chunks are cached by clip address, and Update drops them once the clip is gone and
 * no channel is playing it. Open has to succeed before anything is played.
 */
#include "engine/platform/sdl/SdlMixerAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine {
namespace {

// Each voice is a chunk on a mixer channel; the id carries the channel and a generation so
// an old id never controls whatever plays on that channel later.
class SdlMixerAudio final : public AudioBackend {
public:
    ~SdlMixerAudio() override {
        if (!open_) return;
        // Channels may still be reading chunk memory, so they stop before the chunks are freed,
        // and the chunks go before the mixer closes.
        Mix_HaltChannel(-1);
        for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("no audio device: ") + SDL_GetError());
            return false;
        }
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            Log::Warning(std::string("no audio device: ") + Mix_GetError());
            // open_ is still false here and the destructor returns early, so the subsystem has to
            // be released on the spot.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Uint16 format = 0;
        // The device may settle on another rate or channel count than requested; Chunk converts to
        // what is reported here.
        Mix_QuerySpec(&rate_, &format, &channels_);
        Mix_AllocateChannels(kChannels);
        generations_.assign(kChannels, 0);
        open_ = true;
        return true;
    }

    bool IsNull() const override { return false; }

    int Play(const AudioClipPtr& clip, float volume, bool loop) override {
        Mix_Chunk* chunk = Chunk(clip);
        if (!chunk) return 0;
        int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch < 0 || ch >= static_cast<int>(generations_.size())) return 0;
        // A mixer channel keeps its volume from the previous sound, so each play sets it anew.
        Mix_Volume(ch, ToMix(volume));
        // 23 bits of generation shifted up by 8 stay clear of the int's sign bit. The first sound
        // on channel 3 gets generation 1 and id 1 * 256 + 3 = 259; the next one there gets 515,
        // and 259 stops matching.
        generations_[ch] = (generations_[ch] + 1) & 0x7fffff;
        return (generations_[ch] << 8) | ch;
    }

    void Stop(int voice) override {
        if (int ch = Channel(voice); ch >= 0) Mix_HaltChannel(ch);
    }

    bool IsPlaying(int voice) const override {
        int ch = Channel(voice);
        return ch >= 0 && Mix_Playing(ch);
    }

    void SetVolume(int voice, float volume) override {
        if (int ch = Channel(voice); ch >= 0) Mix_Volume(ch, ToMix(volume));
    }

    void SetMasterVolume(float v) override {
        master_ = math::Clamp01(v);
        Mix_MasterVolume(ToMix(master_));
    }
    float MasterVolume() const override { return master_; }

    void Update(float) override {
        // Free converted chunks of clips nobody holds any more, once they went quiet.
        if (++frames_ % 300) return;
        for (auto it = chunks_.begin(); it != chunks_.end();) {
            if (!it->second.clip.expired()) {
                ++it;
                continue;
            }
            bool busy = false;
            // Mix_GetChunk can still report a channel's last chunk after it has ended, so the
            // channel must also be playing to count as busy.
            for (int ch = 0; ch < kChannels; ++ch)
                busy = busy || (Mix_Playing(ch) && Mix_GetChunk(ch) == it->second.chunk);
            if (busy) {
                ++it;
                continue;
            }
            Mix_FreeChunk(it->second.chunk);
            it = chunks_.erase(it);
        }
    }

private:
    static constexpr int kChannels = 48;
    static int ToMix(float v) { return static_cast<int>(std::lround(math::Clamp01(v) * MIX_MAX_VOLUME)); }

    int Channel(int voice) const {
        if (voice <= 0) return -1;
        int ch = voice & 0xff;
        if (ch >= static_cast<int>(generations_.size()) || (voice >> 8) != generations_[ch]) return -1;
        return ch;
    }

    // Our clips are mono floats at their own rate; the device wants 16-bit at its rate.
    Mix_Chunk* Chunk(const AudioClipPtr& clip) {
        if (!clip || clip->samples.empty() || clip->sample_rate <= 0) return nullptr;
        auto it = chunks_.find(clip.get());
        // The key is a bare address, which a new clip may reuse after the old one dies. Comparing
        // the locked weak pointer tells the two apart; a stale entry is freed and converted again.
        if (it != chunks_.end() && !it->second.clip.expired() && it->second.clip.lock() == clip)
            return it->second.chunk;
        if (it != chunks_.end()) {
            Mix_FreeChunk(it->second.chunk);
            chunks_.erase(it);
        }
        // Source samples per output frame: a 22050 Hz clip on a 44100 Hz device steps by 0.5, so
        // 1000 samples become 2000 frames.
        double step = static_cast<double>(clip->sample_rate) / rate_;
        size_t frames = static_cast<size_t>(clip->samples.size() / step);
        size_t bytes = frames * channels_ * sizeof(int16_t);
        auto* data = static_cast<int16_t*>(SDL_malloc(bytes));
        if (!data) return nullptr;
        for (size_t i = 0; i < frames; ++i) {
            double pos = i * step;
            size_t a = static_cast<size_t>(pos);
            // The last frames can fall past the final sample: position 999.5 of 1000 samples would
            // need index 1000, so it blends sample 999 with itself.
            size_t b = std::min(a + 1, clip->samples.size() - 1);
            float f = static_cast<float>(pos - a);
            float s = clip->samples[a] * (1 - f) + clip->samples[b] * f;
            auto v = static_cast<int16_t>(std::lround(math::Clamp(s, -1, 1) * 32767));
            for (int c = 0; c < channels_; ++c) data[i * channels_ + c] = v;
        }
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(data), static_cast<Uint32>(bytes));
        if (!chunk) {
            SDL_free(data);
            return nullptr;
        }
        chunk->allocated = 1;  // Mix_FreeChunk frees the samples too
        chunks_[clip.get()] = {clip, chunk};
        return chunk;
    }

    // The weak pointer lets the cache notice a dead clip without keeping it alive; the chunk is
    // owned by the cache.
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk;
    };
    std::map<const AudioClip*, Converted> chunks_;
    std::vector<int> generations_;
    int rate_ = 44100, channels_ = 2;
    float master_ = 1;
    int64_t frames_ = 0;
    bool open_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateSdlMixerAudio() {
    auto a = std::make_unique<SdlMixerAudio>();
    if (!a->Open()) return nullptr;
    return a;
}

}  // namespace engine
