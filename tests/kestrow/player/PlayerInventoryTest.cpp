/*
 * Drives a player's inventory operations (take, gain, eat, use, equip, drag, drop) and checks
 * which of three stores ends up holding the items: the main inventory, the equipment or the worn
 * bag. Tests seed the stores directly through their InventoryData, call the inventory component,
 * then read the stores back. Where an item finds no room the tests look for it on the ground,
 * among the world items. Picking up, harvesting and fishing take time, so those tests run a number
 * of frames before they check the result.
 */
#include <gtest/gtest.h>

#include "engine/scene/Object.h"
#include "kestrow/player/EquipItem.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/ItemProvider.h"
#include "tests/kestrow/player/PlayerFixture.h"

using namespace Kestrow;
using engine::Vec3;
using kestrow_test::PlayerTest;

namespace {

// Gives each test a started player with short ways to reach its stores. The stores are asked for
// anew through the inventory component on each call, so no test works on a stale pointer after a
// swap.
struct Inv : PlayerTest {
    PlayerCharacter* p = nullptr;
    PlayerCharacterInventory* inv = nullptr;
    void SetUp() override {
        PlayerTest::SetUp();
        p = MakePlayer();
        inv = p->Inventory();
        // The first frame is where a new character sets itself up: the starting items test below
        // fills its list before this frame and finds the items after it.
        Frame();
    }
    InventoryData* Main() { return inv->InventoryData(); }
    InventoryData* Equip() { return inv->EquipData(); }
    // Ten is the full stack for stone, so afterwards there is neither a free slot nor a stack with
    // room for one more.
    void FillMain() {
        for (int s = 0; s < Main()->size; ++s) Main()->AddItemAt("stone", s, 10, 0, "");
    }
    // Equips the backpack and returns its bag.
    InventoryData* EquipBag() {
        Equip()->EquipItem(EquipSlot::Backpack, "backpack", 0, "bag1");
        InventoryData* bag = inv->BagData();
        // The tests place things in bag slots up to 3, so five slots leave room to spare.
        bag->size = 5;
        return bag;
    }
    Item* Drop(const char* id, int quantity, Vec3 pos = {0, 0, 0.5f}) {
        return Item::Create(Data(id), pos, quantity);
    }
};

}  // namespace

TEST_F(Inv, TakeWaitsForTheLockAndSkipsAnItemThatVanished) {
    Item* berry = Drop("berry", 2);
    int began = 0;
    // The event fires when a timed pickup begins, not when the item arrives, so the count is
    // already 1 while the inventory still has no berry.
    inv->onTakeItem.Add([&](Item*) { began++; });
    inv->TakeItem(berry);
    EXPECT_EQ(began, 1);
    EXPECT_TRUE(p->IsBusy());
    EXPECT_EQ(Main()->CountItem("berry"), 0);
    inv->TakeItem(Drop("stone", 1));  // busy: refused
    EXPECT_EQ(began, 1);
    Frames(30);
    EXPECT_EQ(Main()->CountItem("berry"), 2);
    EXPECT_FALSE(p->IsBusy());

    Item* stone = Drop("stone", 1);
    inv->TakeItem(stone);
    // The item goes away during the wait, so the pickup has to notice at its end that nothing is
    // left to take.
    stone->DestroyItem();
    Frames(30);
    // Zero also shows that the stone refused while busy was not queued for later.
    EXPECT_EQ(Main()->CountItem("stone"), 0);

    inv->AutoTakeItem(Drop("stone", 3));  // no lock, no event
    EXPECT_EQ(Main()->CountItem("stone"), 3);
    // Two begun pickups: the berry and the stone that vanished. The automatic pickup added none.
    EXPECT_EQ(began, 2);
}

TEST_F(Inv, AFullMainInventorySendsItemsToTheBagButNeverABag) {
    InventoryData* bag = EquipBag();
    FillMain();
    inv->AutoTakeItem(Drop("berry", 1));
    EXPECT_EQ(bag->CountItem("berry"), 1);
    Item* pack = Drop("backpack", 1);
    inv->AutoTakeItem(pack);
    EXPECT_EQ(bag->CountItem("backpack"), 0);
    // An item that fits nowhere must stay in the world, or it would be lost.
    EXPECT_FALSE(pack->IsDestroyed());
    // Main is full, so these two answers come from the bag alone.
    EXPECT_TRUE(inv->CanTakeItem(Data("berry"), 1));
    EXPECT_EQ(inv->GetValidInventory(Data("berry"), 1), bag);

    // Gained things that fit nowhere land on the ground at the character's feet.
    int before = Item::CountInRange(p->GetPosition(), 1);
    inv->GainItem(Data("backpack"), 1);
    EXPECT_EQ(Item::CountInRange(p->GetPosition(), 1), before + 1);
    // The pack refused earlier may lie in range too, which is why the ground is compared with a
    // count taken before the gain.
    EXPECT_EQ(Main()->CountItem("backpack"), 0);
}

