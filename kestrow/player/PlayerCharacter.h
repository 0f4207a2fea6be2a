#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class CapsuleCollider;
class Object;
class Rigidbody;
}  // namespace engine

namespace Kestrow {

using engine::Vec3;

class ActionSleep;
class GroupData;
class InventoryData;
class Item;
class ItemProvider;
class ItemSlot;
class PlayerCharacterAnim;
class PlayerCharacterAttribute;
class PlayerCharacterClimb;
class PlayerCharacterCombat;
class PlayerCharacterCraft;
class PlayerCharacterData;
class PlayerCharacterInventory;
class PlayerCharacterJump;
class PlayerCharacterRide;
class PlayerCharacterSwim;
class Selectable;

// How clicks on objects are answered. Stored in content: never renumber.
enum class PlayerInteractBehavior : int { MoveAndInteract = 0, InteractOnly = 10 };

// The character the player steers: movement (direct and automatic), interaction with
// selectables, attack entry points, busy locks, fishing and sleep. Its siblings (attributes,
// inventory, crafting, combat, locomotion, animation) live on the same object and are
// reached through it. It steers its rigid body in the physics step and never moves its
// transform directly.
class PlayerCharacter : public engine::Component {
public:
    // After the controls (-200, -190), before the camera.
    static constexpr int kExecutionOrder = -100;

    int player_id = 0;
    bool move_enabled = true;
    float move_speed = 4;
    float move_accel = 8;
    float rotate_speed = 180;
    float fall_speed = 20;
    float fall_gravity = 40;
    float slope_angle_max = 45;
    float moving_threshold = 0.15f;
    float ground_detect_dist = 0.1f;
    engine::LayerMask ground_layer = engine::kAllLayers;
    bool use_navmesh = false;
    // Without a swim component, water deeper than this stops him like a wall.
    float wade_depth_max = 0.6f;
    PlayerInteractBehavior interact_type = PlayerInteractBehavior::MoveAndInteract;
    float interact_range = 0;
    float interact_offset = 0;
    bool action_ui = false;

    engine::Event<const std::string&, float> onTriggerAnim;
    // Raised when using a selectable asks for the world action menu.
    engine::Event<Selectable*, Vec3> onOpenActionSelector;

    // Run-time state.
    Vec3 move{0};
    Vec3 facing{0, 0, 1};
    Vec3 move_average{0};
    Vec3 prev_pos{0};
    Vec3 fall_vect{0};
    bool auto_move = false;
    Vec3 auto_move_pos{0};
    Vec3 auto_move_pos_next{0};
    engine::Ref<Selectable> auto_move_target;
    // The attack target's object (the one carrying its hit points).
    engine::Ref<engine::Object> auto_move_attack;
    int auto_move_drop = -1;
    // The drop inventory by type and uid: records die with a loaded game, so never kept by pointer.
    int auto_move_drop_inventory_type = 0;
    std::string auto_move_drop_inventory_uid;
    float auto_move_timer = 0;
    Vec3 ground_normal{0, 1, 0};
    bool controls_enabled = true;
    bool movement_enabled = true;
    bool is_grounded = false;
    bool is_fronted = false;
    bool is_busy = false;
    bool is_sleep = false;
    bool is_fishing = false;
    Vec3 controls_move{0};
    Vec3 controls_freelook{0};
    const ActionSleep* sleep_target = nullptr;
    engine::RoutineId action_routine = 0;
    engine::Ref<engine::Object> action_progress;
    bool can_cancel_action = false;
    std::vector<Vec3> nav_paths;
    int path_index = 0;
    bool calculating_path = false;
    bool path_found = false;

