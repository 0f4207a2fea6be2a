/*
 * Checks how an inventory stacks, merges, removes, wears out, swaps and combines items, and how
 * inventories are looked up through the current saved game. The fixture loads a small catalog and
 * seeds the random generator before each of its tests, so stack limits, groups and durability come
 * from that text and not from game data. The tests then drive an inventory through its
 * slot-to-stack dictionary, whose walking order decides which stack receives, is drained or is
 * found first. The last test needs no catalog and checks generated ids against the seeded
 * generator.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/UidGen.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/InventorySlot.h"
#include "kestrow/save/PlayerData.h"

using namespace Kestrow;

namespace {

// Records are chosen to tell rules apart: stone caps a stack at 20, berry and bottle_full spoil
// and share a group, only bottle_full names a container to leave behind, and the axe is the one
// weapon and wears by usage time. Changing a number here changes the sums the tests expect.
const char* kInventoryDataTestCatalog = R"([
  {"kind": "group", "group_id": "food"},
  {"kind": "group", "group_id": "arrow"},
  {"kind": "item", "id": "stone", "inventory_max": 20},
  {"kind": "item", "id": "berry", "groups": ["food"], "durability_type": "Spoilage", "durability": 10},
  {"kind": "item", "id": "bottle_empty"},
  {"kind": "item", "id": "bottle_full", "groups": ["food"], "durability_type": "Spoilage", "durability": 5,
   "container_data": "bottle_empty"},
  {"kind": "item", "id": "axe", "type": "Equipment", "equip_slot": "Hand", "weapon_type": "WeaponMelee",
   "durability_type": "UsageTime", "durability": 8},
  {"kind": "item", "id": "hat", "type": "Equipment", "equip_slot": "Head"},
  {"kind": "item", "id": "backpack", "type": "Equipment", "equip_slot": "Backpack", "bag_size": 10},
  {"kind": "item", "id": "arrow", "groups": ["arrow"], "inventory_max": 50}
])";

class InventoryDataTest : public testing::Test {
protected:
    void SetUp() override {
        // The text has to be registered before LoadAll, which reads it. The fixed seed makes the
        // ids generated during a test repeatable.
        CatalogStore::UseFiles({{"inventory.json", kInventoryDataTestCatalog}});
        TheData::LoadAll("");
        engine::Random::InitState(7);
    }
    // The catalog is set through static calls and would outlive the fixture object, so it is reset
    // for whichever test runs next.
    void TearDown() override { CatalogStore::Reset(); }

    // Gives the slot numbers in walking order, unsorted, so a comparison with it checks the order
    // as well as the content.
    static std::vector<int> Slots(const InventoryData& inv) {
        std::vector<int> slots;
        for (const auto& [slot, s] : inv.items) slots.push_back(slot);
        return slots;
    }
    InventoryData inv{InventoryType::Inventory, "player_0"};
};

TEST_F(InventoryDataTest, AddingFillsAStackWithRoomThenTheLowestEmptySlotThenRefuses) {
    inv.size = 2;
    EXPECT_EQ(inv.AddItem("stone", 15, 0, "a"), 0);
    EXPECT_EQ(inv.AddItem("stone", 5, 0, "b"), 0);  // 15 + 5 = 20 fits exactly
    EXPECT_EQ(inv.GetInventoryItem(0)->quantity, 20);
    EXPECT_EQ(inv.GetInventoryItem(0)->uid, "b");  // the merged stack takes the new uid
    // Slot 0 is full at 20, so the 6 open slot 1. The return value is the slot used, or -1 when
    // nothing was added.
    EXPECT_EQ(inv.AddItem("stone", 6, 0, "c"), 1);
    EXPECT_EQ(inv.AddItem("stone", 15, 0, "d"), -1);  // 6 + 15 > 20 and no empty slot
    // 20 + 6: the refused 15 were not split, although 14 of them would have fitted into slot 1.
    EXPECT_EQ(inv.CountItem("stone"), 26);
    EXPECT_EQ(inv.AddItem("stone", 0, 0, "e"), -1);
    EXPECT_EQ(inv.AddItem("", 1, 0, "e"), -1);
    // An id without a catalog record stacks up to 999.
    inv.RemoveAll();
    inv.size = 1;
    EXPECT_EQ(inv.AddItem("ghost", 900, 0, ""), 0);
    // 900 + 99 = 999 fills the only slot exactly, so not even one more can be taken.
    EXPECT_EQ(inv.AddItem("ghost", 99, 0, ""), 0);
    EXPECT_FALSE(inv.CanTakeItem("ghost", 1));
}

TEST_F(InventoryDataTest, TheFirstStackInWalkingOrderWithRoomReceivesEvenAtAHigherSlot) {
    // Slot 3 is added first and therefore walks first, but it is full. The 4 stones go to slot 1
    // (10 + 4 = 14) although slot 0 is empty: a stack with room comes before an empty slot.
    inv.AddItemAt("stone", 3, 20, 0, "full");
    inv.AddItemAt("stone", 1, 10, 0, "room");
    EXPECT_EQ(inv.AddItem("stone", 4, 0, ""), 1);
    // After a removal the freed place is reused: slot 7 now walks before slot 1.
    inv.RemoveItemAt(3, 20);
    inv.AddItemAt("stone", 7, 2, 0, "reused");
    EXPECT_EQ(Slots(inv), (std::vector<int>{7, 1}));
    // Slot 7 holds 2 and slot 1 holds 14, so both have room and the walking order alone decides.
    EXPECT_EQ(inv.AddItem("stone", 1, 0, ""), 7);
}

TEST_F(InventoryDataTest, MergingAveragesDurabilityByQuantityAndRefusesAnotherItem) {
    inv.AddItemAt("berry", 0, 3, 5, "old");
    // The durability becomes (3 * 5 + 2 * 10) / 5 = 7, weighted by how many items each side
    // brings.
    inv.AddItemAt("berry", 0, 2, 10, "new");
    EXPECT_EQ(inv.GetInventoryItem(0)->quantity, 5);
    EXPECT_FLOAT_EQ(inv.GetInventoryItem(0)->durability, 7);
    // Neither an occupied slot with another item nor a negative slot takes anything; the berries
    // stay the only stack.
    inv.AddItemAt("stone", 0, 1, 0, "");
    EXPECT_EQ(inv.GetInventoryItem(0)->item_id, "berry");
    inv.AddItemAt("stone", -1, 1, 0, "");
    EXPECT_EQ(inv.items.Count(), 1);
}

TEST_F(InventoryDataTest, RemovingWalksStacksInOrderAndIgnoresWhatIsMissing) {
    inv.AddItemAt("stone", 4, 5, 0, "");
    inv.AddItemAt("stone", 2, 4, 0, "");
    // Slot 4 was added first, so it gives all 5 and slot 2 gives the remaining 2 of its 4. The
    // order is that of walking, not of slot numbers.
    inv.RemoveItem("stone", 7);
    EXPECT_FALSE(inv.HasItemIn(4));
    EXPECT_EQ(inv.GetInventoryItem(2)->quantity, 2);
    inv.RemoveItem("stone", 50);  // more than held: everything goes
    EXPECT_TRUE(inv.items.Empty());

    inv.AddItemAt("stone", 0, 5, 3, "u");
    // Removing zero must leave the stack as it was, uid included.
    inv.RemoveItemAt(0, 0);
    ASSERT_TRUE(inv.HasItemIn(0));
    EXPECT_EQ(inv.GetInventoryItem(0)->quantity, 5);
    EXPECT_EQ(inv.GetInventoryItem(0)->uid, "u");
    // A negative amount must not add items, and an empty slot has nothing to give; the total of 5
    // below covers these calls together.
    inv.RemoveItemAt(0, -1);
    inv.RemoveItemAt(9, 1);
    inv.RemoveItem("stone", -2);
    EXPECT_EQ(inv.CountItem("stone"), 5);
}

TEST_F(InventoryDataTest, EmptySlotSearchStaysBelowTheSize) {
    inv.size = 8;
    // AddItemAt puts one stone in each slot, so all 8 slots are taken although every stack still
    // has room. The search is about slots, not about free space in stacks.
    for (int i = 0; i < 8; ++i) inv.AddItemAt("stone", i, 1, 0, "");
    EXPECT_EQ(inv.GetFirstEmptySlot(), -1);
    EXPECT_FALSE(inv.HasEmptySlot());
    inv.RemoveItemAt(5, 1);
    EXPECT_EQ(inv.GetFirstEmptySlot(), 5);
}

TEST_F(InventoryDataTest, GroupQueriesCountAndFindTheFirstStackInTheGroup) {
    const GroupData* food = CatalogStore::FindGroup("food");
    inv.AddItemAt("stone", 0, 3, 0, "");
    inv.AddItemAt("bottle_full", 1, 2, 5, "");
    inv.AddItemAt("berry", 2, 4, 10, "");
    // 2 full bottles + 4 berries = 6; the stones are outside the group. The quantity given to
    // HasItemInGroup is a minimum, so 6 passes and 7 does not.
    EXPECT_EQ(inv.CountItemInGroup(food), 6);
    EXPECT_TRUE(inv.HasItemInGroup(food, 6));
    EXPECT_FALSE(inv.HasItemInGroup(food, 7));
    EXPECT_EQ(inv.GetFirstItemInGroup(food)->item_id, "bottle_full");
    EXPECT_EQ(inv.GetFirstItemInGroup(nullptr), nullptr);
    EXPECT_TRUE(inv.IsItemIn("berry", 2));
    EXPECT_FALSE(inv.IsItemIn("berry", 1));
    // An InventorySlot holds an inventory and a slot number and resolves them to the stack or its
    // item data; an empty slot resolves to null.
    InventorySlot slot(&inv, 2);
    EXPECT_EQ(slot.GetItem(), ItemData::Get("berry"));
    EXPECT_EQ(InventorySlot(&inv, 9).GetInventoryItem(), nullptr);
}

TEST_F(InventoryDataTest, DurabilityWearsByKindAndSpentStacksBecomeTheirContainer) {
    InventoryData equip(InventoryType::Equipment, "player_equip_0");
    inv.AddItemAt("axe", 0, 1, 8, "");
    inv.AddItemAt("berry", 1, 2, 10, "");
    inv.AddItemAt("bottle_full", 2, 3, 1, "");
    inv.AddItemAt("stone", 3, 1, 0, "");  // no durability: never removed
    equip.EquipItem(EquipSlot::Hand, "axe", 8, "");
    // With 2 taken off, the berries go from 10 to 8 and the equipped axe from 8 to 6, while the
    // axe in the plain inventory stays at 8. The full bottles go from 1 to below zero, so they are
    // spent and turn into 3 empty ones.
    inv.UpdateAllDurability(2);
    equip.UpdateAllDurability(2);
    EXPECT_FLOAT_EQ(inv.GetInventoryItem(0)->durability, 8);  // tools wear only while equipped
    EXPECT_FLOAT_EQ(equip.GetEquippedItem(EquipSlot::Hand)->durability, 6);
    EXPECT_FLOAT_EQ(inv.GetInventoryItem(1)->durability, 8);
    const InventoryItemData* bottle = inv.GetInventoryItem(2);
    ASSERT_NE(bottle, nullptr);
    EXPECT_EQ(bottle->item_id, "bottle_empty");
    EXPECT_EQ(bottle->quantity, 3);
    // The bottles were added with an empty uid, so this length shows that the container stack
    // received a generated one.
    EXPECT_GE(bottle->uid.size(), 11u);
    EXPECT_EQ(Slots(inv), (std::vector<int>{0, 1, 2, 3}));  // the container keeps the place
    EXPECT_TRUE(inv.HasItemIn(3));

    // 8 - 8 = 0: reaching exactly zero already counts as spent.
    inv.UpdateAllDurability(8);  // berries spoil with no container: gone
    EXPECT_FALSE(inv.HasItemIn(1));
    // A direct change applies to the axe even though it is not equipped: 8 - 3 = 5.
    inv.AddItemDurability(0, -3);
    EXPECT_FLOAT_EQ(inv.GetInventoryItem(0)->durability, 5);
    inv.AddItemDurability(7, 1);  // empty slot: nothing
}

TEST_F(InventoryDataTest, SwappingMovesStacksAndABagNeverEntersABag) {
    inv.AddItemAt("stone", 0, 2, 0, "s");
    inv.SwapItemSlots(0, 5);
    EXPECT_FALSE(inv.HasItemIn(0));
    EXPECT_EQ(inv.GetInventoryItem(5)->uid, "s");

    InventoryData bag(InventoryType::Bag, "bag");
    inv.AddItemAt("backpack", 1, 1, 0, "bp");
    InventoryData::SwapInventoryItems(&inv, 1, &bag, 0);
    EXPECT_TRUE(inv.IsItemIn("backpack", 1));
    EXPECT_TRUE(bag.items.Empty());
    // Placed directly, because the rule about bags is applied by swapping and not by AddItemAt.
    bag.AddItemAt("backpack", 3, 1, 0, "bp2");
    InventoryData::SwapInventoryItems(&bag, 2, &bag, 3);  // within a bag the rule applies too
    EXPECT_TRUE(bag.IsItemIn("backpack", 3));
    // The stone goes into the bag and the bag comes out: allowed.
    InventoryData::SwapInventoryItems(&inv, 5, &bag, 3);
    EXPECT_TRUE(inv.IsItemIn("backpack", 5));
    EXPECT_TRUE(bag.IsItemIn("stone", 3));
    // The same pair the other way round puts the bag into the bag: refused.
    InventoryData::SwapInventoryItems(&bag, 3, &inv, 5);
    EXPECT_TRUE(bag.IsItemIn("stone", 3));
}

TEST_F(InventoryDataTest, SwapsWithANegativeSlotDoNothing) {
    InventoryData chest(InventoryType::Storage, "chest");
    inv.AddItemAt("stone", 0, 2, 0, "s");
    chest.AddItemAt("berry", 1, 3, 5, "b");
    const std::pair<int, int> cases[] = {{0, -1}, {-1, 0}, {-3, -3}};
    for (auto [a, b] : cases) {
        SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
        inv.SwapItemSlots(a, b);
        // The berries sit in slot 1 of the chest, so a case value that is not negative is mapped
        // to 1. The call then points at a real stack and only the negative slot can be the reason
        // that nothing moves.
        InventoryData::SwapInventoryItems(&inv, a, &chest, b < 0 ? b : 1);
        InventoryData::SwapInventoryItems(&chest, a < 0 ? a : 1, &inv, b);
        EXPECT_EQ(Slots(inv), std::vector<int>{0});
        EXPECT_EQ(inv.GetInventoryItem(0)->uid, "s");
        EXPECT_EQ(Slots(chest), std::vector<int>{1});
        EXPECT_EQ(chest.GetInventoryItem(1)->uid, "b");
    }
}

TEST_F(InventoryDataTest, CombiningMovesTheWholeStackOntoTheSameItem) {
    InventoryData chest(InventoryType::Storage, "chest");
    inv.AddItemAt("berry", 0, 2, 10, "moved");
    chest.AddItemAt("berry", 4, 3, 5, "kept");
    chest.AddItemAt("stone", 5, 1, 0, "");
    InventoryData::CombineInventoryItems(&inv, 0, &chest, 5);  // other item: nothing
    EXPECT_TRUE(inv.HasItemIn(0));
    // The durability is averaged as in a merge, (2 * 10 + 3 * 5) / 5 = 7, and the target stack
    // takes the uid of the moved one.
    InventoryData::CombineInventoryItems(&inv, 0, &chest, 4);
    EXPECT_FALSE(inv.HasItemIn(0));
    EXPECT_EQ(chest.GetInventoryItem(4)->quantity, 5);
    EXPECT_FLOAT_EQ(chest.GetInventoryItem(4)->durability, 7);
    EXPECT_EQ(chest.GetInventoryItem(4)->uid, "moved");
    // Without a check for the same slot, the stack would be added to itself and then removed.
    InventoryData::CombineInventoryItems(&chest, 4, &chest, 4);  // onto itself: unchanged
    EXPECT_EQ(chest.GetInventoryItem(4)->quantity, 5);
}

TEST_F(InventoryDataTest, EquipmentFindsTheFirstWeaponInWalkingOrder) {
    InventoryData equip(InventoryType::Equipment, "player_equip_0");
    EXPECT_EQ(equip.GetEquippedWeapon(), nullptr);
    EXPECT_EQ(equip.GetEquippedWeaponSlot(), EquipSlot::None);
    equip.EquipItem(EquipSlot::Head, "hat", 0, "h");
    // The item data makes a weapon, not the slot: the axe counts in the Shield slot too. It was
    // equipped before the one in Hand, so it is found first, and the hat ahead of it is passed
    // over.
    equip.EquipItem(EquipSlot::Shield, "axe", 8, "a");
    equip.EquipItem(EquipSlot::Hand, "axe", 3, "b");
    EXPECT_EQ(equip.GetEquippedWeaponSlot(), EquipSlot::Shield);
    EXPECT_EQ(equip.GetEquippedWeapon()->uid, "a");
    EXPECT_EQ(equip.GetEquippedWeaponData(), ItemData::Get("axe"));
    equip.EquipItem(EquipSlot::Head, "hat", 0, "h2");  // replaces in place
    EXPECT_EQ(equip.GetEquippedItem(EquipSlot::Head)->uid, "h2");
    EXPECT_EQ(equip.GetEquippedItem(EquipSlot::Head)->quantity, 1);
    equip.UnequipItem(EquipSlot::Shield);
    EXPECT_FALSE(equip.HasEquippedItem(EquipSlot::Shield));
    EXPECT_EQ(equip.GetEquippedWeaponSlot(), EquipSlot::Hand);
    EXPECT_EQ(equip.GetEquippedItemData(EquipSlot::Head), ItemData::Get("hat"));
}

TEST_F(InventoryDataTest, ANullStackFromASaveReadsAsAnEmptySlot) {
    // The key exists but its value is null, so code walking the stacks has to test the pointer as
    // well as the key.
    inv.items.Set(0, nullptr);
    inv.AddItemAt("berry", 1, 2, 10, "b");
    EXPECT_EQ(inv.GetInventoryItem(0), nullptr);
    EXPECT_FALSE(inv.HasItemIn(0));
    EXPECT_EQ(inv.GetFirstEmptySlot(), 0);
    EXPECT_EQ(inv.CountItemInGroup(CatalogStore::FindGroup("food")), 2);
    inv.UpdateAllDurability(1);
    inv.RemoveItem("berry", 1);
    inv.AddItemDurability(0, 1);
    // The berries move to slot 0 and key 1 disappears instead of keeping a null stack. That leaves
    // slot 1 free for the stone added below.
    InventoryData::SwapInventoryItems(&inv, 0, &inv, 1);
    EXPECT_TRUE(inv.IsItemIn("berry", 0));
    EXPECT_FALSE(inv.items.Contains(1));
    EXPECT_EQ(inv.AddItem("stone", 1, 0, ""), 1);
}

TEST_F(InventoryDataTest, LookupsGoThroughTheSavedGame) {
    PlayerData::Unload();
    EXPECT_EQ(InventoryData::Get(InventoryType::Inventory, 0), nullptr);  // no saved game
    EXPECT_FALSE(InventoryData::Exists("player_0"));
    PlayerData::NewGame("inventory_lookups");
    InventoryData* main = InventoryData::Get(InventoryType::Inventory, 0);
    ASSERT_NE(main, nullptr);
    // Player number 0 and the uid "player_0" lead to the same object, not to two equal ones.
    EXPECT_EQ(main, PlayerData::Get()->GetInventory(InventoryType::Inventory, "player_0"));
    EXPECT_EQ(InventoryData::GetEquip(InventoryType::Equipment, 3)->uid, "player_equip_3");
    EXPECT_EQ(InventoryData::Get(InventoryType::Bag, std::string()), nullptr);
    EXPECT_TRUE(InventoryData::Exists("player_0"));
    // Exists only asks: a player whose inventory was never requested is not given one.
    EXPECT_FALSE(InventoryData::Exists("player_9"));
    PlayerData::Unload();
}

TEST(UidGen, IdsHaveElevenToSixteenLettersOfTheAlphabetAndFollowTheSeed) {
    engine::Random::InitState(99);
    bool saw11 = false, saw16 = false;
    std::vector<std::string> first;
    // 2000 ids are enough for both the shortest and the longest length to turn up. The first five
    // are kept to be compared after the generator is seeded again.
    for (int i = 0; i < 2000; ++i) {
        std::string id = GenerateUniqueID();
        ASSERT_GE(id.size(), 11u);
        ASSERT_LE(id.size(), 16u);
        // The cast matters because isalnum is undefined for a negative char.
        for (char c : id) ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << id;
        saw11 |= id.size() == 11;
        saw16 |= id.size() == 16;
        if (i < 5) first.push_back(id);
    }
    EXPECT_TRUE(saw11 && saw16);
    engine::Random::InitState(99);
    for (const std::string& id : first) EXPECT_EQ(GenerateUniqueID(), id);
}

}  // namespace