// Whatever a provider gives up (a bush, a fishing spot) goes through the gain rule: the bag
// when the main inventory is full, else the ground; never lost.
TEST_F(Inv, ProviderAndFishingGainsFallBackToTheBagThenTheGround) {
    engine::Object* bush = engine::Object::Create("Bush");
    bush->GetTransform().SetPosition({0, 0, 1});
    auto* provider = bush->AddComponent<ItemProvider>();
    provider->items = {Data("berry")};
    provider->nb_item = 4;
    // A spawn time this long keeps the provider from refilling during the test, so its count
    // changes through use alone.
    provider->item_spawn_time = 1e9f;
    Frame();
    FillMain();
    auto on_ground = [&] {
        // Adds up quantities, not objects, because several berries may lie there as one stack.
        int n = 0;
        for (Item* i : Item::GetAll())
            if (i->data == Data("berry") && !i->IsDestroyed()) n += i->quantity;
        return n;
    };
    provider->OnUse(p);
    Frames(40);
    // One use takes one of the four berries, and with main full and no bag it lands on the ground.
    EXPECT_EQ(provider->GetNbItem(), 3);
    EXPECT_EQ(on_ground(), 1);

    p->FishItem(provider, 2, 0.5f);
    Frames(120);
    EXPECT_FALSE(p->IsFishing());
    // A catch costs the provider one, from 3 to 2, however many items it yields. Here it yields 2,
    // so the ground goes from 1 to 3.
    EXPECT_EQ(provider->GetNbItem(), 2);
    EXPECT_EQ(on_ground(), 3);

    InventoryData* bag = EquipBag();
    provider->OnUse(p);
    Frames(40);
    EXPECT_EQ(bag->CountItem("berry"), 1);
    EXPECT_EQ(on_ground(), 3);
    // The full stacks of stone are untouched: nothing was pushed out to make room.
    EXPECT_EQ(Main()->CountItem("stone"), 10 * Main()->size);
    for (const auto& [slot, stack] : bag->items) {
        if (stack && stack->item_id == "berry") {
            EXPECT_FALSE(stack->uid.empty()) << "a fresh uid";
        }
    }
}

TEST_F(Inv, GainingAWeaponIntoTheEquipmentReplacesTheOneInItsSlot) {
    Equip()->EquipItem(EquipSlot::Hand, "axe", 20, "a1");
    // This form names the target store. The axe in the hand slot is replaced and is not moved to
    // main, so the total count of axes falls to 0.
    inv->GainItem(Equip(), Data("sword"), 1);
    EXPECT_EQ(inv->GetEquippedItemData(static_cast<int>(EquipSlot::Hand)), Data("sword"));
    EXPECT_EQ(inv->CountItem(Data("axe")), 0);
}

TEST_F(Inv, EatingTheLastBerryReturnsItsBowlIntoTheFreedSlotAndAFullInventoryDropsIt) {
    Main()->AddItemAt("berry", 0, 1, 5, "b");
    // Read before eating, because the check is on the gain of 5 and not on an absolute value.
    float hunger = p->Attributes()->GetAttributeValue(AttributeType::Hunger);
    inv->EatItem(0);
    EXPECT_EQ(Main()->CountItem("berry"), 0);
    // Eating the last berry frees slot 0 before the bowl is placed, which is how the bowl can land
    // in that same slot.
    ASSERT_TRUE(Main()->HasItemIn(0));
    EXPECT_EQ(Main()->GetInventoryItem(0)->item_id, "bowl");
    EXPECT_FLOAT_EQ(p->Attributes()->GetAttributeValue(AttributeType::Hunger), hunger + 5);
    inv->EatItem(0);  // a bowl is not food
    EXPECT_TRUE(Main()->HasItemIn(0));

    // Takes the bowl away, so that filling main covers slot 0 with stone again.
    Main()->RemoveItemAt(0, 1);
    FillMain();
    // Frees one slot for a stack of two berries. Eating one leaves the other in place, so the slot
    // stays taken.
    Main()->RemoveItemAt(1, 10);
    Main()->AddItemAt("berry", 1, 2, 5, "b2");
    inv->EatItem(1);  // the stack stays, so no slot is free: the bowl falls at his feet
    EXPECT_EQ(Main()->CountItem("berry"), 1);
    EXPECT_EQ(Main()->CountItem("bowl"), 0);
    int bowls_on_ground = 0;
    for (Item* i : Item::GetAll())
        if (i->data == Data("bowl") && !i->IsDestroyed()) bowls_on_ground += i->quantity;
    EXPECT_EQ(bowls_on_ground, 1);
}

