/*
 * Runs the player's character: input becomes a wanted direction, and the fixed step turns that
 * into body velocity and facing. Update stores the position, finishes auto-moves that have arrived
 * and reads the controls; FixedUpdate follows paths, probes the ground and what is in front, and
 * moves the body. Both share auto_move and its target fields, which the move, interact and attack
 * commands set and StopAutoMove clears. A command that walks to a target calls MoveTo first and
 * stores the target after, because MoveTo wipes earlier targets. Companion components such as
 * combat or swimming are looked up once in Awake and may be null.
 */
#include "kestrow/player/PlayerCharacter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "kestrow/controls/JoystickMobile.h"
#include "kestrow/controls/PhysicsTool.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacterAnim.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/player/PlayerCharacterClimb.h"
#include "kestrow/player/PlayerCharacterCombat.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/player/PlayerCharacterJump.h"
#include "kestrow/player/PlayerCharacterRide.h"
#include "kestrow/player/PlayerCharacterSwim.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/ui/TheUI.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/gen/IslandNavigation.h"

namespace Kestrow {

namespace math = engine::math;

namespace {
// A function-local static is built on first use, so the list exists whatever order the program's
// globals are initialized in.
engine::Registry<PlayerCharacter>& PlayerCharacterList() {
    static engine::Registry<PlayerCharacter> list;
    return list;
}
engine::Ref<PlayerCharacter>& PlayerCharacterFirst() {
    static engine::Ref<PlayerCharacter> first;
    return first;
}
Vec3 Horizontal(Vec3 v) { return {v.x, 0, v.z}; }
bool GamePaused() { return TheGame::IsGamePaused(); }
}  // namespace

KESTROW_REGISTER_COMPONENT(PlayerCharacter);

void PlayerCharacter::Reflect(engine::TypeBuilder& t) {
    t.Field("player_id", &PlayerCharacter::player_id)
        .Field("move_enabled", &PlayerCharacter::move_enabled)
        .Field("move_speed", &PlayerCharacter::move_speed)
        .Field("move_accel", &PlayerCharacter::move_accel)
        .Field("rotate_speed", &PlayerCharacter::rotate_speed)
        .Field("fall_speed", &PlayerCharacter::fall_speed)
        .Field("fall_gravity", &PlayerCharacter::fall_gravity)
        .Field("slope_angle_max", &PlayerCharacter::slope_angle_max)
        .Field("moving_threshold", &PlayerCharacter::moving_threshold)
        .Field("ground_detect_dist", &PlayerCharacter::ground_detect_dist)
        .Custom("ground_layer",
                [](engine::Component& c, const engine::Json& j, engine::LoadContext&) {
                    // Fractions and strings are refused. The value is read as 64 bits, so a mask
                    // written as 4294967295 fits before the cast.
                    if (!j.is_number_integer()) throw engine::FieldError("expected a layer mask");
                    static_cast<PlayerCharacter&>(c).ground_layer =
                        static_cast<engine::LayerMask>(j.get<int64_t>());
                })
        .Field("use_navmesh", &PlayerCharacter::use_navmesh)
        .Field("wade_depth_max", &PlayerCharacter::wade_depth_max)
        .Field("interact_type", &PlayerCharacter::interact_type)
        .Field("interact_range", &PlayerCharacter::interact_range)
        .Field("interact_offset", &PlayerCharacter::interact_offset)
        .Field("action_ui", &PlayerCharacter::action_ui);
}

// OnDestroy leaves the registry too, so Leave can run twice for one character and has to tolerate
// that.
PlayerCharacter::~PlayerCharacter() { registered_.Leave(); }

void PlayerCharacter::Awake() {
    registered_.Join(PlayerCharacterList(), this);
    PlayerCharacter* first = PlayerCharacterFirst().get();
    // The lowest id wins whatever the wake order: with ids waking as 2, 0, 1 the first becomes 2,
    // then 0, and stays 0. On equal ids the earlier one stays.
    if (!first || first->player_id > player_id) PlayerCharacterFirst() = this;

    body_ = GetComponent<engine::Rigidbody>();
    capsule_ = GetObject()->GetComponentInChildren<engine::CapsuleCollider>(true);
    combat_ = GetComponent<PlayerCharacterCombat>();
    attributes_ = GetComponent<PlayerCharacterAttribute>();
    craft_ = GetComponent<PlayerCharacterCraft>();
    inventory_ = GetComponent<PlayerCharacterInventory>();
    jump_ = GetComponent<PlayerCharacterJump>();
    swim_ = GetComponent<PlayerCharacterSwim>();
    climb_ = GetComponent<PlayerCharacterClimb>();
    ride_ = GetComponent<PlayerCharacterRide>();
    anim_ = GetComponent<PlayerCharacterAnim>();

    facing = GetTransform().Forward();
    prev_pos = GetTransform().Position();
    // Falling starts at full speed, so a character who wakes in the air is not held up by
    // fall_gravity; only the smoothing of move eases the drop in.
    fall_vect = Vec3(0, -fall_speed, 0);
}

void PlayerCharacter::Start() {
    if (player_id < 0)
        engine::Log::Error("Player ID should be 0 or more: -1 is reserved to indicate neutral (no player)");
    SubscribePointer();
}

void PlayerCharacter::SubscribePointer() {
    // A repeated call must not add the same handlers again.
    if (subscribed_) return;
    subscribed_ = true;
    if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) {
        mouse->onClickFloor.Add(this, [this](Vec3 p) { OnClickFloor(p); });
        mouse->onClickObject.Add(this, [this](Selectable* s, Vec3 p) { OnClickObject(s, p); });
        mouse->onClick.Add(this, [this](Vec3 p) { OnClick(p); });
        mouse->onRightClick.Add(this, [this](Vec3 p) { OnRightClick(p); });
        mouse->onHold.Add(this, [this](Vec3 p) { OnMouseHold(p); });
        mouse->onRelease.Add(this, [this](Vec3 p) { OnMouseRelease(p); });
    }
    if (TheGame* game = TheGame::Get()) game->onPause.Add(this, [this](bool paused) { OnPause(paused); });
}

