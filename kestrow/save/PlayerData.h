#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/DotNetDictionary.h"
#include "kestrow/data/DataEnums.h"
#include "kestrow/save/BuiltConstructionData.h"
#include "kestrow/save/DroppedItemData.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/save/RegrowthData.h"
#include "kestrow/save/SaveCompanion.h"
#include "kestrow/save/SaveDateTime.h"
#include "kestrow/save/SaveTool.h"
#include "kestrow/save/SceneObjectData.h"
#include "kestrow/save/SowedPlantData.h"
#include "kestrow/save/SpawnedData.h"
#include "kestrow/save/TrainedCharacterData.h"

namespace Kestrow {

// The whole saved game: one graph in memory that gameplay code reads and changes directly,
// written whole to one slot file per save. Fields are in their saved order.
class PlayerData {
public:
    template <class K, class V>
    using Map = engine::DotNetDictionary<K, V>;
    template <class V>
    using Records = engine::DotNetDictionary<std::string, std::unique_ptr<V>>;

    std::string filename;
    std::string version;
    SaveDateTime last_save;
    int world_seed = 0;
    std::string current_scene;
    int current_entry_index = 0;
    int day = 1;
    float day_time = 6;
    float play_time = 0;
    float master_volume = 1;
    float music_volume = 1;
    float sfx_volume = 1;
    Map<int, std::unique_ptr<PlayerCharacterData>> player_characters;
    Records<InventoryData> inventories;
    Map<std::string, int> unique_ids;
    Map<std::string, float> unique_floats;
    Map<std::string, std::string> unique_strings;
    Map<std::string, int> removed_objects;
    Map<std::string, int> hidden_objects;
    Records<DroppedItemData> dropped_items;
    Records<BuiltConstructionData> built_constructions;
    Records<SowedPlantData> sowed_plants;
    Records<TrainedCharacterData> trained_characters;
    Records<SpawnedData> spawned_objects;
    Records<SceneObjectData> scene_objects;
    Records<RegrowthData> world_regrowth;

    // Not in the slot file: the per-save state of the companion file beside it.
    SaveCompanion companion;

    static constexpr const char* kExtension = ".kestrow";
    static constexpr const char* kLastSaveKey = "last_save_kestrow";
    static constexpr const char* kDefaultSlot = "player";

    PlayerData() = default;
    explicit PlayerData(const std::string& filename);
    PlayerData(const PlayerData&) = delete;
    PlayerData& operator=(const PlayerData&) = delete;

    // The current saved game (process-wide).
    static PlayerData* Get();
    static PlayerData* NewGame();
    // Starts a new game under the slot in memory only. An existing slot file whose bytes are
    // not a save is moved aside first, so the next save does not destroy it; one that cannot be
    // read at all stays where it is.
    static PlayerData* NewGame(const std::string& filename);
    static PlayerData* Load(const std::string& filename);
    // Reads the slot and makes it the current game. On any failure the current game stays as
    // it was and error says why (status Missing for a slot never saved).
    static SaveTool::LoadStatus Open(const std::string& filename, std::string* error = nullptr);
    static PlayerData* AutoLoad(const std::string& filename);
    static PlayerData* LoadLast();
    // Writes data to the slot (rebinding the current game to it when data is the current one)
    // and remembers the slot as the last save, on disk before it returns. False, with the
    // error logged and in error, when the file was not written (then the slot binding and the
    // last save stay as they were) or the last save could not be stored.
    static bool Save(const std::string& filename, PlayerData* data, std::string* error = nullptr);
    // Makes data the current game under the slot, then writes it.
    static bool Save(const std::string& filename, std::unique_ptr<PlayerData> data,
                     std::string* error = nullptr);
    bool Save();
    // A slot name whose file (with the extension) is a valid file name.
    static bool IsValidSlot(std::string_view filename);
    static void SetLastSave(const std::string& filename);
    // The stored last save, or "player" when none or not a valid slot name is stored.
    static std::string GetLastSave();
    static bool HasSave(const std::string& filename);
    static bool HasLastSave();
    static void Unload();
    static void Delete(const std::string& filename);
    static bool IsLoaded();
    // The slot the current game was opened from or created for: every save of the running game
    // goes there. The filename field is only what the file says about itself.
    static const std::string& FileLoaded();
    // Counts the saved games made current (loads, new games), so state kept beside one knows
    // when to read its own back.
    static uint64_t Generation();

    // Replaces maps missing from older files (nothing to do in memory) and repairs the
    // characters and inventories.
    void FixData();

    // Items lying in scenes.
    DroppedItemData* AddDroppedItem(const std::string& item_id, const std::string& scene,
                                    const Vector3Data& pos, int quantity, float durability);
    DroppedItemData* AddDroppedItem(const std::string& item_id, const std::string& scene,
                                    const Vector3Data& pos, int quantity, float durability,
                                    const std::string& uid);
    void RemoveDroppedItem(std::string_view uid) { dropped_items.Remove(uid); }
    DroppedItemData* GetDroppedItem(std::string_view uid);

