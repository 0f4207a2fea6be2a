#include "kestrow/world/Construction.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SavedKinds.h"
#include "kestrow/world/WorldSpawn.h"

namespace Kestrow {
namespace {
engine::Registry<Construction>& List() {
    static engine::Registry<Construction> list;
    return list;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(Construction);
KESTROW_REGISTER_SAVED_KIND([] {
    SavedKind k = SavedKinds::Of("constructions", SavedOrder::kConstructions,
                                 &PlayerData::built_constructions, &Construction::Spawn);
    k.countdown = [](PlayerData& data, float hours, const std::string& scene) {
        CountDownDurability<ConstructionData>(
            data.built_constructions, &BuiltConstructionData::construction_id, hours, scene,
            [](const ConstructionData& c) {
                return c.durability_type == DurabilityType::UsageTime ||
                       c.durability_type == DurabilityType::Spoilage;
            },
            [](const std::string& uid) {
                if (Construction* c = Construction::GetByUID(uid)) c->Kill();
            });
    };
    return k;
}());

void Construction::Reflect(engine::TypeBuilder& t) { t.Field("data", &Construction::data); }
const CraftData* Construction::GetCraftData() const { return data; }
std::string Construction::GetUID() const { return UniqueID::IdOf(GetObject()); }

void Construction::Awake() {
    Craftable::Awake();
    registered_.Join(List(), this);
}

void Construction::Start() {
    PlayerData* pdata = PlayerData::Get();
    std::string uid = GetUID();
    if (!was_spawned && pdata && !uid.empty() && pdata->IsObjectRemoved(uid))
        engine::Object::Destroy(GetObject());
}

void Construction::OnDestroy() {
    registered_.Leave();
    Craftable::OnDestroy();
}

Construction* Construction::Create(const ConstructionData* data, engine::Vec3 pos, engine::Quat rot) {
    PlayerData* pdata = PlayerData::Get();
    if (!data || !pdata || !data->construction_template.IsSet()) return nullptr;
    BuiltConstructionData* rec =
        pdata->AddConstruction(data->id, WorldSpawn::ActiveScene(), pos, rot, data->durability);
    std::string uid = rec->uid;
    Construction* c =
        WorldSpawn::InstantiateAs<Construction>(data->construction_template.name, pos, rot, nullptr, uid);
    if (!c) {
        pdata->RemoveConstruction(uid);
        return nullptr;
    }
    c->data = data;
    c->was_spawned = true;
    return c;
}

Construction* Construction::Spawn(const std::string& uid, engine::Transform* parent) {
    PlayerData* pdata = PlayerData::Get();
    BuiltConstructionData* rec = pdata ? pdata->GetConstructed(uid) : nullptr;
    if (!rec || rec->scene != WorldSpawn::ActiveScene()) return nullptr;
    const ConstructionData* data = ConstructionData::Get(rec->construction_id);
    if (!data || !data->construction_template.IsSet()) return nullptr;
    Construction* c = WorldSpawn::InstantiateAs<Construction>(data->construction_template.name, rec->pos,
                                                              rec->rot, parent, rec->uid);
    if (!c) {
        return nullptr;
    }
    c->data = data;
    c->was_spawned = true;
    return c;
}

Construction* Construction::GetByUID(const std::string& uid) {
    if (uid.empty()) return nullptr;
    return List().Find([&](const Construction* c) { return c->GetUID() == uid; });
}

engine::Registry<Construction>::Walk Construction::GetAll() { return List().All(); }

void Construction::Kill() {
    if (PlayerData* pdata = PlayerData::Get()) {
        std::string uid = GetUID();
        if (!uid.empty()) {
            if (was_spawned)
                pdata->RemoveConstruction(uid);
            else
                pdata->RemoveObject(uid);
        }
    }
    registered_.Leave();
    engine::Object::Destroy(GetObject());
}

}  // namespace Kestrow
