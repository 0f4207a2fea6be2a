#pragma once
#include <string>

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
    float scale = 1;   // applied to an item shown here
    std::string bone;  // the model part this point rides on, found when the model is built

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    PlayerCharacter* GetCharacter() const;

private:
    mutable engine::Ref<PlayerCharacter> character_;  // found again on first use when added before it
};

}  // namespace Kestrow
