/*
 * Counts and creates world objects from a catalog record by testing its runtime type and passing
 * the work to the class for that kind. A null or unhandled record matches no cast, so it counts as
 * 0 and creates nothing.
 */
#include "kestrow/world/SObject.h"

#include <limits>

#include "engine/core/Random.h"
#include "engine/scene/Object.h"
#include "kestrow/data/CraftData.h"
#include "kestrow/data/LootData.h"
#include "kestrow/data/SpawnData.h"
#include "kestrow/world/Craftable.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/Spawnable.h"

namespace Kestrow {

int SObject::CountSceneObjects(const SData* data) {
    // The largest float as range makes the distance limit meaningless, so the whole scene is
    // counted.
    return CountSceneObjects(data, engine::Vec3(0), std::numeric_limits<float>::max());
}

int SObject::CountSceneObjects(const SData* data, engine::Vec3 pos, float range) {
    if (auto* craft = dynamic_cast<const CraftData*>(data)) return Craftable::CountInRange(craft, pos, range);
    if (auto* spawn = dynamic_cast<const SpawnData*>(data)) return Spawnable::CountInRange(spawn, pos, range);
    return 0;
}

engine::Object* SObject::Create(const SData* data, engine::Vec3 pos) {
    if (auto* craft = dynamic_cast<const CraftData*>(data)) {
        Craftable* c = Craftable::Create(craft, pos);
        return c ? c->GetObject() : nullptr;
    }
    if (auto* spawn = dynamic_cast<const SpawnData*>(data)) {
        Spawnable* s = Spawnable::Create(spawn, pos);
        return s ? s->GetObject() : nullptr;
    }
    if (auto* loot = dynamic_cast<const LootData*>(data)) {
        // With probability 0.25, a roll of 0.6 drops nothing and a roll of 0.1 drops the item.
        if (!loot->item || engine::Random::Value() > loot->probability) return nullptr;
        Item* item = Item::Create(loot->item, pos, loot->quantity);
        return item ? item->GetObject() : nullptr;
    }
    return nullptr;
}

}  // namespace Kestrow
