/*
 * Keeps one game in memory as the current one, moves games between that place and named save slots
 * through SaveTool, and looks up or adds the records a game holds. Loading reads a slot into a
 * separate object first, and it becomes current only through MakeCurrent, which also raises a
 * generation number. Saving stamps the game, writes its file and then remembers the slot in the
 * settings, putting the stamps back if the file write fails. The reading functions note slots
 * whose files could not be read, and saving consults that note before it writes. Records are owned
 * by the game's maps, so the pointers handed out are borrowed.
 */
#include "kestrow/save/PlayerData.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "kestrow/game/UidGen.h"
#include "kestrow/save/SaveTool.h"

namespace Kestrow {

namespace {

// The application's version (the project version, as the game's version text).
const char* AppVersion() { return KESTROW_VERSION; }

// The game and the slot it is bound to are separate facts: after a failed Load the slot name stays
// while data is null. Code that needs a usable game must test data, not just the name.
struct PlayerDataCurrent {
    std::unique_ptr<PlayerData> data;
    std::string file_loaded;
    // Slots whose file is there but could not be read: a fresh game under such a name must not
    // write over a save that may be fine once the player can read it again.
    std::set<std::string, std::less<>> unreadable;
};

// A static inside the function is built on first use, so code that runs during the start-up of
// other statics can call this without depending on their order.
PlayerDataCurrent& TheCurrent() {
    static PlayerDataCurrent c;
    return c;
}

// A new game can be allocated at the address of the one just freed, so comparing pointers would
// not reveal the change. A caller that caches something from the game can compare this number
// instead.
uint64_t& PlayerDataGeneration() {
    static uint64_t generation = 0;
    return generation;
}

// Assigning data destroys the previous game, and with it every record pointer taken from it. The
// number goes up even when data is null, since the old game is gone then too.
void MakeCurrent(std::unique_ptr<PlayerData> data, const std::string& file_loaded) {
    TheCurrent().data = std::move(data);
    TheCurrent().file_loaded = file_loaded;
    PlayerDataGeneration()++;
}

// The slot's file name, or "" (which nothing accepts) for an invalid slot name.
std::string SlotFile(const std::string& slot) {
    return PlayerData::IsValidSlot(slot) ? slot + PlayerData::kExtension : std::string();
}

// A damaged slot's newest backup that reads, in place of a new game: the damaged file goes
// aside (so the next save neither rotates nor replaces it). Null, status unchanged, if none.
std::unique_ptr<PlayerData> ReadBackup(const std::string& name, SaveTool::LoadStatus& status,
                                       std::string* error) {
    // A gap in the numbering or a backup that fails to read does not end the search. With backup 1
    // damaged and backup 2 good, the loop passes over 1 and returns 2.
    for (int n = 1; n <= SaveTool::kBackups; ++n) {
        std::string backup = SaveTool::BackupName(SlotFile(name), n);
        if (!SaveTool::DoesFileExist(backup)) continue;
        SaveTool::LoadStatus backup_status;
        // No error string is passed on, so a failing backup cannot replace the message about the
        // slot itself, which is what the caller reports if no backup reads.
        std::unique_ptr<PlayerData> data = SaveTool::LoadFile(backup, &backup_status, nullptr);
        if (!data) continue;
        // Only once the damaged file is safe aside: the next save would replace it.
        std::string aside = SaveTool::MoveAside(SlotFile(name));
        // The good backup is given up here on purpose: with the damaged file still in place, the
        // next save would replace it. The status stays Damaged, so the caller sees a failed read.
        if (aside.empty()) return nullptr;
        engine::Log::Warning("Save slot " + name + " is damaged (kept as " + aside + "); loaded backup " +
                             std::to_string(n) + " from day " + std::to_string(data->day));
        // From here on the caller can't tell this from an ordinary load. The error text from the
        // first read is cleared as well, or a success would come with a message.
        status = SaveTool::LoadStatus::Ok;
        if (error) error->clear();
        return data;
    }
    return nullptr;
}

// Reads the slot (or, damaged, its newest good backup): its game, or null with why in status.
std::unique_ptr<PlayerData> PlayerDataReadSlot(const std::string& name, SaveTool::LoadStatus& status,
                                               std::string* error) {
    // An invalid name returns before the unreadable set is touched, so the set only gains names
    // that passed IsValidSlot.
    status = SaveTool::LoadStatus::Missing;
    if (!PlayerData::IsValidSlot(name)) {
        status = SaveTool::LoadStatus::InvalidName;
        if (error) *error = "invalid slot name";
        return nullptr;
    }
    std::unique_ptr<PlayerData> data = SaveTool::LoadFile(SlotFile(name), &status, error);
    // Only a damaged file leads to the backups. A missing or unreadable slot keeps its status, so
    // an older state isn't loaded while the real save may still be fine.
    if (status == SaveTool::LoadStatus::Damaged) data = ReadBackup(name, status, error);
    if (data) data->FixData();
    // The set follows the latest read of the slot: one later read with any other result takes the
    // name out again and lets Save write there.
    if (status == SaveTool::LoadStatus::Unreadable)
        TheCurrent().unreadable.insert(name);
    else
        TheCurrent().unreadable.erase(name);
    return data;
}

// A fresh game under the slot; the slot's file was last read with status. A file that was
// read and is not a save goes aside so the next save cannot destroy it.
PlayerData* StartNewGame(const std::string& name, SaveTool::LoadStatus status) {
    // Damaged at this point means no backup took its place. When ReadBackup succeeded, the status
    // is Ok and the bad file has already been moved.
    if (status == SaveTool::LoadStatus::Damaged) {
        std::string aside = SaveTool::MoveAside(SlotFile(name));
        if (!aside.empty())
            engine::Log::Warning("Save slot " + name + " could not be read; kept it as " + aside);
    } else if (status == SaveTool::LoadStatus::Unreadable) {
        engine::Log::Warning("Save slot " + name + " could not be read; left it where it is");
    }
    // The new game exists only in memory. A good file under the same name stays on disk until the
    // next Save replaces it.
    auto data = std::make_unique<PlayerData>(name);
    data->FixData();
    MakeCurrent(std::move(data), name);
    return PlayerData::Get();
}

// Null covers two cases, a uid that is not in the map and an entry whose stored pointer is null,
// so callers need a single check.
template <class V>
V* FindRecord(PlayerData::Records<V>& map, std::string_view uid) {
    auto* p = map.Find(uid);
    return p ? p->get() : nullptr;
}

template <class V>
V* StoreRecord(PlayerData::Records<V>& map, V record) {
    // The uid is copied before the record is moved from. Function arguments have no fixed order of
    // evaluation, so passing record.uid directly as the key could read it after the move.
    std::string uid = record.uid;
    return map.Set(uid, std::make_unique<V>(std::move(record))).get();
}

// Every record kind is added the same way: under a fresh uid.
template <class V>
V* AddRecord(PlayerData::Records<V>& map, V record) {
    // Whatever uid the caller filled in is overwritten, which is why the Add functions below pass
    // "" in that place.
    record.uid = GenerateUniqueID();
    return StoreRecord(map, std::move(record));
}

}  // namespace

// The time and version set here are provisional; Save stamps both again just before writing.
PlayerData::PlayerData(const std::string& name)
    : filename(name), version(AppVersion()), last_save(SaveDateTime::Now()) {}

// Null before the first game, after Unload and after a Load that failed. The pointer is good only
// until the current game is next replaced or unloaded.
PlayerData* PlayerData::Get() { return TheCurrent().data.get(); }
uint64_t PlayerData::Generation() { return PlayerDataGeneration(); }

// This refers to the live string, which changes with the next load or save under another name.
// Copy it to remember the earlier slot.
const std::string& PlayerData::FileLoaded() { return TheCurrent().file_loaded; }

PlayerData* PlayerData::NewGame() { return NewGame(GetLastSave()); }

PlayerData* PlayerData::NewGame(const std::string& name) {
    SaveTool::LoadStatus status = SaveTool::LoadStatus::Missing;
    // The slot is read for its status alone and the game it holds is dropped. The read matters for
    // its effects: it marks an unreadable file, and it moves a damaged one aside if a backup is
    // good.
    if (SaveTool::DoesFileExist(SlotFile(name))) PlayerDataReadSlot(name, status, nullptr);
    return StartNewGame(name, status);
}

PlayerData* PlayerData::Load(const std::string& name) {
    PlayerDataCurrent& c = TheCurrent();
    // Asking again for the slot already in use returns the game in memory, so unsaved progress is
    // kept. The test on data makes a retry after a failed load go to the disk.
    if (c.data && c.file_loaded == name) return c.data.get();
    SaveTool::LoadStatus status;
    std::unique_ptr<PlayerData> data = PlayerDataReadSlot(name, status, nullptr);
    // A missing or unreadable slot leaves no current data, not an older game of another slot.
    std::string bound = data ? name : c.file_loaded;
    // Say slot "a" is in use and "b" is missing: Load("b") drops the game of "a", returns null and
    // leaves the binding at "a".
    MakeCurrent(std::move(data), bound);
    return Get();
}

// Unlike Load, a failure leaves the current game untouched. There is also no shortcut for the slot
// in use: a successful call rereads the file and discards unsaved changes.
SaveTool::LoadStatus PlayerData::Open(const std::string& name, std::string* error) {
    SaveTool::LoadStatus status;
    std::unique_ptr<PlayerData> data = PlayerDataReadSlot(name, status, error);
    if (data) MakeCurrent(std::move(data), name);
    return status;
}

PlayerData* PlayerData::AutoLoad(const std::string& name) {
    // A game already in memory wins whatever its slot is; name is not compared with it.
    if (Get()) return Get();
    // Read once: a damaged file is judged by this read, not parsed again by the new game.
    SaveTool::LoadStatus status;
    std::unique_ptr<PlayerData> data = PlayerDataReadSlot(name, status, nullptr);
    if (!data) return StartNewGame(name, status);
    MakeCurrent(std::move(data), name);
    return Get();
}

PlayerData* PlayerData::LoadLast() { return AutoLoad(GetLastSave()); }

bool PlayerData::Save(const std::string& name, PlayerData* data, std::string* error) {
    if (!data || name.empty()) {
        if (error) *error = data ? "no slot name" : "no game to save";
        return false;
    }
    if (!IsValidSlot(name)) {
        std::string what = "invalid slot name '" + name + "'";
        engine::Log::Error("Error Saving Data " + what);
        if (error) *error = what;
        return false;
    }
    // The file must still be there for the refusal. Once it has been moved or deleted there is
    // nothing left to protect, and the slot can be written.
    if (TheCurrent().unreadable.count(name) && SaveTool::DoesFileExist(SlotFile(name))) {
        std::string what = "slot '" + name + "' could not be read; it is kept, not written over";
        engine::Log::Error("Error Saving Data " + what);
        if (error) *error = what;
        return false;
    }
    // The game being saved need not be the current one; if it isn't, the current binding must not
    // move to its slot.
    bool current = data == Get();
    // The stamps are part of what SaveFile writes, so they have to be set beforehand. These copies
    // let a failed write undo them.
    std::string old_name = data->filename, old_version = data->version, old_loaded = TheCurrent().file_loaded;
    SaveDateTime old_time = data->last_save;
    data->filename = name;
    data->last_save = SaveDateTime::Now();
    data->version = AppVersion();
    if (current) TheCurrent().file_loaded = name;
    if (!SaveTool::SaveFile(SlotFile(name), *data, error)) {
        // Nothing was saved: the game stays bound to the slot it had.
        data->filename = std::move(old_name);
        data->version = std::move(old_version);
        data->last_save = old_time;
        if (current) TheCurrent().file_loaded = std::move(old_loaded);
        return false;
    }
    // The last slot moves in the same step as the save that finished: a kill right after must
    // not resume an older slot. Written now, not at the end of the frame.
    SetLastSave(name);
    // A failure here returns false although the game file is written. The new stamps and binding
    // therefore stay, unlike after a failed SaveFile; the message tells the two cases apart.
    if (engine::Settings::Dirty() && !engine::Settings::Save()) {
        std::string what =
            "the game was saved to slot '" + name +
            "', but the slot to continue from was not remembered: " + engine::Settings::LastError();
        engine::Log::Error("Error Saving Data " + what);
        if (error) *error = what;
        return false;
    }
    return true;
}

bool PlayerData::Save(const std::string& name, std::unique_ptr<PlayerData> data, std::string* error) {
    // The other overload reports the reason, and the current game is left alone. A game passed
    // with an empty name is destroyed on return, as this parameter still owns it.
    if (!data || name.empty()) return Save(name, data.get(), error);
    PlayerData* raw = data.get();
    // The game becomes current before it is written, so a failed write still leaves it in memory
    // to be saved again.
    MakeCurrent(std::move(data), name);
    return Save(name, raw, error);
}

// The slot comes from the current binding, not from this object's filename. With no binding the
// call fails with "no slot name".
bool PlayerData::Save() { return Save(TheCurrent().file_loaded, this); }

bool PlayerData::IsValidSlot(std::string_view name) {
    // Both forms must pass, since the one with the extension is the name that reaches the disk.
    return SaveTool::IsValidFilename(name) && SaveTool::IsValidFilename(std::string(name) + kExtension);
}

void PlayerData::SetLastSave(const std::string& name) {
    if (IsValidSlot(name)) engine::Settings::SetString(kLastSaveKey, name);
}

std::string PlayerData::GetLastSave() {
    std::string name = engine::Settings::GetString(kLastSaveKey, "");
    // The settings file is outside input: a name that is not a slot must not become a path.
    return IsValidSlot(name) ? name : kDefaultSlot;
}

bool PlayerData::HasSave(const std::string& name) { return SaveTool::DoesFileExist(SlotFile(name)); }
bool PlayerData::HasLastSave() { return HasSave(GetLastSave()); }

// The unreadable set is kept, so a protected file stays protected after the game is gone.
void PlayerData::Unload() {
    TheCurrent().data.reset();
    TheCurrent().file_loaded.clear();
}

void PlayerData::Delete(const std::string& name) {
    // If the deleted slot is in use, a fresh game takes over its name. Otherwise the old progress
    // would stay in memory and the next save would bring it back.
    if (TheCurrent().file_loaded == name) {
        auto data = std::make_unique<PlayerData>(name);
        data->FixData();
        MakeCurrent(std::move(data), name);
    }
    if (SaveTool::DoesFileExist(SlotFile(name))) SaveTool::DeleteFile(SlotFile(name));
}

bool PlayerData::IsLoaded() { return Get() && !TheCurrent().file_loaded.empty(); }

// Null entries in either map are skipped. FixData has an empty body in both classes, so the walk
// changes nothing at present.
void PlayerData::FixData() {
    for (auto& [id, character] : player_characters)
        if (character) character->FixData();
    for (auto& [uid, inventory] : inventories)
        if (inventory) inventory->FixData();
}

DroppedItemData* PlayerData::AddDroppedItem(const std::string& item_id, const std::string& scene,
                                            const Vector3Data& pos, int quantity, float durability) {
    return AddRecord(dropped_items, DroppedItemData{"", item_id, scene, pos, quantity, durability});
}

DroppedItemData* PlayerData::AddDroppedItem(const std::string& item_id, const std::string& scene,
                                            const Vector3Data& pos, int quantity, float durability,
                                            const std::string& uid) {
    RemoveDroppedItem(uid);
    return StoreRecord(dropped_items, DroppedItemData{uid, item_id, scene, pos, quantity, durability});
}

DroppedItemData* PlayerData::GetDroppedItem(std::string_view uid) { return FindRecord(dropped_items, uid); }

BuiltConstructionData* PlayerData::AddConstruction(const std::string& construct_id, const std::string& scene,
                                                   const Vector3Data& pos, const QuaternionData& rot,
                                                   float durability) {
    return AddRecord(built_constructions,
                     BuiltConstructionData{"", construct_id, scene, pos, rot, durability});
}

BuiltConstructionData* PlayerData::GetConstructed(std::string_view uid) {
    return FindRecord(built_constructions, uid);
}

SowedPlantData* PlayerData::AddPlant(const std::string& plant_id, const std::string& scene,
                                     const Vector3Data& pos, const QuaternionData& rot, int stage) {
    return AddRecord(sowed_plants, SowedPlantData{"", plant_id, scene, pos, rot, stage});
}

// An unknown uid is ignored, and the stage is stored as given, with no range check.
void PlayerData::GrowPlant(std::string_view plant_uid, int stage) {
    if (SowedPlantData* p = GetSowedPlant(plant_uid)) p->growth_stage = stage;
}

SowedPlantData* PlayerData::GetSowedPlant(std::string_view uid) { return FindRecord(sowed_plants, uid); }

TrainedCharacterData* PlayerData::AddCharacter(const std::string& character_id, const std::string& scene,
                                               const Vector3Data& pos, const QuaternionData& rot) {
    return AddRecord(trained_characters, TrainedCharacterData{"", character_id, scene, pos, rot});
}

TrainedCharacterData* PlayerData::GetCharacter(std::string_view uid) {
    return FindRecord(trained_characters, uid);
}

void PlayerData::SetCharacterPosition(const std::string& uid, const std::string& scene,
                                      const Vector3Data& pos, const QuaternionData& rot) {
    // Trained characters have their own record, which follows them between scenes. Any other uid
    // is treated as a scene object, and an empty one ends with nothing stored.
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
    // A record counts only for its own scene. If "crate" was stored for "island" and is asked for
    // in "cave", a blank record for "cave" replaces it and the old position is lost.
    if (existing && existing->scene == scene) return existing;
    if (uid.empty()) return nullptr;
    SceneObjectData d;
    d.uid = uid;
    d.scene = scene;
    return StoreRecord(scene_objects, std::move(d));
}

SceneObjectData* PlayerData::GetSceneObject(std::string_view uid) { return FindRecord(scene_objects, uid); }

SpawnedData* PlayerData::AddSpawnedObject(const std::string& id, const std::string& scene,
                                          const Vector3Data& pos, const QuaternionData& rot, float scale) {
    // SpawnedData starts with the id and has the uid second, so the empty string sits one place
    // later than in the other records.
    return AddRecord(spawned_objects, SpawnedData{id, "", scene, pos, rot, scale});
}

SpawnedData* PlayerData::GetSpawnedObject(std::string_view uid) { return FindRecord(spawned_objects, uid); }

void PlayerData::AddWorldRegrowth(const std::string& uid, RegrowthData data) {
    // The key is the uid argument, and nothing in data is checked against it.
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
    // Showing writes 0 instead of removing the entry, so the uid stays in the map; IsObjectHidden
    // counts only values above 0.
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
    // A missing id reads as 0, the same as a stored 0, so callers can't tell the two apart here.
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
    // Each value type has its own map, so one id may hold a string, a float and an int at once.
    RemoveCustomString(unique_id);
    RemoveCustomFloat(unique_id);
    RemoveCustomInt(unique_id);
}

InventoryData* PlayerData::GetInventory(InventoryType type, const std::string& inventory_uid) {
    if (inventory_uid.empty()) return nullptr;
    // The type matters only when the inventory is created; an existing one is returned with the
    // type it has, even if the caller asked for another.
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
    // Unlike GetInventory, asking here does not create the inventory.
    return !inventory_uid.empty() && inventories.Contains(inventory_uid);
}

void PlayerData::SwapInventoryItems(InventoryData* inventory1, int slot1, InventoryData* inventory2,
                                    int slot2) {
    InventoryData::SwapInventoryItems(inventory1, slot1, inventory2, slot2);
}

void PlayerData::CombineInventoryItems(InventoryData* inventory1, int slot1, InventoryData* inventory2,
                                       int slot2) {
    InventoryData::CombineInventoryItems(inventory1, slot1, inventory2, slot2);
}

PlayerCharacterData* PlayerData::GetPlayerCharacter(int player_id) {
    // Even a plain lookup adds a character for an id not seen before, and that record becomes part
    // of the game.
    if (auto* c = player_characters.Find(player_id)) return c->get();
    return player_characters.Set(player_id, std::make_unique<PlayerCharacterData>(player_id)).get();
}

// Only an exact match counts. A game from another version becomes valid once it is saved, because
// Save stamps the running version.
bool PlayerData::IsVersionValid() const { return version == AppVersion(); }

}  // namespace Kestrow