void PlayerCharacter::OnDestroy() { registered_.Leave(); }

// ---- links ----

PlayerCharacterCombat* PlayerCharacter::Combat() const { return combat_.get(); }
PlayerCharacterAttribute* PlayerCharacter::Attributes() const { return attributes_.get(); }
PlayerCharacterCraft* PlayerCharacter::Crafting() const { return craft_.get(); }
PlayerCharacterInventory* PlayerCharacter::Inventory() const { return inventory_.get(); }
PlayerCharacterJump* PlayerCharacter::Jumping() const { return jump_.get(); }
PlayerCharacterSwim* PlayerCharacter::Swimming() const { return swim_.get(); }
PlayerCharacterClimb* PlayerCharacter::Climbing() const { return climb_.get(); }
PlayerCharacterRide* PlayerCharacter::Riding() const { return ride_.get(); }
PlayerCharacterAnim* PlayerCharacter::Animation() const { return anim_.get(); }
engine::Rigidbody* PlayerCharacter::Body() const { return body_.get(); }
engine::CapsuleCollider* PlayerCharacter::Capsule() const { return capsule_.get(); }
Selectable* PlayerCharacter::GetAutoSelectTarget() const { return auto_move_target.get(); }
engine::Object* PlayerCharacter::GetAutoAttackTarget() const { return auto_move_attack.get(); }
ItemSlot* PlayerCharacter::GetSelectedSlot() const { return selected_slot_.get(); }
void PlayerCharacter::SetSelectedSlot(ItemSlot* slot) { selected_slot_ = slot; }
void PlayerCharacter::CancelSelection() { selected_slot_.reset(); }

// ---- registry ----

PlayerCharacter* PlayerCharacter::Get(int id) {
    return PlayerCharacterList().Find([&](const PlayerCharacter* p) { return p->player_id == id; });
}

PlayerCharacter* PlayerCharacter::GetFirst() { return PlayerCharacterFirst().get(); }

engine::Registry<PlayerCharacter>::Walk PlayerCharacter::GetAll() { return PlayerCharacterList().All(); }

PlayerCharacter* PlayerCharacter::GetNearest(const Vec3& pos, float range) {
    PlayerCharacter* best = nullptr;
    float best_d = range;
    for (PlayerCharacter* p : PlayerCharacterList().All()) {
        float d = math::Distance(p->GetPosition(), pos);
        // The strict comparison leaves out a character exactly at range, and on equal distances
        // keeps the one listed first.
        if (d < best_d) {
            best = p;
            best_d = d;
        }
    }
    return best;
}

PlayerCharacterData* PlayerCharacter::Data() const { return PlayerCharacterData::Get(player_id); }

Kestrow::InventoryData* PlayerCharacter::InventoryData() const {
    return InventoryData::Get(InventoryType::Inventory, player_id);
}

Kestrow::InventoryData* PlayerCharacter::EquipData() const {
    return InventoryData::GetEquip(InventoryType::Equipment, player_id);
}

Kestrow::InventoryData* PlayerCharacter::GetAutoDropInventory() const {
    // An empty or vanished uid yields null, so the caller drops nothing when the inventory was
    // removed during the walk.
    if (auto_move_drop_inventory_uid.empty() || !InventoryData::Exists(auto_move_drop_inventory_uid))
        return nullptr;
    return InventoryData::Get(static_cast<InventoryType>(auto_move_drop_inventory_type),
                              auto_move_drop_inventory_uid);
}

// ---- frame ----

void PlayerCharacter::Update() {
    if (GamePaused()) return;
    // Stored before the death check, so the data keeps up even while the character is dead or
    // move_enabled is off. For a rider this is the mount's position.
    if (PlayerCharacterData* d = Data()) d->position = GetPosition();
    if (IsDead() || !move_enabled) return;
    UpdateEndAutoMove();
    UpdateEndActions();
    UpdateControls();
}

