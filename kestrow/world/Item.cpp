/*
 * Runs the life of items lying in the world and keeps them in step with the saved game. Create
 * writes a dropped-item record and then builds the object from it, while Spawn rebuilds an object
 * from a record already saved. Taking, spoiling and eating the last one all end in DestroyItem,
 * which removes the record of a spawned item or marks an authored one as removed, so that Start
 * can delete it on a later load. Live items are found through a registry they join in Awake and
 * leave on destruction.
 */
#include "kestrow/world/Item.h"

#include <algorithm>
#include <optional>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/game/TheAudio.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SavedKinds.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/WorldSpawn.h"

namespace Kestrow {
namespace {
engine::Registry<Item>& ItemList() {
    static engine::Registry<Item> list;
    return list;
}

// Distance down to the first surface that is not part of this item, if any.
std::optional<float> GroundBelow(const engine::Object* self, engine::Vec3 from, float length) {
    // The first foreign hit is returned, so this relies on RaycastAll listing hits from nearest to
    // farthest.
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(from, engine::Vec3(0, -1, 0), length)) {
        const engine::Object* o = hit.GetObject();
        // Without this the item's own colliders would pass for the ground.
        if (o && o->GetTransform().IsChildOf(&self->GetTransform())) continue;
        return hit.distance;
    }
    return std::nullopt;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(Item);
// Ties dropped items into saving: Item::Spawn brings them back, and the countdown wears down only
// items whose durability type is Spoilage. When one runs out, the live item with that uid, if
// there is one, is spoiled.
KESTROW_REGISTER_SAVED_KIND([] {
    SavedKind k =
        SavedKinds::Of("dropped_items", SavedOrder::kDroppedItems, &PlayerData::dropped_items, &Item::Spawn);
    k.countdown = [](PlayerData& data, float hours, const std::string& scene) {
        CountDownDurability<ItemData>(
            data.dropped_items, &DroppedItemData::item_id, hours, scene,
            [](const ItemData& i) { return i.durability_type == DurabilityType::Spoilage; },
            [](const std::string& uid) {
                if (Item* item = Item::GetByUID(uid)) item->SpoilItem();
            });
    };
    return k;
}());

void Item::Reflect(engine::TypeBuilder& t) {
    t.Field("data", &Item::data)
        .Field("quantity", &Item::quantity)
        .Field("auto_collect_range", &Item::auto_collect_range)
        .Field("snap_to_ground", &Item::snap_to_ground)
        .Field("take_audio", &Item::take_audio)
        .Field("take_fx", &Item::take_fx);
}

const CraftData* Item::GetCraftData() const { return data; }

void Item::Awake() {
    Craftable::Awake();
    registered_.Join(ItemList(), this);
    unique_id_ = engine::Ref<UniqueID>(GetComponent<UniqueID>());
    selectable_ = engine::Ref<Selectable>(GetComponent<Selectable>());
    if (Selectable* s = GetSelectable()) {
        // The handler holds a Ref and looks it up on each use, so a use that comes after the item
        // has gone does nothing.
        engine::Ref<Item> self(this);
        s->onUse.Add(this, [self](PlayerCharacter* character) {
            if (Item* item = self.get(); item && character && !item->destroyed_) character->TakeItem(item);
        });
    }
}

void Item::Start() {
    PlayerData* pdata = PlayerData::Get();
    std::string uid = GetUID();
    // An authored item already taken in this save removes itself. It skips DestroyItem, so no
    // onDestroy event fires and the saved game is not written again.
    if (!was_spawned && pdata && !uid.empty() && pdata->IsObjectRemoved(uid)) {
        destroyed_ = true;
        registered_.Leave();
        engine::Object::Destroy(GetObject());
        return;
    }
    if (snap_to_ground) SnapToGround();
}

// Looks for ground three times, nearest first: just under the item, up to 20 below it, then from 5
// above it in case it is buried. If no ray hits, the item stays where it is.
void Item::SnapToGround() {
    engine::Vec3 pos = GetTransform().Position();
    engine::Vec3 above = pos + engine::Vec3(0, 0.5f, 0);
    // The ray starts 0.5 up and is 0.6 long, so a surface up to 0.1 below the item counts as
    // touching.
    std::optional<float> near = GroundBelow(GetObject(), above, 0.6f);
    if (near) return;  // grounded
    float drop = 0;
    if (auto d = GroundBelow(GetObject(), above, 20.5f)) {
        // Ground 3 below the item is hit at 3.5, giving a drop of 3.
        drop = *d - 0.5f;
    } else if (auto d2 = GroundBelow(GetObject(), pos + engine::Vec3(0, 5, 0), 5.1f)) {
        // Ground 2 above the item is hit at 3 from the higher start, giving a drop of -2, which
        // lifts the item by 2.
        drop = *d2 - 5.0f;
    }
    GetTransform().SetPosition(pos - engine::Vec3(0, drop, 0));
}

void Item::Update() {
    if (destroyed_ || TheGame::IsGamePaused()) return;
    // Without a game object no countdown is running, so the item keeps updating and checks its own
    // durability below.
    if (auto_collect_range <= 0.1f && TheGame::Get()) {
        // Nothing left to do per frame: the game loop's countdown spoils a lying item the frame
        // its durability runs out, before any item would look (it updates first).
        StopUpdates();
        return;
    }
    Selectable* s = GetSelectable();
    if (was_spawned && s && s->IsActive() && data && data->HasDurability()) {
        const DroppedItemData* rec = SaveData();
        if (rec && rec->durability <= 0) {
            DestroyItem();
            return;
        }
    }
    if (auto_collect_range > 0.1f) {
        engine::Vec3 pos = GetTransform().Position();
        for (PlayerCharacter* p : PlayerCharacter::GetAll())
            if (glm::distance(p->GetPosition(), pos) < auto_collect_range) {
                // Only the first player found in range is offered the item, hence the break.
                p->AutoTakeItem(this);
                break;
            }
    }
}

void Item::OnDestroy() {
    registered_.Leave();
    Craftable::OnDestroy();
}

Item* Item::Create(const ItemData* data, engine::Vec3 pos, int quantity) {
    if (!data) return nullptr;
    // The empty uid asks for a new record, and durability starts at the full value from the data.
    return Create(data, pos, quantity, data->durability, "");
}

Item* Item::Create(const ItemData* data, engine::Vec3 pos, int quantity, float durability,
                   const std::string& uid) {
    PlayerData* pdata = PlayerData::Get();
    // Everything that can be checked is checked before the record is made, so these failures leave
    // nothing in the save.
    if (!data || !pdata || !data->item_template.IsSet() ||
        !engine::TemplateLibrary::Exists(data->item_template.name))
        return nullptr;
    DroppedItemData* rec =
        uid.empty()
            ? pdata->AddDroppedItem(data->id, WorldSpawn::ActiveScene(), pos, quantity, durability)
            : pdata->AddDroppedItem(data->id, WorldSpawn::ActiveScene(), pos, quantity, durability, uid);
    // A copy, because the failure path below removes the record that owns the original string.
    std::string rec_uid = rec->uid;
    engine::Object* o = WorldSpawn::InstantiateOwnRotation(data->item_template.name, pos, nullptr, rec_uid);
    Item* item = o ? o->GetComponent<Item>() : nullptr;
    // A template without an Item component is undone completely, both object and record, or the
    // save would keep an item that cannot be shown.
    if (!item) {
        if (o) engine::Object::Destroy(o);
        pdata->RemoveDroppedItem(rec_uid);
        return nullptr;
    }
    item->data = data;
    item->was_spawned = true;
    item->quantity = quantity;
    return item;
}

// Rebuilds a saved item only if its record belongs to the active scene. Unlike Create, a failure
// here leaves the record in the save.
Item* Item::Spawn(const std::string& uid, engine::Transform* parent) {
    PlayerData* pdata = PlayerData::Get();
    DroppedItemData* rec = pdata ? pdata->GetDroppedItem(uid) : nullptr;
    if (!rec || rec->scene != WorldSpawn::ActiveScene()) return nullptr;
    const ItemData* data = ItemData::Get(rec->item_id);
    if (!data || !data->item_template.IsSet()) return nullptr;
    engine::Object* o =
        WorldSpawn::InstantiateOwnRotation(data->item_template.name, rec->pos, parent, rec->uid);
    Item* item = o ? o->GetComponent<Item>() : nullptr;
    if (!item) {
        if (o) engine::Object::Destroy(o);
        return nullptr;
    }
    item->data = data;
    item->was_spawned = true;
    item->quantity = rec->quantity;
    return item;
}

void Item::TakeItem() {
    if (destroyed_) return;
    // Listeners run first, while the item still has its record and its place in the registry.
    onTake();
    DestroyItem();
    // The fields and transform are still read after DestroyItem, so this depends on
    // Object::Destroy not freeing the object at once.
    if (TheAudio* audio = TheAudio::Get(); audio && !take_audio.empty())
        audio->PlaySFX("item", take_audio, 0.8f);
    if (take_fx)
        engine::TemplateLoader::Instantiate(take_fx.name, GetTransform().Position(), engine::math::kIdentity);
}

void Item::SpoilItem() {
    if (destroyed_) return;
    // The whole stack is swapped: 3 spoiled items leave 3 of the container item at the same spot.
    if (data && data->container_data) Item::Create(data->container_data, GetTransform().Position(), quantity);
    DestroyItem();
}

void Item::EatItem() {
    if (destroyed_) return;
    quantity -= 1;
    // SaveData is null for an authored item, in which case only the field changes.
    if (DroppedItemData* rec = SaveData()) rec->quantity = quantity;
    if (quantity <= 0) DestroyItem();
}

void Item::DestroyItem() {
    if (destroyed_) return;  // spoiled and broken in the same frame: remove once
    // Set before anything else, so an onDestroy listener that calls back into this item finds it
    // already gone.
    destroyed_ = true;
    std::string uid = GetUID();
    if (PlayerData* pdata = PlayerData::Get(); pdata && !uid.empty()) {
        if (was_spawned)
            pdata->RemoveDroppedItem(uid);
        else
            pdata->RemoveObject(uid);
    }
    // Leaves before onDestroy fires, so listeners that search or count items no longer see this
    // one.
    registered_.Leave();
    onDestroy();
    engine::Object::Destroy(GetObject());
}

std::string Item::GetUID() const {
    if (const UniqueID* id = unique_id_.get()) return id->unique_id;
    return UniqueID::IdOf(GetObject());
}

bool Item::HasGroup(const GroupData* group) const {
    if (data && data->HasGroup(group)) return true;
    Selectable* s = GetSelectable();
    return s && s->HasGroup(group);
}

// Falls back to a lookup when the cached reference is empty, as it is before Awake.
Selectable* Item::GetSelectable() const {
    if (Selectable* s = selectable_.get()) return s;
    return GetComponent<Selectable>();
}

// Null for an authored item, one without a uid, or when no player data is loaded, so callers must
// test it.
DroppedItemData* Item::SaveData() const {
    PlayerData* pdata = PlayerData::Get();
    std::string uid = GetUID();
    return pdata && was_spawned && !uid.empty() ? pdata->GetDroppedItem(uid) : nullptr;
}

Item* Item::GetNearest(engine::Vec3 pos, float range) {
    Item* best = nullptr;
    float min_d = range;
    for (Item* i : ItemList().All()) {
        float d = glm::distance(i->GetTransform().Position(), pos);
        // Strictly closer, whereas CountInRange includes the edge: an item exactly 5 away is
        // counted for range 5 but not returned here.
        if (d < min_d) {
            min_d = d;
            best = i;
        }
    }
    return best;
}

int Item::CountInRange(engine::Vec3 pos, float range) {
    return ItemList().CountIf(
        [&](const Item* i) { return glm::distance(i->GetTransform().Position(), pos) <= range; });
}

// Counts stacks, not units, so one stack of 10 adds 1. Null data gives 0.
int Item::CountInRange(const ItemData* data, engine::Vec3 pos, float range) {
    return ItemList().CountIf([&](const Item* i) {
        return data && i->data == data && glm::distance(i->GetTransform().Position(), pos) <= range;
    });
}

std::vector<Item*> Item::GetAllOf(const ItemData* data) {
    return ItemList().Filter([&](const Item* i) { return data && i->data == data; });
}

Item* Item::GetByUID(const std::string& uid) {
    if (uid.empty()) return nullptr;
    // The uid registry is hashed; walking every item per lookup made the countdown quadratic.
    engine::Object* o = UniqueID::GetByID(uid);
    Item* item = o ? o->GetComponent<Item>() : nullptr;
    // The Joined test turns away an item that has been destroyed but whose object can still be
    // found by its uid.
    if (item && item->registered_.Joined() && item->GetUID() == uid) return item;
    return nullptr;
}

engine::Registry<Item>::Walk Item::GetAll() { return ItemList().All(); }

}  // namespace Kestrow
