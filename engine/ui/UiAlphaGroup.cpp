/*
 * Registers the component and binds its three public members to string keys through TypeBuilder,
 * with no logic beyond that.
 */
#include "engine/ui/UiAlphaGroup.h"

#include "engine/scene/Reflection.h"

namespace engine {

KESTROW_REGISTER_COMPONENT(UiAlphaGroup);

void UiAlphaGroup::Reflect(TypeBuilder& t) {
    t.Field("alpha", &UiAlphaGroup::alpha)
        .Field("interactable", &UiAlphaGroup::interactable)
        .Field("blocks_raycasts", &UiAlphaGroup::blocks_raycasts);
}

}  // namespace engine
