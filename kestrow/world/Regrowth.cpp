/*
 * Turns the death, destruction or start of an object into a saved record, and later turns that
 * record back into an object. The component picks the spot, rotation and scale when the record is
 * made, so nothing about the place is chosen again at spawn time. The countdown works on the save
 * alone and does not need the component that made the record. Floor and probability are tested
 * only when the time is up, after the record has left the save. Records that cannot be used,
 * because their id is unknown or their place is outside the world, stay in the save.
 */
#include "kestrow/world/Regrowth.h"

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Object.h"
#include "kestrow/controls/PhysicsTool.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/CraftData.h"
#include "kestrow/data/SpawnData.h"
#include "kestrow/data/WorldBounds.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/RegrowthData.h"
#include "kestrow/world/Craftable.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/SObject.h"
#include "kestrow/world/Spawnable.h"
#include "kestrow/world/WorldSpawn.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(Regrowth);

namespace {
constexpr int kPositionTries = 10;

bool GroundProbe(engine::Vec3 from, float reach, engine::LayerMask mask, engine::Vec3& ground) {
    return PhysicsTool::FindGroundPosition(from, reach, mask, ground);
}

// Uids already reported as naming nothing, so a kept record is logged once per run.
std::set<std::string>& Reported() {
    // Shared by both warnings in CountDown, so a uid is logged once even if its record fails first
    // one check and later the other.
    static std::set<std::string> reported;
    return reported;
}
}  // namespace

void Regrowth::Reflect(engine::TypeBuilder& t) {
    t.Field("type", &Regrowth::type)
        .Field("spawn_data", &Regrowth::spawn_data)
        .Field("range", &Regrowth::range)
        .Field("max", &Regrowth::max)
        .Field("probability", &Regrowth::probability)
        .Field("duration", &Regrowth::duration)
        .Field("valid_floor", &Regrowth::valid_floor)
        .Field("random_rotation", &Regrowth::random_rotation)
        .Field("random_scale", &Regrowth::random_scale);
}

void Regrowth::Awake() { Subscribe(); }

void Regrowth::Start() {
    // Kept for CreateRegrowth, which may run from a destruction event when the object's id and
    // record can no longer be read.
    start_uid_ = UniqueID::IdOf(GetObject());
    if (const SObject* o = GetComponent<SObject>()) start_data_ = o->GetData();
    // A second chance for objects whose Destructible or Item was not found in Awake; subscribed_
    // prevents a double subscription.
    Subscribe();
    if (type == RegrowthType::OnCreate) CreateRegrowth();
}

void Regrowth::Subscribe() {
    if (subscribed_ || type != RegrowthType::OnDeath) return;
    // The handler holds a Ref instead of a bare this, so an event raised after the component is
    // gone does nothing.
    engine::Ref<Regrowth> self = this;
    auto grow = [self] {
        if (Regrowth* r = self.get()) r->CreateRegrowth();
    };
    if (Destructible* d = GetComponent<Destructible>()) {
        d->onDeath.Add(this, grow);
        subscribed_ = true;
    }
    if (Item* item = GetComponent<Item>()) {
        item->onDestroy.Add(this, grow);
        subscribed_ = true;
    }
}

const IdData* Regrowth::GetSpawnData() const {
    // An explicit spawn_data wins, then the record remembered at Start, then a fresh lookup for
    // calls made before Start. The result is null when the record found is not an IdData.
    const SData* d = spawn_data ? spawn_data : start_data_;
    if (!d)
        if (const SObject* o = GetComponent<SObject>()) d = o->GetData();
    return dynamic_cast<const IdData*>(d);
}

void Regrowth::CreateRegrowth() {
    const IdData* d = GetSpawnData();
    PlayerData* pdata = PlayerData::Get();
    // An item's destruction event comes once its components no longer answer.
    std::string uid = UniqueID::IdOf(GetObject());
    if (uid.empty()) uid = start_uid_;
    // One record per uid: while one is pending, a further event for the same object changes
    // nothing.
    if (!d || !pdata || uid.empty() || pdata->HasWorldRegrowth(uid)) return;
    engine::Vec3 pos = GetTransform().Position();
    // With max 5, a fifth object of this kind already within range stops the scheduling.
    if (SObject::CountSceneObjects(d, pos, range) >= max) return;
    engine::Vec3 at = FindPosition();
    // FindPosition returns its last try even when no try was valid, so the result has to be tested
    // again here.
    if (!IsPositionValid(at)) return;
    engine::Quat rot = GetTransform().Rotation();
    if (random_rotation) {
        engine::Vec3 e = engine::math::EulerAngles(rot);
        // Only the turn about the vertical axis is random; the pitch is kept and the roll is set
        // to 0.
        rot = engine::math::Euler(e.x, engine::Random::Range(0.0f, 360.0f), 0);
    }
    float scale = random_scale ? engine::Random::Range(0.75f, 1.25f) : 1.0f;
    CreateRegrowthData(uid, d->id, WorldSpawn::ActiveScene(), at, rot, valid_floor, scale, duration,
                       probability);
}

