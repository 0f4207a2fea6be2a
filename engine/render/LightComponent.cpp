/*
 * Keeps a shared list of lights, in the order they were enabled, and finds the sun by scanning it.
 */
#include "engine/render/LightComponent.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {
namespace {
std::vector<Ref<LightComponent>>& Lights() {
    static std::vector<Ref<LightComponent>> l;
    return l;
}
}  // namespace

void LightComponent::Reflect(TypeBuilder& t) {
    t.Field("type", &LightComponent::type)
        .Field("color", &LightComponent::color)
        .Field("intensity", &LightComponent::intensity)
        .Field("shadow_strength", &LightComponent::shadow_strength)
        .Field("shadows", &LightComponent::shadows);
}

void LightComponent::OnEnable() { Lights().push_back(this); }
void LightComponent::OnDisable() {
    // Sweeps out null references too, so that dead entries do not pile up.
    std::erase_if(Lights(), [this](const Ref<LightComponent>& r) { return !r || r.get() == this; });
}

LightComponent* LightComponent::Sun() {
    // A light disabled and enabled again goes to the back, so another directional light may become
    // the sun.
    for (auto& r : Lights())
        if (LightComponent* l = r.get(); l && l->IsActiveAndEnabled() && l->type == LightType::Directional)
            return l;
    return nullptr;
}

KESTROW_REGISTER_COMPONENT_AS(LightComponent, Light);

}  // namespace engine
