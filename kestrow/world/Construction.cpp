/*
 * Keeps built structures in step with the save. A structure starts as a preview from
 * CreateBuildMode. OnBuilt, reached through the onBuild event or called directly by Create, then
 * writes its record and takes the record's uid. Spawn makes the same object again from that
 * record, while authored structures come with their scene and check in Start whether they were
 * removed. The ways out that Remove and the selectable's onDestroy event offer meet in
 * OnSelectableGone, which clears the saved trace once. The lookups walk one shared registry that
 * instances join in Awake.
 */
#include "kestrow/world/Construction.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Template.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SavedKinds.h"
#include "kestrow/world/Buildable.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/WorldSpawn.h"

namespace Kestrow {
namespace {
// A function-local static is built on first use, so the list exists whichever source file's static
// initialisers run first.
engine::Registry<Construction>& ConstructionList() {
    static engine::Registry<Construction> list;
    return list;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(Construction);
KESTROW_REGISTER_SAVED_KIND([] {
    SavedKind k = SavedKinds::Of("constructions", SavedOrder::kConstructions,
                                 &PlayerData::built_constructions, &Construction::Spawn);
    // Only durability that runs down with time is counted here; records with another durability
    // type are filtered out by the first callback.
    k.countdown = [](PlayerData& data, float hours, const std::string& scene) {
        CountDownDurability<ConstructionData>(
            data.built_constructions, &BuiltConstructionData::construction_id, hours, scene,
            [](const ConstructionData& c) {
                return c.durability_type == DurabilityType::UsageTime ||
                       c.durability_type == DurabilityType::Spoilage;
            },
            [](const std::string& uid) {
                // Goes through Kill rather than Remove, so a worn-out structure with hit points
                // left dies through its Destructible. A uid with no live construction is ignored.
                if (Construction* c = Construction::GetByUID(uid)) c->Kill();
            });
    };
    return k;
}());

void Construction::Reflect(engine::TypeBuilder& t) { t.Field("data", &Construction::data); }
const CraftData* Construction::GetCraftData() const { return data; }
std::string Construction::GetUID() const {
    // Once destruction is queued the object hides its UniqueID; the id seen last still holds.
    std::string uid = UniqueID::IdOf(GetObject());
    if (!uid.empty()) known_uid_ = uid;
    return known_uid_;
}

void Construction::Awake() {
    Craftable::Awake();
    registered_.Join(ConstructionList(), this);
    // Covers authored objects, whose data is already set. CreateBuildMode and Spawn assign data
    // only after instantiating, so they call ShareGroups again themselves.
    ShareGroups();
    destruct_ = GetComponent<Destructible>();
    // The callbacks hold a Ref instead of this, and do nothing if the construction is gone by the
    // time the event is raised.
    engine::Ref<Construction> self = this;
    if (Buildable* b = GetComponent<Buildable>())
        b->onBuild.Add(this, [self] {
            if (Construction* c = self.get()) c->OnBuilt();
        });
    if (Selectable* s = GetComponent<Selectable>())
        s->onDestroy.Add(this, [self] {
            if (Construction* c = self.get()) c->OnSelectableGone();
        });
}

void Construction::ShareGroups() {
    // Stations are found through their selectable: it carries the groups of the recipe.
    if (Selectable* s = GetComponent<Selectable>(); s && data)
        for (const GroupData* g : data->groups) s->AddGroup(g);
}

void Construction::Start() {
    ShareGroups();
    GetUID();
    PlayerData* pdata = PlayerData::Get();
    std::string uid = GetUID();
    // An authored object returns with its scene each time, so it must remove itself when the save
    // lists its uid as removed. Spawned ones skip the test: without a record Spawn never makes
    // them.
    if (!was_spawned && pdata && !uid.empty() && pdata->IsObjectRemoved(uid))
        engine::Object::Destroy(GetObject());
}

void Construction::OnDestroy() {
    registered_.Leave();
    Craftable::OnDestroy();
}

bool Construction::IsBuilt() const {
    // A destroyed object hides its components, so it must not pass for a finished one.
    if (IsDestroyed() || GetObject()->IsDestroyed()) return false;
    // A construction without a Buildable has no placement phase and counts as built as long as it
    // is not dead.
    const Buildable* b = GetComponent<Buildable>();
    return !IsDead() && !(b && b->IsBuilding());
}

bool Construction::HasGroup(const GroupData* group) const {
    if (data && data->HasGroup(group)) return true;
    const Selectable* s = GetComponent<Selectable>();
    return s && s->HasGroup(group);
}

BuiltConstructionData* Construction::SaveData() const {
    PlayerData* pdata = PlayerData::Get();
    return pdata ? pdata->GetConstructed(GetUID()) : nullptr;
}

void Construction::OnBuilt() {
    PlayerData* pdata = PlayerData::Get();
    if (!data || !pdata) return;
    engine::Transform& t = GetTransform();
    // The position and rotation are read at this moment, so the object must already stand where it
    // should reload. Without data or a loaded save the method has returned, and the structure
    // stands unsaved.
    BuiltConstructionData* rec = pdata->AddConstruction(data->id, WorldSpawn::ActiveScene(), t.Position(),
                                                        t.Rotation(), data->durability);
    if (rec) UniqueID::SetIdOf(GetObject(), rec->uid);
    // Called for its side effect: it stores the new uid in known_uid_ while the UniqueID can still
    // be read, and OnSelectableGone needs it later.
    GetUID();
}

void Construction::OnSelectableGone() {
    // Remove calls this directly and the onDestroy event may call it too. The flag is set before
    // any work, so kills are counted and the record dropped only once.
    if (record_dropped_) return;
    record_dropped_ = true;
    // Runs for any removal that gets here, so a structure taken away through Remove adds to the
    // count just as a destroyed one does.
    if (data)
        for (PlayerCharacter* p : PlayerCharacter::GetAll())
            if (PlayerCharacterData* d = p->Data()) d->AddKillCount(data->id, 1);
    PlayerData* pdata = PlayerData::Get();
    std::string uid = GetUID();
    if (!pdata || uid.empty()) return;
    // Hit points of a built one that is gone would only clutter the save.
    pdata->RemoveCustomInt(uid + "_hp");
    // Deleting the record is enough for a spawned structure, since Spawn needs it. An authored one
    // has to be listed as removed, which Start checks on the next load.
    if (was_spawned)
        pdata->RemoveConstruction(uid);
    else
        pdata->RemoveObject(uid);
}

bool Construction::IsDead() const {
    const Destructible* d = GetDestructible();
    return d && d->IsDead();
}

Destructible* Construction::GetDestructible() const {
    // Fills the cache if it is asked for before Awake has done so; a destroyed object is not
    // searched again.
    if (!destruct_ && !IsDestroyed()) destruct_ = GetComponent<Destructible>();
    return destruct_.get();
}

void Construction::Kill() {
    // Without a Destructible, or with one already dead, there are no hit points to take, so the
    // structure is removed directly.
    if (Destructible* d = GetDestructible(); d && !d->IsDead()) {
        d->Kill();
        return;
    }
    Remove();
}

void Construction::Remove() {
    if (Selectable* s = GetComponent<Selectable>()) {
        s->Destroy();
        OnSelectableGone();  // the selectable may drop its event subscribers before raising it
    } else {
        OnSelectableGone();
        engine::Object::Destroy(GetObject());
    }
    // Leaves at once rather than waiting for OnDestroy, so lookups such as GetNearest and GetByUID
    // stop returning it immediately.
    registered_.Leave();
}

Construction* Construction::CreateBuildMode(const ConstructionData* data, engine::Vec3 pos) {
    if (!data || !data->construction_template.IsSet()) return nullptr;
    engine::Object* o =
        WorldSpawn::InstantiateOwnRotation(data->construction_template.name, pos, nullptr, "");
    Construction* c = o ? o->GetComponent<Construction>() : nullptr;
    // The object is already in the scene when the component turns out to be missing, so it is
    // destroyed before failing.
    if (!c) {
        if (o) engine::Object::Destroy(o);
        engine::Log::Error("construction '" + data->id + "': its template has no Construction");
        return nullptr;
    }
    c->data = data;
    // Set from the preview stage on, so that a later removal drops a record instead of marking an
    // authored object.
    c->was_spawned = true;
    c->ShareGroups();
    return c;
}

Construction* Construction::Create(const ConstructionData* data, engine::Vec3 pos) {
    Construction* c = CreateBuildMode(data, pos);
    if (!c) return nullptr;
    // The onBuild subscription exists only with a Buildable; without one, OnBuilt must be called
    // here or no record would be written.
    if (Buildable* b = c->GetComponent<Buildable>())
        b->FinishBuild();
    else
        c->OnBuilt();
    return c;
}

Construction* Construction::Create(const ConstructionData* data, engine::Vec3 pos, engine::Quat rot) {
    Construction* c = CreateBuildMode(data, pos);
    if (!c) return nullptr;
    // Must come before the build is finished, because OnBuilt saves the rotation it finds.
    c->GetTransform().SetRotation(rot);
    if (Buildable* b = c->GetComponent<Buildable>())
        b->FinishBuild();
    else
        c->OnBuilt();
    return c;
}

Construction* Construction::Spawn(const std::string& uid, engine::Transform* parent) {
    PlayerData* pdata = PlayerData::Get();
    BuiltConstructionData* rec = pdata ? pdata->GetConstructed(uid) : nullptr;
    // A record belonging to another scene is left untouched in the save; null here only means
    // there is nothing to make now.
    if (!rec || rec->scene != WorldSpawn::ActiveScene()) return nullptr;
    const ConstructionData* data = ConstructionData::Get(rec->construction_id);
    if (!data || !data->construction_template.IsSet()) {
        // Kept in the save: a later catalog may know it again.
        engine::Log::Warning("saved construction '" + uid + "': no construction '" + rec->construction_id +
                             "' in the catalog; skipped");
        return nullptr;
    }
    // The object gets the record's own uid, so SaveData finds that record again. OnBuilt is not
    // called, as it would add a second one.
    Construction* c = WorldSpawn::InstantiateAs<Construction>(data->construction_template.name, rec->pos,
                                                              rec->rot, parent, rec->uid);
    if (!c) return nullptr;
    c->data = data;
    c->was_spawned = true;
    c->ShareGroups();
    return c;
}

Construction* Construction::GetNearest(engine::Vec3 pos, float range) {
    Construction* best = nullptr;
    float best_d = range;
    for (Construction* c : GetAll()) {
        // Skips previews, dead structures and objects being destroyed.
        if (!c->IsBuilt()) continue;
        float d = glm::distance(c->GetTransform().Position(), pos);
        // Strictly less, so one at exactly range is not found and the first of two equals wins.
        // With range 5 and distances 4, 3 and 3, best_d goes 5, 4, 3 and the second is returned.
        if (d < best_d) {
            best_d = d;
            best = c;
        }
    }
    return best;
}

int Construction::CountInRange(engine::Vec3 pos, float range) {
    return ConstructionList().CountIf([&](const Construction* c) {
        return c->IsBuilt() && glm::distance(c->GetTransform().Position(), pos) < range;
    });
}

int Construction::CountInRange(const ConstructionData* data, engine::Vec3 pos, float range) {
    if (!data) return 0;
    return ConstructionList().CountIf([&](const Construction* c) {
        return c->data == data && c->IsBuilt() && glm::distance(c->GetTransform().Position(), pos) < range;
    });
}

Construction* Construction::GetByUID(const std::string& uid) {
    // Constructions without a uid all report an empty one, so an empty search would match an
    // arbitrary one of them.
    if (uid.empty()) return nullptr;
    return ConstructionList().Find([&](const Construction* c) { return c->GetUID() == uid; });
}

std::vector<Construction*> Construction::GetAllOf(const ConstructionData* data) {
    // A null record yields an empty list instead of every construction lacking data. Unlike
    // CountInRange, this includes previews.
    return ConstructionList().Filter([&](const Construction* c) { return data && c->data == data; });
}

engine::Registry<Construction>::Walk Construction::GetAll() { return ConstructionList().All(); }

}  // namespace Kestrow
