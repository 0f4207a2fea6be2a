#pragma once
#include <string>

#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

// A particle effect at its object (hit, take, rain, fire, smoke, splash, dust or custom).
// One-shot effects can destroy their object once the last particle is gone.
class ParticleSystem : public Component {
public:
    std::string preset;
    bool play_on_awake = true;
    bool auto_destroy = false;
    // Overrides of the preset; negative (or alpha < 0) leaves the preset's value.
    float rate = -1, lifetime = -1, size_start = -1, size_end = -1, duration = -1;
    int burst = -1;
    Color color_start{0, 0, 0, -1}, color_end{0, 0, 0, -1};

    static void Reflect(TypeBuilder& t);
    void Play();
    void Stop(bool clear = false);
    bool IsPlaying() const;
    ParticleEmitter* Emitter() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class RenderSystem;
    RenderHandle handle_;
};

}  // namespace engine