    PlayerCharacter() = default;
    ~PlayerCharacter() override;
    static void Reflect(engine::TypeBuilder& t);
    int ExecutionOrder() const override { return kExecutionOrder; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Registry.
    static PlayerCharacter* Get(int player_id);
    static PlayerCharacter* GetFirst();
    static engine::Registry<PlayerCharacter>::Walk GetAll();
    // Nearest character strictly closer than range.
    static PlayerCharacter* GetNearest(const Vec3& pos, float range = 999);

    // Saved state.
    PlayerCharacterData* Data() const;
    PlayerCharacterData* SData() const { return Data(); }
    PlayerCharacterData* SaveData() const { return Data(); }
    Kestrow::InventoryData* InventoryData() const;
    Kestrow::InventoryData* EquipData() const;

    // Siblings.
    PlayerCharacterCombat* Combat() const;
    PlayerCharacterAttribute* Attributes() const;
    PlayerCharacterCraft* Crafting() const;
    PlayerCharacterInventory* Inventory() const;
    PlayerCharacterJump* Jumping() const;
    PlayerCharacterSwim* Swimming() const;
    PlayerCharacterClimb* Climbing() const;
    PlayerCharacterRide* Riding() const;
    PlayerCharacterAnim* Animation() const;

    // Movement.
    void MoveTo(const Vec3& pos);
    void UpdateMoveTo(const Vec3& pos);
    void StopMove();
    void StopAutoMove();
    void PauseAutoMove() { auto_move = false; }
    void ResumeAutoMove();
    void SetFallVect(const Vec3& fall) { fall_vect = fall; }
    void FaceTorward(const Vec3& pos);
    void FaceFront();

    // Interaction.
    void Interact(Selectable* selectable);
    void Interact(Selectable* selectable, const Vec3& pos);
    void InteractDirect(Selectable* selectable, const Vec3& pos);
    void InteractMove(Selectable* selectable, const Vec3& pos);
    void InteractWithNearest();
    bool IsNearGroup(const GroupData* group) const;

    // Attacks (the combat component carries them out).
    void Attack();
    void AttackFront();
    void AttackNearest();
    void Attack(engine::Object* target);
    void AttackMove(engine::Object* target);
    void AttackTarget(engine::Object* target);
    void AttackDirect(engine::Object* target);
    void Kill();

    // Busy locks; a request while busy is ignored and its callback never runs.
    void TriggerBusy(float duration, std::function<void()> callback = {});
    void TriggerProgressBusy(float duration, std::function<void()> callback = {});
    void CancelBusy();
    void SetBusy(bool busy);
    void TriggerAnim(const std::string& anim, const Vec3& face_at, float duration = 0);
    void FishItem(ItemProvider* source, int quantity, float duration);
    // The sleep action passes its clock speed multiplier along.
    void Sleep(const ActionSleep* target, float sleep_speed_mult = 1);
    void StopSleep();

    // Switches.
    void EnableControls() { controls_enabled = true; }
    void DisableControls();
    void EnableMovement() { movement_enabled = true; }
    void DisableMovement();
    void EnableCollider();
    void DisableCollider();

    // Queries.
    bool IsControlsEnabled() const;
    bool IsMovementEnabled() const;
    bool IsDead() const;
    bool IsSleeping() const { return is_sleep; }
    bool IsFishing() const { return is_fishing; }
    bool IsBusy() const { return is_busy; }
    bool IsAutoMove() const { return auto_move; }
    bool IsGrounded() const { return is_grounded; }
    bool IsFronted() const { return is_fronted; }
    bool IsRiding() const;
    bool IsSwimming() const;
    bool IsClimbing() const;
    bool IsJumping() const;
    bool IsMoving() const;
    float GetMoveSpeed() const;
    Vec3 GetMove() const { return move; }
    Vec3 GetFacing() const { return facing; }
    Vec3 GetMoveNormalized() const;
    Vec3 GetPosition() const;
    Vec3 GetInteractCenter() const;
    Vec3 GetColliderCenter() const;
    float GetColliderHeightRadius() const;
    float GetColliderRadius() const;
    const ActionSleep* GetSleepTarget() const { return sleep_target; }
    engine::Object* GetAutoAttackTarget() const;
    Selectable* GetAutoSelectTarget() const;
    Kestrow::InventoryData* GetAutoDropInventory() const;
    Vec3 GetAutoMoveTarget() const { return auto_move_pos; }
    engine::Rigidbody* Body() const;
    engine::CapsuleCollider* Capsule() const;

    // The slot selected in the player's interface (null when none), its main inventory, and
    // the few shortcuts world objects call.
    ItemSlot* GetSelectedSlot() const;
    void SetSelectedSlot(ItemSlot* slot);
    void CancelSelection();
    Kestrow::InventoryData* GetInventory() const { return InventoryData(); }
    void OpenActionSelector(Selectable* select, const Vec3& pos) { onOpenActionSelector(select, pos); }
    void SetDead(bool dead);
    void RunBusy(float duration, std::function<void()> done) { TriggerBusy(duration, std::move(done)); }
    // Takes a world item through the inventory component; false when it cannot be taken now.
    bool TakeItem(Item* item);
    void AutoTakeItem(Item* item);

    // Pointer handlers (subscribed to the scene's pointer at start).
    void OnClick(const Vec3& pos);
    void OnRightClick(const Vec3& pos);
    void OnMouseHold(const Vec3& pos);
    void OnMouseRelease(const Vec3& pos);
    void OnClickFloor(const Vec3& pos);
    void OnClickObject(Selectable* selectable, const Vec3& pos);
    void OnPause(bool paused);

    // Frame and physics steps, public so tests can drive them.
    void UpdateEndAutoMove();
    void UpdateEndActions();
    void UpdateControls();
    void UpdateAutoMoveTarget();
    void DetectGrounded();
    void DetectFronted();
    Vec3 FindMovementDirection(float dt);
    // Drops the part of a step into water deeper than he may enter (wading or swimming).
    Vec3 KeepOutOfDeepWater(Vec3 dir) const;
    bool ShoreToClimb(const Vec3& dir, const PlayerCharacterSwim& swim, Vec3& bank) const;
    static constexpr float kClimbOutHeight = 0.9f;  // the highest bank a swimmer gets onto
    Vec3 FindFacingDirection() const;
    void CalculateNavmesh();
    void FinishCalculateNavmesh(bool success, const std::vector<Vec3>& corners);

private:
    engine::Registry<PlayerCharacter>::Membership registered_;
    engine::Routine RunBusyRoutine(float duration, std::function<void()> callback);
    engine::Routine FishRoutine(engine::Ref<ItemProvider> source, int quantity, float duration);
    void ClearAutoMoveTargets();
    void StepPhysics(float dt);
    void SubscribePointer();

    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<engine::CapsuleCollider> capsule_;
    engine::Ref<PlayerCharacterCombat> combat_;
    engine::Ref<PlayerCharacterAttribute> attributes_;
    engine::Ref<PlayerCharacterCraft> craft_;
    engine::Ref<PlayerCharacterInventory> inventory_;
    engine::Ref<PlayerCharacterJump> jump_;
    engine::Ref<PlayerCharacterSwim> swim_;
    engine::Ref<PlayerCharacterClimb> climb_;
    engine::Ref<PlayerCharacterRide> ride_;
    engine::Ref<PlayerCharacterAnim> anim_;
    engine::Ref<ItemSlot> selected_slot_;
    bool joystick_used_ = false;
    bool subscribed_ = false;
};

}  // namespace Kestrow

template <>
struct engine::EnumNames<Kestrow::PlayerInteractBehavior> {
    static constexpr std::pair<Kestrow::PlayerInteractBehavior, const char*> values[] = {
        {Kestrow::PlayerInteractBehavior::MoveAndInteract, "MoveAndInteract"},
        {Kestrow::PlayerInteractBehavior::InteractOnly, "InteractOnly"},
    };
};
