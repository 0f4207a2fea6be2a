// The item and world actions on a flat test island: a player with a four-slot inventory, a few
// items, a provider, a construction that can be picked up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/data/ContentCheck.h"
#include "kestrow/save/BuiltConstructionData.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/Construction.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/ItemProvider.h"
#include "kestrow/world/actions/ActionDrinkPond.h"
#include "kestrow/world/actions/ActionEat.h"
#include "kestrow/world/actions/ActionEquip.h"
#include "kestrow/world/actions/ActionFillProvider.h"
#include "kestrow/world/actions/ActionFish.h"
#include "kestrow/world/actions/ActionLearn.h"
#include "kestrow/world/actions/ActionMenu.h"
#include "kestrow/world/actions/ActionOpen.h"
#include "kestrow/world/actions/ActionProgress.h"
#include "kestrow/world/actions/ActionRead.h"
#include "kestrow/world/actions/ActionSleep.h"
#include "kestrow/world/actions/ActionSplit.h"
#include "kestrow/world/actions/ActionTake.h"
#include "kestrow/world/actions/PanelRequests.h"
#include "tests/kestrow/player/PlayerFixture.h"

namespace kestrow_test {
namespace {

using namespace Kestrow;

// Hunger and Thirst have a rate of zero here, so a change in either comes from the action under
// test; Energy drains by 2 an hour, which the sleep test counts into its sums. The ids are tied to
// the action records below and to the tests, so a renamed one must change in those places too. The
// chest and its kit share a durability of 90, the value a kit gets when the chest has no wear to
// hand on.
const char* kItemActionsTestCatalog = R"([
  {"kind": "group", "group_id": "water", "title": "Water"},
  {"kind": "group", "group_id": "fishing_rod", "title": "Rod"},
  {"kind": "attribute", "type": "Hunger", "title": "Hunger", "start_value": 50, "max_value": 100, "value_per_hour": 0,
   "deplete_hp_loss": 0},
  {"kind": "attribute", "type": "Thirst", "title": "Thirst", "start_value": 50, "max_value": 100, "value_per_hour": 0,
   "deplete_hp_loss": 0},
  {"kind": "attribute", "type": "Energy", "title": "Energy", "start_value": 50, "max_value": 100, "value_per_hour": -2,
   "deplete_hp_loss": 0},
  {"kind": "assets", "name": "test", "action_progress": "FX/Progress"},
  {"kind": "item", "id": "berry", "title": "Berry", "type": "Consumable", "eat_hunger": 5, "inventory_max": 10,
   "durability_type": "Spoilage", "durability": 40, "item_template": "Items/berry"},
  {"kind": "item", "id": "stone", "title": "Stone", "inventory_max": 10, "item_template": "Items/stone"},
  {"kind": "item", "id": "fish", "title": "Fish", "inventory_max": 10, "item_template": "Items/stone"},
  {"kind": "item", "id": "parcel", "title": "Parcel", "inventory_max": 5, "item_template": "Items/stone"},
  {"kind": "item", "id": "book", "title": "Book", "desc": "How to build.", "titlech": "书", "descch": "怎么建造。",
   "item_template": "Items/stone"},
  {"kind": "item", "id": "bottle", "title": "Bottle", "inventory_max": 5, "item_template": "Items/stone"},
  {"kind": "item", "id": "bottle_full", "title": "Full bottle", "inventory_max": 5, "item_template": "Items/stone"},
  {"kind": "item", "id": "rod", "title": "Rod", "type": "Equipment", "equip_slot": "Hand", "groups": ["fishing_rod"],
   "item_template": "Items/stone"},
  {"kind": "item", "id": "backpack", "title": "Backpack", "type": "Equipment", "equip_slot": "Backpack", "bag_size": 3,
   "item_template": "Items/stone"},
  {"kind": "item", "id": "chest_kit", "title": "Chest kit", "durability_type": "UsageTime", "durability": 90, "inventory_max": 1,
   "item_template": "Items/stone"},
  {"kind": "construction", "id": "chest", "title": "Chest", "construction_template": "Constructions/chest",
   "take_item_data": "chest_kit", "durability": 90}
])";

