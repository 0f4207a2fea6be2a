/*
 * Tracks enabled cameras in the order they were enabled, for Main to choose from. View copies the
 * component's fields, its transform and the frame size into a plain Camera, which does the
 * projection work.
 */
#include "engine/render/CameraComponent.h"

#include <algorithm>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/scene/Object.h"

namespace engine {
namespace {
std::vector<Ref<CameraComponent>>& Cameras() {
    static std::vector<Ref<CameraComponent>> c;
    return c;
}
}  // namespace

void CameraComponent::Reflect(TypeBuilder& t) {
    t.Field("field_of_view", &CameraComponent::field_of_view)
        .Field("near_clip", &CameraComponent::near_clip)
        .Field("far_clip", &CameraComponent::far_clip)
        .Field("culling_mask", &CameraComponent::culling_mask);
}

void CameraComponent::OnEnable() { Cameras().push_back(this); }

void CameraComponent::OnDisable() {
    // Dead references are swept out along with this one.
    std::erase_if(Cameras(), [this](const Ref<CameraComponent>& r) { return !r || r.get() == this; });
}

CameraComponent* CameraComponent::Main() {
    CameraComponent* first = nullptr;
    for (auto& r : Cameras()) {
        CameraComponent* c = r.get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        // A tagged camera wins at once, wherever it is in the list; the first enabled one is only
        // remembered as a fallback.
        if (c->GetObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

// Refills view_ on each call, so a kept reference changes with the next call on this component.
const Camera& CameraComponent::View() const {
    view_.position = GetTransform().Position();
    view_.rotation = GetTransform().Rotation();
    view_.field_of_view = field_of_view;
    view_.near_clip = near_clip;
    view_.far_clip = far_clip;
    // -1 becomes 0xffffffff, all 32 layers.
    view_.culling_mask = static_cast<uint32_t>(culling_mask);
    view_.pixel_width = static_cast<float>(RenderSystem::Get().FrameWidth());
    view_.pixel_height = static_cast<float>(RenderSystem::Get().FrameHeight());
    return view_;
}

KESTROW_REGISTER_COMPONENT_AS(CameraComponent, Camera);

}  // namespace engine
