/*
 * Compile-time tables that let generic code walk a saved game, so no record class needs reading
 * code of its own. Info gives a C++ type its kind and stream name, and templates branch on the
 * kind with if constexpr. Fields passes a record's members one by one to a callback, which goes on
 * into each member's own type; starting from PlayerData this reaches the whole save. The name
 * helpers and MemberTypeOf turn the same entries into the type descriptions that a schema needs.
 */
#pragma once
// How each saved C++ type appears in a save stream: its .NET type name, its kind, and (for
// records) its members in saved order. Shared by the save writer, reader and schema, so the
// three cannot disagree. Internal to kestrow/save.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/DotNetDictionary.h"
#include "engine/serial/NrbfNames.h"
#include "engine/serial/NrbfTypes.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveFormat.h"

namespace Kestrow::saveformat {

// Chooses the branch taken in the reader and in MemberTypeOf. An Enum is no primitive here: the
// reader expects a class record with an Int32 member value__. Both Struct and Record are class
// records with named fields, but only a Record may be held by unique_ptr. The reader's last else
// takes whatever is left as a Map, so a new kind needs its own branch there.
enum class Kind { Int32, Single, Boolean, DateTime, String, Enum, Struct, Record, Map };

// Only declared, so a saved field whose type has no entry below stops the build instead of being
// left out.
template <class T>
struct Info;

// T must be free of top-level commas, which would split it into two macro arguments; maps
// therefore get their own partial specialization further down.
#define KESTROW_SAVE_INFO(T, KIND, NAME)               \
    template <>                                        \
    struct Info<T> {                                   \
        static constexpr Kind kind = Kind::KIND;       \
        static constexpr std::string_view name = NAME; \
    };

// Records in a stream are matched by these names, so changing one cuts off the saves already
// written with it.
KESTROW_SAVE_INFO(int, Int32, "System.Int32")
KESTROW_SAVE_INFO(float, Single, "System.Single")
KESTROW_SAVE_INFO(bool, Boolean, "System.Boolean")
KESTROW_SAVE_INFO(SaveDateTime, DateTime, "System.DateTime")
KESTROW_SAVE_INFO(std::string, String, "System.String")
KESTROW_SAVE_INFO(AttributeType, Enum, "Kestrow.AttributeType")
KESTROW_SAVE_INFO(BonusType, Enum, "Kestrow.BonusType")
KESTROW_SAVE_INFO(InventoryType, Enum, "Kestrow.InventoryType")
KESTROW_SAVE_INFO(Vector3Data, Struct, "Kestrow.Vector3Data")
KESTROW_SAVE_INFO(QuaternionData, Struct, "Kestrow.QuaternionData")
KESTROW_SAVE_INFO(PlayerData, Record, "Kestrow.PlayerData")
KESTROW_SAVE_INFO(PlayerCharacterData, Record, "Kestrow.PlayerCharacterData")
KESTROW_SAVE_INFO(InventoryData, Record, "Kestrow.InventoryData")
KESTROW_SAVE_INFO(InventoryItemData, Record, "Kestrow.InventoryItemData")
KESTROW_SAVE_INFO(PlayerLevelData, Record, "Kestrow.PlayerLevelData")
KESTROW_SAVE_INFO(TimedBonusData, Record, "Kestrow.TimedBonusData")
KESTROW_SAVE_INFO(PlayerPetData, Record, "Kestrow.PlayerPetData")
KESTROW_SAVE_INFO(DroppedItemData, Record, "Kestrow.DroppedItemData")
KESTROW_SAVE_INFO(BuiltConstructionData, Record, "Kestrow.BuiltConstructionData")
KESTROW_SAVE_INFO(SowedPlantData, Record, "Kestrow.SowedPlantData")
KESTROW_SAVE_INFO(TrainedCharacterData, Record, "Kestrow.TrainedCharacterData")
KESTROW_SAVE_INFO(SpawnedData, Record, "Kestrow.SpawnedData")
KESTROW_SAVE_INFO(SceneObjectData, Record, "Kestrow.SceneObjectData")
KESTROW_SAVE_INFO(RegrowthData, Record, "Kestrow.RegrowthData")
#undef KESTROW_SAVE_INFO

// A record held by pointer in a map is the record itself in the stream.
template <class T>
struct Info<std::unique_ptr<T>> : Info<T> {};

// Strips the unique_ptr from a record type, so that schema and reader can name the class itself.
template <class T>
struct Pointee {
    using type = T;
    static constexpr bool pointer = false;
};
template <class T>
struct Pointee<std::unique_ptr<T>> {
    using type = T;
    // The reader allocates the record when this is true, and takes a null map value as an empty
    // slot rather than an error.
    static constexpr bool pointer = true;
};

// Hash and equality types do not affect the stream. There is no name here, so a map cannot be the
// key or value of another map: building its schema entry would not compile.
template <class K, class V, class H, class E>
struct Info<engine::DotNetDictionary<K, V, H, E>> {
    static constexpr Kind kind = Kind::Map;
    using Key = K;
    using Value = V;
};

template <class T>
std::string Qualified() {
    std::string_view n = Info<T>::name;
    // The prefix decides the library: Kestrow.PlayerPetData goes with kLibraryName, System.String
    // with an empty one.
    return engine::nrbf::names::Qualified(n, n.starts_with("Kestrow.") ? SaveFormat::kLibraryName : "");
}

// Names of the system classes a map of K to V is written with.
template <class K, class V>
std::string DictionaryName() {
    return engine::nrbf::names::Dictionary(Qualified<K>(), Qualified<V>());
}
// Schema entries are looked up by this spelling, without libraries. For std::string to int it
// gives System.Collections.Generic.Dictionary`2[[System.String],[System.Int32]]. A unique_ptr
// value contributes its record's name.
template <class K, class V>
std::string DictionaryCanonical() {
    return "System.Collections.Generic.Dictionary`2[[" + std::string(Info<K>::name) + "],[" +
           std::string(Info<V>::name) + "]]";
}

// The members of each record, in saved order. O is the record, const or not.
template <class T>
struct Fields;

// The C++ member name is also the saved name. After a rename the reader finds no such member in
// older saves and silently keeps the default.
#define KESTROW_FIELD(n) f(#n, o.n)

// A record must not contain its own type, even through a map: building the schema visits every
// field's type first and would never end.
template <>
struct Fields<PlayerData> {
    // Each call must visit the same fields in the same order, with none left out on a condition.
    // The reader numbers fields by call order when it locates them, then uses those numbers on a
    // second visit. The callback is taken by non-const reference, so a lambda has to be a named
    // variable.
    template <class F, class O>
    static void Visit(F& f, O& o) {
        KESTROW_FIELD(filename);
        KESTROW_FIELD(version);
        KESTROW_FIELD(last_save);
        KESTROW_FIELD(world_seed);
        KESTROW_FIELD(current_scene);
        KESTROW_FIELD(current_entry_index);
        KESTROW_FIELD(day);
        KESTROW_FIELD(day_time);
        KESTROW_FIELD(play_time);
        KESTROW_FIELD(master_volume);
        KESTROW_FIELD(music_volume);
        KESTROW_FIELD(sfx_volume);
        KESTROW_FIELD(player_characters);
        KESTROW_FIELD(inventories);
        KESTROW_FIELD(unique_ids);
        KESTROW_FIELD(unique_floats);
        KESTROW_FIELD(unique_strings);
        KESTROW_FIELD(removed_objects);
        KESTROW_FIELD(hidden_objects);
        KESTROW_FIELD(dropped_items);
        KESTROW_FIELD(built_constructions);
        KESTROW_FIELD(sowed_plants);
        KESTROW_FIELD(trained_characters);
        KESTROW_FIELD(spawned_objects);
        KESTROW_FIELD(scene_objects);
        KESTROW_FIELD(world_regrowth);
    }
};

template <>
struct Fields<PlayerCharacterData> {
    template <class F, class O>
    static void Visit(F& f, O& o) {
        KESTROW_FIELD(player_id);
        KESTROW_FIELD(position);
        KESTROW_FIELD(gold);
        KESTROW_FIELD(levels);
        KESTROW_FIELD(attributes);
        KESTROW_FIELD(timed_bonus_effects);
        KESTROW_FIELD(crafted_count);
        KESTROW_FIELD(kill_count);
        KESTROW_FIELD(unlocked_ids);
        KESTROW_FIELD(pets);
    }
};

template <>
struct Fields<InventoryData> {
    template <class F, class O>
    static void Visit(F& f, O& o) {
        KESTROW_FIELD(items);
        KESTROW_FIELD(type);
        KESTROW_FIELD(uid);
        KESTROW_FIELD(size);
    }
};

// Short form for small records. Fields are separated by semicolons, and the macro adds the last
// one. KESTROW_FIELD is expanded where a list is used, so it must stay defined until after the
// last list.
#define KESTROW_FIELDS(T, ...)          \
    template <>                         \
    struct Fields<T> {                  \
        template <class F, class O>     \
        static void Visit(F& f, O& o) { \
            __VA_ARGS__;                \
        }                               \
    };

// A field's place is where the reader looks first. In PlayerLevelData xp is third, so member 2 is
// compared by name, and the others are searched only if that differs.
KESTROW_FIELDS(InventoryItemData, KESTROW_FIELD(item_id); KESTROW_FIELD(quantity); KESTROW_FIELD(durability);
               KESTROW_FIELD(uid))
KESTROW_FIELDS(PlayerLevelData, KESTROW_FIELD(id); KESTROW_FIELD(level); KESTROW_FIELD(xp))
KESTROW_FIELDS(TimedBonusData, KESTROW_FIELD(bonus); KESTROW_FIELD(time); KESTROW_FIELD(value))
KESTROW_FIELDS(PlayerPetData, KESTROW_FIELD(pet_id); KESTROW_FIELD(uid))
KESTROW_FIELDS(DroppedItemData, KESTROW_FIELD(uid); KESTROW_FIELD(item_id); KESTROW_FIELD(scene);
               KESTROW_FIELD(pos); KESTROW_FIELD(quantity); KESTROW_FIELD(durability))
KESTROW_FIELDS(BuiltConstructionData, KESTROW_FIELD(uid); KESTROW_FIELD(construction_id);
               KESTROW_FIELD(scene); KESTROW_FIELD(pos); KESTROW_FIELD(rot); KESTROW_FIELD(durability))
KESTROW_FIELDS(SowedPlantData, KESTROW_FIELD(uid); KESTROW_FIELD(plant_id); KESTROW_FIELD(scene);
               KESTROW_FIELD(pos); KESTROW_FIELD(rot); KESTROW_FIELD(growth_stage))
KESTROW_FIELDS(TrainedCharacterData, KESTROW_FIELD(uid); KESTROW_FIELD(character_id); KESTROW_FIELD(scene);
               KESTROW_FIELD(pos); KESTROW_FIELD(rot))
KESTROW_FIELDS(SpawnedData, KESTROW_FIELD(id); KESTROW_FIELD(uid); KESTROW_FIELD(scene); KESTROW_FIELD(pos);
               KESTROW_FIELD(rot); KESTROW_FIELD(scale))
KESTROW_FIELDS(SceneObjectData, KESTROW_FIELD(uid); KESTROW_FIELD(scene); KESTROW_FIELD(pos);
               KESTROW_FIELD(rot))
KESTROW_FIELDS(RegrowthData, KESTROW_FIELD(data_id); KESTROW_FIELD(uid); KESTROW_FIELD(scene);
               KESTROW_FIELD(pos); KESTROW_FIELD(rot); KESTROW_FIELD(layer); KESTROW_FIELD(scale);
               KESTROW_FIELD(time); KESTROW_FIELD(probability))
KESTROW_FIELDS(Vector3Data, KESTROW_FIELD(x); KESTROW_FIELD(y); KESTROW_FIELD(z))
KESTROW_FIELDS(QuaternionData, KESTROW_FIELD(x); KESTROW_FIELD(y); KESTROW_FIELD(z); KESTROW_FIELD(w))
#undef KESTROW_FIELDS
#undef KESTROW_FIELD

// The member type of a field of type T; `library` is the writer's handle (0 in schemas).
template <class T>
engine::nrbf::MemberType MemberTypeOf(int32_t library, bool canonical) {
    using engine::nrbf::MemberType;
    using engine::nrbf::PrimitiveType;
    // Only maps use canonical and only game classes use library; the schema passes 0 and true.
    constexpr Kind k = Info<T>::kind;
    if constexpr (k == Kind::Int32)
        return MemberType::Prim(PrimitiveType::Int32);
    else if constexpr (k == Kind::Single)
        return MemberType::Prim(PrimitiveType::Single);
    else if constexpr (k == Kind::Boolean)
        return MemberType::Prim(PrimitiveType::Boolean);
    else if constexpr (k == Kind::DateTime)
        return MemberType::Prim(PrimitiveType::DateTime);
    else if constexpr (k == Kind::String)
        return MemberType::Str();
    else if constexpr (k == Kind::Map) {
        using K = typename Info<T>::Key;
        using V = typename Info<T>::Value;
        return MemberType::System(canonical ? DictionaryCanonical<K, V>() : DictionaryName<K, V>());
    } else {
        // Enums, structs and records all end here, described by class name; a unique_ptr gives the
        // same result as its record.
        return MemberType::Game(std::string(Info<T>::name), library);
    }
}

}  // namespace Kestrow::saveformat
