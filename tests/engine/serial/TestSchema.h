/*
 * Builds the Schema that the serializer tests read their streams against. One function first
 * registers the dictionary types, then the classes with their members in order, then the enums,
 * and returns the result by value so that a caller can extend its own copy. Types refer to each
 * other by name only, which lets a class mention another that is added further down. A type that
 * appears in a test stream but not here counts as not allowed.
 */
#pragma once

// The save records as the format layer sees them, for tests that need no game code.

#include <string>

#include "engine/serial/NrbfSchema.h"

namespace engine::nrbf::test {

inline Schema SaveSchema() {
    using M = Schema::Member;
    auto S = [] { return MemberType::Str(); };
    auto I = [] { return MemberType::Prim(PrimitiveType::Int32); };
    auto F = [] { return MemberType::Prim(PrimitiveType::Single); };
    // Serves classes and enums alike, as both are named game types. The library is 0 because
    // library ids have meaning only within one stream, and a schema belongs to none.
    auto C = [](const char* n) { return MemberType::Game(n, 0); };
    auto Y = [](std::string n) { return MemberType::System(std::move(n)); };
    // Produces the canonical spelling, without assembly names: D(str, i32) gives
    // System.Collections.Generic.Dictionary`2[[System.String],[System.Int32]]. A spelling with
    // assemblies would not equal what names::Canonical returns.
    auto D = [](const char* k, const char* v) {
        return std::string("System.Collections.Generic.Dictionary`2[[") + k + "],[" + v + "]]";
    };
    Schema s;
    const char* str = "System.String";
    const char* i32 = "System.Int32";
    struct Map {
        const char* k;
        const char* v;
    };
    // Holds each key and value pair that the members below pass to D, once each, even where
    // several share it: string to Int32 serves unique_ids, removed_objects, hidden_objects,
    // crafted_count and kill_count. A new dictionary member with a new pair needs an entry here as
    // well as in its class.
    for (Map m : {Map{i32, "Kestrow.PlayerCharacterData"}, Map{str, "Kestrow.InventoryData"}, Map{str, i32},
                  Map{str, "System.Single"}, Map{str, str}, Map{str, "Kestrow.DroppedItemData"},
                  Map{str, "Kestrow.BuiltConstructionData"}, Map{str, "Kestrow.SowedPlantData"},
                  Map{str, "Kestrow.TrainedCharacterData"}, Map{str, "Kestrow.SpawnedData"},
                  Map{str, "Kestrow.SceneObjectData"}, Map{str, "Kestrow.RegrowthData"},
                  Map{str, "Kestrow.PlayerLevelData"}, Map{"Kestrow.AttributeType", "System.Single"},
                  Map{"Kestrow.BonusType", "Kestrow.TimedBonusData"}, Map{str, "System.Boolean"},
                  Map{str, "Kestrow.PlayerPetData"}, Map{i32, "Kestrow.InventoryItemData"}})
        s.AddDictionary(m.k, m.v);
    // The root class of the sample save. Apart from plain values, it reaches the other records
    // only through dictionaries, keyed by Int32 for player_characters and by string for the rest.
    s.AddClass("Kestrow.PlayerData", {M{"filename", S()},
                                      M{"version", S()},
                                      M{"last_save", MemberType::Prim(PrimitiveType::DateTime)},
                                      M{"world_seed", I()},
                                      M{"current_scene", S()},
                                      M{"current_entry_index", I()},
                                      M{"day", I()},
                                      M{"day_time", F()},
                                      M{"play_time", F()},
                                      M{"master_volume", F()},
                                      M{"music_volume", F()},
                                      M{"sfx_volume", F()},
                                      M{"player_characters", Y(D(i32, "Kestrow.PlayerCharacterData"))},
                                      M{"inventories", Y(D(str, "Kestrow.InventoryData"))},
                                      M{"unique_ids", Y(D(str, i32))},
                                      M{"unique_floats", Y(D(str, "System.Single"))},
                                      M{"unique_strings", Y(D(str, str))},
                                      M{"removed_objects", Y(D(str, i32))},
                                      M{"hidden_objects", Y(D(str, i32))},
                                      M{"dropped_items", Y(D(str, "Kestrow.DroppedItemData"))},
                                      M{"built_constructions", Y(D(str, "Kestrow.BuiltConstructionData"))},
                                      M{"sowed_plants", Y(D(str, "Kestrow.SowedPlantData"))},
                                      M{"trained_characters", Y(D(str, "Kestrow.TrainedCharacterData"))},
                                      M{"spawned_objects", Y(D(str, "Kestrow.SpawnedData"))},
                                      M{"scene_objects", Y(D(str, "Kestrow.SceneObjectData"))},
                                      M{"world_regrowth", Y(D(str, "Kestrow.RegrowthData"))}});
    // Mixes the three kinds of nesting: a record held directly (position), dictionaries with
    // string keys, and dictionaries keyed by an enum (attributes and timed_bonus_effects).
    s.AddClass(
        "Kestrow.PlayerCharacterData",
        {M{"player_id", I()}, M{"position", C("Kestrow.Vector3Data")}, M{"gold", I()},
         M{"levels", Y(D(str, "Kestrow.PlayerLevelData"))},
         M{"attributes", Y(D("Kestrow.AttributeType", "System.Single"))},
         M{"timed_bonus_effects", Y(D("Kestrow.BonusType", "Kestrow.TimedBonusData"))},
         M{"crafted_count", Y(D(str, i32))}, M{"kill_count", Y(D(str, i32))},
         M{"unlocked_ids", Y(D(str, "System.Boolean"))}, M{"pets", Y(D(str, "Kestrow.PlayerPetData"))}});
    // The items are keyed by Int32, unlike the inventories themselves, which the root keys by
    // string. The type member is an enum and appears in a dump as e and its number, such as e5.
    s.AddClass("Kestrow.InventoryData",
               {M{"items", Y(D(i32, "Kestrow.InventoryItemData"))}, M{"type", C("Kestrow.InventoryType")},
                M{"uid", S()}, M{"size", I()}});
    s.AddClass("Kestrow.InventoryItemData",
               {M{"item_id", S()}, M{"quantity", I()}, M{"durability", F()}, M{"uid", S()}});
    // The hand-made streams in NrbfTest.cpp spell out this class byte by byte, with the same three
    // names and types. A member added, removed or retyped here has to be changed there too, in
    // Bytes::level and in the record without type information, which relies on these types.
    s.AddClass("Kestrow.PlayerLevelData", {M{"id", S()}, M{"level", I()}, M{"xp", I()}});
    // The bonus kind is stored here and is also the key type of the dictionary that holds these
    // records.
    s.AddClass("Kestrow.TimedBonusData",
               {M{"bonus", C("Kestrow.BonusType")}, M{"time", F()}, M{"value", F()}});
    s.AddClass("Kestrow.PlayerPetData", {M{"pet_id", S()}, M{"uid", S()}});
    // Shorthand for the two nested records that the placed-object classes below share. Capturing C
    // by reference is fine because both lambdas are called only while this function runs.
    auto V = [&] { return C("Kestrow.Vector3Data"); };
    auto Q = [&] { return C("Kestrow.QuaternionData"); };
    s.AddClass("Kestrow.DroppedItemData", {M{"uid", S()}, M{"item_id", S()}, M{"scene", S()}, M{"pos", V()},
                                           M{"quantity", I()}, M{"durability", F()}});
    s.AddClass("Kestrow.BuiltConstructionData", {M{"uid", S()}, M{"construction_id", S()}, M{"scene", S()},
                                                 M{"pos", V()}, M{"rot", Q()}, M{"durability", F()}});
    s.AddClass("Kestrow.SowedPlantData", {M{"uid", S()}, M{"plant_id", S()}, M{"scene", S()}, M{"pos", V()},
                                          M{"rot", Q()}, M{"growth_stage", I()}});
    s.AddClass("Kestrow.TrainedCharacterData",
               {M{"uid", S()}, M{"character_id", S()}, M{"scene", S()}, M{"pos", V()}, M{"rot", Q()}});
    s.AddClass("Kestrow.SpawnedData",
               {M{"id", S()}, M{"uid", S()}, M{"scene", S()}, M{"pos", V()}, M{"rot", Q()}, M{"scale", F()}});
    s.AddClass("Kestrow.SceneObjectData", {M{"uid", S()}, M{"scene", S()}, M{"pos", V()}, M{"rot", Q()}});
    s.AddClass("Kestrow.RegrowthData",
               {M{"data_id", S()}, M{"uid", S()}, M{"scene", S()}, M{"pos", V()}, M{"rot", Q()},
                M{"layer", I()}, M{"scale", F()}, M{"time", F()}, M{"probability", F()}});
    // Registered after the classes that hold them, which works because those gave just the name.
    s.AddClass("Kestrow.Vector3Data", {M{"x", F()}, M{"y", F()}, M{"z", F()}});
    s.AddClass("Kestrow.QuaternionData", {M{"x", F()}, M{"y", F()}, M{"z", F()}, M{"w", F()}});
    // Enums are registered by name alone, with no list of values. AttributeType serves only as a
    // dictionary key, InventoryType only as a member, and BonusType as both.
    s.AddEnum("Kestrow.AttributeType");
    s.AddEnum("Kestrow.BonusType");
    s.AddEnum("Kestrow.InventoryType");
    return s;
}

}  // namespace engine::nrbf::test
