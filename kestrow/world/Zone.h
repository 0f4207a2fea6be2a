#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/physics/Bounds.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class PlayerCharacter;

// A trigger volume that tells who walks in and out, and answers point tests against the box
// its collider had when the zone was made.
class Zone : public engine::Component {
public:
    // With the player character of the collider, null for other colliders.
    engine::Event<PlayerCharacter*> onEnter;
    engine::Event<PlayerCharacter*> onExit;

    static void Reflect(engine::TypeBuilder&) {}
    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    engine::Vec3 PickRandomPosition() const;
    // Strictly inside the box, on all three axes or only the two horizontal ones.
    bool IsInside(const engine::Vec3& pos) const;
    bool IsInsideXZ(const engine::Vec3& pos) const;
    const engine::Bounds& GetBounds() const { return bounds_; }
    std::string GetUID() const;

    static Zone* Get(const std::string& uid);
    static Zone* GetNearest(const engine::Vec3& pos, float range);
    static engine::Registry<Zone>::Walk GetAll();

private:
    engine::Bounds bounds_;
    engine::Registry<Zone>::Membership registered_;
};

}  // namespace Kestrow