// The tests fetch these by name and cast them to the class in "type", so both must match.
// OpenParcel mixes the two forms an entry may take: a bare id, and an object with quantity and
// probability. Fields left out, such as the panel of Read, keep the defaults of their class.
const char* kItemActionsTestActions = R"([
  {"kind": "action", "name": "Split", "type": "ActionSplit"},
  {"kind": "action", "name": "Eat", "type": "ActionEat"},
  {"kind": "action", "name": "OpenParcel", "type": "ActionOpen",
   "items": ["stone", {"item": "berry", "quantity": 3, "probability": 0}]},
  {"kind": "action", "name": "FillWell", "type": "ActionFillProvider", "merge_target": "water", "filled_item": "bottle_full"},
  {"kind": "action", "name": "Fish", "type": "ActionFish", "fishing_rod": "fishing_rod", "fish_time": 1},
  {"kind": "action", "name": "Drink", "type": "ActionDrinkPond", "drink_thirst": 20},
  {"kind": "action", "name": "Bed", "type": "ActionSleep", "sleep_thirst_hour": -4, "sleep_energy_hour": 12,
   "sleep_speed_mult": 6},
  {"kind": "action", "name": "Take", "type": "ActionTake"},
  {"kind": "action", "name": "Equip", "type": "ActionEquip"},
  {"kind": "action", "name": "Read", "type": "ActionRead"},
  {"kind": "action", "name": "Learn", "type": "ActionLearn", "learn_list": ["chest", "rod"]},
  {"kind": "action", "name": "Auto", "type": "AAction"}
])";

// Each test gets a new game with the catalog and actions above and a player standing on the
// ground. A test puts items into main, points a Slot or a Provider at them, runs the action
// through CanDoAction and DoAction, then reads the inventories, attributes or scene back. Actions
// that take time need Frames before their result can be checked.
class ItemActionsTest : public PlayerTest {
protected:
    // The catalog goes in before the action records, because these name its groups and items. The
    // templates are registered before a test can create an item, a chest or a progress bar from
    // them.
    void SetUp() override {
        StartGame("actions", "actions.json", kItemActionsTestCatalog);
        // Nearly every item of the catalog shares Items/stone, so a spawned object's template does
        // not tell which item it is; OnGround looks at the item data for that reason.
        for (const char* name : {"Items/berry", "Items/stone"})
            engine::TemplateLibrary::Register(
                name,
                {{"name", name},
                 {"components", {{{"type", "Selectable"}}, {{"type", "Item"}, {"snap_to_ground", false}}}}});
        engine::TemplateLibrary::Register(
            "Constructions/chest",
            {{"name", "chest"}, {"components", {{{"type", "Selectable"}}, {{"type", "Construction"}}}}});
        // The name must equal action_progress in the catalog's assets record, which is where the
        // indicator's template is named.
        engine::TemplateLibrary::Register(
            "FX/Progress", {{"name", "progress"}, {"components", {{{"type", "ActionProgress"}}}}});
        ActionLibrary::LoadFiles({{"actions.json", kItemActionsTestActions}});
        // A record with a fault is not loaded, and Action would later return null for it. Failing
        // here ends the setup with the real cause, and gtest then skips the test body.
        ASSERT_TRUE(ActionLibrary::Problems().empty());
        PlayerData::NewGame("test");
        engine::Object* ground = engine::Object::Create("Ground");
        // The box is 1 high and centred at -0.5, so its top face lies at y = 0, the height at
        // which the tests place their providers and constructions.
        ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        player = MakePlayer();
        Frames(2);
        // Borrowed from the player and reused by the whole test; the fixture does not free it.
        main = player->InventoryData();
    }

