#pragma once
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class Destructible;

// A patch of ground worth digging: digging kills its destructible, which drops the loot.
class DigSpot : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder&) {}
    void Awake() override;
    void OnDestroy() override;

    void Dig();
    Destructible* GetDestructible() const;

    static DigSpot* GetNearest(const engine::Vec3& pos, float range);
    static engine::Registry<DigSpot>::Walk GetAll();

private:
    engine::Registry<DigSpot>::Membership registered_;
};

}  // namespace Kestrow
