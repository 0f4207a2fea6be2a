#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "kestrow/data/AssetRef.h"
#include "kestrow/data/CraftCostData.h"
#include "kestrow/data/DisplayLanguage.h"
#include "kestrow/data/IdData.h"

namespace Kestrow {

class CharacterData;
class Craftable;
class ConstructionData;
class GroupData;
class ItemData;
class PlantData;

// Anything that can be crafted or built: items, constructions, plants and characters.
class CraftData : public IdData {
public:
    std::string title;
    std::string titlech;
    AssetRef icon{AssetKind::Sprite};
    std::string desc;
    std::string descch;
    std::vector<const GroupData*> groups;
    bool craftable = false;  // false: hidden until the player unlocks the id
    int craft_quantity = 1;
    float craft_duration = 0.0f;  // real seconds
    int craft_sort_order = 0;
    const GroupData* craft_near = nullptr;
    std::vector<const ItemData*> craft_items;  // an item listed N times is needed N times
    std::vector<const GroupData*> craft_fillers;
    std::vector<const CraftData*> craft_requirements;
    int craft_xp = 0;
    std::string craft_xp_type;
    std::string craft_xp_typech;
    AssetRef craft_sound{AssetKind::Sound};

    const std::string& GetTitle() const { return DisplayLanguage::Pick(title, titlech); }
    const std::string& GetDesc() const { return DisplayLanguage::Pick(desc, descch); }
    // The experience track that crafting this credits, by the current language.
    const std::string& GetCraftXPType() const {
        return DisplayLanguage::Pick(craft_xp_type, craft_xp_typech);
    }

    bool HasGroup(const GroupData* group) const;
    bool HasGroup(std::span<const GroupData* const> mgroups) const;

    // This record seen as that kind, or null.
    virtual const ItemData* GetItem() const { return nullptr; }
    virtual const ConstructionData* GetConstruction() const { return nullptr; }
    virtual const PlantData* GetPlant() const { return nullptr; }
    virtual const CharacterData* GetCharacter() const { return nullptr; }

    CraftCostData GetCraftCost() const;

    // Registry of every craftable record of every kind, in load order.
    static void Load(const std::string& folder);
    static const std::vector<const CraftData*>& GetAll();
    static const CraftData* Get(std::string_view id);
    static std::vector<const CraftData*> GetAllInGroup(const GroupData* group);
    // Records of the group that the player may craft: is_unlocked answers whether the
    // character's saved data has unlocked an id (for records that are not craftable by default).
    static std::vector<const CraftData*> GetAllCraftableInGroup(
        const std::function<bool(const std::string& id)>& is_unlocked, const GroupData* group);

    // Queries on the objects of a record that exist in the scene. The craftable-object registry
    // of the world answers them through SceneHooks, set once at start-up (GameSetup::Install
    // through Craftable::ConnectCatalog); until then they count 0, list nothing, create nothing.
    struct SceneHooks {
        std::function<int(const CraftData* data)> count;
        std::function<int(const CraftData* data, engine::Vec3 pos, float range)> count_in_range;
        std::function<std::vector<Craftable*>(const CraftData* data)> get_all;
        std::function<Craftable*(const CraftData* data, engine::Vec3 pos)> create;
    };
    static SceneHooks& Scene();
    static int CountSceneObjects(const CraftData* data);
    static int CountSceneObjects(const CraftData* data, engine::Vec3 pos, float range);
    static int CountObjectInRadius(const CraftData* data, engine::Vec3 pos, float radius) {
        return CountSceneObjects(data, pos, radius);
    }
    static std::vector<Craftable*> GetAllObjectsOf(const CraftData* data);
    static Craftable* Create(const CraftData* data, engine::Vec3 pos);
};

}  // namespace Kestrow