    // Finds a loaded action by its record name and casts it to the wanted class. Null means either
    // that no action of that name was loaded or that it has another class.
    template <class A>
    static const A* Action(const char* name) {
        return dynamic_cast<const A*>(ActionLibrary::Get(name));
    }
    // The slot holds the inventory's type and uid and an index, not the item. It may therefore
    // point at an empty place, which the tests use to check that an action refuses one.
    ItemSlot* Slot(InventoryData* inv, int index) {
        auto* slot = engine::Object::Create("Slot")->AddComponent<ItemSlot>();
        slot->SetSlot(inv->type, inv->uid, index);
        return slot;
    }
    // Makes a spot that gives fish, with the given stock. The water group is optional because
    // FillWell names it as its merge target, and one case needs a provider without it. The stock
    // is written straight to nb_item and may be 0.
    ItemProvider* Provider(int fish, bool water) {
        engine::Object* o = engine::Object::Create("Spot");
        o->GetTransform().SetPosition({1, 0, 0});
        auto* s = o->AddComponent<Selectable>();
        if (water) s->AddGroup(CatalogStore::FindGroup("water"));
        auto* p = o->AddComponent<ItemProvider>();
        p->items = {Data("fish")};
        p->auto_take = false;
        p->nb_item = fish;
        return p;
    }
    // Ten is the inventory_max of stone, so afterwards no slot is free and no stack has room. Each
    // stack gets a uid of its own, s0, s1 and so on.
    void FillMain() {
        for (int i = 0; i < main->size; ++i) main->AddItemAt("stone", i, 10, 0, "s" + std::to_string(i));
    }
    // Wearing the backpack is what gives the player a second inventory; the bag stays on for the
    // rest of the test, so a case without a bag has to run first.
    InventoryData* WearBag() {
        player->EquipData()->EquipItem(EquipSlot::Backpack, "backpack", 0, "bag_uid");
        return player->Inventory()->BagData();
    }
    // Adds up quantities instead of counting objects, so one stack of two and two single items
    // both give 2. Null and destroyed entries are passed over, since the list may still hold an
    // item that is on its way out.
    int OnGround(const char* id) {
        int n = 0;
        for (Item* it : Item::GetAll())
            if (it && !it->IsDestroyed() && it->data && it->data->id == id) n += it->quantity;
        return n;
    }

    PlayerCharacter* player = nullptr;
    InventoryData* main = nullptr;
};

// Five units split as 5 / 2 = 2 for the new stack, and the odd one stays behind, leaving 3.
TEST_F(ItemActionsTest, SplittingHalvesAStackIntoAFreeSlotAndKeepsItsDurability) {
    const ActionSplit* split = Action<ActionSplit>("Split");
    ASSERT_NE(split, nullptr);
    // Index 1 is used so that slot 0 is free in front of it: the half is expected in the first
    // free slot, not in the one after its source.
    main->AddItemAt("berry", 1, 5, 12.5f, "five");
    ItemSlot* slot = Slot(main, 1);
    ASSERT_TRUE(split->CanDoAction(player, slot));
    split->DoAction(player, slot);
    EXPECT_EQ(main->GetInventoryItem(1)->quantity, 3);
    const InventoryItemData* half = main->GetInventoryItem(0);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->item_id, "berry");
    EXPECT_EQ(half->quantity, 2);
    EXPECT_FLOAT_EQ(half->durability, 12.5f);
    EXPECT_FALSE(half->uid.empty());
    // The two stacks are separate entries from now on, so the new one must not share the uid of
    // the old.
    EXPECT_NE(half->uid, "five");

    // A single unit, or an inventory with no free slot, offers no split.
    main->AddItemAt("stone", 2, 1, 0, "one");
    // Slot 3 is still free at this point, so the refusal comes from the quantity of 1 alone.
    EXPECT_FALSE(split->CanDoAction(player, Slot(main, 2)));
    main->AddItemAt("stone", 3, 4, 0, "four");
    // Four units could be halved, but slots 0 to 3 are now taken by the half, the berries and the
    // two stone stacks.
    EXPECT_FALSE(split->CanDoAction(player, Slot(main, 3)));
    // Index 4 lies past the last of the four slots, so there is no item to find.
    EXPECT_FALSE(split->CanDoAction(player, Slot(main, 3 + 1)));  // empty slot
}

