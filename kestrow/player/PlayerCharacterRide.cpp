#include "kestrow/player/PlayerCharacterRide.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(PlayerCharacterRide);

engine::Vec3 PlayerCharacterRide::GetMountPosition() const {
    engine::Object* m = mount.get();
    return m ? m->GetTransform().Position() : GetTransform().Position();
}

}  // namespace Kestrow
