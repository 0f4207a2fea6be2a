#pragma once
// Lets components name catalog records in template and scene files by id:
//   "loots": ["tree_wood", "tree_branch"], "required_item": "axe", "data": "island"
// Records are looked up in the catalog loaded at that moment (TheData loads it first).
// Catalog enumerations are written by member name ("equip_slot": "Hand") or by value.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/scene/Reflection.h"
#include "kestrow/data/AssetData.h"
#include "kestrow/data/AttributeData.h"
#include "kestrow/data/BonusEffectData.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/CharacterData.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/data/GameData.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/data/LootData.h"
#include "kestrow/data/PlantData.h"
#include "kestrow/data/SpawnData.h"

namespace Kestrow {

// How a record kind is found by the key content uses for it.
template <class T>
struct CatalogLookup;

#define KESTROW_CATALOG_LOOKUP(T, NOUN, FIND, KEY)                  \
    template <>                                                     \
    struct CatalogLookup<T> {                                       \
        static constexpr const char* noun = NOUN;                   \
        static const T* Find(std::string_view key) { return FIND; } \
        static std::string Key(const T& r) { return KEY; }          \
    };

KESTROW_CATALOG_LOOKUP(ItemData, "item", ItemData::Get(key), r.id)
KESTROW_CATALOG_LOOKUP(CraftData, "craftable record", CraftData::Get(key), r.id)
KESTROW_CATALOG_LOOKUP(ConstructionData, "construction", ConstructionData::Get(key), r.id)
KESTROW_CATALOG_LOOKUP(PlantData, "plant", PlantData::Get(key), r.id)
KESTROW_CATALOG_LOOKUP(CharacterData, "character", CharacterData::Get(key), r.id)
KESTROW_CATALOG_LOOKUP(SpawnData, "spawn", SpawnData::Get(key), r.id)
KESTROW_CATALOG_LOOKUP(GroupData, "group", CatalogStore::FindGroup(key), r.group_id)
KESTROW_CATALOG_LOOKUP(LootData, "loot entry", CatalogStore::FindLoot(key), r.name)
KESTROW_CATALOG_LOOKUP(BonusEffectData, "bonus", CatalogStore::FindBonus(key), r.effect_id)
KESTROW_CATALOG_LOOKUP(AttributeData, "attribute",
                       ParseEnum<AttributeType>(key)
                           ? CatalogStore::FindAttribute(*ParseEnum<AttributeType>(key))
                           : nullptr,
                       std::string(EnumToString(r.type)))
// The single tuning and asset records: any key (conventionally their name) means the first.
KESTROW_CATALOG_LOOKUP(GameData, "tuning record", (void(key), CatalogStore::GetGameData()), r.name)
KESTROW_CATALOG_LOOKUP(AssetData, "asset record", (void(key), CatalogStore::GetAssetData()), r.name)

// A loot or drop record of any kind: items, constructions, plants, spawns, characters, loot
// entries. Ids are unique across the kinds, so the first kind that knows the key wins.
inline const SData* FindDropRecord(std::string_view key) {
    if (const SData* r = ItemData::Get(key)) return r;
    if (const SData* r = ConstructionData::Get(key)) return r;
    if (const SData* r = PlantData::Get(key)) return r;
    if (const SData* r = SpawnData::Get(key)) return r;
    if (const SData* r = CharacterData::Get(key)) return r;
    return CatalogStore::FindLoot(key);
}
inline std::string DropRecordKey(const SData& r) {
    if (auto* loot = dynamic_cast<const LootData*>(&r)) return loot->name;
    if (auto* id = dynamic_cast<const IdData*>(&r)) return id->id;
    return r.name;
}
KESTROW_CATALOG_LOOKUP(SData, "loot record", FindDropRecord(key), DropRecordKey(r))

#undef KESTROW_CATALOG_LOOKUP

}  // namespace Kestrow

namespace engine {

template <class T>
struct FieldCodec<const T*, std::enable_if_t<std::is_base_of_v<Kestrow::DataAsset, T>>> {
    static void Read(const Json& j, const T*& v, LoadContext&) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            v = nullptr;
            return;
        }
        if (!j.is_string())
            throw FieldError(std::string("expected the id of a ") + Kestrow::CatalogLookup<T>::noun);
        v = Kestrow::CatalogLookup<T>::Find(j.get<std::string>());
        if (!v)
            throw FieldError(std::string("no ") + Kestrow::CatalogLookup<T>::noun + " with id '" +
                             j.get<std::string>() + "'");
    }
    static Json Write(const T* const& v) { return v ? Json(Kestrow::CatalogLookup<T>::Key(*v)) : Json(); }
};

// Catalog enumerations by member name, or by their integer value.
template <class E>
struct CatalogEnumCodec {
    static void Read(const Json& j, E& v, LoadContext&) {
        if (j.is_number_integer()) {
            bool fits = j.is_number_unsigned() ? std::in_range<int>(j.get<uint64_t>())
                                               : std::in_range<int>(j.get<int64_t>());
            if (!fits) throw FieldError("out of range: " + j.dump());
            v = static_cast<E>(j.get<int>());
            return;
        }
        // Only a name is quoted back: dumping any other value recurses through all of it.
        if (!j.is_string()) throw FieldError("expected a member name or its number");
        if (auto e = Kestrow::ParseEnum<E>(j.get<std::string>())) {
            v = *e;
            return;
        }
        std::string name = j.get<std::string>();
        if (name.size() > 60) name = name.substr(0, 60) + "...";
        throw FieldError("unknown value " + Json(name).dump());
    }
    static Json Write(const E& v) {
        std::string_view name = Kestrow::EnumToString(v);
        return name.empty() ? Json(static_cast<int>(v)) : Json(std::string(name));
    }
};
template <>
struct FieldCodec<Kestrow::ItemType> : CatalogEnumCodec<Kestrow::ItemType> {};
template <>
struct FieldCodec<Kestrow::DurabilityType> : CatalogEnumCodec<Kestrow::DurabilityType> {};
template <>
struct FieldCodec<Kestrow::EquipSlot> : CatalogEnumCodec<Kestrow::EquipSlot> {};
template <>
struct FieldCodec<Kestrow::EquipSide> : CatalogEnumCodec<Kestrow::EquipSide> {};
template <>
struct FieldCodec<Kestrow::WeaponType> : CatalogEnumCodec<Kestrow::WeaponType> {};
template <>
struct FieldCodec<Kestrow::AttributeType> : CatalogEnumCodec<Kestrow::AttributeType> {};
template <>
struct FieldCodec<Kestrow::BonusType> : CatalogEnumCodec<Kestrow::BonusType> {};
template <>
struct FieldCodec<Kestrow::InventoryType> : CatalogEnumCodec<Kestrow::InventoryType> {};
template <>
struct FieldCodec<Kestrow::WeatherEffect> : CatalogEnumCodec<Kestrow::WeatherEffect> {};

}  // namespace engine