TEST_F(ItemActionsTest, OpeningUsesUpTheParcelEvenWhenEveryRollFails) {
    main->AddItemAt("parcel", 0, 2, 0, "p");
    // One parcel of the two is left in slot 0, so the stone has to go to one of the free slots.
    Action<ActionOpen>("OpenParcel")->DoAction(player, Slot(main, 0));
    EXPECT_EQ(main->GetInventoryItem(0)->quantity, 1);
    EXPECT_EQ(main->CountItem("stone"), 1);  // a plain entry is gained once
    EXPECT_EQ(main->CountItem("berry"), 0);  // probability 0 never drops
}

// CanDoAction and DoAction look at different things: the first at the provider's stock, the second
// at the group as well. The table holds the expected answer of each on its own.
TEST_F(ItemActionsTest, FillingFromAProviderAsksOnlyForItsItemsButNeedsTheGroupToRun) {
    const auto* fill = Action<ActionFillProvider>("FillWell");
    main->AddItemAt("bottle", 0, 2, 0, "b");
    // The middle case is the telling one: a provider with stock but no water group is offered, yet
    // running it changes nothing. The last has the group but no stock and is neither offered nor
    // filled.
    struct Case {
        bool water;
        int held;
        bool can;
        bool fills;
    } cases[] = {{true, 1, true, true}, {false, 1, true, false}, {true, 0, false, false}};
    for (const Case& c : cases) {
        ItemProvider* p = Provider(c.held, c.water);
        auto* select = p->GetComponent<Selectable>();
        // Read anew in each round because the first case uses up a bottle: the count goes 2, then
        // 1, and stays at 1.
        int bottles = main->CountItem("bottle");
        EXPECT_EQ(fill->CanDoAction(player, Slot(main, 0), select), c.can) << c.water << c.held;
        // Run even where CanDoAction said no, to show that DoAction checks for itself and takes
        // neither a bottle nor stock.
        fill->DoAction(player, Slot(main, 0), select);
        EXPECT_EQ(main->CountItem("bottle"), bottles - (c.fills ? 1 : 0)) << c.water << c.held;
        EXPECT_EQ(p->GetNbItem(), c.held - (c.fills ? 1 : 0));
    }
    // Of the three cases only the first fills, so one full bottle is the total after the loop.
    EXPECT_EQ(main->CountItem("bottle_full"), 1);
}

TEST_F(ItemActionsTest, TakingBackAConstructionKeepsItsWearUnlessItHasNone) {
    // The two values lie on either side of the 0.01 limit: 0.005 counts as no wear on record and
    // gives the kit its full 90, while 40 is carried over as it is.
    for (float saved : {0.005f, 40.0f}) {
        Construction* c =
            Construction::Create(ConstructionData::Get("chest"), {1, 0, 0}, engine::math::kIdentity);
        ASSERT_NE(c, nullptr);
        std::string uid = c->GetUID();
        // The wear is set in the save record, found by the construction's uid, since that is where
        // the action reads it from.
        PlayerData::Get()->GetConstructed(uid)->durability = saved;
        Action<ActionTake>("Take")->DoAction(player, c->GetComponent<Selectable>());
        // Removal of the object takes effect with the frame, so the lookup below must come after
        // it.
        Frame();
        EXPECT_EQ(Construction::GetByUID(uid), nullptr);
        EXPECT_EQ(PlayerData::Get()->GetConstructed(uid), nullptr);  // not built again on load
        const InventoryItemData* kit = nullptr;
        // The kit takes over the uid of the construction. Searching by uid and not by item id
        // matters in the second round, when the first round's kit is still in the inventory.
        for (auto& [slot, e] : main->items)
            if (e && e->uid == uid) kit = e.get();
        ASSERT_NE(kit, nullptr);
        EXPECT_FLOAT_EQ(kit->durability, saved > 0.01f ? saved : 90.0f);
    }
}

