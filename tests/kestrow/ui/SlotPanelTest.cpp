// The slot panels: gestures, what a drop or a click does to stacks, the storage buttons, locks,
// the split gesture, the durability display, the video unlock and the move_item op.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/console/Console.h"
#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiText.h"
#include "kestrow/game/AdShow.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/lang/LanguageTexts.h"
#include "kestrow/ui/BagPanel.h"
#include "kestrow/ui/EquipPanel.h"
#include "kestrow/ui/EquipSlotUI.h"
#include "kestrow/ui/InventoryPanel.h"
#include "kestrow/ui/InventoryTools.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/ui/SlotLocks.h"
#include "kestrow/ui/StoragePanel.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/MAction.h"
#include "kestrow/world/Selectable.h"
#include "tests/kestrow/player/PlayerFixture.h"

using namespace Kestrow;
using engine::Vec3;
using Json = nlohmann::json;

namespace {

// A merge action that counts its runs; null target group, so it takes any object.
struct CountingMerge : MAction {
    // Mutable because actions run through a const method, and the count is the one thing the test
    // reads back.
    mutable int on_object = 0;
    void DoAction(PlayerCharacter*, ItemSlot*, Selectable*) const override { on_object++; }
    using MAction::DoAction;
};

// A player with three panels built in code instead of from templates: 15 main cells, two equipment
// cells and six storage cells. The helpers read the inventories behind the panels, so a test
// checks the data and not just what is drawn.
struct Slots : kestrow_test::PlayerTest {
    PlayerCharacter* p = nullptr;
    InventoryPanel* main_panel = nullptr;
    EquipPanel* equip_panel = nullptr;
    StoragePanel* storage = nullptr;

    // Settings are cleared before the player and panels are made, because an unlock left by an
    // earlier test would change the size of the main inventory. The frame at the end runs the new
    // panels once before a test uses them.
    void SetUp() override {
        PlayerTest::SetUp();
        ClearSettings();
        p = MakePlayer();
        main_panel = MakePanel<InventoryPanel>("Inventory", 15);
        equip_panel = MakePanel<EquipPanel>("Equipment", 2, {EquipSlot::Hand, EquipSlot::Backpack});
        storage = MakePanel<StoragePanel>("Storage", 6);
        Frame();
    }
    // The locks are cleared while the test's game is still loaded, so this comes before the base
    // class takes it down.
    void TearDown() override {
        ClearSettings();
        PlayerTest::TearDown();
    }
    // Covers the unlock and the locks of the two inventories named here, cells 0 to 14. A test
    // that locks cells under another uid has to clear them itself.
    static void ClearSettings() {
        engine::Settings::DeleteKey(ItemSlotPanel::kUnlockKey);
        for (const char* uid : {"player_0", "chest"})
            for (int s = 0; s < 15; ++s) SlotLocks::SetLocked(uid, s, false);
    }
    // The cells are created first and the panel component last, so the panel finds its cells
    // already in place. The keys are either left out, which gives plain item cells, or hold at
    // least one entry per cell, since they are read by the cell's index.
    template <class P>
    static P* MakePanel(const char* name, int n, std::vector<EquipSlot> keys = {}) {
        engine::Object* o = engine::Object::Create(name);
        for (int i = 0; i < n; ++i) {
            engine::Object* c = engine::Object::Create("slot", &o->GetTransform());
            if (keys.empty())
                c->AddComponent<ItemSlot>();
            else
                c->AddComponent<EquipSlotUI>()->equip_slot = keys[static_cast<size_t>(i)];
        }
        return o->AddComponent<P>();
    }
    InventoryData* Main() { return p->Inventory()->InventoryData(); }
    InventoryData* Equip() { return p->Inventory()->EquipData(); }
    ItemSlot* MainSlot(int i) { return main_panel->GetSlotByIndex(i); }
    // Equipment cells are found by the number of their equip slot and not by their place in the
    // panel: the hand is slot 10 although the panel has just two cells.
    ItemSlot* EquipSlotOf(EquipSlot s) { return equip_panel->GetSlotByIndex(static_cast<int>(s)); }
    // An empty cell counts as zero, so a test can compare quantities without checking for a stack
    // first.
    int Qty(InventoryData* inv, int slot) {
        const InventoryItemData* s = inv->GetInventoryItem(slot);
        return s ? s->quantity : 0;
    }
    std::string Id(InventoryData* inv, int slot) {
        const InventoryItemData* s = inv->GetInventoryItem(slot);
        return s ? s->item_id : "";
    }
    // Adds up an item in the main inventory, the equipment, the open storage, the bag and on the
    // ground. A stack lost or doubled on the way changes the sum, wherever it was meant to go.
    // Storage that is not open and a bag that is not worn are null and skipped.
    int Total(const char* id) {
        int n = 0;
        for (InventoryData* inv : {Main(), Equip(), storage->GetInventory(), p->Inventory()->BagData()})
            if (inv) n += inv->CountItem(id);
        for (Item* item : Item::GetAll())
            if (item->data && item->data->id == id) n += item->quantity;
        return n;
    }
};

}  // namespace

