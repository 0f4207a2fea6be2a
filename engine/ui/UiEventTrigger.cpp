/*
 * Registers UiEventTrigger as a component; its methods are defined in the header.
 */
#include "engine/ui/UiEventTrigger.h"

#include "engine/scene/Reflection.h"

namespace engine {

KESTROW_REGISTER_COMPONENT(UiEventTrigger);

}  // namespace engine