TEST_F(Inv, UsingItemsTakesFromMainThenEquipmentThenBag) {
    InventoryData* bag = EquipBag();
    Main()->AddItem("stone", 1, 0, "");
    bag->AddItem("stone", 2, 0, "");
    // Asks for 2 with 1 in main and 2 in the bag: main gives its one, the bag gives the other and
    // keeps 1.
    inv->UseItem(Data("stone"), 2);
    EXPECT_EQ(Main()->CountItem("stone"), 0);
    EXPECT_EQ(bag->CountItem("stone"), 1);
    inv->UseItem(Data("stone"), 3);  // more than is held: what there is
    EXPECT_EQ(inv->CountItem(Data("stone")), 0);

    // One axe in each inventory: each use takes the next in order.
    const int hand = static_cast<int>(EquipSlot::Hand);
    Main()->AddItemAt("axe", 0, 1, 20, "in_main");
    Equip()->AddItemAt("axe", hand, 1, 20, "in_hand");
    bag->AddItemAt("axe", 0, 1, 20, "in_bag");
    // What is left in each store after each use. The first row, 0 1 1, means the axe in main went
    // first.
    struct Left {
        int main, equipped, bag;
    } after[] = {{0, 1, 1}, {0, 0, 1}, {0, 0, 0}};
    for (const Left& l : after) {
        inv->UseItem(Data("axe"), 1);
        EXPECT_EQ(Main()->CountItem("axe"), l.main);
        EXPECT_EQ(Equip()->CountItem("axe"), l.equipped);
        EXPECT_EQ(bag->CountItem("axe"), l.bag);
    }

    const GroupData* food = CatalogStore::FindGroup("food");
    Main()->AddItem("berry", 2, 5, "");
    bag->AddItem("berry", 1, 5, "");
    // Both berries come from main, so the one in the bag stays and main receives two bowls.
    inv->UseItemInGroup(food, 2);
    EXPECT_EQ(Main()->CountItem("berry"), 0);
    EXPECT_EQ(bag->CountItem("berry"), 1);
    EXPECT_EQ(Main()->CountItem("bowl"), 2);  // containers come back where the food was
    inv->UseItemInGroup(food, 1);
    EXPECT_EQ(inv->CountItemInGroup(food), 0);
    EXPECT_EQ(bag->CountItem("bowl"), 1);
    // A null group must be tolerated and do nothing.
    inv->UseItemInGroup(nullptr, 1);
}

TEST_F(Inv, EquippingAndUnequippingFollowTheSlotRules) {
    const int hand = static_cast<int>(EquipSlot::Hand);
    Main()->AddItemAt("axe", 0, 1, 20, "a1");
    Main()->AddItemAt("sword", 1, 2, 0, "");
    inv->EquipItem(0);
    // A single item moves as it is and keeps its uid.
    EXPECT_EQ(inv->GetEquippedItem(hand)->uid, "a1");
    EXPECT_FALSE(Main()->HasItemIn(0));
    // A swap would need the axe to go into slot 1, which would still hold a second sword.
    inv->EquipItemTo(1, hand);  // a stack of 2 cannot swap with the axe
    EXPECT_EQ(inv->GetEquippedItemData(hand), Data("axe"));
    EXPECT_EQ(Main()->GetInventoryItem(1)->quantity, 2);
    Main()->RemoveItemAt(1, 1);
    inv->EquipItemTo(1, hand);  // a single sword swaps, the axe takes its slot
    EXPECT_EQ(inv->GetEquippedItemData(hand), Data("sword"));
    EXPECT_EQ(Main()->GetInventoryItem(1)->item_id, "axe");
    EXPECT_EQ(Main()->GetInventoryItem(1)->uid, "a1");

    FillMain();
    // With no place to put the sword, unequipping has to leave it in the hand. Once a bag is worn,
    // the same call succeeds.
    inv->UnequipItem(hand);  // full, no bag: stays equipped
    EXPECT_TRUE(inv->HasEquippedItem(hand));
    InventoryData* bag = EquipBag();
    inv->UnequipItem(hand);
    EXPECT_FALSE(inv->HasEquippedItem(hand));
    EXPECT_EQ(bag->CountItem("sword"), 1);
}

