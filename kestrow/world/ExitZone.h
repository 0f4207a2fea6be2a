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

// Stand-in for a scene exit until zones land: where players arrive (entry_index) and where the
// zone leads (scene, go_to_index) when a player character enters its trigger.
class ExitZone : public engine::Component {
public:
    std::string scene;
    int go_to_index = 0;
    int entry_index = 0;
    engine::Vec3 entry_offset{0, 0, 0};

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The zone whose entry_index is index, or null.
    static ExitZone* GetIndex(int index);
    static engine::Registry<ExitZone>::Walk GetAll();

private:
    engine::Registry<ExitZone>::Membership registered_;
};

}  // namespace Kestrow