TEST_F(Slots, ADropOnAnotherSlotStacksSwapsEquipsAndUnequips) {
    // The arguments are item, cell, quantity, durability left and the stack's uid.
    Main()->AddItemAt("stone", 0, 3, 0, "a");
    Main()->AddItemAt("stone", 1, 4, 0, "b");
    Main()->AddItemAt("berry", 2, 2, 0, "c");
    Main()->AddItemAt("axe", 3, 1, 20, "d");

    // Three stones dropped on four make seven in the target cell, and the source cell is left
    // empty.
    main_panel->OnDragTo(MainSlot(0), MainSlot(1));  // same item: one stack
    EXPECT_EQ(Qty(Main(), 0), 0);
    EXPECT_EQ(Qty(Main(), 1), 7);

    main_panel->OnDragTo(MainSlot(1), MainSlot(2));  // different items: they trade places
    EXPECT_EQ(Id(Main(), 1), "berry");
    EXPECT_EQ(Id(Main(), 2), "stone");

    // A drop between panels is sent to the panel the stack comes from; the target cell may belong
    // to another one.
    main_panel->OnDragTo(MainSlot(3), EquipSlotOf(EquipSlot::Hand));  // onto the hand: equipped
    EXPECT_EQ(Id(Main(), 3), "");
    EXPECT_EQ(Id(Equip(), static_cast<int>(EquipSlot::Hand)), "axe");

    equip_panel->OnDragTo(EquipSlotOf(EquipSlot::Hand), MainSlot(5));  // back into a chosen cell
    EXPECT_EQ(Id(Main(), 5), "axe");
    EXPECT_FALSE(Equip()->GetEquippedItem(EquipSlot::Hand));
    // The drags must leave no selection behind, or the next click would move a stack.
    EXPECT_EQ(main_panel->GetSelectedSlot(), nullptr);
}

TEST_F(Slots, ClickingSelectsMovesAndClickingTheSelectionAgainClearsIt) {
    Main()->AddItemAt("stone", 0, 3, 0, "a");
    main_panel->OnClick(MainSlot(0));
    // The selection is kept in two places, the panel's index and the player's selected slot, and
    // both must change together.
    EXPECT_EQ(main_panel->selected_slot, 0);
    EXPECT_EQ(p->GetSelectedSlot(), MainSlot(0));
    main_panel->OnClick(MainSlot(0));
    EXPECT_EQ(main_panel->selected_slot, -1);
    EXPECT_EQ(p->GetSelectedSlot(), nullptr);

    main_panel->OnClick(MainSlot(0));
    main_panel->OnClick(MainSlot(4));  // a selection and a click elsewhere: the stack moves there
    EXPECT_EQ(Qty(Main(), 4), 3);
    EXPECT_EQ(main_panel->selected_slot, -1);
    main_panel->OnClick(MainSlot(6));  // an empty cell without a selection selects nothing
    EXPECT_EQ(main_panel->selected_slot, -1);
}

