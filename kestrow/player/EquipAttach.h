#pragma once
#include "engine/scene/Component.h"
#include "kestrow/data/DataEnums.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class PlayerCharacter;

// Marks a point of the character model where equipment of one slot and side is shown.
class EquipAttach : public engine::Component {
public:
    EquipSlot slot = EquipSlot::None;
    EquipSide side = EquipSide::Default;
    float scale = 1;  // applied to an item shown here

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    PlayerCharacter* GetCharacter() const { return character_.get(); }

private:
    engine::Ref<PlayerCharacter> character_;
};

}  // namespace Kestrow
