/*
 * Moves an effect to the camera's target at each late update, turned to the view's horizontal
 * heading, and destroys spawned effects once their lifetime is over.
 */
#include "kestrow/world/sky/CameraFX.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/controls/TheCamera.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(CameraFX);
KESTROW_REGISTER_COMPONENT(SpawnFX);

void CameraFX::LateUpdate() {
    TheCamera* cam = TheCamera::Get();
    if (!cam) return;
    engine::Vec3 f = cam->GetFacingFront();
    f.y = 0;
    GetTransform().SetPosition(cam->GetTargetPos());
    // Looking straight down leaves no horizontal direction to normalize, so the last rotation is
    // kept.
    if (glm::length(f) > 1e-4f) GetTransform().SetRotation(engine::math::LookRotation(glm::normalize(f)));
}

void SpawnFX::Reflect(engine::TypeBuilder& t) { t.Field("lifetime", &SpawnFX::lifetime); }

void SpawnFX::Start() { engine::Object::Destroy(GetObject(), lifetime); }

}  // namespace Kestrow
