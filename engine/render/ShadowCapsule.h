#pragma once
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"

namespace engine {

class TypeBuilder;

// Marks an object (a character) as an upright capsule that blocks fires' and torches' light,
// so it casts a shadow away from each of them. Registered as "ShadowCapsule".
class ShadowCapsuleComponent : public Component {
public:
    float height = 1.7f;
    float radius = 0.28f;

    static void Reflect(TypeBuilder& t);
    void OnEnable() override;
    void OnDisable() override;
    static Registry<ShadowCapsuleComponent>::Walk All();

private:
    Registry<ShadowCapsuleComponent>::Membership registered_;
};

}  // namespace engine
