#pragma once
#include <string>

#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
class UiText;
}  // namespace engine

namespace Kestrow {

class PlayerCharacter;
class PlayerUI;
class ProgressBar;

// The player's experience on one level track, between the current level's and the next one's
// required experience, with the level as text.
class XPBar : public engine::Component {
public:
    std::string level_id;
    engine::Ref<engine::UiText> level_txt;
    engine::Ref<PlayerUI> parent_ui;
    engine::Ref<ProgressBar> bar;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;

    PlayerCharacter* GetPlayer() const;
};

}  // namespace Kestrow
