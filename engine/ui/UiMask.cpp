/*
 * Registers the mask, a marker component with no fields of its own.
 */
#include "engine/ui/UiMask.h"

#include "engine/scene/Reflection.h"

namespace engine {

KESTROW_REGISTER_COMPONENT(UiMask);

}  // namespace engine
