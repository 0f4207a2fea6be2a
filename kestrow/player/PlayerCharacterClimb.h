#pragma once
#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class PlayerCharacter;
class Selectable;

// A climbable ladder: using its selectable climbs it. The collider's bounds are its bottom and
// top; the sides are measured once so a ladder against a wall is climbed from the open side.
class Ladder : public engine::Component {
public:
    engine::Vec3 top_jump_offset{0, 0.5f, 1};
    engine::Ref<engine::Collider> collide;
    bool front_blocked = false;
    bool back_blocked = false;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;

    void ClimbLadder(PlayerCharacter* character);
    engine::Bounds GetBounds() const;
    // The ladder's forward axis, signed toward the side pos is on.
    engine::Vec3 GetOffsetDir(const engine::Vec3& pos) const;
    bool IsSideBlocked(const engine::Vec3& dir) const;
    bool IsFrontBlocked() const { return front_blocked; }
    bool IsBackBlocked() const { return back_blocked; }

private:
    engine::Ref<Selectable> select_;
};

// Climbing ladders up and down with the move input; leaving at either end or by a press.
class PlayerCharacterClimb : public engine::Component {
public:
    float climb_speed = 2;
    float climb_offset = 0.5f;

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    void Update() override;

    void Climb(Ladder* ladder);
    void StopClimb();
    void StopClimbTop();
    void OnClickFloor(const engine::Vec3& pos);
    bool IsClimbing() const { return climbing_; }
    bool IsMoving() const { return engine::math::Length(move_vect_) > 0.1f; }
    engine::Vec3 GetClimbMove() const { return move_vect_; }
    Ladder* GetLadder() const { return climb_ladder_.get(); }
    float GetAutoMoveHeight() const { return auto_move_height_; }
    bool IsAutoMove() const { return auto_move_; }

    // The frame step with a given move input and presses, public so tests drive it.
    void Step(float dt, engine::Vec2 input, bool press_leave);

private:
    PlayerCharacter* Character() const;
    void Place(const engine::Vec3& pos);

    engine::Ref<Ladder> climb_ladder_;
    bool climbing_ = false;
    engine::Vec3 move_vect_{0};
    engine::Vec3 current_offset_{0};
    bool auto_move_ = false;
    float auto_move_height_ = 0;
    float climb_timer_ = 10;  // long ago: the first ladder is climbable at once
};

}  // namespace Kestrow
