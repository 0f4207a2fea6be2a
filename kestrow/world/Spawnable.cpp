/*
 * Creates world objects from spawn records and keeps them in step with the save. Create adds a
 * SpawnedData record first and builds the object under that record's uid; Spawn goes the other
 * way, from a saved uid back to an object. Both leave the SpawnData pointer on the component,
 * which the range and kind queries compare. Those queries walk a registry that each spawnable
 * joins in Awake and leaves in OnDestroy.
 */
#include "kestrow/world/Spawnable.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/SpawnData.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SavedKinds.h"
#include "kestrow/world/WorldSpawn.h"

namespace Kestrow {
namespace {
// Built on first use, so it does not depend on the order in which static objects are initialised.
engine::Registry<Spawnable>& SpawnableList() {
    static engine::Registry<Spawnable> list;
    return list;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(Spawnable);
KESTROW_REGISTER_SAVED_KIND(SavedKinds::Of("spawned_objects", SavedOrder::kSpawnedObjects,
                                           &PlayerData::spawned_objects, &Spawnable::Spawn));

void Spawnable::Reflect(engine::TypeBuilder& t) { t.Field("data", &Spawnable::data); }
void Spawnable::Awake() { registered_.Join(SpawnableList(), this); }
void Spawnable::OnDestroy() { registered_.Leave(); }
const SData* Spawnable::GetData() const { return data; }
std::string Spawnable::GetUID() const { return UniqueID::IdOf(GetObject()); }

Spawnable* Spawnable::Create(const SpawnData* data, engine::Vec3 pos) {
    engine::Quat rot = engine::math::Euler(engine::Vec3(0, 180, 0));
    Spawnable* s = Create(data, pos, rot, 1);
    if (s) s->GetTransform().SetRotation(rot);
    return s;
}

// Null also comes back when the template has no Spawnable component; the object and its record
// exist even then.
Spawnable* Spawnable::Create(const SpawnData* data, engine::Vec3 pos, engine::Quat rot, float scale) {
    PlayerData* pdata = PlayerData::Get();
    if (!data || !pdata || !data->template_ref.IsSet()) return nullptr;
    // The record comes first because the object needs its uid. If instantiation fails the record
    // is taken back, so the save does not list an object that was never made.
    SpawnedData* rec = pdata->AddSpawnedObject(data->id, WorldSpawn::ActiveScene(), pos, rot, scale);
    engine::Object* o = WorldSpawn::Instantiate(data->template_ref.name, pos, rot, nullptr, rec->uid);
    if (!o) {
        pdata->RemoveSpawnedObject(rec->uid);
        return nullptr;
    }
    // Multiplies the template's own scale: 0.5 with a scale of 2 gives 1. The record keeps the
    // factor 2, not the result, so Spawn reaches the same size from a fresh template.
    o->GetTransform().SetLocalScale(o->GetTransform().LocalScale() * scale);
    Spawnable* s = o->GetComponent<Spawnable>();
    if (s) s->data = data;
    return s;
}

Spawnable* Spawnable::Spawn(const std::string& uid, engine::Transform* parent) {
    PlayerData* pdata = PlayerData::Get();
    SpawnedData* rec = pdata ? pdata->GetSpawnedObject(uid) : nullptr;
    // A record of another scene stays in the save untouched.
    if (!rec || rec->scene != WorldSpawn::ActiveScene()) return nullptr;
    const SpawnData* data = SpawnData::Get(rec->id);
    if (!data || !data->template_ref.IsSet()) return nullptr;
    engine::Object* o =
        WorldSpawn::Instantiate(data->template_ref.name, rec->pos, rec->rot, parent, rec->uid);
    if (!o) return nullptr;
    o->GetTransform().SetLocalScale(o->GetTransform().LocalScale() * rec->scale);
    Spawnable* s = o->GetComponent<Spawnable>();
    if (s) s->data = data;
    return s;
}

// The range is inclusive and measured in 3D, height included. Null data counts nothing, instead of
// matching spawnables whose data is unset.
int Spawnable::CountInRange(const SpawnData* data, engine::Vec3 pos, float range) {
    return SpawnableList().CountIf([&](const Spawnable* s) {
        return data && s->data == data && glm::distance(s->GetTransform().Position(), pos) <= range;
    });
}

std::vector<Spawnable*> Spawnable::GetAllOf(const SpawnData* data) {
    return SpawnableList().Filter([&](const Spawnable* s) { return data && s->data == data; });
}

Spawnable* Spawnable::GetByUID(const std::string& uid) {
    // Without this, an empty uid would match the first spawnable that has none.
    if (uid.empty()) return nullptr;
    return SpawnableList().Find([&](const Spawnable* s) { return s->GetUID() == uid; });
}

engine::Registry<Spawnable>::Walk Spawnable::GetAll() { return SpawnableList().All(); }

}  // namespace Kestrow
