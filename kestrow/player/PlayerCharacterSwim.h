#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class PlayerCharacter;

// Swimming: on when the ground under the character is water, off on land. Water is either a
// collider on a water layer or the island's own water (its lake and sea levels); in deep
// water the character floats at swim depth instead of walking on the bottom.
class PlayerCharacterSwim : public engine::Component {
public:
    float swim_speed = 1;
    engine::LayerMask water_layer = 1 << 4;
    engine::LayerMask water_obstacle_layer = 1 << 14;
    engine::Ref<engine::Object> swim_mesh_offset;
    float swim_offset_y = -1;
    bool swim_offset_camera = false;
    std::string swim_start_fx;
    std::string swim_ongoing_fx;
    std::string swim_start_audio;
    // The island's water: deeper than start_depth under the feet starts swimming, shallower
    // than stop_depth ends it (the gap keeps the shore line from flickering).
    float swim_start_depth = 1.1f;
    float swim_stop_depth = 0.9f;
    float float_depth = 1.2f;  // feet below the surface while swimming
    // Water deeper than this stops him like a wall (the open sea beyond the island).
    float swim_depth_max = 1000;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

    void StartSwim(bool quiet = false);
    void StopSwimming();
    // Put down at a saved place (a load): in water he is afloat from the first step, not
    // dropped towards the bottom until the next frame notices; no splash.
    void SettleAt();
    bool IsSwimming() const { return is_swimming_; }
    float GetSwimSpeed() const { return swim_speed; }
    // Vertical speed that brings the feet to swim depth; 0 without island water.
    float GetFloatVelocity(const engine::Vec3& pos) const;
    // Depth of the island's water at a point (<= 0 on land or without island water).
    static float IslandWaterDepth(const engine::Vec3& pos);

    // The frame steps, public so tests drive them without physics.
    void DetectWater();
    void UpdateSwim(float dt);
    const std::vector<int>& GroundLayers() const { return cground_layers_; }

private:
    PlayerCharacter* Character() const;

    bool is_swimming_ = false;
    bool water_below_ = false;
    engine::Vec3 swim_mesh_tpos_{0};
    std::vector<int> cground_layers_;
    engine::Ref<engine::Object> swimming_fx_;
};

}  // namespace Kestrow
