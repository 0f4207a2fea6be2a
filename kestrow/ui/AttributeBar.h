#pragma once
#include <string>

#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"
#include "kestrow/data/DataEnums.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class PlayerCharacter;
class PlayerUI;
class ProgressBar;

// One attribute of the player (the display's player, else the first one) on a value bar.
class AttributeBar : public engine::Component {
public:
    AttributeType attribute = AttributeType::Health;
    engine::Ref<PlayerUI> parent_ui;
    engine::Ref<ProgressBar> bar;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;

    // The button beside the bar: asks for a rewarded video that refills the attribute named.
    void Video(const std::string& Videoint);

    PlayerCharacter* GetPlayer() const;
};

}  // namespace Kestrow