void PlayerCharacter::FixedUpdate() {
    if (GamePaused()) return;
    StepPhysics(engine::Time::FixedDeltaTime());
}

void PlayerCharacter::UpdateEndAutoMove() {
    // While busy, arrival is not handled but auto_move stays set, so the use, drop or build
    // happens once the action ends.
    if (!auto_move || is_busy) return;
    // Measured from the interact center, which lies interact_offset ahead of the character, not
    // from the feet.
    float d = math::Distance(auto_move_pos, GetInteractCenter());
    PlayerCharacterCraft* craft = Crafting();
    if (Selectable* target = auto_move_target.get()) {
        if (d < target->GetUseRange(this)) {
            // Cleared before Use, so a new move or target that Use starts is not wiped afterwards.
            auto_move = false;
            auto_move_target.reset();
            target->Use(this, auto_move_pos);
        }
    } else if (!craft || !craft->GetCurrentBuildable() || !craft->ClickedBuild()) {
        // A plain walk, or a walk to a drop spot. With a moving_threshold of 0.15 the character
        // counts as arrived within 0.3 units.
        if (d < moving_threshold * 2) {
            auto_move = false;
            PlayerCharacterInventory* inv = Inventory();
            Kestrow::InventoryData* drop = GetAutoDropInventory();
            // A slot of -1 means nothing is to be dropped; UpdateMoveTo sets it, so a drop slot
            // must be stored after the move is ordered.
            if (inv && drop && auto_move_drop >= 0) inv->DropItem(drop, auto_move_drop);
        }
    } else if (d < craft->GetBuildRange()) {
        auto_move = false;
        craft->StartCraftBuilding(auto_move_pos);
    }
}

void PlayerCharacter::UpdateEndActions() {
    PlayerCharacterCombat* combat = Combat();
    if (engine::Object* target = auto_move_attack.get())
        if (!combat || !combat->CanAttack(target)) auto_move_attack.reset();
    // Sleep ends as soon as the character gets busy, moves, or loses the object slept on.
    if (is_sleep && (is_busy || IsMoving() || !sleep_target)) StopSleep();
}

void PlayerCharacter::UpdateControls() {
    // Returning here leaves the last controls_move in place; FindMovementDirection asks
    // IsControlsEnabled again and so does not walk on it.
    if (!IsControlsEnabled()) return;
    PlayerControls* controls = PlayerControls::Get(player_id);
    PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    JoystickMobile* joystick = JoystickMobile::Get();
    PlayerCharacterCraft* craft = Crafting();
    TheCamera* cam = TheCamera::Get();

    controls_move = Vec3(0);
    controls_freelook = Vec3(0);
    if (controls) {
        // Stick up is y on the input but z in the world, so (0, 1) becomes (0, 0, 1) before the
        // camera turns it.
        controls_move = Vec3(controls->GetMove().x, 0, controls->GetMove().y);
        controls_freelook = Vec3(controls->GetFreelook().x, 0, controls->GetFreelook().y);
    }
    joystick_used_ = false;
    if (joystick && joystick->IsActive()) {
        if (!craft || !craft->IsBuildMode())
            controls_move += Vec3(joystick->GetDir().x, 0, joystick->GetDir().y);
        // Set in build mode as well: there the joystick does not walk the character, yet it still
        // ends an auto-move.
        joystick_used_ = true;
    }
    bool gamepad = controls && controls->IsGamePad();
    if (!gamepad) controls_freelook = Vec3(0);
    if (cam) {
        engine::Quat facing_rot = cam->GetFacingRotation();
        // Turns input into the camera's frame, so pushing up walks away from the viewer whichever
        // way the camera faces.
        controls_move = facing_rot * controls_move;
        controls_freelook = facing_rot * controls_freelook;
    }

    // There is no key navigation of panels yet, so no panel can hold the gamepad's focus.
    if (controls && !is_busy) {
        if (controls->IsPressAction()) {
            // The action button places a pending building first and reaches for nearby objects
            // only when there is none to place.
            if (craft && craft->CanBuild())
                craft->StartCraftBuilding();
            else
                InteractWithNearest();
        }
        PlayerCharacterCombat* combat = Combat();
        if (controls->IsPressAttack() && combat && combat->attack_type != PlayerAttackBehavior::NoAttack)
            Attack();
        if (controls->IsPressJump())
            if (PlayerCharacterJump* jump = Jumping()) jump->Jump();
        if (controls->IsPressUISelect() && craft && craft->CanBuild()) craft->StartCraftBuilding();
    }

    bool move_input = controls && controls->IsMoving();
    // Manual input beats an auto-move and also forgets its targets, so ResumeAutoMove cannot bring
    // it back.
    if (move_input || (mouse && mouse->IsDoubleTouch()) || joystick_used_) StopAutoMove();
    // Checked after the stop above, so auto_move still being set here means a walk ordered by
    // other means, which cancels the action just as input does.
    if (is_busy && can_cancel_action && (move_input || joystick_used_ || auto_move)) CancelBusy();
}

// ---- physics step ----