TEST_F(Slots, ALongPressOnASelectedStackSplitsItAndElsewhereDoesNot) {
    Main()->AddItemAt("stone", 0, 7, 0, "a");
    main_panel->OnClick(MainSlot(0));
    main_panel->OnLongClick(MainSlot(0));  // selected by this very press: no split
    EXPECT_EQ(Qty(Main(), 0), 7);

    main_panel->OnClick(MainSlot(0));
    main_panel->OnClick(MainSlot(0));  // a press on the selected stack, held...
    main_panel->OnLongClick(MainSlot(0));
    // Seven stones split into four and three: the odd one stays, and the new stack goes to the
    // first empty cell.
    EXPECT_EQ(Qty(Main(), 0), 4);
    EXPECT_EQ(Qty(Main(), 1), 3);
    // The new stack needs a uid of its own, because a stack laid on the ground is found by its
    // uid.
    EXPECT_NE(Main()->GetInventoryItem(1)->uid, "a");
}

TEST_F(Slots, DroppingOnTheGroundLaysTheStackThereAndOnAnObjectRunsItsMergeAction) {
    Main()->AddItemAt("stone", 0, 5, 0, "st");
    main_panel->DropOnWorld(MainSlot(0), nullptr, Vec3(3, 0, 4));
    EXPECT_EQ(Qty(Main(), 0), 0);
    // The item on the ground keeps the uid of the stack it came from, which is how it is found
    // here.
    Item* dropped = Item::GetByUID("st");
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->quantity, 5);
    EXPECT_NEAR(glm::length(dropped->GetTransform().Position() - Vec3(3, 0, 4)), 0, 0.05f);

    // The library takes ownership of the action, so the test keeps the plain pointer it returns to
    // read the counter; the unique pointer is empty after the move.
    auto merge = std::make_unique<CountingMerge>();
    merge->name = "TestMerge";
    const auto* action = static_cast<const CountingMerge*>(ActionLibrary::Add(std::move(merge)));
    // Links the action to the berry by hand, with both name and handle. The catalog entry itself
    // is changed, so berries added later in this test carry the action too.
    AssetRef ref{AssetKind::Action};
    ref.name = "TestMerge";
    ref.handle = action;
    const_cast<ItemData*>(Data("berry"))->actions = {ref};
    auto* target = engine::Object::Create("post")->AddComponent<Selectable>();
    target->use_range = 2;
    Main()->AddItemAt("berry", 1, 2, 0, "b");
    main_panel->DropOnWorld(MainSlot(1), target, Vec3(0));
    EXPECT_EQ(action->on_object, 1);
    EXPECT_EQ(Qty(Main(), 1), 2);  // the action decides; the drop itself takes nothing
    // The post moves 50 units away with a use range of 2, so the drop must not run the action
    // again, and the berries must stay in the cell.
    target->GetTransform().SetPosition(Vec3(50, 0, 0));
    main_panel->DropOnWorld(MainSlot(1), target, Vec3(50, 0, 0));
    EXPECT_EQ(action->on_object, 1) << "out of reach";
    EXPECT_EQ(Qty(Main(), 1), 2);
}

TEST_F(Slots, BagsTakeStacksButNeverAnotherBag) {
    // The uid of the worn backpack is also the uid of its inventory, so the same "bag1" is used to
    // equip it and to open it.
    Equip()->EquipItem(EquipSlot::Backpack, "backpack", 0, "bag1");
    BagPanel* bag = MakePanel<BagPanel>("Bag", 5);
    Frame();
    bag->ShowBag(p, "bag1", 5);
    Main()->AddItemAt("stone", 0, 2, 0, "s");
    Main()->AddItemAt("backpack", 1, 1, 0, "other_bag");
    main_panel->OnDragTo(MainSlot(0), bag->GetSlotByIndex(0));
    EXPECT_EQ(Id(bag->GetInventory(), 0), "stone");
    // Both ends are checked, since a refused drop must leave the bag in its old cell as well as
    // keep it out of the new one.
    main_panel->OnDragTo(MainSlot(1), bag->GetSlotByIndex(1));
    EXPECT_EQ(Id(Main(), 1), "backpack");
    EXPECT_EQ(Id(bag->GetInventory(), 1), "");
}

