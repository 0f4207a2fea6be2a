/*
 * Defines the catalog enumerations with explicit integer values and converts between members and
 * their names. Both conversions scan the table that EnumNames returns for the type, so the names
 * accepted and printed are the same set. EnumNames has no general definition here: using a
 * conversion on an enumeration without its own specialisation fails at link time.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Kestrow {

// Catalog enumerations. Their integer values are stored in save files: never renumber.

enum class ItemType : int32_t { Basic = 0, Consumable = 10, Equipment = 20 };

enum class DurabilityType : int32_t { None = 0, UsageCount = 5, UsageTime = 8, Spoilage = 10 };

enum class EquipSlot : int32_t {
    None = 0,
    Hand = 10,
    Head = 20,
    Body = 30,
    Feet = 40,
    Backpack = 50,
    Accessory = 60,
    Shield = 70,
    Slot8 = 80,
    Slot9 = 90,
    Slot10 = 100
};

enum class EquipSide : int32_t { Default = 0, Right = 2, Left = 4 };

enum class WeaponType : int32_t { None = 0, WeaponMelee = 10, WeaponRanged = 20 };

enum class AttributeType : int32_t {
    None = 0,
    Health = 2,
    Energy = 3,
    Happiness = 4,
    Hunger = 6,
    Thirst = 8,
    Heat = 10,
    Attribute5 = 50,
    Attribute6 = 60,
    Attribute7 = 70,
    Attribute8 = 80,
    Attribute9 = 90
};

enum class BonusType : int32_t {
    None = 0,
    SpeedBoost = 5,
    AttackBoost = 7,
    ArmorBoost = 8,
    HealthUp = 10,
    HungerUp = 11,
    ThirstUp = 12,
    HappyUp = 13,
    EnergyUp = 14,
    HealthMax = 20,
    HungerMax = 21,
    ThirstMax = 22,
    HappyMax = 23,
    EnergyMax = 24,
    ColdResist = 30,
    Invulnerable = 40
};

enum class InventoryType : int32_t { None = 0, Inventory = 5, Equipment = 10, Storage = 15, Bag = 20 };

enum class WeatherEffect : int32_t { None = 0, Rain = 10 };

// Member names, for content files and diagnostics.
struct EnumName {
    std::string_view name;
    int32_t value;
};

template <class E>
std::span<const EnumName> EnumNames();

// Matching is exact and case-sensitive: "Hand" gives EquipSlot::Hand, while "hand" gives nullopt,
// which keeps an unknown name distinct from None.
template <class E>
std::optional<E> ParseEnum(std::string_view name) {
    for (const EnumName& n : EnumNames<E>())
        if (n.name == name) return static_cast<E>(n.value);
    return std::nullopt;
}

// A value without a table entry gives an empty view, for example 15 cast to EquipSlot. Callers
// that print the result need to allow for that.
template <class E>
std::string_view EnumToString(E value) {
    for (const EnumName& n : EnumNames<E>())
        if (n.value == static_cast<int32_t>(value)) return n.name;
    return {};
}

}  // namespace Kestrow