TEST_F(Inv, UnequippingIntoBagSlotsKeepsBagsOutOfBags) {
    const int backpack = static_cast<int>(EquipSlot::Backpack), hand = static_cast<int>(EquipSlot::Hand);
    InventoryData* bag = EquipBag();
    // The target is the very bag this backpack carries, so the move is refused and both sides stay
    // as they were.
    inv->UnequipItemTo(bag, backpack, 0);
    EXPECT_TRUE(inv->HasEquippedItem(backpack));
    EXPECT_FALSE(bag->HasItemIn(0));
    Equip()->EquipItem(EquipSlot::Hand, "axe", 20, "a1");
    inv->UnequipItemTo(bag, hand, 3);
    EXPECT_EQ(bag->GetInventoryItem(3)->item_id, "axe");
    inv->EquipItem(bag, 3);  // and back from the bag slot
    EXPECT_EQ(inv->GetEquippedItemData(hand), Data("axe"));
    EXPECT_FALSE(bag->HasItemIn(3));
    inv->UnequipItemTo(Equip(), hand, 0);  // never into the equipment itself
    EXPECT_TRUE(inv->HasEquippedItem(hand));
}

TEST_F(Inv, EquippingABagFromABagSlotNeverPutsTheOldBagIntoABag) {
    const int backpack = static_cast<int>(EquipSlot::Backpack);
    InventoryData* bag = EquipBag();
    bag->AddItemAt("stone", 1, 3, 0, "");
    bag->AddItemAt("backpack", 0, 1, 0, "bag2");  // as an older save may hold it
    inv->EquipItemTo(bag, 0, backpack);           // the swap would put bag1 into its own slot 0
    EXPECT_EQ(inv->GetEquippedItem(backpack)->uid, "bag1");
    EXPECT_EQ(bag->GetInventoryItem(0)->uid, "bag2");
    // The stones are still reached through the worn backpack, so its contents did not change
    // hands.
    EXPECT_EQ(inv->BagData()->CountItem("stone"), 3);
    // The form without a target slot must refuse as well.
    inv->EquipItem(bag, 0);
    EXPECT_EQ(inv->GetEquippedItem(backpack)->uid, "bag1");
}

TEST_F(Inv, DraggingBetweenSlotsSwapsCombinesOrRefuses) {
    InventoryData* m = Main();
    m->AddItemAt("axe", 0, 1, 20, "");
    m->AddItemAt("berry", 1, 1, 5, "");
    // Both slots hold a single item, so each can take the other's place.
    inv->MoveItem(m, 0, m, 1, true);  // two single items swap
    EXPECT_EQ(m->GetInventoryItem(0)->item_id, "berry");
    EXPECT_EQ(m->GetInventoryItem(1)->item_id, "axe");
    m->AddItemAt("stone", 2, 2, 0, "");
    inv->MoveItem(m, 1, m, 2, true);  // onto a stack of 2: nothing
    EXPECT_EQ(m->GetInventoryItem(2)->item_id, "stone");
    m->RemoveItemAt(2, 2);
    m->AddItemAt("stone", 2, 6, 0, "");
    m->AddItemAt("stone", 3, 6, 0, "");
    inv->MoveItem(m, 2, m, 3, false);  // 6 + 6 > 10: nothing
    EXPECT_EQ(m->GetInventoryItem(2)->quantity, 6);
    EXPECT_EQ(m->GetInventoryItem(3)->quantity, 6);
    // Leaves 4 in slot 2, and 4 + 6 is exactly the limit of 10, so now the stacks combine and the
    // source slot empties.
    m->RemoveItemAt(2, 2);
    inv->MoveItem(m, 2, m, 3, false);
    EXPECT_FALSE(m->HasItemIn(2));
    EXPECT_EQ(m->GetInventoryItem(3)->quantity, 10);
    // Onto the equipment equips, from it unequips into the slot.
    inv->MoveItem(m, 1, Equip(), 0, false);
    EXPECT_TRUE(inv->HasEquippedItem(static_cast<int>(EquipSlot::Hand)));
    // Slot 2 is free since its stones were merged into slot 3.
    inv->MoveItem(Equip(), static_cast<int>(EquipSlot::Hand), m, 2, false);
    EXPECT_EQ(m->GetInventoryItem(2)->item_id, "axe");
}

