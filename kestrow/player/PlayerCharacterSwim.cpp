/*
 * Switches the player character between walking and swimming, and shifts its mesh, effects and
 * camera to match. The physics step measures the water and stores the answer in water_below_; the
 * frame step compares that with is_swimming_ and starts or stops swimming. The measurement reads
 * is_swimming_ in turn, because the depth needed to begin differs from the depth needed to
 * continue. SettleAt takes both steps at once, without splash, sound or delay, for a character put
 * down in water.
 */
#include "kestrow/player/PlayerCharacterSwim.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/controls/PhysicsTool.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/game/TheAudio.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/world/WorldSpawn.h"
#include "kestrow/world/gen/IslandNavigation.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(PlayerCharacterSwim);

void PlayerCharacterSwim::Reflect(engine::TypeBuilder& t) {
    t.Field("swim_speed", &PlayerCharacterSwim::swim_speed)
        .Field("water_layer", &PlayerCharacterSwim::water_layer)
        .Field("water_obstacle_layer", &PlayerCharacterSwim::water_obstacle_layer)
        .Field("swim_mesh_offset", &PlayerCharacterSwim::swim_mesh_offset)
        .Field("swim_offset_y", &PlayerCharacterSwim::swim_offset_y)
        .Field("swim_offset_camera", &PlayerCharacterSwim::swim_offset_camera)
        .Field("swim_start_fx", &PlayerCharacterSwim::swim_start_fx)
        .Field("swim_ongoing_fx", &PlayerCharacterSwim::swim_ongoing_fx)
        .Field("swim_start_audio", &PlayerCharacterSwim::swim_start_audio)
        .Field("swim_start_depth", &PlayerCharacterSwim::swim_start_depth)
        .Field("swim_stop_depth", &PlayerCharacterSwim::swim_stop_depth)
        .Field("float_depth", &PlayerCharacterSwim::float_depth)
        .Field("swim_depth_max", &PlayerCharacterSwim::swim_depth_max);
}

PlayerCharacter* PlayerCharacterSwim::Character() const { return GetComponent<PlayerCharacter>(); }

void PlayerCharacterSwim::Awake() {
    // The resting position is the base that StartSwim and StopSwimming shift, so it must be read
    // before either runs.
    if (engine::Object* mesh = swim_mesh_offset.get()) swim_mesh_tpos_ = mesh->GetTransform().LocalPosition();
    for (int layer : PhysicsTool::LayerMaskToLayers(water_obstacle_layer))
        engine::Physics::IgnoreLayerCollision(GetObject()->layer, layer, true);
}

void PlayerCharacterSwim::Start() {
    // With no effect named, swimming_fx_ stays null and the later code that toggles it does
    // nothing.
    if (swim_ongoing_fx.empty()) return;
    engine::Object* fx = WorldSpawn::Instantiate(swim_ongoing_fx, GetTransform().Position(), engine::Quat{},
                                                 &GetTransform(), "");
    if (fx) {
        // Created once and kept hidden; starting and stopping a swim only toggles it.
        fx->SetActive(false);
        swimming_fx_ = fx;
    }
}

void PlayerCharacterSwim::OnDestroy() {
    if (engine::Object* fx = swimming_fx_.get()) engine::Object::Destroy(fx);
}

float PlayerCharacterSwim::IslandWaterDepth(const engine::Vec3& pos) {
    const IslandNavigation* nav = IslandNavigation::Main();
    // Without island navigation the depth is -1, which counts as dry for any threshold of -1 or
    // more.
    return nav ? nav->WaterDepth(pos.x, pos.z) : -1;
}

float PlayerCharacterSwim::GetFloatVelocity(const engine::Vec3& pos) const {
    const IslandNavigation* nav = IslandNavigation::Main();
    if (!nav) return 0;
    float target = nav->WaterLevel(pos.x, pos.z) - float_depth;
    // Speed grows with the distance from the floating height and is capped at 3 either way. With
    // the target at 9, a body at 8.5 rises at 2, while one at 7 would get 8 and is held to 3.
    return std::clamp((target - pos.y) * 4, -3.0f, 3.0f);
}