engine::Vec3 Regrowth::FindPosition() const {
    engine::Vec3 center = GetTransform().Position();
    engine::Vec3 pos = center;
    for (int i = 0; i < kPositionTries; ++i) {
        float a = engine::Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
        // Drawing the radius evenly makes spots near the centre more likely than spots near the
        // edge.
        float r = engine::Random::Range(0.0f, range);
        pos = center + engine::Vec3{std::cos(a), 0, std::sin(a)} * r;
        pos = FindYPosition(pos);
        if (IsPositionValid(pos)) return pos;
    }
    return pos;
}

engine::Vec3 Regrowth::FindYPosition(engine::Vec3 pos) const {
    engine::Vec3 ground;
    if (GroundProbe(pos + engine::Vec3{0, 10, 0}, 20, valid_floor, ground)) return ground;
    return pos;
}

bool Regrowth::IsPositionValid(engine::Vec3 pos) const {
    engine::Vec3 ground;
    return GroundProbe(pos + engine::Vec3{0, 0.5f, 0}, 1, valid_floor, ground);
}

void Regrowth::CreateRegrowthData(const std::string& uid, const std::string& id, const std::string& scene,
                                  engine::Vec3 pos, engine::Quat rot, engine::LayerMask layer, float scale,
                                  float duration, float probability) {
    PlayerData* pdata = PlayerData::Get();
    if (!pdata || uid.empty()) return;
    RegrowthData r;
    r.data_id = id;
    r.uid = uid;
    r.scene = scene;
    r.pos = pos;
    r.rot = rot;
    // Stored as a plain int; SpawnRegrowth casts it back to a mask for its floor test.
    r.layer = static_cast<int>(layer);
    r.scale = scale;
    r.time = duration;
    r.probability = probability;
    pdata->AddWorldRegrowth(uid, r);
}

bool Regrowth::IsKnown(const RegrowthData& data) {
    return CraftData::Get(data.data_id) || SpawnData::Get(data.data_id);
}

void Regrowth::SpawnRegrowth(const RegrowthData& data) {
    engine::Vec3 ground;
    // The probe only tests that there is floor; the object is placed at the saved position, not at
    // the ground point found. CountDown has already removed the record, so a failure here or in
    // the roll below ends this regrowth.
    if (!GroundProbe(data.pos, 10, static_cast<engine::LayerMask>(data.layer), ground)) return;
    if (!(engine::Random::Value() < data.probability)) return;
    if (data.scene != WorldSpawn::ActiveScene()) return;
    if (const CraftData* craft = CraftData::Get(data.data_id)) {
        if (Craftable* c = Craftable::Create(craft, data.pos)) {
            engine::Transform& tr = c->GetTransform();
            tr.SetRotation(data.rot);
            // Multiplies the scale the new object came with: a template scale of 2 and a saved
            // 0.75 give 1.5.
            tr.SetLocalScale(tr.LocalScale() * data.scale);
        }
    } else if (const SpawnData* spawn = SpawnData::Get(data.data_id)) {
        Spawnable::Create(spawn, data.pos, data.rot, data.scale);
    }
}

void Regrowth::CountDown(PlayerData& data, float hours, const std::string& scene) {
    std::vector<std::string> grown;
    for (auto& [uid, rec] : data.world_regrowth) {
        if (!rec) continue;
        // Records of other scenes count down too. One that runs out elsewhere goes below zero and
        // grows on the first pass made for its own scene.
        rec->time -= hours;
        // Only the uids are collected here, because removing records inside this loop would
        // disturb the map being walked.
        if (rec->time <= 0 && rec->scene == scene) grown.push_back(uid);
    }
    for (const std::string& uid : grown) {
        RegrowthData* rec = data.GetWorldRegrowth(uid);
        if (!rec) continue;
        if (!IsKnown(*rec)) {
            if (Reported().insert(uid).second)
                engine::Log::Warning("regrowth " + uid + ": nothing with id '" + rec->data_id +
                                     "' can grow back; record kept");
            continue;
        }
        if (!WorldBounds::Contains(rec->pos) || !WorldBounds::IsRotation(rec->rot)) {
            if (Reported().insert(uid).second)
                engine::Log::Error("regrowth " + uid + " at " + WorldBounds::Text(rec->pos) +
                                   " lies outside the world: kept in the save, not grown");
            continue;
        }
        // The copy outlives the removal, which ends the stored record. Removing first also frees
        // the uid before the new object exists.
        RegrowthData copy = *rec;
        data.RemoveWorldRegrowth(uid);
        SpawnRegrowth(copy);
    }
}

}  // namespace Kestrow
