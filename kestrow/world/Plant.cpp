/*
 * Grows plants through their stages, lets them bear fruit, and keeps both in the save. Update
 * feeds game time into two counters, and a slower check compares them with their limits. A new
 * stage is a new object: GrowPlant updates or creates the save record, has Spawn build the
 * successor from it and destroys the old object. The dying_ flag separates that replacement from a
 * real death, which OnDeath handles by removing the record and dropping fruit. A preview made by
 * CreateBuildMode has no record until FinishBuild gives it one.
 */
#include "kestrow/world/Plant.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/PlantData.h"
#include "kestrow/game/TheAudio.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SavedKinds.h"
#include "kestrow/world/Buildable.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/WorldSpawn.h"

namespace Kestrow {
namespace {
engine::Registry<Plant>& PlantList() {
    static engine::Registry<Plant> list;
    return list;
}

constexpr float kSlowUpdate = 0.5f;  // real seconds between the slow checks

// At least 1, so that stage 0 is valid for a plant without stage templates: three templates give
// 3, an empty list or null data gives 1.
int StagesOf(const PlantData* data) {
    return data ? std::max(static_cast<int>(data->growth_stage_templates.size()), 1) : 1;
}

// The saved stage may come from another version of the catalog: the stage template answers
// for any index, so a missing one is told by the template itself.
bool CanBuild(const PlantData* data, int stage) { return data && data->GetStageTemplate(stage).IsSet(); }
}  // namespace

KESTROW_REGISTER_COMPONENT(Plant);
// Names Spawn as the function that brings a saved plant back from its record.
KESTROW_REGISTER_SAVED_KIND(SavedKinds::Of("sowed_plants", SavedOrder::kPlants, &PlayerData::sowed_plants,
                                           &Plant::Spawn));

void Plant::Reflect(engine::TypeBuilder& t) {
    t.Field("data", &Plant::data)
        .Field("growth_stage", &Plant::growth_stage)
        .Field("grow_time", &Plant::grow_time)
        .Field("water_grow_boost", &Plant::water_grow_boost)
        .Field("water_duration", &Plant::water_duration)
        .Field("regrow_on_death", &Plant::regrow_on_death)
        .Field("fruit", &Plant::fruit)
        .Field("fruit_grow_time", &Plant::fruit_grow_time)
        .Field("fruit_model", &Plant::fruit_model)
        .Field("death_on_harvest", &Plant::death_on_harvest)
        .Field("gather_fx", &Plant::gather_fx)
        .Field("gather_audio", &Plant::gather_audio)
        .Field("was_spawned", &Plant::was_spawned);
}

const CraftData* Plant::GetCraftData() const { return data; }
std::string Plant::GetUID() const { return UniqueID::IdOf(GetObject()); }
// Stays empty without a uid; a bare "_fruit" would be one key shared by all such plants.
std::string Plant::GetSubUID(const std::string& tag) const {
    std::string uid = GetUID();
    return uid.empty() ? std::string() : uid + "_" + tag;
}
Selectable* Plant::GetSelectable() const { return GetComponent<Selectable>(); }
Destructible* Plant::GetDestructible() const { return GetComponent<Destructible>(); }

SowedPlantData* Plant::SaveData() const {
    PlayerData* pdata = PlayerData::Get();
    return pdata ? pdata->GetSowedPlant(GetUID()) : nullptr;
}

void Plant::Awake() {
    Craftable::Awake();
    registered_.Join(PlantList(), this);
    nb_stages_ = StagesOf(data);
    // Spreads the slow checks of plants made in one frame over the interval.
    update_timer_ = engine::Random::Range(-0.1f, 0.1f);
    // A sown plant is saved once its placement is done.
    if (Buildable* b = GetComponent<Buildable>()) {
        engine::Ref<Plant> self = this;
        b->onBuild.Add(this, [self] {
            if (Plant* p = self.get()) p->FinishBuild();
        });
    }
}

void Plant::Start() {
    // Counted again because the creation functions assign data after the object has been
    // instantiated, when the count made in Awake may rest on other data.
    nb_stages_ = StagesOf(data);
    PlayerData* pdata = PlayerData::Get();
    std::string uid = GetUID();
    // Kept for OnDeath, which may run when the UniqueID component can no longer be read.
    start_uid_ = uid;
    // Applies to plants placed in the scene. Spawned ones stand or fall with their record instead.
    if (!was_spawned && pdata && !uid.empty() && pdata->IsObjectRemoved(uid)) {
        engine::Object::Destroy(GetObject());
        return;
    }
    if (Selectable* s = GetSelectable()) {
        engine::Ref<Plant> self = this;
        s->onDestroy.Add(this, [self] {
            if (Plant* p = self.get()) p->OnDeath();
        });
    }
    // The slow update saves progress only every half second: a save in between takes it as it is.
    if (TheGame* game = TheGame::Get()) {
        engine::Ref<Plant> self = this;
        game->beforeSave.Add(this, [self](const std::string&) {
            // One saved number serves both counters: growth while the plant still has stages to
            // go, fruit after that. A dying plant must not write, since its successor may already
            // use the same uid and would inherit the old progress.
            if (Plant* p = self.get(); p && !p->dying_)
                p->SaveProgress(!p->IsFullyGrown() && p->grow_time > 0.001f ? p->growth_progress
                                                                            : p->fruit_progress);
        });
    }
    if (pdata && !uid.empty()) {
        // The keys are tested first so that a plant with nothing saved keeps the fruit state set
        // in its template or scene.
        if (pdata->HasCustomInt(GetSubUID("fruit"))) has_fruit = pdata->GetCustomInt(GetSubUID("fruit")) > 0;
        if (pdata->HasCustomFloat(GetSubUID("progress"))) {
            growth_progress = pdata->GetCustomFloat(GetSubUID("progress"));
            fruit_progress = growth_progress;
        }
    }
    ShowFruit(has_fruit);
}

void Plant::OnDestroy() {
    registered_.Leave();
    Craftable::OnDestroy();
}

void Plant::Update() {
    if (build_mode_ || TheGame::IsGamePaused()) return;
    TheGame* game = TheGame::Get();
    float dt = engine::Time::DeltaTime();
    // Growth runs on game time and the slow checks on real time. Without a TheGame the plant
    // stands still but is still checked.
    Grow(game ? game->game_speed_per_sec * dt : 0, dt);
}

// With water_grow_boost at 0.5 a watered plant has boost_mult 1.5, so a step of 2 adds 3 to both
// counters. The boost timer itself runs down by the plain 2, and the step in which it runs out
// still counts at the boosted rate.
void Plant::Grow(float h, float real_seconds) {
    if (dying_) return;
    growth_progress += h * boost_mult;
    fruit_progress += h * boost_mult;
    if (boost_timer > 0) {
        boost_timer -= h;
        if (boost_timer <= 0.01f) boost_mult = 1;
    }
    update_timer_ += real_seconds;
    if (update_timer_ > kSlowUpdate) {
        // A restart between -0.1 and 0.1 puts the next check about 0.4 to 0.6 real seconds away,
        // so plants that fell into step drift apart again.
        update_timer_ = engine::Random::Range(-0.1f, 0.1f);
        SlowUpdate();
    }
}

void Plant::SlowUpdate() {
    if (!IsFullyGrown() && grow_time > 0.001f) {
        SaveProgress(growth_progress);
        // The limit must be passed, not just reached: with a grow_time of 8, a progress of 8 waits
        // and 8.1 grows.
        if (growth_progress > grow_time) {
            GrowPlant();
            // This object has handed over to its successor, so nothing more may be done with it
            // here.
            return;
        }
    }
    if (!has_fruit && fruit) {
        SaveProgress(fruit_progress);
        if (fruit_progress > fruit_grow_time) {
            GrowFruit();
            return;
        }
    }
    TheGame* game = TheGame::Get();
    if (!HasWater() && game && game->IsWeather(WeatherEffect::Rain)) Water();
}

void Plant::SaveProgress(float value) {
    PlayerData* pdata = PlayerData::Get();
    if (pdata && HasUID()) pdata->SetCustomFloat(GetSubUID("progress"), value);
}

// Sets the values instead of adding to them: watering twice restarts the duration but does not
// raise the boost.
void Plant::Water() {
    boost_mult = 1 + water_grow_boost;
    boost_timer = water_duration;
}

void Plant::GrowPlant() { GrowPlant(growth_stage + 1); }

void Plant::GrowPlant(int grow_stage) {
    // With 3 stages the valid targets are 0 to 2, so a call at the last stage does nothing. Any
    // valid stage is accepted, an earlier one included.
    if (!data || dying_ || grow_stage < 0 || grow_stage >= nb_stages_) return;
    PlayerData* pdata = PlayerData::Get();
    if (!pdata) return;
    std::string uid = GetUID();
    SowedPlantData* rec = uid.empty() ? nullptr : pdata->GetSowedPlant(uid);
    // A plant with a record keeps it, and its uid with it; only the stage changes.
    if (rec) {
        rec->growth_stage = grow_stage;
    } else {
        // An authored plant becomes the player's: its scene object stays gone from now on.
        if (!was_spawned && !uid.empty()) pdata->RemoveObject(uid);
        engine::Transform& tr = GetTransform();
        rec = pdata->AddPlant(data->id, WorldSpawn::ActiveScene(), tr.Position(), tr.Rotation(), grow_stage);
    }
    growth_progress = 0;
    // A successor with the same uid reads this value in its Start. Left at the old progress, it
    // could pass its own limit at the first check and skip through a stage.
    SaveProgress(0);
    std::string next_uid = rec->uid;
    engine::Transform* parent = nullptr;
    // Set before the destruction below, so that OnDeath returns at once: no kill is counted, no
    // fruit dropped and the record stays for the successor.
    dying_ = true;
    // Old and new object can share a uid for a moment; leaving first makes GetByUID find the new
    // one.
    registered_.Leave();
    Spawn(next_uid, parent);
    engine::Object::Destroy(GetObject());
}

void Plant::GrowFruit() {
    if (!fruit || has_fruit) return;
    fruit_progress = 0;
    has_fruit = true;
    if (PlayerData* pdata = PlayerData::Get(); pdata && HasUID()) {
        // Written at once with the progress reset, so a save made now does not pair a ripe fruit
        // with the old counter.
        pdata->SetCustomInt(GetSubUID("fruit"), 1);
        pdata->SetCustomFloat(GetSubUID("progress"), 0);
    }
    ShowFruit(true);
}

void Plant::RemoveFruit() {
    has_fruit = false;
    // The next fruit starts from nothing, however long the last one hung ripe while the counter
    // ran on.
    fruit_progress = 0;
    if (PlayerData* pdata = PlayerData::Get(); pdata && HasUID()) {
        pdata->SetCustomFloat(GetSubUID("progress"), 0);
        pdata->SetCustomInt(GetSubUID("fruit"), 0);
    }
    ShowFruit(false);
}

void Plant::ShowFruit(bool visible) {
    if (engine::Object* m = fruit_model.get()) m->SetActive(visible);
}

void Plant::Harvest(PlayerCharacter* character) {
    if (!character || !has_fruit || !fruit) return;
    PlayerCharacterInventory* inv = character->Inventory();
    // Room is checked before anything changes, so with a full inventory the fruit stays on the
    // plant.
    if (!inv || !inv->CanTakeItem(fruit, 1)) return;
    engine::Object* from = fruit_model ? fruit_model.get() : GetObject();
    inv->GainItem(fruit, 1, from->GetTransform().Position());
    // Must come before Kill: OnDeath drops a fruit if has_fruit is still set, and the player would
    // get a second one.
    RemoveFruit();
    if (death_on_harvest) Kill();
    if (!gather_audio.empty()) TheAudio::SFX("plant", gather_audio, 0.8f);
    if (!gather_fx.empty())
        WorldSpawn::Instantiate(gather_fx, GetTransform().Position(), engine::math::kIdentity, nullptr, "");
}

bool Plant::IsBuilt() const { return !IsDead() && !build_mode_; }

void Plant::FinishBuild() {
    PlayerData* pdata = PlayerData::Get();
    // A second call finds build_mode_ already off and adds no further record.
    if (!build_mode_ || !pdata || !data) return;
    build_mode_ = false;
    engine::Transform& tr = GetTransform();
    SowedPlantData* rec =
        pdata->AddPlant(data->id, WorldSpawn::ActiveScene(), tr.Position(), tr.Rotation(), growth_stage);
    // The preview was made with an empty uid; from here on its progress and fruit can be saved.
    UniqueID::SetIdOf(GetObject(), rec->uid);
    start_uid_ = rec->uid;
}

bool Plant::IsDead() const {
    const Destructible* d = GetDestructible();
    return dying_ || (d && d->IsDead());
}

// Goes through the Destructible when there is one and otherwise through the Selectable, whose
// onDestroy leads to OnDeath. With neither, nothing happens.
void Plant::Kill() {
    if (Destructible* d = GetDestructible())
        d->Kill();
    else if (Selectable* s = GetSelectable())
        s->Destroy(0);
}

void Plant::KillNoLoot() {
    if (Destructible* d = GetDestructible())
        d->KillNoLoot();
    else if (Selectable* s = GetSelectable())
        s->Destroy(0);
}

bool Plant::HasGroup(const GroupData* group) const {
    if (data && data->HasGroup(group)) return true;
    const Selectable* s = GetSelectable();
    return s && s->HasGroup(group);
}

void Plant::OnDeath() {
    // Makes death count once, and keeps a plant replaced by GrowPlant out of it altogether.
    if (dying_) return;
    dying_ = true;
    PlayerData* pdata = PlayerData::Get();
    // Raised once the object is queued for destruction, when its components no longer answer.
    std::string uid = GetUID().empty() ? start_uid_ : GetUID();
    // The kill is credited to all player characters that have save data, whoever caused it.
    if (data)
        for (PlayerCharacter* p : PlayerCharacter::GetAll())
            if (PlayerCharacterData* d = p->Data()) d->AddKillCount(data->id, 1);
    if (pdata && !uid.empty()) {
        pdata->RemovePlant(uid);
        // A plant placed in the scene has to be marked as removed as well, or it would be back at
        // the next load; Start looks for this mark.
        if (!was_spawned) pdata->RemoveObject(uid);
    }
    if (has_fruit && fruit) Item::Create(fruit, GetTransform().Position(), 1);
    if (regrow_on_death && data) {
        engine::Transform& tr = GetTransform();
        // The replacement starts at stage 0 with a record and uid of its own, so it takes over
        // none of the dead plant's saved progress.
        Create(data, tr.Position(), tr.Rotation(), 0);
    }
}

// ---- creation ----

Plant* Plant::CreateBuildMode(const PlantData* data, engine::Vec3 pos, int stage) {
    if (!CanBuild(data, stage)) return nullptr;
    Plant* p = WorldSpawn::InstantiateAs<Plant>(data->GetStageTemplate(stage).name, pos,
                                                engine::math::kIdentity, nullptr, "");
    if (!p) return nullptr;
    p->data = data;
    // These are set after instantiation, which is why the preview is marked here: build_mode_
    // stops Update from growing it and makes IsBuilt false.
    p->was_spawned = true;
    p->build_mode_ = true;
    p->nb_stages_ = StagesOf(data);
    // A stage outside the list leaves the value the template came with.
    if (stage >= 0 && stage < static_cast<int>(data->growth_stage_templates.size())) p->growth_stage = stage;
    return p;
}

Plant* Plant::Create(const PlantData* data, engine::Vec3 pos, int stage) {
    return Create(data, pos, engine::math::kIdentity, stage);
}

Plant* Plant::Create(const PlantData* data, engine::Vec3 pos, engine::Quat rot, int stage) {
    PlayerData* pdata = PlayerData::Get();
    if (!pdata || !CanBuild(data, stage)) return nullptr;
    // Only a valid index goes into the record: of 3 stages, 2 is saved as 2, while 5 or -1 is
    // saved as 0.
    int saved_stage = stage >= 0 && stage < StagesOf(data) ? stage : 0;
    // The record comes first because the object needs its uid when it is instantiated. If that
    // fails, the record is taken back below so that no plant without an object stays in the save.
    SowedPlantData* rec = pdata->AddPlant(data->id, WorldSpawn::ActiveScene(), pos, rot, saved_stage);
    std::string uid = rec->uid;
    Plant* p = WorldSpawn::InstantiateAs<Plant>(data->GetStageTemplate(stage).name, pos, rot, nullptr, uid);
    if (!p) {
        pdata->RemovePlant(uid);
        return nullptr;
    }
    p->data = data;
    p->growth_stage = saved_stage;
    p->was_spawned = true;
    p->nb_stages_ = StagesOf(data);
    return p;
}

Plant* Plant::Spawn(const std::string& uid, engine::Transform* parent) {
    PlayerData* pdata = PlayerData::Get();
    SowedPlantData* rec = pdata ? pdata->GetSowedPlant(uid) : nullptr;
    // A plant that belongs to another scene is passed over without a warning, as that is normal.
    if (!rec || rec->scene != WorldSpawn::ActiveScene()) return nullptr;
    const PlantData* data = PlantData::Get(rec->plant_id);
    // Kept in the save: a later catalog may know it again.
    if (!data) {
        engine::Log::Warning("sowed plant " + uid + ": no plant with id '" + rec->plant_id +
                             "'; kept, not shown");
        return nullptr;
    }
    if (!CanBuild(data, rec->growth_stage)) {
        engine::Log::Warning("sowed plant " + uid + ": plant '" + rec->plant_id +
                             "' has no template for stage " + std::to_string(rec->growth_stage) +
                             "; kept, not shown");
        return nullptr;
    }
    Plant* p = WorldSpawn::InstantiateAs<Plant>(data->GetStageTemplate(rec->growth_stage).name, rec->pos,
                                                rec->rot, parent, rec->uid);
    if (!p) {
        engine::Log::Warning("sowed plant " + uid + ": template of plant '" + rec->plant_id +
                             "' could not be built; kept, not shown");
        return nullptr;
    }
    p->data = data;
    // The record decides the stage, whatever the template carries. GrowPlant relies on this when
    // it writes the new stage there and then calls this function.
    p->growth_stage = rec->growth_stage;
    p->was_spawned = true;
    p->nb_stages_ = StagesOf(data);
    return p;
}

// ---- queries ----

Plant* Plant::GetNearest(engine::Vec3 pos, float range) {
    Plant* best = nullptr;
    // Starting from range makes it the outer limit, itself excluded. With a range of 10 and plants
    // at 12, 7 and 4, the first is passed over, the second taken and then replaced by the third.
    float best_d = range;
    for (Plant* p : PlantList().All()) {
        if (!p->IsBuilt()) continue;
        float d = engine::math::Distance(p->GetTransform().Position(), pos);
        if (d < best_d) {
            best = p;
            best_d = d;
        }
    }
    return best;
}

int Plant::CountInRange(engine::Vec3 pos, float range) {
    // Counts whatever is registered, previews included; the overload below takes just built plants
    // of one kind.
    return PlantList().CountIf(
        [&](const Plant* p) { return engine::math::Distance(p->GetTransform().Position(), pos) < range; });
}

int Plant::CountInRange(const PlantData* data, engine::Vec3 pos, float range) {
    return PlantList().CountIf([&](const Plant* p) {
        return p->data == data && p->IsBuilt() &&
               engine::math::Distance(p->GetTransform().Position(), pos) < range;
    });
}

Plant* Plant::GetByUID(const std::string& uid) {
    // Previews have no uid, so an empty one would otherwise match the first of them.
    if (uid.empty()) return nullptr;
    return PlantList().Find([&](const Plant* p) { return p->GetUID() == uid; });
}

std::vector<Plant*> Plant::GetAllOf(const PlantData* data) {
    // Null data gives an empty list, not the plants whose own data is unset.
    return PlantList().Filter([&](const Plant* p) { return data && p->data == data; });
}

engine::Registry<Plant>::Walk Plant::GetAll() { return PlantList().All(); }
int Plant::Count() {
    // A preview being placed is no plant yet.
    return PlantList().CountIf([](const Plant* p) { return !p->IsBuildMode(); });
}

}  // namespace Kestrow
