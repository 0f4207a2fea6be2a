#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class CraftData;

// Keeps an area populated: every few game hours it creates one of its kinds near itself, while
// fewer than spawn_max of them are around. Its timer is saved under its uid + "_timer".
class Spawner : public engine::Component {
public:
    float spawn_interval = 8;  // game hours
    float spawn_radius = 10;
    int spawn_max = 1;
    float spawn_max_radius = 10;
    engine::LayerMask valid_floor_layer = 1u << 9;
    std::vector<const CraftData*> spawn_data;

    float spawn_timer = 0;  // game hours

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    void Update() override;

    void SpawnIfNotMax();
    bool IsFull() const { return CountObjectsInRange() >= spawn_max; }
    void Spawn();
    int CountObjectsInRange() const;
    // The frame's timer step without the clock (what Update runs).
    void Tick(float game_hours);

private:
    std::string TimerKey() const;
};

}  // namespace Kestrow
