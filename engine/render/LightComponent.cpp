/*
 * Keeps a list of the enabled lights and answers from it which one is the sun and which are point
 * lights. Components enter in OnEnable and leave in OnDisable, so the list is in order of
 * enabling.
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
    // "light" is the name content can use: "type" is taken by the component's own kind.
    t.Field("type", &LightComponent::type)
        .Field("light", &LightComponent::type)
        .Field("color", &LightComponent::color)
        .Field("intensity", &LightComponent::intensity)
        .Field("shadow_strength", &LightComponent::shadow_strength)
        .Field("shadows", &LightComponent::shadows)
        .Field("range", &LightComponent::range)
        .Field("flicker", &LightComponent::flicker);
}

void LightComponent::OnEnable() { Lights().push_back(this); }
void LightComponent::OnDisable() {
    // Entries whose object is gone are swept out along with this one.
    std::erase_if(Lights(), [this](const Ref<LightComponent>& r) { return !r || r.get() == this; });
}

LightComponent* LightComponent::Sun() {
    // The earliest enabled directional light wins; one that is switched off and on again goes to
    // the back of the list.
    for (auto& r : Lights())
        if (LightComponent* l = r.get(); l && l->IsActiveAndEnabled() && l->type == LightType::Directional)
            return l;
    return nullptr;
}

std::vector<const LightComponent*> LightComponent::PointLights() {
    std::vector<const LightComponent*> out;
    // Spot lights match neither query, so they are never handed out here.
    for (auto& r : Lights())
        if (LightComponent* l = r.get(); l && l->type == LightType::Point && l->IsActiveAndEnabled())
            out.push_back(l);
    return out;
}

KESTROW_REGISTER_COMPONENT_AS(LightComponent, Light);

}  // namespace engine
