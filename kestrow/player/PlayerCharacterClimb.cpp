#include "kestrow/player/PlayerCharacterClimb.h"

#include "engine/scene/Reflection.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(PlayerCharacterClimb);

}  // namespace Kestrow
