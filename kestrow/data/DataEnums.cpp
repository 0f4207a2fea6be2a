/*
 * Pairs the text name of each enumerator with its number, one table per enum, so that code can go
 * between the two through EnumNames<E>(). Each table is a specialization for its enum and is
 * handed out as a span. HintData.h is needed because HintCondition is declared there.
 */
#include "kestrow/data/DataEnums.h"

#include "kestrow/data/HintData.h"

namespace Kestrow {

// The array is static because the returned span only points at it and must stay valid after the
// call. The commas inside each {name, number} pair split the macro arguments, and __VA_ARGS__
// joins them again.
#define KESTROW_ENUM_NAMES(E, ...)                     \
    template <>                                        \
    std::span<const EnumName> EnumNames<E>() {         \
        static const EnumName names[] = {__VA_ARGS__}; \
        return names;                                  \
    }

// Numbers are written by hand and not checked against the enum, so change both together. They are
// not positions: Equipment is entry 2 but has value 20.
KESTROW_ENUM_NAMES(ItemType, {"Basic", 0}, {"Consumable", 10}, {"Equipment", 20})
KESTROW_ENUM_NAMES(DurabilityType, {"None", 0}, {"UsageCount", 5}, {"UsageTime", 8}, {"Spoilage", 10})
KESTROW_ENUM_NAMES(EquipSlot, {"None", 0}, {"Hand", 10}, {"Head", 20}, {"Body", 30}, {"Feet", 40},
                   {"Backpack", 50}, {"Accessory", 60}, {"Shield", 70}, {"Slot8", 80}, {"Slot9", 90},
                   {"Slot10", 100})
KESTROW_ENUM_NAMES(EquipSide, {"Default", 0}, {"Right", 2}, {"Left", 4})
KESTROW_ENUM_NAMES(WeaponType, {"None", 0}, {"WeaponMelee", 10}, {"WeaponRanged", 20})
KESTROW_ENUM_NAMES(AttributeType, {"None", 0}, {"Health", 2}, {"Energy", 3}, {"Happiness", 4}, {"Hunger", 6},
                   {"Thirst", 8}, {"Heat", 10}, {"Attribute5", 50}, {"Attribute6", 60}, {"Attribute7", 70},
                   {"Attribute8", 80}, {"Attribute9", 90})
KESTROW_ENUM_NAMES(BonusType, {"None", 0}, {"SpeedBoost", 5}, {"AttackBoost", 7}, {"ArmorBoost", 8},
                   {"HealthUp", 10}, {"HungerUp", 11}, {"ThirstUp", 12}, {"HappyUp", 13}, {"EnergyUp", 14},
                   {"HealthMax", 20}, {"HungerMax", 21}, {"ThirstMax", 22}, {"HappyMax", 23},
                   {"EnergyMax", 24}, {"ColdResist", 30}, {"Invulnerable", 40})
KESTROW_ENUM_NAMES(InventoryType, {"None", 0}, {"Inventory", 5}, {"Equipment", 10}, {"Storage", 15},
                   {"Bag", 20})
KESTROW_ENUM_NAMES(HintCondition, {"CanCraft", 10}, {"DuskWithoutFire", 20}, {"LowAttribute", 30},
                   {"FullInventory", 40}, {"ColdNight", 50}, {"NewItem", 60}, {"Attacked", 70}, {"Death", 80})
KESTROW_ENUM_NAMES(WeatherEffect, {"None", 0}, {"Rain", 10})

#undef KESTROW_ENUM_NAMES

}  // namespace Kestrow
