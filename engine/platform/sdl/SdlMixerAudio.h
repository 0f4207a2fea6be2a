#pragma once
// Internal to engine/platform: the SDL_mixer device.
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {
// Null when the device cannot open (message logged); the caller falls back to null audio.
std::unique_ptr<AudioBackend> CreateSdlMixerAudio();
}  // namespace engine
