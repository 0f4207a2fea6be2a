/*
 * Exposes an AudioSource as a scene component and maps its settings to and from JSON. Custom
 * handlers are used for the source's settings so that loading goes through the setters, which look
 * up clips and clamp volume, and so that a value of the wrong type raises a FieldError.
 */
#include "engine/audio/AudioSourceComponent.h"

#include "engine/audio/Audio.h"

namespace engine {

void AudioSourceComponent::Reflect(TypeBuilder& t) {
    t.Custom(
         "clip",
         [](Component& c, const Json& j, LoadContext&) {
             // Null leaves the current clip as it is; it does not clear it.
             if (j.is_null()) return;
             if (!j.is_string()) throw FieldError("expected a sound name");
             static_cast<AudioSourceComponent&>(c).SetClip(j.get<std::string>());
         },
         [](const Component& c) {
             auto& clip = static_cast<const AudioSourceComponent&>(c).Clip();
             // Saves the clip's own name, or null without a clip, so a sound that failed to load
             // is written back as null.
             return clip ? Json(clip->name) : Json();
         })
        .Custom(
            "volume",
            [](Component& c, const Json& j, LoadContext&) {
                if (!j.is_number()) throw FieldError("expected a number");
                // The source clamps to 0..1, so a loaded 1.5 is saved as 1.
                static_cast<AudioSourceComponent&>(c).SetVolume(j.get<float>());
            },
            [](const Component& c) { return Json(static_cast<const AudioSourceComponent&>(c).Volume()); })
        .Custom(
            "loop",
            [](Component& c, const Json& j, LoadContext&) {
                if (!j.is_boolean()) throw FieldError("expected true or false");
                static_cast<AudioSourceComponent&>(c).SetLoop(j.get<bool>());
            },
            [](const Component& c) { return Json(static_cast<const AudioSourceComponent&>(c).Loop()); })
        .Custom(
            "mute",
            [](Component& c, const Json& j, LoadContext&) {
                if (!j.is_boolean()) throw FieldError("expected true or false");
                static_cast<AudioSourceComponent&>(c).SetMute(j.get<bool>());
            },
            [](const Component& c) { return Json(static_cast<const AudioSourceComponent&>(c).Mute()); })
        .Custom(
            "priority",
            [](Component& c, const Json& j, LoadContext&) {
                if (!j.is_number_integer()) throw FieldError("expected an integer");
                static_cast<AudioSourceComponent&>(c).Source().priority = j.get<int>();
            },
            [](const Component& c) { return Json(static_cast<const AudioSourceComponent&>(c).Priority()); })
        .Field("play_on_awake", &AudioSourceComponent::play_on_awake);
}

// Loading happens here on first use of the name, and a failed lookup replaces the previous clip
// with null.
void AudioSourceComponent::SetClip(const std::string& name) { source_.clip = Audio::GetClip(name); }

void AudioSourceComponent::Awake() {
    // With no clip set, Play does nothing.
    if (play_on_awake) source_.Play();
}

KESTROW_REGISTER_COMPONENT_AS(AudioSourceComponent, AudioSource);

}  // namespace engine
