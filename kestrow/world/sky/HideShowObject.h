#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class UniqueID;

// An object whose shown or hidden state is kept in the saved game by its uid (a gate opened
// by a quest, a bridge built by a story step).
class HideShowObject : public engine::Component {
public:
    bool visible_at_start = true;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;

    void Show();
    void Hide();
    bool HasUID() const;

private:
    engine::Ref<UniqueID> unique_id_;
};

// Lets a sprite (a flat quad) take the shadows of what stands over it.
class SpriteShadow : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder&) {}
    void Start() override;
};

// Sounds called from animation events, on a channel of the scene's audio.
class PlayAudioAnim : public engine::Component {
public:
    std::string channel = "animation";
    float volume = 0.8f;

    static void Reflect(engine::TypeBuilder& t);
    void PlaySound(const std::string& clip);
    void PlayMusic(const std::string& clip);
    void SetChannel(const std::string& c) { channel = c; }
    void SetVolume(float v) { volume = v; }
};

}  // namespace Kestrow
