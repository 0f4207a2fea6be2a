#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

// A way out of the scene: a player character walking into its trigger is taken to `scene`,
// arriving at the exit zone there whose entry_index is go_to_index. Arrivals here are placed
// at entry_offset from this zone.
class ExitZone : public engine::Component {
public:
    std::string scene;
    int go_to_index = 0;
    int entry_index = 1;
    engine::Vec3 entry_offset{0, 0, 0};

    // Real seconds a new zone ignores walkers, so one made around the player does not fire.
    static constexpr float kArmDelay = 0.1f;

    ExitZone();
    ~ExitZone() override;
    ExitZone(const ExitZone&) = delete;
    ExitZone& operator=(const ExitZone&) = delete;
    // Every zone alive, in creation order, without walking the scene's objects (the map asks often).
    static const std::vector<ExitZone*>& All();

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void EnterZone();
    float Timer() const { return timer_; }

    // The zone whose entry_index is index, or null.
    static ExitZone* GetIndex(int index);
    static engine::Registry<ExitZone>::Walk GetAll();

private:
    float timer_ = 0;
    engine::Registry<ExitZone>::Membership registered_;
};

}  // namespace Kestrow
