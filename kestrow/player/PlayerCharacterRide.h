#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "kestrow/world/AnimalRide.h"

namespace engine {
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class PlayerCharacter;

// Riding a mount: the player sits at its ride root and his controls steer it (the mount's own
// part); jump, action or cancel gets him off. A mount that dies or goes ends the ride at once,
// and he is put down on the ground beside it.
class PlayerCharacterRide : public engine::Component {
public:
    bool is_riding = false;

    static void Reflect(engine::TypeBuilder&) {}
    void Update() override;

    void RideAnimal(AnimalRide* animal);
    void RideNearest();
    void StopRide();
    bool IsRiding() const { return is_riding; }
    AnimalRide* GetAnimal() const { return riding_animal_.get(); }
    PlayerCharacter* GetCharacter() const;
    bool HasMount() const { return riding_animal_.get() != nullptr; }
    engine::Vec3 GetMountPosition() const;
    bool IsMountMoving() const;

    // The frame step with the leave press given, public so tests drive it.
    void Step(bool press_leave);

    static constexpr float kMountRange = 2;  // RideNearest looks this far

private:
    void SitOn(AnimalRide& animal);
    void PutDown(engine::Vec3 beside);

    engine::Ref<AnimalRide> riding_animal_;
};

}  // namespace Kestrow