TEST_F(Slots, StorageOpensEmptyForANewUidAndTakeAllNeverLosesWhatDoesNotFit) {
    // A storage without a uid has no inventory to show, so the panel stays closed.
    storage->ShowStorage(p, "", 6);
    EXPECT_FALSE(storage->IsVisible());
    storage->ShowStorage(p, "chest", 6);
    ASSERT_TRUE(storage->IsVisible());
    InventoryData* chest = storage->GetInventory();
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(chest->items.Count() == 0);
    EXPECT_EQ(chest->size, 6);
    EXPECT_TRUE(StoragePanel::IsAnyVisible());

    chest->AddItemAt("berry", 0, 3, 0, "b");
    chest->AddItemAt("stone", 1, 4, 0, "s");
    // Ten stones in every cell leave no room, neither a free cell for the berries nor space on a
    // stack for the chest's four stones.
    for (int s = 0; s < Main()->size; ++s) Main()->AddItemAt("stone", s, 10, 0, "");
    const int berries = Total("berry"), stones = Total("stone");
    // The result is the number of stacks moved, not of items.
    EXPECT_EQ(InventoryTools::TakeAll(p, chest), 0);
    EXPECT_EQ(Total("berry"), berries);
    EXPECT_EQ(Total("stone"), stones);
    EXPECT_EQ(Qty(chest, 0), 3);

    // Emptying cell 2 takes ten stones out of the game, so the stone total is read again after it
    // and not compared with the earlier one.
    Main()->RemoveItemAt(2, 10);
    const int stones_left = Total("stone");
    // The chest is emptied in cell order: the berries in cell 0 take the one free cell, and the
    // four stones stay behind.
    EXPECT_EQ(InventoryTools::TakeAll(p, chest), 1);  // room for one stack: the first goes
    EXPECT_EQ(Id(Main(), 2), "berry");
    EXPECT_EQ(Qty(chest, 1), 4);
    EXPECT_EQ(Total("stone"), stones_left);
}

TEST_F(Slots, StorageClosesWhenItsChestIsGoneSoNothingGoesIntoIt) {
    engine::Object* box = engine::Object::Create("Chest");
    box->AddComponent<Selectable>();
    // The object carries the same uid as the storage, which lets the panel tell that its chest is
    // still there.
    UniqueID::SetIdOf(box, "chest_gone");
    storage->ShowStorage(p, "chest_gone", 6);
    ASSERT_TRUE(storage->IsVisible());
    storage->RefreshPanel();
    EXPECT_TRUE(storage->IsVisible()) << "the player stands by it";
    engine::Object::Destroy(box);
    // The frame gives the destruction time to take effect, so the refresh looks for a chest that
    // is really gone.
    Frame();
    storage->RefreshPanel();
    EXPECT_FALSE(storage->IsVisible());
    EXPECT_EQ(storage->GetStorageUID(), "");
}

TEST_F(Slots, LockedSlotsAreLeftAloneBySortingAndDepositing) {
    storage->ShowStorage(p, "chest", 6);
    InventoryData* chest = storage->GetInventory();
    chest->AddItemAt("stone", 0, 1, 0, "c");
    Main()->AddItemAt("stone", 0, 2, 0, "keep");
    Main()->AddItemAt("berry", 1, 1, 0, "x");
    Main()->AddItemAt("stone", 2, 3, 0, "go");
    SlotLocks::SetLocked("player_0", 0, true);
    // One stack moves: the three stones of cell 2 join the one in the chest, which makes four. The
    // two in the locked cell stay although the chest holds stones too.
    EXPECT_EQ(InventoryTools::DepositMatching(p, chest), 1);
    EXPECT_EQ(Qty(Main(), 0), 2) << "locked";
    EXPECT_EQ(Id(Main(), 1), "berry") << "the chest holds no berries";
    EXPECT_EQ(chest->CountItem("stone"), 4);

    // Sorting merges and orders the open cells only: the locked stone stays first.
    Main()->AddItemAt("axe", 4, 1, 20, "axe");
    Main()->AddItemAt("berry", 5, 2, 0, "y");
    InventoryTools::Sort(p, Main());
    // The uid is compared because another stone stack in cell 0 would look the same by its id.
    EXPECT_EQ(Main()->GetInventoryItem(0)->uid, "keep");
    EXPECT_EQ(Main()->CountItem("berry"), 3);
    std::vector<std::string> order;
    // The list starts at cell 1, after the locked one, so order[1] is cell 2, where the merged
    // stack of 1 + 2 berries is expected.
    for (int s = 1; s < Main()->size; ++s) order.push_back(Id(Main(), s));
    // No category groups here: by id, stacks merged, empties last.
    EXPECT_EQ(order[0], "axe");
    EXPECT_EQ(order[1], "berry");
    EXPECT_EQ(Qty(Main(), 2), 3);
    EXPECT_EQ(order[2], "");
}

