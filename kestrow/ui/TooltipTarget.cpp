/*
 * Makes the tooltip data of an object reachable by reflection: the type, the texts, the text size
 * and the box size are bound under string names that do not change when a C++ member is renamed.
 */
#include "kestrow/ui/TooltipTarget.h"

#include "engine/scene/Reflection.h"
#include "kestrow/game/TheGame.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(TooltipTarget);

void TooltipTarget::Reflect(engine::TypeBuilder& t) {
    t.Field("type", &TooltipTarget::type)
        .Field("title", &TooltipTarget::title)
        .Field("icon", &TooltipTarget::icon)
        .Field("text", &TooltipTarget::text)
        .Field("text_size", &TooltipTarget::text_size)
        .Field("width", &TooltipTarget::width)
        .Field("height", &TooltipTarget::height);
}

void TooltipTarget::Update() {
    // Touch screens have no hover.
    if (TheGame::IsMobile()) return;
}

}  // namespace Kestrow
