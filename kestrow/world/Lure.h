#pragma once
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

// Bait that draws animals within its own range.
class Lure : public engine::Component {
public:
    float range = 10;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void OnDestroy() override;

    // The lure used up: its object goes.
    void Kill();

    static Lure* GetNearest(const engine::Vec3& pos, float range);
    // The nearest lure that reaches pos with its own range; null if none.
    static Lure* GetNearestInRange(const engine::Vec3& pos);
    static engine::Registry<Lure>::Walk GetAll();

private:
    engine::Registry<Lure>::Membership registered_;
};

}  // namespace Kestrow
