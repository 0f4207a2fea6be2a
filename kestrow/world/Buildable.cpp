/*
 * Turns a world object into a movable preview and back into a solid one. StartBuild makes its
 * colliders triggers and switches off its lights, Selectable and Destructible; Update then calls
 * UpdateFollow, which moves the preview, settles it through FindAutoPosition and tints it by
 * CheckIfCanBuild. SetBuildPosition pins the spot, after which only the tint is refreshed.
 * FinishBuild undoes the preview state but does not test the spot, so a caller that cares asks
 * CheckIfCanBuild first. Once built, an object with auto_destroy keeps probing its floor and goes
 * when the floor does.
 */
#include "kestrow/world/Buildable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/LightComponent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Template.h"
#include "kestrow/controls/PhysicsTool.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/WorldBounds.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/gen/IslandNavigation.h"

namespace Kestrow {
namespace {
// The function-local static is constructed on first use, so the list exists whichever component
// wakes first.
engine::Registry<Buildable>& BuildableList() {
    static engine::Registry<Buildable> list;
    return list;
}

// Multiplies channel by channel: a tint of (1, 1, 1, 0.5) keeps the colour and halves its alpha.
engine::Color Multiply(engine::Color a, engine::Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The mask must be a whole JSON number holding the layer bits; a string or a fraction throws
// FieldError. Reading it through int64_t lets a mask with bit 31 set, 2147483648, arrive as a
// positive number.
void ReadMask(engine::LayerMask& out, const engine::Json& j) {
    if (!j.is_number_integer()) throw engine::FieldError("expected a layer mask");
    out = static_cast<engine::LayerMask>(j.get<int64_t>());
}

// Unit offsets that the probes scale by build_obstacle_radius. Together with the centre they make
// five rays, and the flat-floor checks compare against that 5, so a change here must change them
// too.
const engine::Vec3 kSides[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
}  // namespace

KESTROW_REGISTER_COMPONENT(Buildable);

// The content key build_type fills the member called type. The two layer masks go through
// ReadMask, and the run-time placement state is not bound to content.
void Buildable::Reflect(engine::TypeBuilder& t) {
    t.Field("build_type", &Buildable::type)
        .Field("build_distance", &Buildable::build_distance)
        .Field("grid_size", &Buildable::grid_size)
        .Custom("floor_layer",
                [](engine::Component& c, const engine::Json& j, engine::LoadContext&) {
                    ReadMask(static_cast<Buildable&>(c).floor_layer, j);
                })
        .Custom("obstacle_layer",
                [](engine::Component& c, const engine::Json& j, engine::LoadContext&) {
                    ReadMask(static_cast<Buildable&>(c).obstacle_layer, j);
                })
        .Field("build_obstacle_radius", &Buildable::build_obstacle_radius)
        .Field("build_ground_dist", &Buildable::build_ground_dist)
        .Field("build_flat_floor", &Buildable::build_flat_floor)
        .Field("auto_destroy", &Buildable::auto_destroy)
        .Field("build_audio", &Buildable::build_audio)
        .Field("build_fx", &Buildable::build_fx)
        .Field("water_depth_max", &Buildable::water_depth_max);
}

void Buildable::Awake() { registered_.Join(BuildableList(), this); }
void Buildable::OnDestroy() { registered_.Leave(); }

engine::Registry<Buildable>::Walk Buildable::GetAll() { return BuildableList().All(); }

// A null obj counts as no preview.
bool Buildable::IsPreview(const engine::Object* obj) {
    const Buildable* b = obj ? obj->GetComponentInParent<Buildable>() : nullptr;
    return b && b->building_mode;
}

// Gathers the parts once; later calls return at once, so children added afterwards are not picked
// up. The three material lists are flat and share one index that runs over the renderers in order:
// renderers with 2 and 1 slots fill entries 0, 1 and 2. SetModelColor walks them the same way.
void Buildable::CollectParts() {
    if (parts_collected_) return;
    parts_collected_ = true;
    // FinishBuild makes every collider in this list solid, so one that is a trigger by design must
    // stay out of it.
    for (engine::Collider* c : GetObject()->GetComponentsInChildren<engine::Collider>(true))
        if (c->Enabled() && !c->IsTrigger()) colliders_.push_back(c);
    for (engine::MeshRenderer* r : GetObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        renders_.push_back(r);
        for (const engine::MaterialPtr& m : r->GetMaterials()) {
            if (m && m->has_color) {
                // Tinting works on copies, so other objects that share the material keep their
                // look. The untouched colour is stored as well, because each tint is computed from
                // it and not from the previous tint.
                materials_.push_back(m->Copy());
                engine::MaterialPtr fade = m->Copy();
                fade->SetRenderMode(engine::BlendMode::Fade);
                materials_transparent_.push_back(fade);
                materials_color_.push_back(m->color);
            } else {
                // A slot without a colour still takes an entry in each list; without it every
                // later slot would be paired with the wrong material.
                materials_.push_back(nullptr);
                materials_transparent_.push_back(nullptr);
                materials_color_.push_back(engine::Color(1, 1, 1, 1));
            }
        }
    }
}

PlayerCharacter* Buildable::GetBuildingCharacter() const { return building_character_.get(); }
Selectable* Buildable::GetSelectable() const { return GetComponent<Selectable>(); }
std::string Buildable::GetUID() const { return UniqueID::IdOf(GetObject()); }

void Buildable::StartBuild(PlayerCharacter* character) {
    // Must come before the colliders become triggers: CollectParts skips triggers, and would
    // otherwise find nothing to make solid again.
    CollectParts();
    building_character_ = character;
    building_mode = true;
    position_set = false;
    if (Selectable* s = GetSelectable()) s->SetEnabled(false);
    if (Destructible* d = GetComponent<Destructible>()) d->SetEnabled(false);
    // Being placed, the object must not push the player or anything else around.
    for (auto& c : colliders_)
        if (engine::Collider* col = c.get()) col->SetTrigger(true);
    // A preview lights nothing around it: the fire is not there yet.
    for (engine::LightComponent* l : GetObject()->GetComponentsInChildren<engine::LightComponent>(false))
        if (l->Enabled()) {
            // Just the lights that were on are remembered, so FinishBuild does not light one that
            // was off beforehand.
            l->SetEnabled(false);
            preview_lights_.emplace_back(l);
        }
    // On mobile the preview stays hidden until the pointer is held down or a position is set.
    if (TheGame::IsMobile()) SetBuildVisible(false);
}

// Leaves position_set alone, so the next follow step may move the object again.
void Buildable::SetBuildPositionTemporary(engine::Vec3 pos) {
    if (!building_mode) return;
    GetTransform().SetPosition(pos);
    FindAutoPosition();
}

// Setting position_set stops UpdateFollow from moving the object and makes CheckIfAccessible pass,
// since the spot no longer depends on where the character aims.
void Buildable::SetBuildPosition(engine::Vec3 pos) {
    if (!building_mode) return;
    position_set = true;
    GetTransform().SetPosition(pos);
    FindAutoPosition();
    SetBuildVisible(true);
}

// On a grid object the angle is rounded to a quarter turn by FindAutoPosition, so 50 degrees ends
// up as 90.
void Buildable::SetBuildRotation(float angle_y) {
    GetTransform().SetRotation(engine::math::Euler(0, angle_y, 0));
    FindAutoPosition();
}

// The angle adds up here and reaches the object in UpdateFollow, on top of the camera or aim
// direction, as long as no position is set.
void Buildable::RotateManually(float angle_y) {
    if (building_mode) manual_rotate += angle_y;
}

bool Buildable::CheckIfCanBuild() const {
    // Every check runs, so a tint never depends on which one failed first.
    bool overlap = CheckIfOverlap();
    bool flat = CheckIfFlatGround();
    bool accessible = CheckIfAccessible();
    bool floor = CheckValidFloor();
    bool dry = CheckIfDryLand();
    bool inside = WorldBounds::Contains(GetTransform().Position());
    // Overlap is the one check where true means a bad spot, hence the negation.
    return !overlap && flat && accessible && floor && dry && inside;
}

// Also works on an object that never went through StartBuild, which is why it collects the parts
// itself. The state is cleared and the parts restored before onBuild fires, so listeners see a
// finished object.
void Buildable::FinishBuild() {
    CollectParts();
    GetObject()->SetActive(true);
    building_mode = false;
    position_set = true;
    building_character_ = nullptr;
    for (auto& c : colliders_)
        if (engine::Collider* col = c.get()) col->SetTrigger(false);
    for (auto& l : preview_lights_)
        if (engine::LightComponent* light = l.get()) light->SetEnabled(true);
    preview_lights_.clear();
    SetBuildVisible(true);
    if (Selectable* s = GetSelectable()) s->SetEnabled(true);
    if (Destructible* d = GetComponent<Destructible>()) d->SetEnabled(true);
    // Full alpha selects the opaque copies, and multiplying by white gives back the stored
    // colours. If no tint was ever applied, prev_color is still white and the original materials
    // stay in place.
    SetModelColor(engine::Color(1, 1, 1, 1), false);
    if (build_fx.IsValid())
        engine::TemplateLoader::Instantiate(build_fx, GetTransform().Position(), engine::math::kIdentity);
    onBuild();
}

// Without a character the range is build_distance alone.
float Buildable::GetBuildRange(const PlayerCharacter* character) const {
    return build_distance + (character ? character->interact_range : 0);
}

void Buildable::Update() {
    float dt = engine::Time::DeltaTime();
    if (building_mode && building_character_) UpdateFollow();
    // What never falls with its floor (a creature set down) has nothing to check, and must not
    // draw from the game's one random stream that the rest of the world's choices come from.
    if (!auto_destroy && !building_mode) return;

    update_timer += dt;
    if (update_timer > 0.5f) {
        // Restarting slightly off zero puts the checks 0.48 to 0.52 seconds apart, plus the rest
        // of a frame, so objects built together drift out of step instead of all probing in the
        // same frame.
        update_timer = engine::Random::Range(-0.02f, 0.02f);
        // A built object whose floor went away falls with it.
        if (auto_destroy && !building_mode && (!CheckValidFloorBuilt() || !CheckIfFlatGround())) {
            // A Destructible takes precedence, and one already dead is not killed twice. With
            // neither component the object stays.
            if (Destructible* d = GetComponent<Destructible>()) {
                if (!d->IsDead()) d->Kill();
            } else if (Selectable* s = GetSelectable()) {
                s->Destroy();
            }
        }
    }
}

void Buildable::UpdateFollow() {
    PlayerCharacter* character = building_character_.get();
    if (!character) return;
    if (!position_set) {
        PlayerControls* controls = PlayerControls::Get(character->player_id);
        const TheCamera* cam = TheCamera::Get();
        engine::Quat manual = engine::math::Euler(0, manual_rotate, 0);
        if (controls && controls->IsGamePad()) {
            engine::Vec3 dir = cam && cam->IsFreeRotation() ? cam->GetFacingFront() : character->GetFacing();
            engine::Vec3 pos = character->GetPosition() + dir * GetBuildRange(character);
            // The height is dropped so that a pitched view does not tilt the object. Looking
            // straight up or down leaves almost no length to build a rotation from, so identity is
            // used.
            engine::Vec3 flat(dir.x, 0, dir.z);
            engine::Quat look = engine::math::Length(flat) > 1e-4f ? engine::math::LookRotation(flat)
                                                                   : engine::math::kIdentity;
            GetTransform().SetPositionAndRotation(pos, look * manual);
        } else if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) {
            engine::Quat facing = cam ? cam->GetFacingRotation() : engine::math::kIdentity;
            GetTransform().SetPositionAndRotation(mouse->GetPointingPos(), facing * manual);
        }
        // Runs after the raw move, so the tint below judges the snapped and settled position.
        FindAutoPosition();
        if (TheGame::IsMobile())
            SetBuildVisible(PlayerControlsMouse::Get() && PlayerControlsMouse::Get()->IsMouseHold());
    }
    if (CheckIfCanBuild())
        SetModelColor(engine::Color(1, 1, 1, 0.5f), false);
    else
        SetModelColor(engine::Color(0.9f, 0, 0, 0.5f), true);
}

// A grid_size under 0.1 means no snapping, which also keeps zero out of the division. With
// grid_size 1, 2.5 goes to 2 and 3.5 to 4.
engine::Vec3 Buildable::FindGridPosition(engine::Vec3 pos) const {
    if (grid_size < 0.1f) return pos;
    // nearbyint rounds exact halves to the even neighbour.
    return {std::nearbyint(pos.x / grid_size) * grid_size, std::nearbyint(pos.y / grid_size) * grid_size,
            std::nearbyint(pos.z / grid_size) * grid_size};
}

// Rounds the yaw to quarter turns and keeps pitch and roll: 130 degrees becomes 90, 140 becomes
// 180.
engine::Quat Buildable::FindGridRotation(engine::Quat rot) const {
    engine::Vec3 e = engine::math::EulerAngles(rot);
    e.y = std::nearbyint(e.y / 90.f) * 90.f;
    return engine::math::Euler(e);
}

// Casts five rays from build_distance above pos and keeps the shortest hit, so the object rests on
// the highest floor under it. With build_distance 2, a hit at 1.5 raises pos by 0.5. Since drop
// starts at build_distance, pos comes back unchanged when no hit is nearer, and the result is
// never below pos.
engine::Vec3 Buildable::FindBuildPosition(engine::Vec3 pos, engine::LayerMask floor) const {
    engine::Vec3 start = pos + engine::Vec3(0, build_distance, 0);
    float length = build_distance + build_ground_dist;
    float drop = build_distance;
    auto probe = [&](engine::Vec3 from) {
        RaycastHit hit;
        if (PhysicsTool::RaycastCollisionLayer(from, engine::Vec3(0, -length, 0), floor, hit) &&
            hit.distance < drop)
            drop = hit.distance;
    };
    probe(start);
    for (const engine::Vec3& side : kSides) probe(start + side * build_obstacle_radius);
    return start - engine::Vec3(0, drop, 0);
}

// Snapping goes first because the floor probes depend on x and z. The height found last is not
// rounded again, which would lift the object off its floor or sink it.
void Buildable::FindAutoPosition() {
    engine::Transform& t = GetTransform();
    if (IsGrid()) {
        t.SetPosition(FindGridPosition(t.Position()));
        t.SetRotation(FindGridRotation(t.Rotation()));
    }
    t.SetPosition(FindBuildPosition(t.Position(), floor_layer));
}

int Buildable::CountProbeHits(engine::Vec3 base, float length, engine::LayerMask mask,
                              bool need_floor) const {
    int hits = 0;
    auto probe = [&](engine::Vec3 from) {
        RaycastHit hit;
        bool ok = mask == engine::kAllLayers
                      ? PhysicsTool::RaycastCollision(from, engine::Vec3(0, -length, 0), hit)
                      : PhysicsTool::RaycastCollisionLayer(from, engine::Vec3(0, -length, 0), mask, hit);
        // With need_floor a hit counts if the thing struck is itself on floor_layer, so a ray
        // stopped by something else is not a floor hit.
        if (ok && (!need_floor || (floor_layer & engine::LayerBit(hit.layer)))) hits++;
    };
    probe(base);
    for (const engine::Vec3& side : kSides) probe(base + side * build_obstacle_radius);
    return hits;
}

// Each ray starts build_ground_dist above the object and reaches as far below it. At 0.4, ground
// 0.5 lower under one side is missed, leaving 4 hits of 5, and the spot is refused. Any layer
// counts as ground here.
bool Buildable::CheckIfFlatGround() const {
    if (!build_flat_floor) return true;
    engine::Vec3 base = GetTransform().Position() + engine::Vec3(0, build_ground_dist, 0);
    return CountProbeHits(base, 2 * build_ground_dist, engine::kAllLayers, false) == 5;
}

// A flat-floor object needs floor under all five rays; others may overhang as long as one ray
// finds it.
bool Buildable::CheckValidFloor() const {
    engine::Vec3 base = GetTransform().Position() + engine::Vec3(0, build_ground_dist, 0);
    int hits = CountProbeHits(base, 2 * build_ground_dist, engine::kAllLayers, true);
    return build_flat_floor ? hits == 5 : hits >= 1;
}

// Unlike CheckValidFloor, the rays look at floor_layer alone, so things on other layers do not
// hide the floor, and one hit is enough.
bool Buildable::CheckValidFloorBuilt() const {
    engine::Vec3 base = GetTransform().Position() + engine::Vec3(0, build_ground_dist, 0);
    return CountProbeHits(base, 2 * build_ground_dist, floor_layer, false) >= 1;
}

// Without an island there is no water to refuse. A depth equal to water_depth_max still passes.
bool Buildable::CheckIfDryLand() const {
    const IslandNavigation* nav = IslandNavigation::Main();
    if (!nav) return true;
    engine::Vec3 p = GetTransform().Position();
    return nav->WaterDepth(p.x, p.z) <= water_depth_max;
}

bool Buildable::CheckIfOverlap() const {
    // Floor layers are taken out, otherwise the ground the object stands on could block it.
    // Obstacle bits 0 and 9 with floor bit 9 leave bit 0.
    engine::LayerMask mask = obstacle_layer & ~floor_layer;
    engine::Vec3 pos = GetTransform().Position();
    std::vector<engine::Collider*> found;
    for (const auto& c : colliders_) {
        engine::Collider* col = c.get();
        if (!col) continue;
        engine::Vec3 half = col->GetBounds().extents;
        for (engine::Collider* o : engine::Physics::OverlapBox(pos, half, engine::math::kIdentity, mask,
                                                               engine::QueryTriggers::Ignore))
            found.push_back(o);
    }
    // The sphere keeps a minimum clearance even for an object with no colliders; a radius of 0.01
    // or less switches it off.
    if (build_obstacle_radius > 0.01f)
        for (engine::Collider* o : engine::Physics::OverlapSphere(pos, build_obstacle_radius, mask))
            found.push_back(o);
    for (engine::Collider* o : found) {
        if (!o) continue;
        // Players do not block a spot, and neither do the object's own parts, which lie inside the
        // tested volume.
        if (o->GetObject()->GetComponentInParent<PlayerCharacter>()) continue;
        if (o->GetObject()->GetComponentInParent<Buildable>() == this) continue;
        return true;
    }
    return false;
}

// Applies just while a gamepad aims the preview: a ray from the character to a point slightly
// above the object's base must hit nothing, or hit the object itself, so it cannot be placed
// behind a wall.
bool Buildable::CheckIfAccessible() const {
    PlayerCharacter* character = building_character_.get();
    PlayerControls* controls = character ? PlayerControls::Get(character->player_id) : nullptr;
    if (!character || !controls || !controls->IsGamePad() || position_set) return true;
    engine::Vec3 from = character->GetColliderCenter();
    engine::Vec3 to = GetTransform().Position() + engine::Vec3(0, build_ground_dist, 0);
    RaycastHit hit;
    if (!PhysicsTool::RaycastCollision(from, to - from, hit)) return true;
    engine::Object* o = hit.GetObject();
    return o && o->GetComponentInParent<Buildable>() == this;
}

// Switches the renderers and not the object, so Update keeps running while the preview is hidden.
void Buildable::SetBuildVisible(bool visible) {
    if (visible == visible_set) return;
    visible_set = visible;
    for (auto& r : renders_)
        if (engine::MeshRenderer* mr = r.get()) mr->SetEnabled(visible);
}

// With replace the slot takes color as it is; otherwise color multiplies the stored original, so
// (0.5, 0.5, 0.5, 1) under (1, 1, 1, 0.5) shows as (0.5, 0.5, 0.5, 0.5). Repeating the last colour
// returns early, which keeps the per-frame tint cheap.
void Buildable::SetModelColor(engine::Color color, bool replace) {
    if (color == prev_color) return;
    CollectParts();
    size_t index = 0;
    for (auto& r : renders_) {
        engine::MeshRenderer* mr = r.get();
        size_t slots = mr ? mr->GetMaterials().size() : 0;
        for (size_t s = 0; s < slots; ++s, ++index) {
            // Guards against renderers that now have more slots than were collected.
            if (index >= materials_.size()) break;
            // A see-through tint needs the fade copy, whose render mode can show alpha.
            engine::MaterialPtr m = color.a < 0.99f ? materials_transparent_[index] : materials_[index];
            if (!m) continue;
            m->color = replace ? color : Multiply(materials_color_[index], color);
            mr->SetMaterial(static_cast<int>(s), m);
        }
    }
    prev_color = color;
}

// Falls back to white when no collected renderer has a coloured material, and so also before the
// parts are collected.
engine::Color Buildable::ShownColor() const {
    for (const auto& r : renders_)
        if (engine::MeshRenderer* mr = r.get())
            for (const engine::MaterialPtr& m : mr->GetMaterials())
                if (m && m->has_color) return m->color;
    return engine::Color(1, 1, 1, 1);
}

}  // namespace Kestrow
