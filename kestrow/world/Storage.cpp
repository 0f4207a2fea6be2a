/*
 * Ties a chest object to a saved inventory keyed by the object's uid. Start creates and fills that
 * inventory only when the save does not know the uid yet; later access goes through InventoryOf,
 * which finds it again or makes an empty one. Opening a chest hands the inventory to a single
 * handler shared by all chests. Chests are in a registry from Awake to OnDestroy, and the nearest
 * query walks it.
 */
#include "kestrow/world/Storage.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/data/LootData.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/StationQuery.h"

namespace Kestrow {
namespace {
// Built on first use, so the list is ready however early a chest joins it.
engine::Registry<Storage>& StorageList() {
    static engine::Registry<Storage> list;
    return list;
}
Storage::OpenHandler& StorageHandler() {
    static Storage::OpenHandler handler;
    return handler;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(Storage);

void Storage::SetOpenHandler(OpenHandler handler) { StorageHandler() = std::move(handler); }

void Storage::Reflect(engine::TypeBuilder& t) {
    t.Field("storage_size", &Storage::storage_size).Field("starting_items", &Storage::starting_items);
}

void Storage::Awake() { registered_.Join(StorageList(), this); }
void Storage::OnDestroy() { registered_.Leave(); }

std::string Storage::GetUID() const { return UniqueID::IdOf(GetObject()); }

void Storage::Start() {
    PlayerData* pdata = PlayerData::Get();
    std::string uid = GetUID();
    // HasInventory must be asked before InventoryOf, which creates the entry; asked afterwards, a
    // new chest would look known and stay unfilled. It also keeps a chest the player has emptied
    // from being refilled on the next load.
    if (!pdata || uid.empty() || pdata->HasInventory(uid)) return;
    if (InventoryData* inv = InventoryOf(uid, storage_size)) Fill(*inv, starting_items);
}

InventoryData* Storage::InventoryOf(const std::string& uid, int size) {
    PlayerData* pdata = PlayerData::Get();
    if (!pdata || uid.empty()) return nullptr;
    InventoryData* inv = pdata->GetInventory(InventoryType::Storage, uid);
    // A save can hold the uid with no inventory behind it: start that chest empty.
    if (!inv)
        inv = pdata->inventories.Set(uid, std::make_unique<InventoryData>(InventoryType::Storage, uid)).get();
    // Written on every call, so raising storage_size from 10 to 20 also reaches chests in existing
    // saves.
    inv->size = size;
    return inv;
}

InventoryData* Storage::GetInventory() const { return InventoryOf(GetUID(), storage_size); }

// A null entry, or one that is neither an item nor loot, fails both casts and is skipped.
void Storage::Fill(InventoryData& inventory, const std::vector<const SData*>& items) {
    for (const SData* entry : items) {
        if (const auto* item = dynamic_cast<const ItemData*>(entry)) {
            inventory.AddItem(item->id, 1, item->durability, UniqueID::GenerateUniqueID());
        } else if (const auto* loot = dynamic_cast<const LootData*>(entry)) {
            // One roll decides the whole entry: with probability 0.25 and quantity 3, a roll of
            // 0.2 adds all three and a roll of 0.3 adds none.
            if (!loot->item || engine::Random::Value() > loot->probability) continue;
            inventory.AddItem(loot->item->id, loot->quantity, loot->item->durability,
                              UniqueID::GenerateUniqueID());
        }
    }
}

InventoryData* Storage::OpenStorage(PlayerCharacter* player) {
    if (!HasUID()) {
        engine::Log::Error("You must generate the UID to use the storage feature.");
        return nullptr;
    }
    InventoryData* inv = GetInventory();
    // Without a loaded PlayerData there is no inventory, and the handler is not called.
    if (inv && StorageHandler()) StorageHandler()(player, this, inv);
    return inv;
}

Storage* Storage::GetNearest(const engine::Vec3& pos, float range) {
    return NearestIn(StorageList(), pos, range);
}
engine::Registry<Storage>::Walk Storage::GetAll() { return StorageList().All(); }

}  // namespace Kestrow
