#pragma once
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class BonusEffectData;

// A bonus a player has while strictly closer than `range` (a totem, a shrine).
class BonusAura : public engine::Component {
public:
    const BonusEffectData* effect = nullptr;
    float range = 5;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void OnDestroy() override;

    static engine::Registry<BonusAura>::Walk GetAll();

private:
    engine::Registry<BonusAura>::Membership registered_;
};

}  // namespace Kestrow
