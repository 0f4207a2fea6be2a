/*
 * Turns a JSON description into mono samples. Build reads layers directly as voices and expands
 * each track's note string into one voice per note, then renders them all additively into a single
 * buffer. Echo, gain and a closing fade follow in that order over the finished mix. Bad input
 * throws an Error whose text starts with the path of the offending field, so no partly built clip
 * is returned.
 */
#include "engine/audio/SoundSynth.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace engine {
namespace {

using Json = nlohmann::json;
constexpr float kTau = 6.2831853f;

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

float SoundSynthNum(const Json& j, const char* key, float def, float lo, float hi, const std::string& where) {
    if (!j.contains(key)) return def;
    const Json& v = j[key];
    if (!v.is_number()) throw Error(where + key + ": expected a number");
    float f = v.get<float>();
    if (!std::isfinite(f) || f < lo || f > hi) {
        char range[64];
        std::snprintf(range, sizeof range, "%g..%g", lo, hi);
        throw Error(where + key + ": " + v.dump() + " is outside " + range);
    }
    return f;
}

enum class Wave { Sine, Square, Saw, Triangle, Noise };

Wave ParseWave(const Json& j, const std::string& where) {
    if (!j.contains("wave")) return Wave::Sine;
    if (!j["wave"].is_string()) throw Error(where + "wave: expected a string");
    std::string w = j["wave"].get<std::string>();
    if (w == "sine") return Wave::Sine;
    if (w == "square") return Wave::Square;
    if (w == "saw") return Wave::Saw;
    if (w == "triangle") return Wave::Triangle;
    if (w == "noise") return Wave::Noise;
    throw Error(where + "wave: unknown wave \"" + w + "\"");
}

struct Voice {
    Wave wave = Wave::Sine;
    float freq = 440, freq_end = -1;
    float start = 0, length = 0.2f, volume = 1;
    float attack = 0.005f, decay = 0.05f, sustain = 0.7f, release = 0.05f;
    float lowpass = 0, highpass = 0;
    float vibrato_rate = 0, vibrato_depth = 0, duty = 0.5f;
};

Voice ParseVoice(const Json& j, const std::string& where, float total) {
    if (!j.is_object()) throw Error(where + ": expected an object");
    Voice v;
    v.wave = ParseWave(j, where);
    v.freq = SoundSynthNum(j, "freq", 440, 1, 20000, where);
    // Defaults to the start frequency, which makes the sweep ratio 1 and the pitch steady.
    v.freq_end = SoundSynthNum(j, "freq_end", v.freq, 1, 20000, where);
    v.start = SoundSynthNum(j, "start", 0, 0, SoundSynth::kMaxSeconds, where);
    // Defaults to the rest of the sound: with a duration of 1 and a start of 0.25 the voice lasts
    // 0.75 s. Without a duration the default is 0, leaving just the release tail.
    v.length = SoundSynthNum(j, "length", std::max(0.0f, total - v.start), 0, SoundSynth::kMaxSeconds, where);
    v.volume = SoundSynthNum(j, "volume", 1, 0, 4, where);
    v.attack = SoundSynthNum(j, "attack", 0.005f, 0, 10, where);
    v.decay = SoundSynthNum(j, "decay", 0.05f, 0, 10, where);
    v.sustain = SoundSynthNum(j, "sustain", 0.7f, 0, 1, where);
    v.release = SoundSynthNum(j, "release", 0.05f, 0, 10, where);
    v.lowpass = SoundSynthNum(j, "lowpass", 0, 0, 20000, where);
    v.highpass = SoundSynthNum(j, "highpass", 0, 0, 20000, where);
    v.vibrato_rate = SoundSynthNum(j, "vibrato_rate", 0, 0, 100, where);
    v.vibrato_depth = SoundSynthNum(j, "vibrato_depth", 0, 0, 1, where);
    v.duty = SoundSynthNum(j, "duty", 0.5f, 0.05f, 0.95f, where);
    return v;
}

// Attack-decay-sustain over the note, then a release tail after its length.
float Envelope(const Voice& v, float t) {
    if (t < 0) return 0;
    auto ads = [&](float x) {
        if (x < v.attack) return v.attack > 0 ? x / v.attack : 1.0f;
        x -= v.attack;
        // Reaching this division implies decay is above 0, since x is not negative here.
        if (x < v.decay) return 1 - (1 - v.sustain) * (x / v.decay);
        return v.sustain;
    };
    if (t <= v.length) return ads(t);
    float r = t - v.length;
    // The tail falls from the level reached at the note's end, not from the sustain level. With
    // the default envelope and a length of 0.03 s, decay is half done, so release starts at 0.85
    // instead of 0.7.
    return v.release > 0 ? ads(v.length) * std::max(0.0f, 1 - r / v.release) : 0.0f;
}

// Adds one voice to the buffer, so overlapping voices mix. Whatever runs past the buffer's end is
// dropped. The noise state is passed by reference and carries on from voice to voice.
void SoundSynthRender(const Voice& v, int rate, std::vector<float>& out, uint32_t& noise) {
    int first = static_cast<int>(v.start * rate);
    int count = static_cast<int>((v.length + v.release) * rate);
    float phase = 0, lp = 0, hp_prev_in = 0, hp = 0;
    // Coefficients of one-pole filters. With no lowpass the factor is 1, so the filter below
    // passes each sample unchanged.
    float lp_a = v.lowpass > 0 ? 1 - std::exp(-kTau * v.lowpass / rate) : 1;
    float hp_a = v.highpass > 0 ? 1 / (1 + kTau * v.highpass / rate) : 0;
    float ratio = v.freq_end / v.freq;
    float held_noise = 0;
    // Starting at 1 makes the first sample draw a noise value at once instead of holding 0.
    float noise_phase = 1;
    for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
        float t = static_cast<float>(i) / rate;
        float k = v.length > 0 ? std::min(t / v.length, 1.0f) : 1;
        // Equal times give equal pitch ratios: a sweep from 440 to 880 is at about 622 halfway,
        // not 660.
        float f = v.freq * std::pow(ratio, k);  // exponential sweep sounds even
        if (v.vibrato_rate > 0) f *= 1 + v.vibrato_depth * std::sin(kTau * v.vibrato_rate * t);
        // Phase is accumulated per sample instead of computed from t, so the wave stays continuous
        // while sweep and vibrato change the frequency.
        phase += f / rate;
        phase -= std::floor(phase);
        float s = 0;
        switch (v.wave) {
            case Wave::Sine:
                s = std::sin(kTau * phase);
                break;
            case Wave::Square:
                s = phase < v.duty ? 1.0f : -1.0f;
                break;
            case Wave::Saw:
                s = 2 * phase - 1;
                break;
            case Wave::Triangle:
                // Runs from 1 at phase 0 down to -1 at 0.5 and back up.
                s = 4 * std::abs(phase - 0.5f) - 1;
                break;
            case Wave::Noise:
                // Sample-and-hold noise: the frequency sets how rough it sounds.
                noise_phase += f / rate;
                if (noise_phase >= 1) {
                    noise_phase -= std::floor(noise_phase);
                    // A xorshift step; the state must never be 0, or it would stay 0 for good.
                    noise ^= noise << 13;
                    noise ^= noise >> 17;
                    noise ^= noise << 5;
                    // The top 24 bits are scaled to -1 up to just under 1.
                    held_noise = (noise >> 8) * (2.0f / 16777216.0f) - 1;
                }
                s = held_noise;
                break;
        }
        lp += lp_a * (s - lp);
        s = lp;
        if (v.highpass > 0) {
            hp = hp_a * (hp + s - hp_prev_in);
            hp_prev_in = s;
            s = hp;
        }
        out[first + i] += s * Envelope(v, t) * v.volume;
    }
}

}  // namespace