TEST_F(Slots, TheMainInventoryHoldsEightUntilAVideoUnlocksFifteen) {
    // The panel has all 15 cells from the start; the inventory behind it is smaller until the
    // unlock.
    EXPECT_EQ(Main()->size, ItemSlotPanel::kLockedCapacity);
    EXPECT_EQ(main_panel->inventory_size, 15);
    // The click just files a request for a video, and nothing changes until it is answered.
    // AnswerVideo(false) plays a video that did not earn the reward, and the size must stay as it
    // was.
    main_panel->VideoclickAdd();
    ASSERT_EQ(AdShow::RequestedVideos().size(), 1u);
    EXPECT_TRUE(AdShow::AnswerVideo(false));
    EXPECT_EQ(Main()->size, ItemSlotPanel::kLockedCapacity);
    main_panel->VideoclickAdd();
    EXPECT_TRUE(AdShow::AnswerVideo(true));
    EXPECT_EQ(Main()->size, 15);
    // The unlock is written to the settings, not just applied to the open inventory, which is why
    // the fixture deletes this key around each test.
    EXPECT_EQ(engine::Settings::GetInt(ItemSlotPanel::kUnlockKey), 1);
    ASSERT_EQ(AdShow::Alerts().size(), 2u);
    EXPECT_EQ(AdShow::Alerts()[0], LanguageTexts::Get("slots.video_failed"));
    EXPECT_EQ(AdShow::Alerts()[1], LanguageTexts::Get("slots.video_unlocked"));
}

TEST_F(Slots, DurabilityShowsItsPercentAndSpoilageTints) {
    // The shared berry entry becomes food that spoils, with a full value of 100, so the amounts
    // left below read directly as percent.
    auto* food = const_cast<ItemData*>(Data("berry"));
    food->durability_type = DurabilityType::Spoilage;
    food->durability = 100;
    const ItemData* tool = Data("axe");  // 20 uses
    // Food and tools follow different rules. Food at 60 percent shows nothing, and its tint
    // deepens from 45 to 35 to 20. The axe with 12 of its 20 uses left also stands at 60 percent,
    // yet it shows its durability, without a tint.
    struct Case {
        const ItemData* item;
        float left;
        bool shown;
        int tint;
    } cases[] = {{food, 45, true, 0},  {food, 35, true, 1}, {food, 20, true, 2},
                 {food, 60, false, 0}, {tool, 12, true, 0}, {tool, 20, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->id + " " + std::to_string(c.left));
        EXPECT_EQ(ItemSlotPanel::ShouldShowDurability(c.item, c.left), c.shown);
        EXPECT_EQ(ItemSlotPanel::GetFilterLevel(c.item, c.left), c.tint);
    }
}

