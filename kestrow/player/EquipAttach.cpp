#include "kestrow/player/EquipAttach.h"

#include "engine/scene/Object.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/player/PlayerCharacter.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(EquipAttach);

void EquipAttach::Reflect(engine::TypeBuilder& t) {
    t.Field("slot", &EquipAttach::slot).Field("side", &EquipAttach::side).Field("scale", &EquipAttach::scale).Field("bone", &EquipAttach::bone);
}

void EquipAttach::Awake() { character_ = object()->GetComponentInParent<PlayerCharacter>(); }

PlayerCharacter* EquipAttach::GetCharacter() const {
    if (!character_) character_ = object()->GetComponentInParent<PlayerCharacter>();
    return character_.get();
}

void EquipAttach::Start() {
    if (bone.empty()) return;
    PlayerCharacter* c = GetCharacter();
    engine::Transform* root = c ? &c->transform() : transform().root();
    // Model parts are made when the model wakes, so the point joins its part here.
    std::vector<engine::Transform*> stack{root};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        if (t != &transform() && t->object()->name == bone) {
            transform().SetParent(t, false);
            return;
        }
        for (engine::Transform* ch : t->children()) stack.push_back(ch);
    }
}

}  // namespace Kestrow
