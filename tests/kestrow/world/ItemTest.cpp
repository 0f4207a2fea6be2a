/*
 * Checks that items lying in the world stay in step with their dropped-item records in PlayerData.
 * Item::Create makes both under one uid, eating, spoiling and taking change both, and Item::Spawn
 * goes the other way and builds the object from the record. Further tests cover an item provider,
 * which saves its count under its own uid, and changes to the item list while it is being walked.
 * Destruction completes during a frame, so the tests choose with care what they read before and
 * after Frame.
 */
#include <gtest/gtest.h>

#include "engine/scene/Object.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/ItemProvider.h"
#include "kestrow/world/Selectable.h"
#include "tests/kestrow/world/WorldFixture.h"

using namespace Kestrow;
using engine::Vec3;

using ItemTest = kestrow_test::WorldTest;

TEST_F(ItemTest, EatingFromAPileOfTwoLeavesOneAndUpdatesTheRecord) {
    Item* pile = Item::Create(ItemData::Get("berry"), Vec3(1, 0, 1), 2);
    ASSERT_NE(pile, nullptr);
    // Copied now, because the uid is still needed to look up the record once the pile is gone.
    std::string uid = pile->GetUID();
    pile->EatItem();
    EXPECT_EQ(pile->quantity, 1);
    ASSERT_NE(PlayerData::Get()->GetDroppedItem(uid), nullptr);
    EXPECT_EQ(PlayerData::Get()->GetDroppedItem(uid)->quantity, 1);
    pile->EatItem();
    EXPECT_EQ(PlayerData::Get()->GetDroppedItem(uid), nullptr);
    // No frame has run since the last bite, so the destroyed pile can still be asked.
    EXPECT_TRUE(pile->IsDestroyed());
}

TEST_F(ItemTest, SpoilingLeavesTheContainerAndTakingRemovesTheRecord) {
    Item* berry = Item::Create(ItemData::Get("berry"), Vec3(2, 0, 0), 3);
    std::string uid = berry->GetUID();
    berry->SpoilItem();
    berry->SpoilItem();  // twice in a frame: removed once, one bowl
    Frame();
    EXPECT_EQ(PlayerData::Get()->GetDroppedItem(uid), nullptr);
    ASSERT_EQ(Item::GetAll().size(), 1u);
    EXPECT_EQ(Item::GetAll()[0]->data, ItemData::Get("bowl"));
    // The whole pile turns at once: three berries become one pile of three bowls.
    EXPECT_EQ(Item::GetAll()[0]->quantity, 3);

    Item* bowl = Item::GetAll()[0];
    int taken = 0;
    bowl->onTake.Add([&] { ++taken; });
    bowl->TakeItem();
    EXPECT_EQ(taken, 1);
    EXPECT_TRUE(PlayerData::Get()->dropped_items.Empty());
    EXPECT_TRUE(Item::GetAll().empty());
}

TEST_F(ItemTest, AnAuthoredItemPickedUpBeforeTheSaveStaysGone) {
    PlayerData::Get()->RemoveObject("authored_stone");
    engine::Object* o = engine::TemplateLoader::Instantiate("Items/stone", Vec3(0), engine::math::kIdentity);
    // The id is set before the first frame, so the item can be matched with the removed object
    // recorded above.
    UniqueID::SetIdOf(o, "authored_stone");
    // A Ref turns false once its object is gone; a raw pointer could not be tested after the
    // frames.
    engine::Ref<engine::Object> ref(o);
    Frame();
    Frame();
    EXPECT_FALSE(ref);
    // A spawned item is re-created from its record instead.
    DroppedItemData* rec = PlayerData::Get()->AddDroppedItem("stone", "", Vec3(4, 0, 4), 2, 0);
    Item* again = Item::Spawn(rec->uid, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->quantity, 2);
    EXPECT_TRUE(again->was_spawned);
    EXPECT_EQ(Item::Spawn("missing", nullptr), nullptr);
    // Unlike "missing", this uid has a record, but one of another scene, so it is refused as well.
    PlayerData::Get()->AddDroppedItem("stone", "Elsewhere", Vec3(0), 1, 0, "other_scene");
    EXPECT_EQ(Item::Spawn("other_scene", nullptr), nullptr);
}

TEST_F(ItemTest, AProviderStopsAtItsMaximumAndKeepsItsCountUnderItsUid) {
    engine::Object* bush = engine::Object::Create("bush");
    UniqueID::SetIdOf(bush, "bush1");
    bush->AddComponent<Selectable>();
    auto* provider = bush->AddComponent<ItemProvider>();
    provider->items = {ItemData::Get("berry")};
    Frame();
    // Far more growth than three berries need, so only the maximum can stop the count at 3.
    for (int i = 0; i < 100; ++i) provider->Grow(2.5f);
    EXPECT_EQ(provider->GetNbItem(), 3);
    EXPECT_EQ(PlayerData::Get()->GetCustomInt("bush1_amount"), 3);

    engine::Object* p = engine::Object::Create("player");
    p->AddComponent<PlayerCharacterInventory>();
    auto* player = p->AddComponent<PlayerCharacter>();
    bush->GetComponent<Selectable>()->Use(player, Vec3(0));
    EXPECT_EQ(provider->GetNbItem(), 3);  // the take lasts 0.5 s
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(provider->GetNbItem(), 2);
    EXPECT_EQ(player->GetInventory()->CountItem("berry"), 1);
}

TEST_F(ItemTest, SpoilingWhileWalkingTheItemsSkipsTheDestroyedAndHoldsTheNewForTheNextWalk) {
    // The berries stand in the list as 0, 1, 2, 3. At the second one, berry 2 spoils ahead of the
    // walk and berry 0 behind it, so the walk sees 0, 1 and 3.
    for (int i = 0; i < 4; ++i) Item::Create(ItemData::Get("berry"), Vec3(static_cast<float>(i), 0, 0), 1);
    std::vector<Item*> seen;
    std::vector<engine::Ref<Item>> later;
    for (Item* i : Item::GetAll()) later.emplace_back(i);
    for (Item* i : Item::GetAll()) {
        seen.push_back(i);
        if (seen.size() == 2) {
            later[2]->SpoilItem();  // leaves a bowl behind, which waits for the next walk
            later[0]->SpoilItem();
        }
    }
    // Compared before the next Frame, while the Ref to the spoiled berry 0 still gives its
    // pointer.
    EXPECT_EQ(seen, (std::vector<Item*>{later[0].get(), later[1].get(), later[3].get()}));
    Frame();
    std::vector<const ItemData*> now;
    for (Item* i : Item::GetAll()) now.push_back(i->data);
    // The survivors keep their order and the two bowls come after them.
    EXPECT_EQ(now, (std::vector<const ItemData*>{ItemData::Get("berry"), ItemData::Get("berry"),
                                                 ItemData::Get("bowl"), ItemData::Get("bowl")}));
}