// What a full inventory cannot hold goes to the bag, else to the ground.
TEST_F(ItemActionsTest, AFullInventoryLosesNoFishAndNoProviderItem) {
    // With the main inventory packed, a caught fish has nowhere to go but the bag or the ground.
    FillMain();
    // Equipped directly, because there is no slot left in main to equip it from.
    player->EquipData()->EquipItem(EquipSlot::Hand, "rod", 0, "rod_uid");
    const auto* fish = Action<ActionFish>("Fish");
    // The round without a bag must come first, since the bag stays on once worn.
    for (bool bag : {false, true}) {
        InventoryData* worn = bag ? WearBag() : nullptr;
        ItemProvider* spot = Provider(2, true);
        auto* select = spot->GetComponent<Selectable>();
        ASSERT_TRUE(fish->CanDoAction(player, select));
        fish->DoAction(player, select);
        // The steps take 50 * 2 = 100 frames, which leaves another 100 for the lock before them.
        Frames(200);  // the lock, then 50 steps of 0.02 s of two frames each
        EXPECT_FALSE(player->IsFishing());
        spot->GainItem(player, 1);  // a provider handing out directly
        if (bag) {
            EXPECT_EQ(worn->CountItem("fish"), 2);
            // Nothing is picked up between the rounds, so the 2 fish from the first are still
            // there; a count of 3 or 4 would mean that the bag was passed over.
            EXPECT_EQ(OnGround("fish"), 2);  // from the first round
        } else {
            EXPECT_EQ(OnGround("fish"), 2);
        }
        EXPECT_EQ(main->CountItem("fish"), 0);
        // Two fish reached the player but the stock went only from 2 to 1: the catch and the
        // direct gift do not both draw on it.
        EXPECT_EQ(spot->GetNbItem(), 1);
    }
}

TEST_F(ItemActionsTest, EatingAndDrinkingChangeTheBodyByTheirValues) {
    auto* attr = player->Attributes();
    // The test adds Thirst to the player's list itself, while Hunger is read without being added.
    attr->attributes.push_back(CatalogStore::FindAttribute(AttributeType::Thirst));
    main->AddItemAt("berry", 0, 2, 40, "b");
    // The start value is read and not assumed, so the check holds for the berry's 5 alone.
    float hunger = attr->GetAttributeValue(AttributeType::Hunger);
    Action<ActionEat>("Eat")->DoAction(player, Slot(main, 0));
    EXPECT_FLOAT_EQ(attr->GetAttributeValue(AttributeType::Hunger), hunger + 5);
    EXPECT_EQ(main->GetInventoryItem(0)->quantity, 1);
    // Slot 1 is empty, and an empty slot offers nothing to eat.
    EXPECT_FALSE(Action<ActionEat>("Eat")->CanDoAction(player, Slot(main, 1)));

    // Drinking needs no stock: the pond holds 0 fish and still quenches thirst.
    ItemProvider* pond = Provider(0, true);
    attr->SetAttribute(AttributeType::Thirst, 30);
    Action<ActionDrinkPond>("Drink")->DoAction(player, pond->GetComponent<Selectable>());
    EXPECT_TRUE(player->IsBusy());
    EXPECT_FLOAT_EQ(attr->GetAttributeValue(AttributeType::Thirst), 30);  // only once the lock ends
    Frames(40);
    // 30 plus the 20 of drink_thirst gives 50. The catalog's thirst rate is 0, so the frames in
    // between take nothing away.
    EXPECT_NEAR(attr->GetAttributeValue(AttributeType::Thirst), 50, 0.5f);
}