void PlayerCharacterSwim::DetectWater() {
    PlayerCharacter* c = Character();
    if (!c) return;
    cground_layers_ = PhysicsTool::DetectGroundLayers(c->GetColliderCenter(), c->GetColliderHeightRadius());
    bool layer_water = PhysicsTool::IsAnyLayerInLayerMask(cground_layers_, water_layer);
    float depth = IslandWaterDepth(GetTransform().Position());
    // Two thresholds stop flickering at the shoreline. If start were 1.2 and stop 0.9, a depth of
    // 1.0 would keep a swimmer swimming but not make a walker start.
    bool island_water = depth > (is_swimming_ ? swim_stop_depth : swim_start_depth);
    water_below_ = layer_water || island_water;
}

void PlayerCharacterSwim::FixedUpdate() {
    TheGame* game = TheGame::Get();
    PlayerCharacter* c = Character();
    // While paused or dead, water_below_ keeps its last value. A missing TheGame counts as not
    // paused.
    if ((game && game->IsPaused()) || !c || c->IsDead()) return;
    DetectWater();
}

void PlayerCharacterSwim::Update() {
    TheGame* game = TheGame::Get();
    PlayerCharacter* c = Character();
    if ((game && game->IsPaused()) || !c || c->IsDead()) return;
    UpdateSwim(engine::Time::DeltaTime());
}

void PlayerCharacterSwim::UpdateSwim(float dt) {
    // Both tests read the same water_below_, so at most one of the two switches happens per call.
    if (is_swimming_ && !water_below_) StopSwimming();
    if (!is_swimming_ && water_below_) StartSwim();
    if (engine::Object* mesh = swim_mesh_offset.get()) {
        engine::Transform& tr = mesh->GetTransform();
        // Covers a share of the remaining distance: 0.4 of it at a dt of 0.02. The cap at 1 makes
        // frames of 0.05 or longer land exactly on the target instead of overshooting.
        tr.SetLocalPosition(engine::math::Lerp(tr.LocalPosition(), swim_mesh_tpos_, std::min(1.0f, dt * 20)));
    }
}

void PlayerCharacterSwim::SettleAt() {
    // Measured here because water_below_ may still describe the place the character was in before.
    DetectWater();
    if (water_below_) StartSwim(true);
}

void PlayerCharacterSwim::StartSwim(bool quiet) {
    // The offset below is added to the target, so a second start without a stop would shift the
    // mesh twice.
    if (is_swimming_) return;
    is_swimming_ = true;
    swim_mesh_tpos_ += engine::Vec3(0, swim_offset_y, 0);
    if (!quiet && !swim_start_fx.empty())
        WorldSpawn::InstantiateOwnRotation(swim_start_fx, GetTransform().Position(), nullptr, "");
    if (engine::Object* fx = swimming_fx_.get()) fx->SetActive(true);
    PlayerCharacter* c = Character();
    if (c) {
        // Clears the fall so that its speed is not carried into the water.
        c->SetFallVect(engine::Vec3(0));
        // The pause of jumping in; one put down afloat (a load) is already in.
        if (!quiet) c->TriggerBusy(0.25f);
    }
    if (swim_offset_camera)
        if (TheCamera* cam = TheCamera::Get()) cam->SetOffset(engine::Vec3(0, swim_offset_y, 0));
    if (!quiet && !swim_start_audio.empty()) TheAudio::SFX("character", swim_start_audio, 0.8f);
}

void PlayerCharacterSwim::StopSwimming() {
    if (!is_swimming_) return;
    is_swimming_ = false;
    // Undoes the shift made in StartSwim, which works only if swim_offset_y has not changed during
    // the swim.
    swim_mesh_tpos_ -= engine::Vec3(0, swim_offset_y, 0);
    if (engine::Object* fx = swimming_fx_.get()) fx->SetActive(false);
    if (PlayerCharacter* c = Character()) c->TriggerBusy(0.25f);
    if (swim_offset_camera)
        if (TheCamera* cam = TheCamera::Get()) cam->SetOffset(engine::Vec3(0));
}

}  // namespace Kestrow
