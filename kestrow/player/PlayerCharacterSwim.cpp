#include "kestrow/player/PlayerCharacterSwim.h"

#include "engine/scene/Reflection.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(PlayerCharacterSwim);

void PlayerCharacterSwim::Reflect(engine::TypeBuilder& t) {
    t.Field("swim_speed", &PlayerCharacterSwim::swim_speed);
}

}  // namespace Kestrow
