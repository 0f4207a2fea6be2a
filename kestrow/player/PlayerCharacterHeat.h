#pragma once
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class PlayerCharacter;

// The player's warmth, read from the Heat attribute. For now only the cold questions; the drift
// toward the surroundings and cold damage come with the heat rules.
class PlayerCharacterHeat : public engine::Component {
public:
    float cold_threshold = 10;
    float damage_threshold = 5;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void OnDestroy() override;

    bool IsCold() const;
    bool IsColdDamage() const;
    PlayerCharacter* GetCharacter() const;

    static PlayerCharacterHeat* Get(int player_id);
    static engine::Registry<PlayerCharacterHeat>::Walk GetAll();

private:
    float Heat() const;
    engine::Registry<PlayerCharacterHeat>::Membership registered_;
};

}  // namespace Kestrow
