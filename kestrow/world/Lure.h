#pragma once
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

// Bait that draws animals within its own range. A preview still being placed draws nothing,
// nor does bait held back (that of a sprung trap).
class Lure : public engine::Component {
public:
    float range = 10;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void OnDestroy() override;

    // The lure used up: its object goes.
    void Kill();
    void HoldBack(bool held) { held_back_ = held; }
    // Out in the world and drawing: enabled, not held back, not a preview.
    bool IsOut() const;

    static Lure* GetNearest(const engine::Vec3& pos, float range);
    // The nearest lure that reaches pos with its own range; null if none.
    static Lure* GetNearestInRange(const engine::Vec3& pos);
    static engine::Registry<Lure>::Walk GetAll();

private:
    engine::Registry<Lure>::Membership registered_;
    bool held_back_ = false;
};

}  // namespace Kestrow
