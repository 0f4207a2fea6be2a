/*
 * Switches effect objects on or off and turns them to the camera's horizontal facing.
 */
#include "kestrow/ui/ItemFXCommon.h"

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "kestrow/controls/TheCamera.h"

namespace Kestrow {
namespace item_fx {

void SetShown(engine::Object* o, bool shown) {
    if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}

void FaceCamera(engine::Transform& t) {
    const TheCamera* cam = TheCamera::Get();
    if (!cam) return;
    engine::Vec3 f = cam->GetFacingFront();
    f.y = 0;
    // Looking straight up or down leaves almost no horizontal part to normalise, so the old
    // rotation stays.
    if (glm::length(f) > 0.001f)
        t.SetRotation(engine::math::LookRotation(glm::normalize(f), engine::Vec3(0, 1, 0)));
}

}  // namespace item_fx
}  // namespace Kestrow
