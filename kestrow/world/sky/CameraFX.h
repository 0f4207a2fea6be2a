#pragma once
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

// Keeps an effect (the rain) around the camera's target, facing the way the camera looks.
class CameraFX : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder&) {}
    void Start() override { LateUpdate(); }
    void LateUpdate() override;
};

// Removes a spawned effect after its lifetime.
class SpawnFX : public engine::Component {
public:
    float lifetime = 5;
    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
};

}  // namespace Kestrow