// The attribute's own rate is 0, which leaves the bed's -4 an hour as the one thing that moves it:
// two hours give 50 - 8 = 42.
TEST_F(ItemActionsTest, SleepingAppliesTheBedsRatesPerHour) {
    auto* attr = player->Attributes();
    attr->attributes.push_back(CatalogStore::FindAttribute(AttributeType::Thirst));
    attr->SetAttribute(AttributeType::Thirst, 50);
    const auto* bed = Action<ActionSleep>("Bed");
    player->Sleep(bed, bed->sleep_speed_mult);
    ASSERT_TRUE(player->IsSleeping());
    // The argument is in game hours. Calling it directly keeps the sum exact, as no frame runs
    // between setting the value and reading it.
    attr->UpdateAttributes(2);
    EXPECT_NEAR(attr->GetAttributeValue(AttributeType::Thirst), 50 - 8, 1e-3);
}

// The values run in a chain, each check starting where the last one ended: 20, 16, 36, 100, 96.
TEST_F(ItemActionsTest, SleepRestoresEnergyOnlyWhileAsleepAndTheShippedBedFillsItOvernight) {
    auto* attr = player->Attributes();
    attr->attributes.push_back(CatalogStore::FindAttribute(AttributeType::Energy));
    attr->SetAttribute(AttributeType::Energy, 20);
    attr->UpdateAttributes(2);
    EXPECT_NEAR(attr->GetAttributeValue(AttributeType::Energy), 20 - 4, 1e-3);  // awake: the drain alone

    const auto* bed = Action<ActionSleep>("Bed");
    player->Sleep(bed, bed->sleep_speed_mult);
    ASSERT_TRUE(player->IsSleeping());
    attr->UpdateAttributes(2);
    // The drain goes on during sleep, so the net rate is 12 - 2 = 10 an hour, and two hours lift
    // 16 to 36.
    EXPECT_NEAR(attr->GetAttributeValue(AttributeType::Energy), 16 + 2 * (12 - 2), 1e-3);
    // Fifty hours at 10 would add 500, far past the maximum of 100.
    attr->UpdateAttributes(50);
    EXPECT_FLOAT_EQ(attr->GetAttributeValue(AttributeType::Energy), 100);  // held at the max

    // The bed's rate must end with the sleep; if it stayed, the value would be held at 100 and not
    // fall to 96.
    player->StopSleep();
    attr->UpdateAttributes(2);
    EXPECT_NEAR(attr->GetAttributeValue(AttributeType::Energy), 100 - 4, 1e-3);

    // The shipped bed brings an empty store to full in eight hours of the night, drain included.
    auto record = [](const char* file, const char* key, const char* value) {
        std::ifstream in(std::string(KESTROW_SOURCE_DIR) + "/content/data/" + file);
        for (const nlohmann::json& r : nlohmann::json::parse(in))
            if (r.value(key, "") == value) return r;
        return nlohmann::json();
    };
    const nlohmann::json sleep = record("actions/items.json", "name", "Sleep");
    const nlohmann::json energy = record("attributes.json", "type", "Energy");
    ASSERT_TRUE(sleep.is_object() && energy.is_object());
    // The drain is stored as a negative rate, so adding the two gives the net gain. With a maximum
    // of 100, eight hours would ask for at least 12.5 an hour.
    const float net = sleep.value("sleep_energy_hour", 0.0f) + energy.value("value_per_hour", 0.0f);
    EXPECT_GE(net * 8, energy.value("max_value", 0.0f));
}

TEST_F(ItemActionsTest, TheProgressIndicatorFillsOverTheBusyTimeAndGoes) {
    // Set before the busy time starts, since the indicator is made by TriggerProgressBusy.
    player->action_ui = true;
    player->TriggerProgressBusy(0.5f);
    auto* bar = player->action_progress ? player->action_progress->GetComponent<ActionProgress>() : nullptr;
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->duration, 0.5f);
    // Stepped by hand so that no frame adds its own time: 0.25 of 0.5 seconds is half the bar.
    bar->Step(0.25f);
    EXPECT_NEAR(bar->FillAmount(), 0.5f, 1e-4);
    Frames(40);
    // The indicator goes by itself once the busy time is over, so bar must not be used from here
    // on.
    EXPECT_EQ(player->action_progress.get(), nullptr);
    EXPECT_FALSE(player->IsBusy());
}

