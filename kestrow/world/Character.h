#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsTypes.h"
#include "kestrow/world/Craftable.h"

namespace engine {
class Collider;
class Object;
class Rigidbody;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class Buildable;
class CharacterData;
class Destructible;
class GroupData;
class PlayerCharacter;
class Selectable;
struct TrainedCharacterData;

// The body of every creature: walks a rigid body to a destination (straight, along a navigation
// path, or bent around what the forward rays see), follows, flees, chases and strikes. The
// behaviours (wild animal, bird, pet) choose what to do; this never picks a target itself.
// An idle body on the ground does no work, so a herd standing far away costs next to nothing.
class Character : public Craftable {
public:
    const CharacterData* data = nullptr;
    bool move_enabled = true;
    float move_speed = 2;
    float rotate_speed = 250;        // degrees per second
    float moving_threshold = 0.15f;  // twice this is the arrival distance
    bool avoid_obstacles = true;
    bool use_navmesh = false;
    float fall_speed = 20;  // below 0.01: no falling and no slope limit (flying bodies)
    float slope_angle_max = 45;
    float ground_detect_dist = 0.1f;
    engine::LayerMask ground_layer = engine::kAllLayers;
    float ground_refresh_rate = 0.2f;
    bool attack_enabled = true;
    int attack_damage = 10;
    float attack_range = 1;
    float attack_cooldown = 3;
    float attack_windup = 0.5f;
    float attack_duration = 1;
    std::string attack_audio;
    float follow_distance = 3;
    bool was_spawned = false;

    engine::Event<> onAttack;
    engine::Event<> onDamaged;
    engine::Event<> onDeath;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    const CraftData* GetCraftData() const override;

    // Commands.
    void MoveTo(engine::Vec3 pos);
    void DirectMoveTo(engine::Vec3 pos);
    void DirectMoveToward(engine::Vec3 dir);
    void Follow(engine::Object* target);
    void Escape(engine::Object* target);
    void Attack(PlayerCharacter* target);
    void Attack(Destructible* target);
    void Stop();
    void StopMove();
    void FaceTorward(engine::Vec3 pos);
    void Kill();
    void Reset();

    // Queries.
    bool IsMoving() const;
    bool IsTryMoving() const { return is_moving_; }
    bool HasReachedMoveTarget() const;
    bool HasReachedMoveTarget(float distance) const;
    bool HasTarget() const;
    engine::Object* GetTarget() const;
    engine::Object* GetAttackTarget() const;
    bool HasAttackTarget() const;
    bool IsAttacking() const;
    bool IsStriking() const { return is_attacking_; }
    bool IsEscaping() const { return is_escaping_; }
    float GetAttackTargetHitRange() const;
    bool IsDead() const;
    bool IsGrounded() const { return is_grounded_; }
    bool IsFronted() const { return is_fronted_; }
    bool IsFrontedLeft() const { return is_fronted_left_; }
    bool IsFrontedRight() const { return is_fronted_right_; }
    bool IsStuck() const { return is_stuck_; }
    bool IsFollowingPath() const { return follow_path_; }
    // True while the body has nothing to do this frame: the far-away case.
    bool IsIdle() const;
    engine::Vec3 GetMove() const { return moving_; }
    engine::Vec3 GetFacing() const { return facing_; }
    engine::Vec3 GetMoveTarget() const { return move_target_; }
    std::string GetUID() const;
    // Gives the creature another uid (a placed one tamed into a record of its own).
    void SetUID(const std::string& uid);
    bool HasUID() const { return !GetUID().empty(); }
    std::string GetSubUID(const std::string& tag) const;
    bool HasGroup(const GroupData* group) const;
    Selectable* GetSelectable() const;
    Destructible* GetDestructible() const;
    TrainedCharacterData* SaveData() const;

    static Character* GetNearest(engine::Vec3 pos, float range);
    static int CountInRange(engine::Vec3 pos, float range);
    static int CountInRange(const CharacterData* data, engine::Vec3 pos, float range);
    static Character* GetByUID(const std::string& uid);
    static std::vector<Character*> GetAllOf(const CharacterData* data);
    static engine::Registry<Character>::Walk GetAll();
    static Character* Create(const CharacterData* data, engine::Vec3 pos);
    static Character* Create(const CharacterData* data, engine::Vec3 pos, engine::Quat rot);
    static Character* Spawn(const std::string& uid, engine::Transform* parent);
    // A creature being set down: it neither moves nor is saved until its placement finishes.
    static Character* CreateBuildMode(const CharacterData* data, engine::Vec3 pos);
    // True while it is a placement preview.
    bool IsBuilding() const;
    Buildable* GetBuildable() const;

    // The frame and physics steps, public so tests and benchmarks can drive them.
    void DetectGrounded();
    void DetectFronted();
    void StepPhysics(float dt);

private:
    void ClearTargets();
    void RequestPath();
    void UpdateSteering();
    engine::Vec3 FindMoveDirection() const;
    bool IntoDeepWater(engine::Vec3 dir) const;
    void UpdateFollow();
    void UpdateAttack();
    void UpdateAvoid(float dt);
    void DoAttackStrike();
    void OnDeathEvent();
    void OnRemoved();
    void OnBuilt();
    void RefreshSavedPosition();

    engine::Ref<engine::Rigidbody> rigid_;
    engine::Ref<Selectable> selectable_;
    engine::Ref<Destructible> destruct_;
    engine::Ref<Buildable> buildable_;  // only creatures that items set down have one
    std::vector<engine::Ref<engine::Collider>> colliders_;
    engine::Vec3 bounds_extent_{0.25f};
    engine::Vec3 bounds_center_offset_{0, 0.25f, 0};
    std::string current_scene_;

    engine::Vec3 moving_{0};
    engine::Vec3 facing_{0, 0, 1};
    engine::Ref<engine::Object> target_;
    engine::Ref<Destructible> attack_target_;
    engine::Ref<PlayerCharacter> attack_player_;
    engine::Vec3 move_target_{0};
    engine::Vec3 move_target_avoid_{0};
    engine::Vec3 move_average_{0};
    engine::Vec3 prev_pos_{0};
    float stuck_timer_ = 0;
    float attack_timer_ = 0;
    bool is_moving_ = false;
    bool is_escaping_ = false;
    bool is_attacking_ = false;
    bool is_stuck_ = false;
    bool attack_hit_ = false;
    bool direct_move_ = false;
    bool is_grounded_ = true;
    bool is_fronted_ = false;
    bool is_fronted_left_ = false;
    bool is_fronted_right_ = false;
    float front_dist_ = 0;
    engine::Vec3 ground_normal_{0, 1, 0};
    float avoid_angle_ = 0;
    float avoid_side_ = 1;
    std::vector<engine::Vec3> nav_paths_;
    engine::Vec3 path_destination_{0};
    int path_index_ = 0;
    bool follow_path_ = false;
    float navmesh_timer_ = 99;
    float ground_refresh_timer_ = 0;
    float resting_ = 0;  // seconds not grounded yet not falling
    float fall_y_ = 0;
    engine::Vec3 saved_pos_{1e9f};
    bool has_record_ = false;
    std::string uid_;  // kept for the removal, which may come after the uid component is gone
    engine::Registry<Character>::Membership registered_;
};

}  // namespace Kestrow
