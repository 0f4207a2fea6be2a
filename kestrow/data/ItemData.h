/*
 * Declares the item record, which is mostly plain data with defaults plus small tests that combine
 * several fields. A single field rarely decides what an item is: weapon and bag tests also demand
 * the Equipment type. Build and merge questions lead from the item to other records or to its
 * actions, and the static functions at the end give access to the loaded items.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "kestrow/data/AssetRef.h"
#include "kestrow/data/CraftData.h"
#include "kestrow/data/DataEnums.h"

namespace Kestrow {

// Only pointers to these types appear below, so declaring them is enough and the header need not
// include their definitions.
class BonusEffectData;
class ItemSlot;
class PlayerCharacter;
class SAction;
class Selectable;

// An item that lives in inventories and on the ground.
class ItemData : public CraftData {
public:
    ItemType type = ItemType::Basic;
    int inventory_max = 20;
    DurabilityType durability_type = DurabilityType::None;
    // The full value, which GetDurabilityPercent divides by. It counts only together with a
    // durability_type other than None.
    float durability = 0.0f;
    EquipSlot equip_slot = EquipSlot::None;
    EquipSide equip_side = EquipSide::Default;
    int armor = 0;
    // Above zero makes an Equipment item a bag; on other types IsBag ignores it.
    int bag_size = 0;
    std::vector<const BonusEffectData*> equip_bonus;
    // Ignored by the weapon tests unless type is Equipment.
    WeaponType weapon_type = WeaponType::None;
    int damage = 0;
    float range = 1.0f;
    float attack_speed = 1.0f;
    float attack_cooldown = 1.0f;
    int strike_per_attack = 0;
    float strike_interval = 0.0f;
    int eat_hp = 0;
    int eat_hunger = 0;
    int eat_thirst = 0;
    int eat_happiness = 0;
    std::vector<const BonusEffectData*> eat_bonus;
    float eat_bonus_duration = 0.0f;  // game hours
    std::vector<AssetRef> actions;    // kind Action
    int buy_cost = 0;
    int sell_cost = 0;
    const ItemData* container_data = nullptr;
    // What the item can be built into. Normally one of these three is set; if several are,
    // GetBuildData takes construction, then plant, then character.
    const PlantData* plant_data = nullptr;
    const ConstructionData* construction_data = nullptr;
    const CharacterData* character_data = nullptr;
    const GroupData* projectile_group = nullptr;
    // Leaving this unset makes the item impossible to drop, see CanBeDropped.
    AssetRef item_template{AssetKind::Template};
    AssetRef equipped_template{AssetKind::Template};
    AssetRef projectile_template{AssetKind::Template};

    const ItemData* GetItem() const override { return this; }

    // Both parts are needed: a durability type with a maximum below 0.1 still counts as having no
    // durability.
    bool HasDurability() const { return durability_type != DurabilityType::None && durability >= 0.1f; }
    // Remaining durability as a whole percent 0..100, halves to even.
    int GetDurabilityPercent(float current_durability) const;
    bool IsWeapon() const { return type == ItemType::Equipment && weapon_type != WeaponType::None; }
    bool IsMeleeWeapon() const {
        return type == ItemType::Equipment && weapon_type == WeaponType::WeaponMelee;
    }
    bool IsRangedWeapon() const {
        return type == ItemType::Equipment && weapon_type == WeaponType::WeaponRanged;
    }
    bool IsBag() const { return type == ItemType::Equipment && bag_size > 0; }
    bool CanBeDropped() const { return item_template.IsSet(); }
    bool CanBeBuilt() const { return construction_data || character_data || plant_data; }
    // Null exactly when CanBeBuilt is false, as both look at the same three pointers.
    const CraftData* GetBuildData() const;

    // The searches return null when no action fits or, in the two merge searches, when other is
    // null.
    const SAction* FindMergeAction(const ItemData* other) const;
    const SAction* FindMergeAction(const Selectable* other) const;
    const SAction* FindAutoAction(PlayerCharacter* character, ItemSlot* slot) const;

    // Registry: every item in load order, and a map by id that keeps the first of duplicates.
    static void Load(const std::string& folder);
    // Null for an id that no loaded item has.
    static const ItemData* Get(std::string_view item_id);
    static const std::vector<const ItemData*>& GetAll();
};

}  // namespace Kestrow