    BuiltConstructionData* AddConstruction(const std::string& construct_id, const std::string& scene,
                                           const Vector3Data& pos, const QuaternionData& rot,
                                           float durability);
    void RemoveConstruction(std::string_view uid) { built_constructions.Remove(uid); }
    BuiltConstructionData* GetConstructed(std::string_view uid);

    SowedPlantData* AddPlant(const std::string& plant_id, const std::string& scene, const Vector3Data& pos,
                             const QuaternionData& rot, int stage);
    void GrowPlant(std::string_view plant_uid, int stage);
    void RemovePlant(std::string_view uid) { sowed_plants.Remove(uid); }
    SowedPlantData* GetSowedPlant(std::string_view uid);

    TrainedCharacterData* AddCharacter(const std::string& character_id, const std::string& scene,
                                       const Vector3Data& pos, const QuaternionData& rot);
    void RemoveCharacter(std::string_view uid) { trained_characters.Remove(uid); }
    TrainedCharacterData* GetCharacter(std::string_view uid);
    void SetCharacterPosition(const std::string& uid, const std::string& scene, const Vector3Data& pos,
                              const QuaternionData& rot);

    SceneObjectData* GetOrCreateSceneObject(const std::string& uid, const std::string& scene);
    SceneObjectData* GetSceneObject(std::string_view uid);

    SpawnedData* AddSpawnedObject(const std::string& id, const std::string& scene, const Vector3Data& pos,
                                  const QuaternionData& rot, float scale);
    void RemoveSpawnedObject(std::string_view uid) { spawned_objects.Remove(uid); }
    SpawnedData* GetSpawnedObject(std::string_view uid);

    void AddWorldRegrowth(const std::string& uid, RegrowthData data);
    void RemoveWorldRegrowth(std::string_view uid) { world_regrowth.Remove(uid); }
    RegrowthData* GetWorldRegrowth(std::string_view uid);
    bool HasWorldRegrowth(std::string_view uid) const { return world_regrowth.Contains(uid); }

    // Removed and hidden objects of authored scenes.
    void RemoveObject(const std::string& uid);
    void ClearRemovedObject(std::string_view uid) { removed_objects.Remove(uid); }
    bool IsObjectRemoved(std::string_view uid) const;
    void HideObject(const std::string& uid);
    void ShowObject(const std::string& uid);
    bool IsObjectHidden(std::string_view uid) const;
    bool HasHiddenState(std::string_view uid) const { return hidden_objects.Contains(uid); }

    // Custom values by unique id.
    void SetCustomInt(const std::string& unique_id, int val);
    void SetCustomFloat(const std::string& unique_id, float val);
    void SetCustomString(const std::string& unique_id, const std::string& val);
    int GetCustomInt(std::string_view unique_id) const;
    float GetCustomFloat(std::string_view unique_id) const;
    std::string GetCustomString(std::string_view unique_id) const;
    bool HasCustomInt(std::string_view unique_id) const { return unique_ids.Contains(unique_id); }
    bool HasCustomFloat(std::string_view unique_id) const { return unique_floats.Contains(unique_id); }
    bool HasCustomString(std::string_view unique_id) const { return unique_strings.Contains(unique_id); }
    void RemoveCustomInt(std::string_view unique_id) { unique_ids.Remove(unique_id); }
    void RemoveCustomFloat(std::string_view unique_id) { unique_floats.Remove(unique_id); }
    void RemoveCustomString(std::string_view unique_id) { unique_strings.Remove(unique_id); }
    void RemoveAllCustom(std::string_view unique_id);

    // Inventories.
    InventoryData* GetInventory(InventoryType type, const std::string& inventory_uid);
    InventoryData* GetInventory(InventoryType type, int player_id);
    InventoryData* GetEquipInventory(InventoryType type, int player_id);
    static std::string GetPlayerUID(int player_id) { return "player_" + std::to_string(player_id); }
    static std::string GetPlayerEquipUID(int player_id) {
        return "player_equip_" + std::to_string(player_id);
    }
    bool HasInventory(std::string_view inventory_uid) const;
    bool HasInventory(int player_id) const { return HasInventory(GetPlayerUID(player_id)); }
    bool HasEquipInventory(int player_id) const { return HasInventory(GetPlayerEquipUID(player_id)); }
    void SwapInventoryItems(InventoryData* inventory1, int slot1, InventoryData* inventory2, int slot2);
    void CombineInventoryItems(InventoryData* inventory1, int slot1, InventoryData* inventory2, int slot2);

    PlayerCharacterData* GetPlayerCharacter(int player_id);

    bool IsWorldGenerated() const { return world_seed != 0; }
    bool IsNewGame() const { return play_time < 0.0001f; }
    float GetTotalTime() const { return day_time + static_cast<float>(day - 1) * 24.0f; }
    bool IsVersionValid() const;
};

}  // namespace Kestrow