void PlayerCharacter::StepPhysics(float dt) {
    // The probes and the path point must be fresh before FindMovementDirection, which reads
    // is_grounded, ground_normal, is_fronted and auto_move_pos_next.
    UpdateAutoMoveTarget();
    DetectGrounded();
    DetectFronted();

    Vec3 dir = FindMovementDirection(dt);
    // Closes a fixed share of the gap each step: with move_accel 8 and a step of 0.02 s that is 16
    // percent. The clamp keeps a large product from overshooting the wanted velocity.
    move = math::Lerp(move, dir, std::clamp(move_accel * dt, 0.0f, 1.0f));
    if (engine::Rigidbody* body = Body()) body->SetVelocity(move);

    Vec3 f = FindFacingDirection();
    // A zero vector means no new wish, so the character keeps its last facing when it stops.
    if (math::Length(f) > 0.5f) facing = f;
    engine::Quat next = math::RotateTowards(GetTransform().Rotation(), math::LookRotation(facing, math::kUp),
                                            rotate_speed * dt);
    if (engine::Rigidbody* body = Body())
        body->MoveRotation(next);
    else
        GetTransform().SetRotation(next);

    Vec3 pos = GetTransform().Position();
    // A smoothed displacement per step, changing by at most dt, so a single blocked step does not
    // count as stuck. At a step of 0.02 s, the 0.02 limit below equals 1 unit per second.
    move_average = math::MoveTowards(move_average, pos - prev_pos, dt);
    prev_pos = pos;

    // Stuck: the targets stay, so ResumeAutoMove can try again.
    if (math::Length(move_average) < 0.02f && auto_move_timer > 1) auto_move = false;
}

Vec3 PlayerCharacter::FindMovementDirection(float dt) {
    // Returns before the timer and the fall speed are advanced, so both stand still while dead,
    // riding, climbing or switched off.
    if (!IsMovementEnabled()) return Vec3(0);
    auto_move_timer += dt;
    Vec3 dir(0);
    if (auto_move) {
        if (auto_move_timer > 0.02f) {
            Vec3 pos = GetTransform().Position();
            Vec3 a = auto_move_pos - pos;
            Vec3 b = auto_move_pos_next - pos;
            // The direction comes from the next corner but the length from the final goal, so the
            // character slows near the end and not at each corner.
            Vec3 v = math::Normalized(b) * std::min(math::Length(a), 1.0f);
            v.y = 0;
            // Within the last unit the speed drops with distance: 0.3 units from the goal it is at
            // most 3, which avoids running past it.
            float speed = std::min(GetMoveSpeed(), math::Length(v) * 10);
            dir = math::Normalized(v) * speed;
        }
    } else if (IsControlsEnabled()) {
        dir = controls_move * GetMoveSpeed();
    }
    // Only walking is stopped; falling or floating is added further down, so a busy character
    // still drops or stays at swim depth.
    if (is_busy) dir = Vec3(0);
    // Applied to auto-moves and manual input alike, and before the slope projection, while dir is
    // still a horizontal wish.
    dir = KeepOutOfDeepWater(dir);

    if (PlayerCharacterSwim* swim = Swimming(); swim && swim->IsSwimming()) {
        // Afloat: no falling, the body rises or sinks to swim depth.
        fall_vect = Vec3(0);
        dir.y = swim->GetFloatVelocity(GetTransform().Position());
        Vec3 bank;
        if (ShoreToClimb(dir, *swim, bank)) {
            if (engine::Rigidbody* body = Body()) {
                body->MovePosition(bank);
                body->SetVelocity(Vec3(0));
            }
            // The transform is set along with the body, so the position read later in this step is
            // already the bank.
            GetTransform().SetPosition(bank);
            dir.y = 0;
        }
        return dir;
    }
    bool jumping = IsJumping();
    // During a jump fall_vect is left alone here, so the upward part is not pulled down by this
    // gravity.
    if (!jumping && !is_grounded)
        fall_vect = math::MoveTowards(fall_vect, Vec3(0, -fall_speed, 0), fall_gravity * dt);
    if (is_grounded && !jumping) {
        float len = math::Length(dir);
        // Bends the step along the slope and restores its length: a speed of 4 up a 30 degree
        // slope gives about 3.46 across and 2 up.
        if (len > 0) dir = math::Normalized(math::ProjectOnPlane(math::Normalized(dir), ground_normal)) * len;
    } else {
        dir += fall_vect;
    }
    return dir;
}

