#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// Turns a short parameter set into samples, so the game ships no recorded audio.
//
//   {"duration": 0.3, "volume": 0.8,
//    "layers": [{"wave": "sine|square|saw|triangle|noise", "freq": 440, "freq_end": 220,
//                "start": 0, "length": 0.2, "volume": 1, "attack": 0.005, "decay": 0.05,
//                "sustain": 0.6, "release": 0.1, "lowpass": 3000, "highpass": 100,
//                "vibrato_rate": 5, "vibrato_depth": 0.01}],
//    "tracks": [{"wave": "triangle", "bpm": 100, "beats": 0.5, "notes": "C4 E4 G4 - A4 . ."}],
//    "echo": {"delay": 0.2, "feedback": 0.3}}
//
// Notes are names with octaves ("C4", "F#3", "Bb2"), "-" or "." for a rest, "~" to hold.
class SoundSynth {
public:
    static constexpr int kDefaultRate = 22050;
    static constexpr float kMaxSeconds = 120;

    // Throws std::runtime_error naming the field on a bad parameter set.
    static AudioClip Build(const nlohmann::json& params, const std::string& name = "");
    // Frequency in Hz of a note name; negative when it is not one.
    static float NoteFrequency(const std::string& note);
};

}  // namespace engine
