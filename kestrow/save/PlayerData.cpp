#include "kestrow/save/PlayerData.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "kestrow/save/SaveTool.h"
#include "kestrow/game/UidGen.h"

namespace Kestrow {

namespace {

// The application's version (the project version, as the game's version text).
const char* AppVersion() { return KESTROW_VERSION; }

struct Current {
    std::unique_ptr<PlayerData> data;
    std::string file_loaded;
};

Current& TheCurrent() {
    static Current c;
    return c;
}

void MakeCurrent(std::unique_ptr<PlayerData> data, const std::string& file_loaded) {
    TheCurrent().data = std::move(data);
    TheCurrent().file_loaded = file_loaded;
}

// The slot's file name, or "" (which nothing accepts) for an invalid slot name.
std::string SlotFile(const std::string& slot) {
    return SaveTool::IsValidFilename(slot) ? slot + PlayerData::kExtension : std::string();
}

template <class V>
V* FindRecord(PlayerData::Records<V>& map, std::string_view uid) {
    auto* p = map.Find(uid);
    return p ? p->get() : nullptr;
}

template <class V>
V* StoreRecord(PlayerData::Records<V>& map, const std::string& uid, std::unique_ptr<V> record) {
    return map.Set(uid, std::move(record)).get();
}

}  // namespace

PlayerData::PlayerData(const std::string& name) : filename(name), version(AppVersion()), last_save(SaveDateTime::Now()) {}

PlayerData* PlayerData::Get() { return TheCurrent().data.get(); }
const std::string& PlayerData::FileLoaded() { return TheCurrent().file_loaded; }

PlayerData* PlayerData::NewGame() { return NewGame(GetLastSave()); }

PlayerData* PlayerData::NewGame(const std::string& name) {
    SaveTool::LoadStatus status = SaveTool::LoadStatus::Missing;
    if (SaveTool::DoesFileExist(SlotFile(name))) SaveTool::LoadFile(SlotFile(name), &status);
    if (status == SaveTool::LoadStatus::Damaged) {
        std::string aside = SaveTool::MoveAside(SlotFile(name));
        if (!aside.empty())
            engine::Log::Warning("Save slot " + name + " could not be read; kept it as " + aside);
    }
    auto data = std::make_unique<PlayerData>(name);
    data->FixData();
    MakeCurrent(std::move(data), name);
    return Get();
}

PlayerData* PlayerData::Load(const std::string& name) {
    Current& c = TheCurrent();
    if (c.data && c.file_loaded == name) return c.data.get();
    std::unique_ptr<PlayerData> data = SaveTool::LoadFile(SlotFile(name));
    if (data) {
        data->FixData();
        MakeCurrent(std::move(data), name);
    } else {
        // A missing or unreadable slot leaves no current data, not an older game of another slot.
        MakeCurrent(nullptr, c.file_loaded);
    }
    return Get();
}

PlayerData* PlayerData::AutoLoad(const std::string& name) {
    if (!Get()) Load(name);
    if (!Get()) NewGame(name);
    return Get();
}

PlayerData* PlayerData::LoadLast() { return AutoLoad(GetLastSave()); }

void PlayerData::Save(const std::string& name, PlayerData* data) {
    if (!data || name.empty()) return;
    data->filename = name;
    data->last_save = SaveDateTime::Now();
    data->version = AppVersion();
    if (data == Get()) TheCurrent().file_loaded = name;
    SaveTool::SaveFile(SlotFile(name), *data);
    SetLastSave(name);
}

void PlayerData::Save(const std::string& name, std::unique_ptr<PlayerData> data) {
    if (!data || name.empty()) return;
    PlayerData* raw = data.get();
    MakeCurrent(std::move(data), name);
    Save(name, raw);
}

void PlayerData::Save() { Save(TheCurrent().file_loaded, this); }

void PlayerData::SetLastSave(const std::string& name) {
    if (SaveTool::IsValidFilename(name)) engine::Settings::SetString(kLastSaveKey, name);
}

std::string PlayerData::GetLastSave() {
    std::string name = engine::Settings::GetString(kLastSaveKey, "");
    return name.empty() ? kDefaultSlot : name;
}

bool PlayerData::HasSave(const std::string& name) { return SaveTool::DoesFileExist(SlotFile(name)); }
bool PlayerData::HasLastSave() { return HasSave(GetLastSave()); }

void PlayerData::Unload() {
    TheCurrent().data.reset();
    TheCurrent().file_loaded.clear();
}

void PlayerData::Delete(const std::string& name) {
    if (TheCurrent().file_loaded == name) {
        auto data = std::make_unique<PlayerData>(name);
        data->FixData();
        MakeCurrent(std::move(data), name);
    }
    if (SaveTool::DoesFileExist(SlotFile(name))) SaveTool::DeleteFile(SlotFile(name));
}

bool PlayerData::IsLoaded() { return Get() && !TheCurrent().file_loaded.empty(); }

void PlayerData::FixData() {
    for (auto& [id, character] : player_characters)
        if (character) character->FixData();
    for (auto& [uid, inventory] : inventories)
        if (inventory) inventory->FixData();
}

DroppedItemData* PlayerData::AddDroppedItem(const std::string& item_id, const std::string& scene,
                                            const Vector3Data& pos, int quantity, float durability) {
    auto d = std::make_unique<DroppedItemData>();
    d->uid = GenerateUniqueID();
    d->item_id = item_id;
    d->scene = scene;
    d->pos = pos;
    d->quantity = quantity;
    d->durability = durability;
    std::string uid = d->uid;
    return StoreRecord(dropped_items, uid, std::move(d));
}

DroppedItemData* PlayerData::AddDroppedItem(const std::string& item_id, const std::string& scene,
                                            const Vector3Data& pos, int quantity, float durability,
                                            const std::string& uid) {
    RemoveDroppedItem(uid);
    auto d = std::make_unique<DroppedItemData>();
    d->uid = uid;
    d->item_id = item_id;
    d->scene = scene;
    d->pos = pos;
    d->quantity = quantity;
    d->durability = durability;
    return StoreRecord(dropped_items, uid, std::move(d));
}

DroppedItemData* PlayerData::GetDroppedItem(std::string_view uid) { return FindRecord(dropped_items, uid); }

BuiltConstructionData* PlayerData::AddConstruction(const std::string& construct_id, const std::string& scene,
                                                   const Vector3Data& pos, const QuaternionData& rot,
                                                   float durability) {
    auto d = std::make_unique<BuiltConstructionData>();
    d->uid = GenerateUniqueID();
    d->construction_id = construct_id;
    d->scene = scene;
    d->pos = pos;
    d->rot = rot;
    d->durability = durability;
    std::string uid = d->uid;
    return StoreRecord(built_constructions, uid, std::move(d));
}

BuiltConstructionData* PlayerData::GetConstructed(std::string_view uid) { return FindRecord(built_constructions, uid); }

SowedPlantData* PlayerData::AddPlant(const std::string& plant_id, const std::string& scene, const Vector3Data& pos,
                                     const QuaternionData& rot, int stage) {
    auto d = std::make_unique<SowedPlantData>();
    d->uid = GenerateUniqueID();
    d->plant_id = plant_id;
    d->scene = scene;
    d->pos = pos;
    d->rot = rot;
    d->growth_stage = stage;
    std::string uid = d->uid;
    return StoreRecord(sowed_plants, uid, std::move(d));
}

void PlayerData::GrowPlant(std::string_view plant_uid, int stage) {
    if (SowedPlantData* p = GetSowedPlant(plant_uid)) p->growth_stage = stage;
}

SowedPlantData* PlayerData::GetSowedPlant(std::string_view uid) { return FindRecord(sowed_plants, uid); }

TrainedCharacterData* PlayerData::AddCharacter(const std::string& character_id, const std::string& scene,
                                               const Vector3Data& pos, const QuaternionData& rot) {
    auto d = std::make_unique<TrainedCharacterData>();
    d->uid = GenerateUniqueID();
    d->character_id = character_id;
    d->scene = scene;
    d->pos = pos;
    d->rot = rot;
    std::string uid = d->uid;
    return StoreRecord(trained_characters, uid, std::move(d));
}

TrainedCharacterData* PlayerData::GetCharacter(std::string_view uid) { return FindRecord(trained_characters, uid); }

void PlayerData::SetCharacterPosition(const std::string& uid, const std::string& scene, const Vector3Data& pos,
                                      const QuaternionData& rot) {
    if (TrainedCharacterData* c = GetCharacter(uid)) {
        c->scene = scene;
        c->pos = pos;
        c->rot = rot;
        return;
    }
    if (SceneObjectData* o = GetOrCreateSceneObject(uid, scene)) {
        o->pos = pos;
        o->rot = rot;
    }
}

SceneObjectData* PlayerData::GetOrCreateSceneObject(const std::string& uid, const std::string& scene) {
    SceneObjectData* existing = GetSceneObject(uid);
    if (existing && existing->scene == scene) return existing;
    if (uid.empty()) return nullptr;
    auto d = std::make_unique<SceneObjectData>();
    d->uid = uid;
    d->scene = scene;
    return StoreRecord(scene_objects, uid, std::move(d));
}

SceneObjectData* PlayerData::GetSceneObject(std::string_view uid) { return FindRecord(scene_objects, uid); }

SpawnedData* PlayerData::AddSpawnedObject(const std::string& id, const std::string& scene, const Vector3Data& pos,
                                          const QuaternionData& rot, float scale) {
    auto d = std::make_unique<SpawnedData>();
    d->id = id;
    d->uid = GenerateUniqueID();
    d->scene = scene;
    d->pos = pos;
    d->rot = rot;
    d->scale = scale;
    std::string uid = d->uid;
    return StoreRecord(spawned_objects, uid, std::move(d));
}

SpawnedData* PlayerData::GetSpawnedObject(std::string_view uid) { return FindRecord(spawned_objects, uid); }

void PlayerData::AddWorldRegrowth(const std::string& uid, RegrowthData data) {
    world_regrowth.Set(uid, std::make_unique<RegrowthData>(std::move(data)));
}

RegrowthData* PlayerData::GetWorldRegrowth(std::string_view uid) { return FindRecord(world_regrowth, uid); }

void PlayerData::RemoveObject(const std::string& uid) {
    if (!uid.empty()) removed_objects.Set(uid, 1);
}

bool PlayerData::IsObjectRemoved(std::string_view uid) const {
    const int* v = removed_objects.Find(uid);
    return v && *v > 0;
}

void PlayerData::HideObject(const std::string& uid) {
    if (!uid.empty()) hidden_objects.Set(uid, 1);
}

void PlayerData::ShowObject(const std::string& uid) {
    if (!uid.empty()) hidden_objects.Set(uid, 0);
}

bool PlayerData::IsObjectHidden(std::string_view uid) const {
    const int* v = hidden_objects.Find(uid);
    return v && *v > 0;
}

void PlayerData::SetCustomInt(const std::string& unique_id, int val) {
    if (!unique_id.empty()) unique_ids.Set(unique_id, val);
}

void PlayerData::SetCustomFloat(const std::string& unique_id, float val) {
    if (!unique_id.empty()) unique_floats.Set(unique_id, val);
}

void PlayerData::SetCustomString(const std::string& unique_id, const std::string& val) {
    if (!unique_id.empty()) unique_strings.Set(unique_id, val);
}

int PlayerData::GetCustomInt(std::string_view unique_id) const {
    const int* v = unique_ids.Find(unique_id);
    return v ? *v : 0;
}

float PlayerData::GetCustomFloat(std::string_view unique_id) const {
    const float* v = unique_floats.Find(unique_id);
    return v ? *v : 0.0f;
}

std::string PlayerData::GetCustomString(std::string_view unique_id) const {
    const std::string* v = unique_strings.Find(unique_id);
    return v ? *v : std::string();
}

void PlayerData::RemoveAllCustom(std::string_view unique_id) {
    RemoveCustomString(unique_id);
    RemoveCustomFloat(unique_id);
    RemoveCustomInt(unique_id);
}

InventoryData* PlayerData::GetInventory(InventoryType type, const std::string& inventory_uid) {
    if (inventory_uid.empty()) return nullptr;
    if (auto* inv = inventories.Find(inventory_uid)) return inv->get();
    return inventories.Set(inventory_uid, std::make_unique<InventoryData>(type, inventory_uid)).get();
}

InventoryData* PlayerData::GetInventory(InventoryType type, int player_id) {
    return GetInventory(type, GetPlayerUID(player_id));
}

InventoryData* PlayerData::GetEquipInventory(InventoryType type, int player_id) {
    return GetInventory(type, GetPlayerEquipUID(player_id));
}

bool PlayerData::HasInventory(std::string_view inventory_uid) const {
    return !inventory_uid.empty() && inventories.Contains(inventory_uid);
}

void PlayerData::SwapInventoryItems(InventoryData* inventory1, int slot1, InventoryData* inventory2, int slot2) {
    InventoryData::SwapInventoryItems(inventory1, slot1, inventory2, slot2);
}

void PlayerData::CombineInventoryItems(InventoryData* inventory1, int slot1, InventoryData* inventory2, int slot2) {
    InventoryData::CombineInventoryItems(inventory1, slot1, inventory2, slot2);
}

PlayerCharacterData* PlayerData::GetPlayerCharacter(int player_id) {
    if (auto* c = player_characters.Find(player_id)) return c->get();
    return player_characters.Set(player_id, std::make_unique<PlayerCharacterData>(player_id)).get();
}

bool PlayerData::IsVersionValid() const { return version == AppVersion(); }

}  // namespace Kestrow
