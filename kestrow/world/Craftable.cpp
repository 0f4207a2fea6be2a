/*
 * Handles world objects through the catalog record they were made from, whichever kind they are.
 * Objects enter a shared registry in Awake and leave in OnDestroy, and the searches and counts
 * walk it. Create and Destroy pick the path for the kind, by asking the record or by casting the
 * object. ConnectCatalog hands these functions to CraftData as hooks, so data code can query the
 * scene without depending on world classes.
 */
#include "kestrow/world/Craftable.h"

#include <algorithm>
#include <limits>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "kestrow/data/CharacterData.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/data/CraftData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/data/PlantData.h"
#include "kestrow/world/Buildable.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/Construction.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/Plant.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace {
engine::Registry<Craftable>& CraftableList() {
    static engine::Registry<Craftable> list;
    return list;
}
}  // namespace

const SData* Craftable::GetData() const { return GetCraftData(); }

void Craftable::Awake() { registered_.Join(CraftableList(), this); }
void Craftable::OnDestroy() { registered_.Leave(); }

Selectable* Craftable::GetSelectable() const { return GetComponent<Selectable>(); }
Buildable* Craftable::GetBuildable() const { return GetComponent<Buildable>(); }

void Craftable::Destroy() {
    // The casts come first because items and constructions have removal steps of their own; plants
    // and characters fall through to their selectable, and the bare object is destroyed only when
    // there is none.
    if (auto* item = dynamic_cast<Item*>(this)) {
        item->DestroyItem();
    } else if (auto* c = dynamic_cast<Construction*>(this)) {
        c->Kill();
    } else if (Selectable* s = GetSelectable()) {
        s->Destroy();
    } else {
        engine::Object::Destroy(GetObject());
    }
}

engine::Registry<Craftable>::Walk Craftable::GetAll() { return CraftableList().All(); }

// Takes any registered object, including unbuilt constructions, and returns null when none is
// strictly nearer than range.
Craftable* Craftable::GetNearest(engine::Vec3 pos, float range) {
    Craftable* best = nullptr;
    float best_d = range;
    for (Craftable* c : GetAll()) {
        float d = glm::distance(c->GetTransform().Position(), pos);
        if (d < best_d) {
            best_d = d;
            best = c;
        }
    }
    return best;
}

int Craftable::CountInRange(const CraftData* data, engine::Vec3 pos, float range) {
    if (!data) return 0;
    return CraftableList().CountIf([&](const Craftable* c) {
        if (c->GetCraftData() != data) return false;
        if (auto* built = dynamic_cast<const Construction*>(c); built && !built->IsBuilt()) return false;
        // An item can be marked destroyed while still registered, as it leaves the list only in
        // OnDestroy.
        if (auto* item = dynamic_cast<const Item*>(c); item && item->IsDestroyed()) return false;
        return glm::distance(c->GetTransform().Position(), pos) < range;
    });
}

std::vector<Craftable*> Craftable::GetAllOf(const CraftData* data) {
    // Unlike CountInRange this keeps unbuilt constructions and destroyed items, so its size can
    // exceed the count for the same record. A null record gives an empty list.
    return CraftableList().Filter([&](const Craftable* c) { return data && c->GetCraftData() == data; });
}

Craftable* Craftable::Create(const CraftData* data, engine::Vec3 pos) {
    if (!data) return nullptr;
    const engine::Quat yaw180 = engine::math::Euler(engine::Vec3(0, 180, 0));
    // The first kind the record answers to decides what is made. Items come as a stack of one;
    // plants and characters are turned half round.
    if (const ItemData* item = data->GetItem()) return Item::Create(item, pos, 1);
    if (const ConstructionData* c = data->GetConstruction()) return Construction::Create(c, pos);
    if (const PlantData* p = data->GetPlant()) return Plant::Create(p, pos, yaw180, 0);
    if (const CharacterData* ch = data->GetCharacter()) return Character::Create(ch, pos, yaw180);
    return nullptr;
}

void Craftable::ConnectCatalog() {
    CraftData::SceneHooks& h = CraftData::Scene();
    h.count = [](const CraftData* d) {
        // The largest float as range makes the distance test pass everywhere, so this counts the
        // whole scene under the same built and destroyed rules.
        return CountInRange(d, engine::Vec3(0), std::numeric_limits<float>::max());
    };
    h.count_in_range = [](const CraftData* d, engine::Vec3 pos, float range) {
        return CountInRange(d, pos, range);
    };
    h.get_all = [](const CraftData* d) { return GetAllOf(d); };
    h.create = [](const CraftData* d, engine::Vec3 pos) { return Create(d, pos); };
}

}  // namespace Kestrow