TEST_F(Slots, CountAndDurabilityReadTheSameInChineseAsInEnglish) {
    // The slot templates carry Chinese placeholders ("1", "100%") beside the English ones.
    ItemSlot* slot = MainSlot(0);
    // Gives the cell the two text fields a template would have, each with its placeholder in both
    // languages. If the cell wrote just the English text, Chinese would still show the old "1" and
    // "100%".
    for (auto* ref : {&slot->value, &slot->dura}) {
        engine::Object* o = engine::Object::Create("text", &slot->GetTransform());
        auto* t = o->AddComponent<engine::UiText>();
        t->text = ref == &slot->value ? "1" : "100%";
        t->text_zh = t->text;
        *ref = t;
    }
    // English comes last, so the global text language is back to 0 when the test ends.
    for (int language : {1, 0}) {
        SCOPED_TRACE(language);
        engine::UiText::SetLanguage(language);
        slot->SetSlot(Data("berry"), 4, false);
        slot->SetDurability(97, true);
        EXPECT_EQ(slot->value->Shown(), "4");
        EXPECT_EQ(slot->dura->Shown(), "97%");
    }
}

TEST_F(Slots, PressesBecomeClicksDoubleClicksLongPressesAndDrags) {
    ItemSlot* s = MainSlot(0);
    std::vector<std::string> seen;
    s->onClick.Add([&](UISlot*) { seen.push_back("click"); });
    s->onClickDouble.Add([&](UISlot*) { seen.push_back("double"); });
    s->onClickLong.Add([&](UISlot*) { seen.push_back("long"); });
    s->onClickRight.Add([&](UISlot*) { seen.push_back("right"); });
    s->onDragStart.Add([&](UISlot*) { seen.push_back("drag"); });
    // The events fire on the press, not on the release: a held press gives "click" and then
    // "long". A second press 0.2 s after the first gives "double" in place of another "click".
    s->PointerDown(0);
    s->PointerUp({0, 0});
    s->Step(0.2f);
    s->PointerDown(0);  // within 0.3 s
    s->PointerUp({0, 0});
    s->Step(0.5f);
    s->PointerDown(0);
    s->Step(0.3f);
    s->Step(0.3f);  // held past 0.5 s: once
    s->Step(0.3f);
    s->PointerUp({0, 0});
    // Half a second passes so that the next press counts as a new click and not as the second half
    // of a double one.
    s->Step(0.5f);
    s->PointerDown(0);
    s->PointerExit(true);  // moved off while held: a drag, and no long press after it
    s->Step(1);
    // Button 1 is the right one and gives its own event, without a "click" beside it.
    s->PointerDown(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"click", "double", "click", "long", "click", "drag", "right"}));
}

TEST_F(Slots, MoveItemGoesThroughThePanelsAndRefusesBadInputWithoutChanges) {
    Main()->AddItemAt("stone", 0, 6, 0, "s");
    Main()->AddItemAt("axe", 1, 1, 20, "a");
    // The request goes through text both ways, so the console's own parsing is tested along with
    // the move.
    auto send = [](const Json& j) { return Json::parse(engine::Console::HandleLine(j.dump())); };
    // The slot is 64 bits wide so that numbers too big for an int reach the console whole.
    auto place = [](const char* inv, int64_t slot) { return Json{{"inventory", inv}, {"slot", slot}}; };
    // Each case pairs a request with a piece of the error it must give. The value 2^63 is one more
    // than a signed 64-bit number can hold, so that request is written out without the helper.
    struct Bad {
        Json line;
        const char* error;
    } bad[] = {
        {{{"op", "move_item"}, {"from", place("nowhere", 0)}, {"to", place("player_0", 2)}}, "no inventory"},
        {{{"op", "move_item"}, {"from", place("player_0", 99)}, {"to", place("player_0", 2)}},
         "out of range"},
        {{{"op", "move_item"}, {"from", place("player_0", 0)}, {"to", place("player_0", -1)}},
         "out of range"},
        {{{"op", "move_item"}, {"from", place("player_0", 3)}, {"to", place("player_0", 2)}},
         "holds nothing"},
        // Not cut to 32 bits on the way: 2^32 is no slot 0, 2^32 + 10 no hand slot.
        {{{"op", "move_item"}, {"from", place("player_0", int64_t{1} << 32)}, {"to", place("player_0", 2)}},
         "out of range"},
        {{{"op", "move_item"},
          {"from", place("player_0", 0)},
          {"to", place("player_equip_0", (int64_t{1} << 32) + 10)}},
         "equipment"},
        {{{"op", "move_item"},
          {"from", {{"inventory", "player_0"}, {"slot", uint64_t{1} << 63}}},
          {"to", place("player_0", 2)}},
         "out of range"},
        {{{"op", "move_item"}, {"from", place("player_0", 0)}, {"to", place("player_equip_0", 15)}},
         "equipment"},
        {{{"op", "move_item"}, {"from", place("player_0", 0)}, {"to", place("player_0", 2)}, {"quantity", 7}},
         "quantity"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.line.dump());
        Json r = send(b.line);
        EXPECT_EQ(r["ok"], false);
        EXPECT_NE(r.value("error", "").find(b.error), std::string::npos) << r.dump();
        // Checked after every refusal, so a request that fails halfway through a move is caught at
        // the case that caused it.
        EXPECT_EQ(Qty(Main(), 0), 6);
        EXPECT_EQ(Id(Main(), 1), "axe");
    }
    // With a quantity the stack is divided: two of the six stones move and four stay.
    Json r = send(
        {{"op", "move_item"}, {"from", place("player_0", 0)}, {"to", place("player_0", 2)}, {"quantity", 2}});
    EXPECT_EQ(r["ok"], true) << r.dump();
    EXPECT_EQ(Qty(Main(), 0), 4);
    EXPECT_EQ(Qty(Main(), 2), 2);
    // Without a quantity the whole stack goes, and a move onto equipment slot 10 equips the axe in
    // the hand.
    r = send({{"op", "move_item"}, {"from", place("player_0", 1)}, {"to", place("player_equip_0", 10)}});
    EXPECT_EQ(r["moved"], true) << r.dump();
    EXPECT_EQ(Id(Equip(), 10), "axe");
}