// A lake's floor can lie below the land around it, with no slope up: a swimmer pushing against
// a bank no higher than he can reach climbs out onto it, as out of a pool.
bool PlayerCharacter::ShoreToClimb(const Vec3& dir, const PlayerCharacterSwim& swim, Vec3& bank) const {
    Vec3 step = Horizontal(dir);
    // Needs something in front and a real push, so drifting beside a wall does not lift the
    // swimmer out.
    if (!is_fronted || math::Length(step) < 0.1f) return false;
    Vec3 feet = GetTransform().Position();
    // The probe starts above the place just past the body's edge and looks down by the same
    // height, so it finds ground between foot level and kClimbOutHeight.
    Vec3 top = feet + math::Normalized(step) * (GetColliderRadius() + 0.3f) + math::kUp * kClimbOutHeight;
    // Water layers are removed, or the probe could take the water surface for a bank.
    engine::LayerMask land = ground_layer & ~swim.water_layer & ~swim.water_obstacle_layer;
    engine::RaycastHit hit;
    if (!PhysicsTool::RaycastCollisionLayer(top, math::kUp * -kClimbOutHeight, land, hit)) return false;
    // Ground at foot level or lower is no step up, and moving there would gain nothing.
    if (hit.point.y < feet.y + 0.05f) return false;
    // Set before the last check, so bank may hold a rejected point when the result is false.
    bank = hit.point + math::kUp * 0.02f;
    // Sea floor rising under deep water is no bank to climb onto.
    return PlayerCharacterSwim::IslandWaterDepth(bank) <= swim.swim_stop_depth;
}

Vec3 PlayerCharacter::KeepOutOfDeepWater(Vec3 dir) const {
    // The island's water depth (<= 0 on dry land); no island, no water.
    const IslandNavigation* nav = IslandNavigation::Main();
    if (!nav) return dir;
    auto water_depth = [nav](float x, float z) { return nav->WaterDepth(x, z); };
    Vec3 step = Horizontal(dir);
    float len = math::Length(step);
    if (len < 1e-4f) return dir;
    Vec3 pos = GetTransform().Position();
    float reach = GetColliderRadius() + 0.25f;
    // Example for the test below with a limit of 1: standing at 0.8 with 1.4 ahead is blocked,
    // while standing at 1.6 with 1.4 ahead is allowed.
    float here = water_depth(pos.x, pos.z);
    PlayerCharacterSwim* swim = Swimming();
    // With a swim component the limit is its own swimming depth, otherwise the wading depth.
    float depth_max = swim ? swim->swim_depth_max : wade_depth_max;
    // Deep only when deeper than where we stand, so a character caught in the water can wade out.
    auto deep = [&](const Vec3& d) {
        Vec3 p = pos + math::Normalized(d) * reach;
        float depth = water_depth(p.x, p.z);
        return depth > depth_max && depth > here;
    };
    if (!deep(step)) return dir;
    // Slide along the shore: keep the part of the step that does not head into deeper water.
    Vec3 p = pos + math::Normalized(step) * reach;
    const float e = 0.25f;
    // Depth differences across half a unit on x and z; the vector points to where the water
    // deepens fastest.
    Vec3 down{water_depth(p.x + e, p.z) - water_depth(p.x - e, p.z), 0,
              water_depth(p.x, p.z + e) - water_depth(p.x, p.z - e)};
    Vec3 slide(0);
    if (math::Length(down) > 1e-5f) {
        Vec3 n = math::Normalized(down);
        // Only the part heading into deeper water is taken out: a step of (3, 0, 1) with n = (1,
        // 0, 0) leaves (0, 0, 1). The max keeps a step back to shore untouched.
        slide = step - n * std::max(math::Dot(step, n), 0.0f);
        // The remaining step is tested again, since in a narrow inlet the sideways way can be too
        // deep as well; then the character stops.
        if (math::Length(slide) < 1e-3f || deep(slide)) slide = Vec3(0);
    }
    return {slide.x, dir.y, slide.z};
}

Vec3 PlayerCharacter::FindFacingDirection() const {
    if (!IsMovementEnabled()) return Vec3(0);
    // Facing follows the smoothed velocity, so it turns as the body really moves and not as the
    // stick jumps.
    Vec3 f = IsMoving() ? math::Normalized(Horizontal(move)) : Vec3(0);
    TheCamera* cam = TheCamera::Get();
    if (!(cam && cam->IsFreelook())) {
        Vec3 look = Horizontal(controls_freelook);
        // A free look of more than half tilt overrides the walking direction, so the character can
        // walk one way and face another.
        if (math::Length(look) > 0.5f) f = math::Normalized(look);
    }
    return f;
}

void PlayerCharacter::DetectGrounded() {
    float dist = 0;
    Vec3 normal = math::kUp;
    // The probe radius is a little narrower than the body, so a wall touching the capsule's side
    // is less likely to pass for ground.
    bool grounded = PhysicsTool::DetectGround(GetTransform(), GetColliderCenter(), GetColliderHeightRadius(),
                                              GetColliderRadius() * 0.9f, ground_layer, dist, normal);
    ground_normal = normal;
    // Too steep counts as airborne: with a maximum of 45 degrees, a 50 degree slope adds fall_vect
    // and the character slides down.
    is_grounded = grounded && math::Angle(normal, math::kUp) <= slope_angle_max;
}