// One action works both ways, and the inventory the slot points to decides which: from main it
// puts the rod on, from the equipment it takes it off.
TEST_F(ItemActionsTest, EquippingFromTheEquipmentSlotTakesTheItemOff) {
    const auto* equip = Action<ActionEquip>("Equip");
    main->AddItemAt("rod", 0, 1, 0, "rod_uid");
    equip->DoAction(player, Slot(main, 0));
    ASSERT_NE(player->EquipData()->GetEquippedItem(EquipSlot::Hand), nullptr);
    EXPECT_EQ(main->GetInventoryItem(0), nullptr);
    // Equipment is indexed by the equip slot itself, hence the cast.
    equip->DoAction(player, Slot(player->EquipData(), static_cast<int>(EquipSlot::Hand)));
    EXPECT_EQ(player->EquipData()->GetEquippedItem(EquipSlot::Hand), nullptr);
    EXPECT_EQ(main->CountItem("rod"), 1);
    main->AddItemAt("stone", 3, 1, 0, "s");
    // A stone has no equip slot, so the action is not offered for it.
    EXPECT_FALSE(equip->CanDoAction(player, Slot(main, 3)));
}

TEST_F(ItemActionsTest, ReadingAsksForThePageAndLearningUnlocksEveryRecipeOnce) {
    main->AddItemAt("book", 0, 2, 0, "book_uid");
    Action<ActionRead>("Read")->DoAction(player, Slot(main, 0));
    ASSERT_NE(PanelRequests::LastRead(), nullptr);
    // The Read record sets no panel, so the default of 0 is expected.
    EXPECT_EQ(PanelRequests::LastRead()->panel, 0);
    EXPECT_EQ(PanelRequests::LastRead()->title, "Book");
    EXPECT_EQ(PanelRequests::LastRead()->text, "How to build.");

    const auto* learn = Action<ActionLearn>("Learn");
    // The counter is shared and may already have run, so the test compares against its value at
    // this moment.
    int refreshes = PanelRequests::CraftRefreshCount();
    ASSERT_TRUE(learn->CanDoAction(player, Slot(main, 0)));
    learn->DoAction(player, Slot(main, 0));
    EXPECT_TRUE(player->Data()->IsIDUnlocked("chest"));
    EXPECT_TRUE(player->Data()->IsIDUnlocked("rod"));
    EXPECT_EQ(main->GetInventoryItem(0)->quantity, 1);  // the book is used up
    // Two recipes are unlocked but the craft panel is refreshed once for the whole list, not once
    // for each.
    EXPECT_EQ(PanelRequests::CraftRefreshCount(), refreshes + 1);
    // A book is still in the slot, so the refusal is due to the recipes being known and not to an
    // empty slot.
    EXPECT_FALSE(learn->CanDoAction(player, Slot(main, 0)));  // nothing left to learn
}

TEST_F(ItemActionsTest, TheMenusListPlainActionsThatCanBeDoneInTheirOrder) {
    // The spot has a fish in stock, so that the missing rod is the one thing that keeps Fish off
    // the first list.
    ItemProvider* spot = Provider(1, true);
    auto* select = spot->GetComponent<Selectable>();
    // Automatic actions never show; fishing cannot be done without a rod.
    for (const char* name : {"Auto", "Fish", "Drink", "Bed"})
        select->actions.push_back(ActionLibrary::Get(name));
    std::vector<std::string> listed;
    for (const SAction* a : ActionMenu::ObjectActions(player, select)) listed.push_back(a->name);
    // The menu keeps the order in which the actions were added and drops Auto and Fish from it.
    EXPECT_EQ(listed, (std::vector<std::string>{"Drink", "Bed"}));
    player->EquipData()->EquipItem(EquipSlot::Hand, "rod", 0, "rod_uid");
    // The rod brings in Fish next to Drink and Bed; Auto still stays out.
    EXPECT_EQ(ActionMenu::ObjectActions(player, select).size(), 3u);

    // A choice that can no longer be done does not run.
    player->SetBusy(false);
    spot->nb_item = 0;
    EXPECT_FALSE(
        ActionMenu::RunObjectAction(player, select, ActionLibrary::Get("Fish"), select->GetPosition()));
    EXPECT_FALSE(player->IsFishing());
}

