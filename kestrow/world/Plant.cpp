#include "kestrow/world/Plant.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/PlantData.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SavedKinds.h"
#include "kestrow/world/WorldSpawn.h"

namespace Kestrow {
namespace {
engine::Registry<Plant>& List() {
    static engine::Registry<Plant> list;
    return list;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(Plant);
KESTROW_REGISTER_SAVED_KIND(SavedKinds::Of("sowed_plants", SavedOrder::kPlants, &PlayerData::sowed_plants,
                                           &Plant::Spawn));

void Plant::Reflect(engine::TypeBuilder& t) {
    t.Field("data", &Plant::data).Field("growth_stage", &Plant::growth_stage);
}
const CraftData* Plant::GetCraftData() const { return data; }
std::string Plant::GetUID() const { return UniqueID::IdOf(GetObject()); }

void Plant::Awake() {
    Craftable::Awake();
    registered_.Join(List(), this);
}

void Plant::OnDestroy() {
    registered_.Leave();
    Craftable::OnDestroy();
}

Plant* Plant::Create(const PlantData* data, engine::Vec3 pos, engine::Quat rot, int stage) {
    PlayerData* pdata = PlayerData::Get();
    if (!data || !pdata || !data->GetStageTemplate(stage).IsSet()) return nullptr;
    SowedPlantData* rec = pdata->AddPlant(data->id, WorldSpawn::ActiveScene(), pos, rot, stage);
    std::string uid = rec->uid;
    Plant* p = WorldSpawn::InstantiateAs<Plant>(data->GetStageTemplate(stage).name, pos, rot, nullptr, uid);
    if (!p) {
        pdata->RemovePlant(uid);
        return nullptr;
    }
    p->data = data;
    p->growth_stage = stage;
    p->was_spawned = true;
    return p;
}

Plant* Plant::Spawn(const std::string& uid, engine::Transform* parent) {
    PlayerData* pdata = PlayerData::Get();
    SowedPlantData* rec = pdata ? pdata->GetSowedPlant(uid) : nullptr;
    if (!rec || rec->scene != WorldSpawn::ActiveScene()) return nullptr;
    const PlantData* data = PlantData::Get(rec->plant_id);
    if (!data || !data->GetStageTemplate(rec->growth_stage).IsSet()) return nullptr;
    Plant* p = WorldSpawn::InstantiateAs<Plant>(data->GetStageTemplate(rec->growth_stage).name, rec->pos,
                                                rec->rot, parent, rec->uid);
    if (!p) {
        return nullptr;
    }
    p->data = data;
    p->growth_stage = rec->growth_stage;
    p->was_spawned = true;
    return p;
}

Plant* Plant::GetByUID(const std::string& uid) {
    if (uid.empty()) return nullptr;
    return List().Find([&](const Plant* p) { return p->GetUID() == uid; });
}

engine::Registry<Plant>::Walk Plant::GetAll() { return List().All(); }

}  // namespace Kestrow
