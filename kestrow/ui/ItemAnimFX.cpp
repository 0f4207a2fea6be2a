/*
 * Shows an effect object for the duration of one named animation of the character found above it
 * in the scene: that character's trigger event starts a countdown, and Update hides the effect
 * when it runs out.
 */
#include "kestrow/ui/ItemAnimFX.h"

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/ui/ItemFXCommon.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(ItemAnimFX);

void ItemAnimFX::Reflect(engine::TypeBuilder& t) {
    t.Field("anim", &ItemAnimFX::anim).Field("fx", &ItemAnimFX::fx);
}

void ItemAnimFX::Start() {
    item_fx::SetShown(fx.get(), false);
    PlayerCharacter* wearer = GetObject()->GetComponentInParent<PlayerCharacter>();
    if (!wearer) return;
    engine::Ref<ItemAnimFX> self = this;
    // The callback goes through a Ref, so an event arriving after this component is gone finds
    // null and does nothing.
    wearer->onTriggerAnim.Add(this, [self](const std::string& name, float duration) {
        if (ItemAnimFX* f = self.get()) f->OnAnim(name, duration);
    });
}

void ItemAnimFX::OnAnim(const std::string& name, float duration) {
    if (name != anim || anim.empty()) return;
    left_ = duration;
    item_fx::SetShown(fx.get(), true);
}

void ItemAnimFX::Update() {
    if (left_ <= 0) return;
    left_ -= engine::Time::DeltaTime();
    if (left_ <= 0) item_fx::SetShown(fx.get(), false);
}

}  // namespace Kestrow