TEST_F(Inv, DropLeavesAWorldItemWithTheSameStack) {
    Main()->AddItemAt("stone", 0, 4, 0, "st1");
    Item* seen = nullptr;
    inv->onDropItem.Add([&](Item* i) { seen = i; });
    inv->DropItem(0);
    EXPECT_FALSE(Main()->HasItemIn(0));
    // Stops here if no event came, since the next lines read through the pointer.
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->quantity, 4);
    EXPECT_EQ(seen->GetUID(), "st1");
    inv->DropItem(0);  // empty slot
    // Neither an empty slot nor a null inventory may cause a drop or a crash.
    inv->DropItem(nullptr, 0);
}

// Three of a stack: equip one, drop the rest, unequip it, drop it; both dropped records stay.
TEST_F(Inv, TheUnitEquippedFromAStackGetsItsOwnUid) {
    const int hand = static_cast<int>(EquipSlot::Hand);
    Main()->AddItemAt("sword", 0, 3, 0, "s3");
    inv->EquipItem(0);
    ASSERT_TRUE(inv->HasEquippedItem(hand));
    const std::string unit = inv->GetEquippedItem(hand)->uid;
    EXPECT_FALSE(unit.empty());
    // Two swords stay behind under "s3". If the equipped one shared that uid, the two dropped
    // records would collide later.
    EXPECT_NE(unit, "s3");
    EXPECT_EQ(Main()->GetInventoryItem(0)->uid, "s3");
    // Drops the remaining two and empties slot 0, so the unequipped sword lands there and the next
    // drop finds it.
    inv->DropItem(0);
    inv->UnequipItem(hand);
    inv->DropItem(0);
    PlayerData* data = PlayerData::Get();
    // Dropped records are keyed by uid, so two entries with 2 + 1 swords prove that neither
    // overwrote the other.
    ASSERT_EQ(data->dropped_items.Count(), 2);
    int swords = 0;
    for (const auto& [uid, record] : data->dropped_items) swords += record->quantity;
    EXPECT_EQ(swords, 3);
}

TEST_F(Inv, EquippedItemsShowOneVisualPerItemAndLoseItWhenRemoved) {
    const int hand = static_cast<int>(EquipSlot::Hand);
    Equip()->EquipItem(EquipSlot::Hand, "axe", 20, "a1");
    Equip()->EquipItem(EquipSlot::Slot8, "axe", 20, "a2");
    Frame();
    // Two axes are equipped but one visual exists: the one in Slot8 shows none.
    EXPECT_EQ(inv->EquippedVisualCount(), 1u);
    EquipItem* visual = inv->GetEquippedItemMesh(EquipSlot::Hand);
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual, inv->GetEquippedWeaponMesh());
    EXPECT_EQ(visual->data, Data("axe"));
    EXPECT_EQ(visual->target.get(), inv->GetEquipAttachment(EquipSlot::Hand, EquipSide::Right));
    // The visual follows its attachment point as frames run, so another frame passes before the
    // distance is measured.
    Frame();
    EXPECT_NEAR(glm::distance(visual->GetTransform().Position(), visual->target->GetTransform().Position()),
                0, 1e-4);
    // The reference reads as null once the object is destroyed, which a plain pointer could not
    // show.
    engine::Ref<EquipItem> ref = visual;
    inv->RemoveEquipItem(hand);
    Equip()->UnequipItem(EquipSlot::Slot8);
    // Two frames are allowed for the visual to be dropped and destroyed.
    Frame();
    Frame();
    EXPECT_EQ(inv->EquippedVisualCount(), 0u);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(Inv, StartingItemsOnlyForANewGame) {
    // From here the test uses its own players. The fixture's p and inv belong to the world before
    // the reset and are not touched again.
    engine::World::ResetForTests();
    PlayerData::NewGame("fresh");
    PlayerCharacter* q = MakePlayer();
    // Has to be set before the next frame, in which the character starts and hands out the items.
    q->Inventory()->starting_items = {Data("stone"), Data("stone")};
    Frame();
    EXPECT_EQ(q->InventoryData()->CountItem("stone"), 2);
    EXPECT_EQ(q->InventoryData()->size, 4);
    // The same save again: the inventory exists, so nothing is added.
    engine::Object::Destroy(q->GetObject());
    Frame();
    PlayerCharacter* again = MakePlayer();
    again->Inventory()->starting_items = {Data("stone")};
    Frame();
    // Still 2 and not 3: the inventory record outlived the destroyed character, and its existence
    // is what stops the starting items.
    EXPECT_EQ(again->InventoryData()->CountItem("stone"), 2);
}
