/*
 * Ties an equipment point to a named part of the character model. Start searches the transform
 * tree for that part and moves the point under it, while GetCharacter finds the owning character
 * and caches it, whichever of the two components wakes first.
 */
#include "kestrow/player/EquipAttach.h"

#include "engine/scene/Object.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/player/PlayerCharacter.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(EquipAttach);

void EquipAttach::Reflect(engine::TypeBuilder& t) {
    t.Field("slot", &EquipAttach::slot)
        .Field("side", &EquipAttach::side)
        .Field("scale", &EquipAttach::scale)
        .Field("bone", &EquipAttach::bone);
}

void EquipAttach::Awake() { character_ = GetObject()->GetComponentInParent<PlayerCharacter>(); }

PlayerCharacter* EquipAttach::GetCharacter() const {
    if (!character_) character_ = GetObject()->GetComponentInParent<PlayerCharacter>();
    return character_.get();
}

void EquipAttach::Start() {
    if (bone.empty()) return;
    PlayerCharacter* c = GetCharacter();
    engine::Transform* root = c ? &c->GetTransform() : GetTransform().Root();
    // Model parts are made when the model wakes, so the point joins its part here.
    std::vector<engine::Transform*> stack{root};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        // The point never matches itself, though its children are still searched. The first match
        // in depth-first order wins, so duplicate names are decided by tree order.
        if (t != &GetTransform() && t->GetObject()->name == bone) {
            GetTransform().SetParent(t, false);
            return;
        }
        for (engine::Transform* ch : t->Children()) stack.push_back(ch);
    }
}

}  // namespace Kestrow
