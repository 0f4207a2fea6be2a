#pragma once
// Small helpers the item effects share.
#include "engine/core/Math.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace Kestrow {
namespace item_fx {

void SetShown(engine::Object* o, bool shown);
// Turns an effect to face the screen along the camera's horizontal facing.
void FaceCamera(engine::Transform& t);

}  // namespace item_fx
}  // namespace Kestrow