void PlayerCharacter::DetectFronted() {
    engine::CapsuleCollider* capsule = Capsule();
    Vec3 scale = GetTransform().LossyScale();
    float height = capsule ? capsule->Height() : 2.0f;
    float radius = capsule ? capsule->Radius() : 0.5f;
    // The upper and lower rays stay 0.02 inside the capsule's ends, so the lower one does not skim
    // the floor.
    float h = scale.y * height * 0.5f - 0.02f;
    float reach = (scale.x + scale.y) * radius * 0.5f + 0.5f;
    Vec3 center = GetColliderCenter();
    Vec3 ray = facing * reach;
    engine::RaycastHit hit;
    is_fronted = false;
    for (Vec3 start : {center, center + math::kUp * h, center - math::kUp * h}) {
        if (!PhysicsTool::RaycastCollision(start, ray, hit)) continue;
        // Our own capsule is no obstacle.
        engine::Object* o = hit.GetObject();
        if (o && o->GetTransform().IsChildOf(&GetTransform())) continue;
        is_fronted = true;
        break;
    }
}

void PlayerCharacter::UpdateAutoMoveTarget() {
    if (!IsMovementEnabled()) return;
    // An attack target takes precedence over a selectable, and a selectable is followed only when
    // its type is Interact.
    engine::Object* followed = auto_move_attack.get();
    if (!followed)
        if (Selectable* s = auto_move_target.get(); s && s->type == SelectableType::Interact)
            followed = s->GetObject();
    if (auto_move && followed) {
        Vec3 p = followed->GetTransform().Position();
        // The path is searched again only once the target is more than 1 unit from the stored
        // goal, which spares a search on each step.
        if (math::Distance(p, auto_move_pos) > 1) {
            auto_move_pos = p;
            auto_move_pos_next = p;
            CalculateNavmesh();
        }
    }
    if (auto_move && use_navmesh && path_found && path_index < static_cast<int>(nav_paths.size())) {
        auto_move_pos_next = nav_paths[static_cast<size_t>(path_index)];
        // Measured flat, so a corner slightly above or below the feet still counts as reached. The
        // next corner is taken up on the following step.
        if (math::Length(Horizontal(auto_move_pos_next - GetTransform().Position())) < 0.2f) path_index++;
        // Past the last corner (a partial path ends short of a target off the mesh): head for it.
        if (path_index >= static_cast<int>(nav_paths.size())) auto_move_pos_next = auto_move_pos;
    }
}

void PlayerCharacter::CalculateNavmesh() {
    // Needs auto_move already set, which is why MoveTo calls UpdateMoveTo first.
    if (!auto_move || !use_navmesh || calculating_path) return;
    path_index = 0;
    calculating_path = true;
    path_found = false;
    // Until a path is found the goal itself is the next point, so a failed search makes the
    // character walk straight at it.
    auto_move_pos_next = auto_move_pos;
    // A path that reaches only part of the way (a target in the sea) still leads to the shore.
    engine::NavPath path;
    // A single corner gives no way to go and counts as no path.
    bool ok = engine::Navigation::CalculatePath(GetTransform().Position(), auto_move_pos, 1, path) &&
              path.corners.size() > 1;
    FinishCalculateNavmesh(ok, path.corners);
}

void PlayerCharacter::FinishCalculateNavmesh(bool success, const std::vector<Vec3>& corners) {
    calculating_path = false;
    path_found = success;
    nav_paths = corners;
    path_index = 0;
}

// ---- movement commands ----

void PlayerCharacter::ClearAutoMoveTargets() {
    // Leaves auto_move, the goal position and the drop slot alone; callers handle those
    // themselves.
    auto_move_target.reset();
    auto_move_attack.reset();
    auto_move_drop_inventory_uid.clear();
    auto_move_drop_inventory_type = 0;
}

void PlayerCharacter::MoveTo(const Vec3& pos) {
    // Must come before the timer and the search: it sets the goal that CalculateNavmesh reads and
    // drops the old path.
    UpdateMoveTo(pos);
    auto_move_timer = 0;
    CalculateNavmesh();
}

void PlayerCharacter::UpdateMoveTo(const Vec3& pos) {
    auto_move = true;
    auto_move_pos = pos;
    auto_move_pos_next = pos;
    ClearAutoMoveTargets();
    auto_move_drop = -1;
    // Without this, corners of the previous path would steer the new move, as nav_paths itself is
    // not emptied.
    path_found = false;
    calculating_path = false;
}

void PlayerCharacter::StopAutoMove() {
    auto_move = false;
    ClearAutoMoveTargets();
}

void PlayerCharacter::StopMove() {
    // Ends the order, while the lines below also kill the momentum; StopAutoMove alone lets the
    // character slow down through the smoothing.
    StopAutoMove();
    move = Vec3(0);
    if (engine::Rigidbody* body = Body()) body->SetVelocity(Vec3(0));
}

void PlayerCharacter::ResumeAutoMove() {
    // Picks up after the stuck check, which keeps the targets. A walk to a bare position has none
    // and is not resumed.
    if (auto_move_target.get() || auto_move_attack.get()) auto_move = true;
}

void PlayerCharacter::FaceTorward(const Vec3& pos) {
    Vec3 d = Horizontal(pos - GetTransform().Position());
    // Closer than 0.01 there is no usable direction, so the facing stays. The body itself turns
    // later, at rotate_speed, in StepPhysics.
    if (math::Length(d) > 0.01f) facing = math::Normalized(d);
}

