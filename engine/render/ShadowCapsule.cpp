/*
 * Keeps the capsules in one shared registry, joined in OnEnable and left in OnDisable, which All()
 * walks.
 */
#include "engine/render/ShadowCapsule.h"

#include "engine/scene/Reflection.h"

namespace engine {
namespace {
// Built on first use, so it does not depend on the order in which other files' globals are
// initialised.
Registry<ShadowCapsuleComponent>& ShadowCapsuleList() {
    static Registry<ShadowCapsuleComponent> list;
    return list;
}
}  // namespace

void ShadowCapsuleComponent::Reflect(TypeBuilder& t) {
    t.Field("height", &ShadowCapsuleComponent::height).Field("radius", &ShadowCapsuleComponent::radius);
}

void ShadowCapsuleComponent::OnEnable() { registered_.Join(ShadowCapsuleList(), this); }
void ShadowCapsuleComponent::OnDisable() { registered_.Leave(); }
Registry<ShadowCapsuleComponent>::Walk ShadowCapsuleComponent::All() { return ShadowCapsuleList().All(); }

KESTROW_REGISTER_COMPONENT_AS(ShadowCapsuleComponent, ShadowCapsule);

}  // namespace engine