// Converts names such as "A4", "c#5" or "Bb3" to hertz in equal temperament, or returns -1 if the
// text is not a note in octaves 0 to 9. The letter may be in either case, but a flat must be a
// lowercase b.
float SoundSynth::NoteFrequency(const std::string& note) {
    if (note.size() < 2) return -1;
    static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    if (c < 'A' || c > 'G') return -1;
    int semi = kSemis[c - 'A'];
    size_t i = 1;
    if (note[i] == '#')
        semi++, i++;
    else if (note[i] == 'b')
        semi--, i++;
    if (i >= note.size()) return -1;
    int octave = 0;
    try {
        size_t used = 0;
        octave = std::stoi(note.substr(i), &used);
        // Rejects trailing characters, as in "A4x", which stoi alone would accept.
        if (used != note.size() - i) return -1;
    } catch (...) {
        return -1;
    }
    if (octave < 0 || octave > 9) return -1;
    // A4 gives (4 + 1) * 12 + 9 = 69, exactly 440 Hz; C4 gives 60, about 261.6 Hz.
    int midi = (octave + 1) * 12 + semi;
    return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

AudioClip SoundSynth::Build(const Json& p, const std::string& name) {
    if (!p.is_object()) throw Error("expected an object of sound parameters");
    AudioClip clip;
    clip.name = name;
    clip.sample_rate = static_cast<int>(SoundSynthNum(p, "sample_rate", kDefaultRate, 8000, 48000, ""));
    float volume = SoundSynthNum(p, "volume", 1, 0, 4, "");

    std::vector<Voice> voices;
    float duration = SoundSynthNum(p, "duration", 0, 0, kMaxSeconds, "");
    if (p.contains("layers")) {
        if (!p["layers"].is_array()) throw Error("layers: expected a list");
        for (size_t i = 0; i < p["layers"].size(); ++i)
            voices.push_back(ParseVoice(p["layers"][i], "layers[" + std::to_string(i) + "].", duration));
    }
    if (p.contains("tracks")) {
        if (!p["tracks"].is_array()) throw Error("tracks: expected a list");
        for (size_t ti = 0; ti < p["tracks"].size(); ++ti) {
            const Json& t = p["tracks"][ti];
            std::string where = "tracks[" + std::to_string(ti) + "].";
            // The track's own fields serve as a template for its notes; frequency, start and
            // length are then set per note.
            Voice base = ParseVoice(t, where, 0);
            float bpm = SoundSynthNum(t, "bpm", 100, 20, 1200, where);
            float beats = SoundSynthNum(t, "beats", 0.5f, 0.0625f, 16, where);
            float gate = SoundSynthNum(t, "gate", 0.9f, 0.05f, 1, where);
            if (!t.contains("notes") || !t["notes"].is_string())
                throw Error(where + "notes: expected a string");
            // Seconds per token: the defaults of 100 bpm and 0.5 beats give 0.3 s, of which a gate
            // of 0.9 sounds for 0.27 s.
            float step = 60.0f / bpm * beats;
            std::istringstream in(t["notes"].get<std::string>());
            std::string tok;
            float at = base.start;
            Voice* last = nullptr;
            while (in >> tok) {
                if (tok == "-" || tok == ".") {
                    // After a rest there is no note to hold, so a following "~" only takes up
                    // time.
                    last = nullptr;
                } else if (tok == "~") {
                    // Extends the held note by a full step, so 0.27 s becomes 0.57 s.
                    if (last) last->length += step;
                } else {
                    float f = NoteFrequency(tok);
                    if (f <= 0) throw Error(where + "notes: \"" + tok + "\" is not a note");
                    Voice v = base;
                    v.freq = v.freq_end = f;
                    v.start = at;
                    v.length = step * gate;
                    voices.push_back(v);
                    // Points into the vector, so it must be taken again after each push_back,
                    // which may move the elements.
                    last = &voices.back();
                }
                at += step;
                if (at > kMaxSeconds)
                    throw Error(where + "notes: longer than " + std::to_string(int(kMaxSeconds)) + " s");
            }
            duration = std::max(duration, at);
        }
    }
    if (voices.empty()) throw Error("layers: a sound needs at least one layer or track");
    float end = duration;
    for (const Voice& v : voices) end = std::max(end, v.start + v.length + v.release);
    // An explicit duration is kept only when there are no tracks, and it then cuts longer voices
    // short. Otherwise the sound runs until the last release ends.
    if (!p.contains("duration") || p.contains("tracks")) duration = end;
    duration = std::min(duration, kMaxSeconds);
    clip.samples.assign(static_cast<size_t>(duration * clip.sample_rate), 0.0f);
    // A fixed seed makes the same description produce the same noise on every build.
    uint32_t noise = 0x12345678u;
    for (const Voice& v : voices) SoundSynthRender(v, clip.sample_rate, clip.samples, noise);

    if (p.contains("echo")) {
        const Json& e = p["echo"];
        if (!e.is_object()) throw Error("echo: expected an object");
        float delay = SoundSynthNum(e, "delay", 0.2f, 0.01f, 2, "echo.");
        float feedback = SoundSynthNum(e, "feedback", 0.3f, 0, 0.9f, "echo.");
        size_t d = static_cast<size_t>(delay * clip.sample_rate);
        // Works forward in place, so each echo feeds the next: with 0.3 feedback the repeats come
        // at 0.3, 0.09 and 0.027. The buffer does not grow, so repeats past its end are lost.
        for (size_t i = d; i < clip.samples.size(); ++i) clip.samples[i] += clip.samples[i - d] * feedback;
    }
    // Scale down only when the mix would clip.
    float peak = 0;
    for (float s : clip.samples) peak = std::max(peak, std::abs(s));
    // Volume applies after the peak is brought down to 1: a peak of 2 with volume 0.5 gives a gain
    // of 0.25.
    float gain = volume * (peak > 1 ? 1 / peak : 1);
    for (float& s : clip.samples) s *= gain;
    // A few milliseconds of fade at the end so cut tails do not click.
    size_t fade = std::min<size_t>(clip.samples.size(), clip.sample_rate / 200);
    // Counts back from the end, so the very last sample becomes 0. At 22050 Hz the fade covers 110
    // samples, or the whole clip if it is shorter.
    for (size_t i = 0; i < fade; ++i)
        clip.samples[clip.samples.size() - 1 - i] *= static_cast<float>(i) / fade;
    return clip;
}

}  // namespace engine