void PlayerCharacter::FaceFront() {
    if (TheCamera* cam = TheCamera::Get()) FaceTorward(GetTransform().Position() + cam->GetFacingFront());
}

// ---- interaction ----

void PlayerCharacter::Interact(Selectable* selectable) {
    if (selectable) Interact(selectable, selectable->GetClosestInteractPoint(GetInteractCenter()));
}

void PlayerCharacter::Interact(Selectable* selectable, const Vec3& pos) {
    if (!selectable) return;
    // InteractOnly uses the object from where the character stands, and nothing happens out of
    // range; the other behaviors walk there first.
    if (interact_type == PlayerInteractBehavior::InteractOnly)
        InteractDirect(selectable, pos);
    else
        InteractMove(selectable, pos);
}

void PlayerCharacter::InteractDirect(Selectable* selectable, const Vec3& pos) {
    if (selectable && selectable->IsInUseRange(this)) selectable->Use(this, pos);
}

void PlayerCharacter::InteractMove(Selectable* selectable, const Vec3& pos) {
    Vec3 dest = pos;
    Selectable* target = nullptr;
    // For something that cannot be interacted with, the character still walks to pos but has no
    // target to use on arrival.
    if (selectable && selectable->CanBeInteracted()) {
        dest = selectable->GetClosestInteractPoint(GetInteractCenter(), pos);
        target = selectable;
    }
    MoveTo(dest);
    auto_move_target = target;
}

void PlayerCharacter::InteractWithNearest() {
    TheCamera* cam = TheCamera::Get();
    // In free look the player aims, so a ray picks the object; otherwise the nearest one within 5
    // units of the interact center is taken.
    Selectable* s = cam && cam->IsFreelook() ? Selectable::GetNearestRaycast(10)
                                             : Selectable::GetNearestAutoInteract(GetInteractCenter(), 5);
    if (s) Interact(s);
}

bool PlayerCharacter::IsNearGroup(const GroupData* group) const {
    // The wide search only picks the candidate; the object's own use range decides. Only the
    // nearest member of the group is tested.
    Selectable* s = Selectable::GetNearestGroup(group, GetPosition(), 999);
    return s && s->IsInUseRange(this);
}

// ---- attacks ----

void PlayerCharacter::Attack() {
    PlayerCharacterCombat* combat = Combat();
    // ClickToHit swings forward with or without a target, the other types look for one first.
    if (combat && combat->attack_type == PlayerAttackBehavior::ClickToHit)
        AttackFront();
    else
        AttackNearest();
}

void PlayerCharacter::AttackFront() {
    if (TheCamera* cam = TheCamera::Get(); cam && cam->IsFreelook()) FaceFront();
    if (PlayerCharacterCombat* combat = Combat()) combat->Attack();
}

void PlayerCharacter::AttackNearest() {
    PlayerCharacterCombat* combat = Combat();
    if (!combat) return;
    // Searches a bit past the weapon's reach but at least 5 units: a range of 1.5 gives 5, a range
    // of 10 gives 12.
    float range = std::max(combat->GetAttackRange() + 2, 5.0f);
    if (engine::Object* target = combat->FindAutoAttackTarget(GetInteractCenter(), range)) Attack(target);
}

void PlayerCharacter::Attack(engine::Object* target) {
    PlayerCharacterCombat* combat = Combat();
    // MoveAndInteract walks up to the target. Otherwise the attack type decides: AutoAttack keeps
    // the target for later, the rest strike once and only in range.
    if (interact_type == PlayerInteractBehavior::MoveAndInteract)
        AttackMove(target);
    else if (combat && combat->attack_type != PlayerAttackBehavior::AutoAttack)
        AttackDirect(target);
    else
        AttackTarget(target);
}

void PlayerCharacter::AttackMove(engine::Object* target) {
    PlayerCharacterCombat* combat = Combat();
    if (!target || !combat || !combat->CanAttack(target)) return;
    MoveTo(target->GetTransform().Position());
    auto_move_attack = target;
}

void PlayerCharacter::AttackTarget(engine::Object* target) {
    PlayerCharacterCombat* combat = Combat();
    if (!target || !combat || !combat->CanAttack(target)) return;
    // The character stays where it stands but remembers the target, which UpdateEndActions drops
    // once it can no longer be attacked.
    auto_move = false;
    auto_move_attack = target;
    auto_move_pos = GetTransform().Position();
}

void PlayerCharacter::AttackDirect(engine::Object* target) {
    PlayerCharacterCombat* combat = Combat();
    if (target && combat && combat->IsAttackTargetInRange(target)) combat->Attack(target);
}

void PlayerCharacter::Kill() {
    if (PlayerCharacterCombat* combat = Combat()) combat->Kill();
}

void PlayerCharacter::SetDead(bool dead) {
    // Sets the flag only and does not go through Kill; without a combat component the call does
    // nothing.
    if (PlayerCharacterCombat* combat = Combat()) combat->is_dead = dead;
}

