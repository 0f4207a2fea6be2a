/*
 * Gives a drawable component the rectangle it draws in: waking adds one if the object has none,
 * and Rect looks it up once, then answers from a cached reference.
 */
#include "engine/ui/UiGraphic.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiRect.h"

namespace engine {

void UiGraphic::Reflect(TypeBuilder& t) {
    t.Field("color", &UiGraphic::color).Field("raycast_target", &UiGraphic::raycast_target);
}

void UiGraphic::Awake() {
    if (!GetObject()->GetComponent<UiRect>()) GetObject()->AddComponent<UiRect>();
}

UiRect* UiGraphic::Rect() const {
    UiRect* r = rect_.get();
    // An empty cache is filled again on the next call.
    if (!r && GetObject()) {
        r = GetObject()->GetComponent<UiRect>();
        rect_ = r;
    }
    return r;
}

}  // namespace engine
