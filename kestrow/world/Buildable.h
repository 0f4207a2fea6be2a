#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class LightComponent;
class Collider;
class MeshRenderer;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class PlayerCharacter;
class Selectable;

// Stored in content: never renumber.
enum class BuildableType : int { Default = 0, Grid = 10 };

// Placement mode of a world object: while the player chooses a spot it follows the pointer
// (or the character), snaps to its grid, rests on the floor and is tinted white on a valid
// spot and red on an invalid one. Finishing makes it solid again.
class Buildable : public engine::Component {
public:
    BuildableType type = BuildableType::Default;
    float build_distance = 2;
    float grid_size = 1;
    engine::LayerMask floor_layer = 1u << 9;
    engine::LayerMask obstacle_layer = 1u << 0;
    float build_obstacle_radius = 0.4f;
    float build_ground_dist = 0.4f;
    bool build_flat_floor = false;
    bool auto_destroy = false;
    std::string build_audio;  // sound name
    engine::TemplateRef build_fx;
    // Refuse spots under water deeper than this (the island's water, when there is one).
    float water_depth_max = 0.05f;

    engine::Event<> onBuild;

    // Run-time state.
    bool building_mode = false;
    bool position_set = false;
    bool visible_set = true;
    engine::Color prev_color{1, 1, 1, 1};
    float manual_rotate = 0;
    float update_timer = 0;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void StartBuild(PlayerCharacter* character);
    void SetBuildPositionTemporary(engine::Vec3 pos);
    void SetBuildPosition(engine::Vec3 pos);
    void SetBuildRotation(float angle_y);
    bool CheckIfCanBuild() const;
    void FinishBuild();
    void RotateManually(float angle_y);

    bool CheckIfOverlap() const;
    bool CheckIfFlatGround() const;
    bool CheckValidFloor() const;
    bool CheckValidFloorBuilt() const;
    bool CheckIfAccessible() const;
    bool CheckIfDryLand() const;

    // The follow step of placement mode (what Update runs while placing).
    void UpdateFollow();
    void FindAutoPosition();
    engine::Vec3 FindGridPosition(engine::Vec3 pos) const;
    engine::Quat FindGridRotation(engine::Quat rot) const;
    engine::Vec3 FindBuildPosition(engine::Vec3 pos, engine::LayerMask floor) const;

    float GetBuildRange(const PlayerCharacter* character) const;
    bool IsGrid() const { return type == BuildableType::Grid; }
    bool IsBuilding() const { return building_mode; }
    // Whether obj (or an object above it) is a construction still being placed: nothing of a
    // preview may act on the world, as no one built or paid for it yet.
    static bool IsPreview(const engine::Object* obj);
    bool IsPositionSet() const { return position_set; }
    PlayerCharacter* GetBuildingCharacter() const;
    Selectable* GetSelectable() const;
    std::string GetUID() const;
    void SetBuildVisible(bool visible);
    void SetModelColor(engine::Color color, bool replace);
    // The colour the first tinted slot shows now (tests and the preview check read it).
    engine::Color ShownColor() const;

    static engine::Registry<Buildable>::Walk GetAll();

private:
    void CollectParts();
    // Five downward rays from base (centre and four sides); the number that hit.
    int CountProbeHits(engine::Vec3 base, float length, engine::LayerMask mask, bool need_floor_layer) const;

    engine::Registry<Buildable>::Membership registered_;
    engine::Ref<PlayerCharacter> building_character_;
    std::vector<engine::Ref<engine::Collider>> colliders_;
    std::vector<engine::Ref<engine::LightComponent>> preview_lights_;  // switched off while placed
    std::vector<engine::Ref<engine::MeshRenderer>> renders_;
    std::vector<engine::MaterialPtr> materials_;              // opaque copies, per slot
    std::vector<engine::MaterialPtr> materials_transparent_;  // fade copies, per slot
    std::vector<engine::Color> materials_color_;
    bool parts_collected_ = false;
};

}  // namespace Kestrow