// ---- queries ----

bool PlayerCharacter::IsControlsEnabled() const {
    TheUI* ui = TheUI::Get();
    // An open full panel blocks input only; the physics step keeps running, so an auto-move under
    // way continues.
    return move_enabled && controls_enabled && !IsDead() && !(ui && ui->IsFullPanelOpened());
}

bool PlayerCharacter::IsMovementEnabled() const {
    // Riding and climbing are excluded because walking velocity must not compete with the mount or
    // the climb.
    return move_enabled && movement_enabled && !IsDead() && !IsRiding() && !IsClimbing();
}

bool PlayerCharacter::IsDead() const {
    PlayerCharacterCombat* combat = Combat();
    return combat && combat->IsDead();
}

bool PlayerCharacter::IsRiding() const {
    PlayerCharacterRide* r = Riding();
    return r && r->IsRiding();
}
bool PlayerCharacter::IsSwimming() const {
    PlayerCharacterSwim* s = Swimming();
    return s && s->IsSwimming();
}
bool PlayerCharacter::IsClimbing() const {
    PlayerCharacterClimb* c = Climbing();
    return c && c->IsClimbing();
}
bool PlayerCharacter::IsJumping() const {
    PlayerCharacterJump* j = Jumping();
    return j && j->IsJumping();
}

bool PlayerCharacter::IsMoving() const {
    // A rider with a mount moves when the mount does, as his own velocity says nothing then.
    if (IsRiding())
        if (PlayerCharacterRide* r = Riding(); r && r->HasMount()) return r->IsMountMoving();
    if (IsClimbing()) return math::Length(Climbing()->GetClimbMove()) > 0.1f;
    // Here moving_threshold is a share of the current speed: at speed 4 and 0.15, anything above
    // 0.6 counts as moving.
    return math::Length(Horizontal(move)) > GetMoveSpeed() * moving_threshold;
}

float PlayerCharacter::GetMoveSpeed() const {
    float base = IsSwimming() ? Swimming()->GetSwimSpeed() : move_speed;
    PlayerCharacterAttribute* attr = Attributes();
    float bonus = attr ? attr->GetBonusEffectTotal(BonusType::SpeedBoost) : 0;
    float mult = attr ? attr->GetSpeedMult() : 1;
    // The bonus is added to 1 and then multiplied: base 4 with a bonus of 0.5 and a multiplier of
    // 0.5 gives 3.
    return (1 + bonus) * base * mult;
}

Vec3 PlayerCharacter::GetMoveNormalized() const {
    float speed = GetMoveSpeed();
    // Gives a vector of length 0 to 1, vertical part included; the check avoids dividing by zero
    // when the speed is reduced to nothing.
    float t = speed > 0 ? std::clamp(math::Length(move) / speed, 0.0f, 1.0f) : 0;
    return math::Normalized(move) * t;
}

Vec3 PlayerCharacter::GetPosition() const {
    if (IsRiding())
        if (PlayerCharacterRide* r = Riding(); r && r->HasMount()) return r->GetMountPosition();
    return GetTransform().Position();
}

Vec3 PlayerCharacter::GetInteractCenter() const {
    return GetPosition() + GetTransform().Forward() * interact_offset;
}

Vec3 PlayerCharacter::GetColliderCenter() const {
    engine::CapsuleCollider* c = Capsule();
    if (!c) return GetTransform().Position();
    // The capsule's center is in local units and must be scaled before it is added to a world
    // position.
    return c->GetTransform().Position() + math::Scale(c->Center(), GetTransform().LossyScale());
}

float PlayerCharacter::GetColliderHeightRadius() const {
    engine::CapsuleCollider* c = Capsule();
    // Half the scaled height plus the detection distance, so a probe from the center reaches just
    // below the feet: height 2, scale 1 and distance 0.1 give 1.1.
    return ground_detect_dist + GetTransform().LossyScale().y * (c ? c->Height() : 2.0f) * 0.5f;
}

float PlayerCharacter::GetColliderRadius() const {
    engine::CapsuleCollider* c = Capsule();
    Vec3 s = GetTransform().LossyScale();
    // Uses the mean of the x and y scale, so scales of 1 and 2 turn a radius of 0.5 into 0.75.
    return (s.x + s.y) * (c ? c->Radius() : 0.5f) * 0.5f;
}

// ---- switches ----

void PlayerCharacter::DisableControls() {
    // Only input is switched off; falling and movement orders given afterwards still work.
    controls_enabled = false;
    StopAutoMove();
}

void PlayerCharacter::DisableMovement() {
    // Unlike DisableControls this halts the whole movement calculation, gravity included, until
    // the flag is set again.
    movement_enabled = false;
    StopAutoMove();
}

void PlayerCharacter::EnableCollider() {
    if (engine::CapsuleCollider* c = Capsule()) c->SetEnabled(true);
}

void PlayerCharacter::DisableCollider() {
    if (engine::CapsuleCollider* c = Capsule()) c->SetEnabled(false);
}

}  // namespace Kestrow