// Locks belong to the saved game: each slot has its own, kept in its companion file, and the
// locks older versions kept for every slot in the settings move into the first game played.
TEST_F(Slots, LocksAreKeptWithTheirSavedGameAndOldSharedLocksMoveIntoOne) {
    // Old locks are plain settings, written here before the first lock is read, since that read is
    // what moves them into the game.
    engine::Settings::SetInt(SlotLocks::LegacyKey("player_0", 4), 1);
    engine::Settings::SetInt(SlotLocks::LegacyKey("chest", 2), 1);
    EXPECT_TRUE(SlotLocks::IsLocked("player_0", 4)) << "the old lock moved into this game";
    EXPECT_TRUE(SlotLocks::IsLocked("chest", 2));
    // The old key has to go once it is moved, or the next game would take over the same lock.
    EXPECT_FALSE(engine::Settings::HasKey(SlotLocks::LegacyKey("player_0", 4)));
    SlotLocks::Toggle("player_0", 1);
    SlotLocks::SetLocked("player_0", 4, false);
    ASSERT_TRUE(PlayerData::Save("locks_a", PlayerData::Get()));

    // The new game replaces the loaded one without a restart, so a lock kept in memory from the
    // first game would show up here.
    PlayerData::NewGame("locks_b");
    EXPECT_FALSE(SlotLocks::IsLocked("player_0", 1)) << "another game has its own locks";
    SlotLocks::SetLocked("player_0", 7, true);
    ASSERT_TRUE(PlayerData::Save("locks_b", PlayerData::Get()));

    // Unloading first makes the locks come back from the file and not from memory. Cell 1 was
    // toggled on, cell 4 was moved in and then unlocked, the chest's lock was moved in and left
    // alone, and cell 7 belongs to the other game.
    PlayerData::Unload();
    ASSERT_NE(PlayerData::Load("locks_a"), nullptr);
    EXPECT_TRUE(SlotLocks::IsLocked("player_0", 1));
    EXPECT_FALSE(SlotLocks::IsLocked("player_0", 4));
    EXPECT_TRUE(SlotLocks::IsLocked("chest", 2));
    EXPECT_FALSE(SlotLocks::IsLocked("player_0", 7));
    PlayerData::Delete("locks_a");
    PlayerData::Delete("locks_b");
}