// Each record carries one fault: a wrong value type, a field its class does not have, an unknown
// key inside a list entry, a string in place of a list, a type that is no string, and a title that
// is a list. This test has no fixture, so it resets the shared game state itself at both ends.
TEST(ActionRecords, BadFieldsAreReportedWithTheirRecordAndField) {
    ResetGame();
    GameSetup::Install();
    ActionLibrary::LoadFiles({{"bad.json", R"([
      {"kind": "action", "name": "A", "type": "ActionFish", "fish_time": "long"},
      {"kind": "action", "name": "B", "type": "ActionDrop", "cut_item": "wood"},
      {"kind": "action", "name": "C", "type": "ActionOpen", "items": [{"item": "x", "chance": 1}]},
      {"kind": "action", "name": "D", "type": "ActionLearn", "learn_list": "furnace"},
      {"kind": "action", "name": "E", "type": 1},
      {"kind": "action", "name": "F", "type": "ActionEat", "title": ["Eat"]}
    ])"}});
    // Fatal on purpose, because the checks below index into the list. Problems come in the order
    // of the records, which lets fields[i] be matched by position.
    ASSERT_EQ(ActionLibrary::Problems().size(), 6u);
    const char* fields[] = {"fish_time", "cut_item", "items", "learn_list", "type", "title"};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(ActionLibrary::Problems()[i].field, fields[i]);
    EXPECT_EQ(ActionLibrary::Problems()[4].record, "action 'E'");
    // A record with a problem is left out, not loaded with a default in place of the bad field.
    EXPECT_EQ(ActionLibrary::Get("A"), nullptr);
    ResetGame();
}

}  // namespace
}  // namespace kestrow_test

namespace kestrow_test {
namespace {

// A name in an action record that matches no catalog record is a content fault, since the
// action would use up the player's item and give nothing.
TEST(ActionRecords, TheContentCheckNamesAnActionFieldThatMatchesNoRecord) {
    ResetGame();
    Kestrow::GameSetup::Install();
    // The process id keeps test processes that run at the same time out of each other's folder.
    auto dir =
        std::filesystem::temp_directory_path() / ("kestrow_action_check_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "data" / "actions");
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // check reads it.
    std::ofstream(dir / "data" / "items.json")
        << R"([{"kind": "item", "id": "log", "title": "Log"}, {"kind": "group", "group_id": "wood", "title": "Wood"}])";
    // The two records differ only in cut_item: "log" is an item of the catalog above and "plank"
    // is not, so just the first may be reported.
    std::ofstream(dir / "data" / "actions" / "a.json") << R"([
      {"kind": "action", "name": "Saw", "type": "ActionCut", "merge_target": "wood", "cut_item": "plank"},
      {"kind": "action", "name": "Chop", "type": "ActionCut", "merge_target": "wood", "cut_item": "log"}])";
    // The check works on another content folder, so the current root is kept here and put back
    // afterwards.
    const std::string root = Kestrow::CatalogStore::ContentRoot();
    std::vector<Kestrow::ContentProblem> found;
    // This tiny catalog may raise other problems; only those about action records that are not
    // marked as unreached count here.
    for (const auto& p : Kestrow::ContentCheck::Run(dir.string()))
        if (p.record.find("action") != std::string::npos && !Kestrow::ContentCheck::IsUnreached(p))
            found.push_back(p);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].record, "action 'Saw'");
    EXPECT_EQ(found[0].field, "cut_item");
    Kestrow::CatalogStore::SetContentRoot(root);
    std::error_code ec;
    // With an error code the removal does not throw, so a folder that cannot be deleted does not
    // fail the test.
    std::filesystem::remove_all(dir, ec);
    ResetGame();
}

}  // namespace
}  // namespace kestrow_test
