/*
 * Keeps an item's visual on its attachment points. Each LateUpdate copies the pose of target onto
 * the visual, then poses the left and right parts from their own points where both part and point
 * exist. Scales start from the one recorded in Start, so they do not build up from frame to frame.
 */
#include "kestrow/player/EquipItem.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/player/EquipAttach.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(EquipItem);

void EquipItem::Reflect(engine::TypeBuilder& t) {
    t.Field("attack_melee_anim", &EquipItem::attack_melee_anim)
        .Field("attack_ranged_anim", &EquipItem::attack_ranged_anim)
        .Field("override_timing", &EquipItem::override_timing)
        .Field("attack_windup", &EquipItem::attack_windup)
        .Field("attack_windout", &EquipItem::attack_windout)
        .Field("child_left", &EquipItem::child_left)
        .Field("child_right", &EquipItem::child_right);
}

void EquipItem::Start() { start_scale = GetTransform().LocalScale(); }

PlayerCharacter* EquipItem::GetCharacter() const {
    EquipAttach* t = target.get();
    return t ? t->GetCharacter() : nullptr;
}

void EquipItem::LateUpdate() {
    EquipAttach* t = target.get();
    if (!t) {
        // A visual that never had a point (an item's model lying on the ground) stays.
        if (had_target_) engine::Object::Destroy(GetObject());
        return;
    }
    had_target_ = true;
    GetTransform().SetPositionAndRotation(t->GetTransform().Position(), t->GetTransform().Rotation());
    engine::Object* left = child_left.get();
    engine::Object* right = child_right.get();
    // With either part present the root keeps its scale and the parts are scaled instead. A
    // start_scale of 2 on a point of scale 0.5 gives 1 on every frame.
    if (!left && !right) GetTransform().SetLocalScale(start_scale * t->scale);
    // Runs after the root is posed, so a part parented under the root still ends on its own point.
    if (EquipAttach* r = target_right.get(); right && r) {
        right->GetTransform().SetPositionAndRotation(r->GetTransform().Position(),
                                                     r->GetTransform().Rotation());
        right->GetTransform().SetLocalScale(start_scale * r->scale);
    }
    if (EquipAttach* l = target_left.get(); left && l) {
        left->GetTransform().SetPositionAndRotation(l->GetTransform().Position(),
                                                    l->GetTransform().Rotation());
        left->GetTransform().SetLocalScale(start_scale * l->scale);
    }
}

}  // namespace Kestrow
