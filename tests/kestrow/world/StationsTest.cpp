// The camp's stations: fire pit fuel and warmth, furnace batches, storage filling, traps,
// zones and exit zones, lures, and the actions that drive them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LightComponent.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/data/ContentCheck.h"
#include "kestrow/data/LootData.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/save/BuiltConstructionData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/Buildable.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/Construction.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/DigSpot.h"
#include "kestrow/world/Door.h"
#include "kestrow/world/ExitZone.h"
#include "kestrow/world/Firepit.h"
#include "kestrow/world/Furnace.h"
#include "kestrow/world/HeatSource.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/Lure.h"
#include "kestrow/world/MAction.h"
#include "kestrow/world/MixingPot.h"
#include "kestrow/world/Storage.h"
#include "kestrow/world/TowerAttack.h"
#include "kestrow/world/Trap.h"
#include "kestrow/world/Zone.h"
#include "tests/kestrow/player/PlayerFixture.h"

namespace {

using namespace Kestrow;
using engine::Object;
using engine::Vec3;

// Records the tests below look up by id, and whose numbers their expectations rest on. The two
// loot records have probability 1 and 0, so what a chest gets from them does not depend on chance.
// The stew lists meat twice, which makes it a recipe of two, and the snare starts with five uses.
const char* kStationsTestCatalog = R"([
  {"kind": "group", "group_id": "fire", "title": "Fire"},
  {"kind": "group", "group_id": "camp_fire", "title": "Fire pit"},
  {"kind": "group", "group_id": "shovel", "title": "Shovel"},
  {"kind": "group", "group_id": "small", "title": "Small animal"},
  {"kind": "attribute", "type": "Hunger", "title": "Hunger", "start_value": 50, "max_value": 100},
  {"kind": "assets", "name": "test", "action_progress": "FX/Progress"},
  {"kind": "item", "id": "wood", "title": "Wood", "inventory_max": 10, "item_template": "Items/stone"},
  {"kind": "item", "id": "ore", "title": "Ore", "inventory_max": 10, "item_template": "Items/stone"},
  {"kind": "item", "id": "bar", "title": "Bar", "inventory_max": 10, "item_template": "Items/stone"},
  {"kind": "item", "id": "glass", "title": "Glass", "inventory_max": 10, "item_template": "Items/stone"},
  {"kind": "item", "id": "meat", "title": "Meat", "inventory_max": 10, "item_template": "Items/stone"},
  {"kind": "item", "id": "steak", "title": "Steak", "inventory_max": 10, "item_template": "Items/stone"},
  {"kind": "item", "id": "stew", "title": "Stew", "craft_items": ["meat", "meat"], "item_template": "Items/stone"},
  {"kind": "item", "id": "shovel", "title": "Shovel", "type": "Equipment", "equip_slot": "Hand", "groups": ["shovel"],
   "durability_type": "UsageCount", "durability": 10, "item_template": "Items/stone"},
  {"kind": "loot", "name": "sure_ore", "item": "ore", "quantity": 3, "probability": 1},
  {"kind": "loot", "name": "never_bar", "item": "bar", "quantity": 1, "probability": 0},
  {"kind": "construction", "id": "snare", "title": "Snare", "construction_template": "Build/snare",
   "durability_type": "UsageCount", "durability": 5}
])";

// Melt spells out two in, one out and a duration of 2, while MeltGlass gives just its output and
// leaves the rest to the defaults. AddFuel and Cook name different merge groups: camp_fire marks a
// pit that can be fed, fire marks one that is burning.
const char* kStationsTestActions = R"([
  {"kind": "action", "name": "AddFuel", "type": "ActionAddFuel", "merge_target": "camp_fire"},
  {"kind": "action", "name": "Cook", "type": "ActionCook", "merge_target": "fire", "cooked_item": "steak", "duration": 0.5},
  {"kind": "action", "name": "Melt", "type": "ActionFurnace", "melt_item": "bar", "item_quantity_in": 2,
   "item_quantity_out": 1, "duration": 2},
  {"kind": "action", "name": "MeltGlass", "type": "ActionFurnace", "melt_item": "glass"},
  {"kind": "action", "name": "SetTrap", "type": "ActionSetTrap"},
  {"kind": "action", "name": "Open", "type": "ActionStorage"},
  {"kind": "action", "name": "Dig", "type": "ActionDig", "dig_range": 2},
  {"kind": "action", "name": "DigAuto", "type": "ActionDigAuto", "required_item": "shovel"}
])";

// Shared setup and small builders for the station tests. Components are made bare, without the
// templates of the real camp, so each test sets the fields it depends on itself.
class StationsTest : public kestrow_test::PlayerTest {
protected:
    // The order matters: the base fixture comes first, then the catalog, then the actions, whose
    // records name items and groups of that catalog, and last a new game so that no saved station
    // state carries over from another test.
    void SetUp() override {
        PlayerTest::SetUp();
        CatalogStore::UseFiles({{"stations.json", kStationsTestCatalog}});
        TheData::LoadAll("");
        ActionLibrary::LoadFiles({{"stations_actions.json", kStationsTestActions}});
        // A fatal failure in SetUp keeps gtest from running the test body, so a bad action record
        // shows up here and not as a null action later. The streamed message is built only on
        // failure, so front() is not called on an empty list.
        ASSERT_TRUE(ActionLibrary::Problems().empty()) << ActionLibrary::Problems().front().ToString();
        // As the shipped trap is built: a catch zone that is a trigger, bait, and placement.
        engine::TemplateLibrary::Register(
            "Build/snare", {{"name", "snare"},
                            {"components",
                             {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}, {"is_trigger", true}},
                              {{"type", "Selectable"}},
                              {{"type", "Construction"}},
                              {{"type", "Trap"}, {"damage", 30}},
                              {{"type", "Lure"}, {"range", 6}},
                              {{"type", "Buildable"}}}}});
        PlayerData::NewGame("test");
    }

    // A station object: a selectable with a uid (unless "") and the component T.
    template <class T>
    static T* Make(const std::string& uid, Vec3 pos = {0, 0, 0}) {
        // The selectable and the uid are in place before T is added, so T can rely on both from
        // its first moment. Callers set T's fields after this returns and before the next Frame,
        // as with starting_items or quantity_max.
        Object* o = Object::Create("station");
        o->GetTransform().SetPosition(pos);
        o->AddComponent<Selectable>();
        if (!uid.empty()) UniqueID::SetIdOf(o, uid);
        return o->AddComponent<T>();
    }
    static ItemSlot* SlotOf(InventoryData* inv, int index) {
        // The slot names an inventory by type and uid plus an index, so it can be made before or
        // after the item is put there. For equipment the index is the EquipSlot value. Every call
        // makes a new slot object.
        auto* slot = Object::Create("slot")->AddComponent<ItemSlot>();
        slot->SetSlot(inv->type, inv->uid, index);
        return slot;
    }
    static const MAction* Merge(const char* name) {
        // The cast gives null both for an unknown name and for an action that is not a MAction.
        // The tests use the result unchecked, so a name passed here must match a merge action in
        // kStationsTestActions.
        return dynamic_cast<const MAction*>(ActionLibrary::Get(name));
    }
};

// Follows one pit through its whole life: lit from start_fuel, burnt out, fed by hand, rebuilt
// from the save, and rebuilt from a damaged save. The fire group, the heat and the flames must
// switch together with IsOn, because cooking and warmth depend on them.
TEST_F(StationsTest, FirePitBurnsItsFuelByGameHoursAndTakesMore) {
    Object* o = Object::Create("pit");
    auto* select = o->AddComponent<Selectable>();
    UniqueID::SetIdOf(o, "pit1");
    auto* heat = o->AddComponent<HeatSource>();
    Object* flames = Object::Create("flames", &o->GetTransform());
    auto* pit = o->AddComponent<Firepit>();
    pit->fire_group = CatalogStore::FindGroup("fire");
    pit->fire_fx = flames;
    Frame();
    ASSERT_TRUE(pit->IsOn());
    EXPECT_TRUE(select->HasGroup(pit->fire_group));
    EXPECT_TRUE(heat->Enabled());
    EXPECT_TRUE(flames->ActiveSelf());

    // 10 fuel: still lit after 9.9 hours, out after 10.
    pit->Burn(9.9f);
    EXPECT_TRUE(pit->IsOn());
    // 10 - 9.9 leaves 0.1, and burning 0.2 more would give -0.1. Fuel must stop at exactly 0, or
    // the next log would first have to pay off the debt.
    pit->Burn(0.2f);
    EXPECT_FALSE(pit->IsOn());
    EXPECT_FLOAT_EQ(pit->GetFuel(), 0);
    EXPECT_FALSE(select->HasGroup(pit->fire_group));
    EXPECT_FALSE(heat->Enabled());
    EXPECT_FALSE(flames->ActiveSelf());
    // A disabled heat source must also drop out of the blend, even for a point right on top of it.
    EXPECT_EQ(HeatSource::BlendAt({0, 0, 0}).count, 0);

    // Two logs through the action: four more hours.
    InventoryData* inv = PlayerData::Get()->GetInventory(InventoryType::Inventory, "player_0");
    inv->AddItem("wood", 3, 0, "");
    PlayerCharacter* player = MakePlayer();
    const MAction* add = Merge("AddFuel");
    // AddFuel merges only with camp_fire. The pit hands out its fire group only while lit, so a
    // cold pit needs this separate group to accept wood at all.
    select->AddGroup(CatalogStore::FindGroup("camp_fire"));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(add->CanDoAction(player, SlotOf(inv, 0), select));
        add->DoAction(player, SlotOf(inv, 0), select);
    }
    // Each use spends one log from the slot: 3 - 2 leaves 1. The two logs give 4 hours of fuel, so
    // 3.9 leaves the pit burning and 0.2 more puts it out.
    EXPECT_EQ(inv->CountItem("wood"), 1);
    EXPECT_TRUE(pit->IsOn());
    pit->Burn(3.9f);
    EXPECT_TRUE(pit->IsOn());
    pit->Burn(0.2f);
    EXPECT_FALSE(pit->IsOn());

    // The saved fuel wins over start_fuel when the pit comes back.
    pit->AddFuel(1.5f);
    // The Frame after Destroy lets the old pit go before another object takes the same uid.
    Object::Destroy(o);
    Frame();
    Object* again = Object::Create("pit");
    again->AddComponent<Selectable>();
    UniqueID::SetIdOf(again, "pit1");
    auto* back = again->AddComponent<Firepit>();
    Frame();
    // The pit had burnt to 0 before 1.5 was added, so 1.5 is what the save holds. A pit that
    // ignored the save would start from start_fuel again and give free fuel on every load.
    EXPECT_FLOAT_EQ(back->GetFuel(), 1.5f);

    // A damaged saved value leaves a cold pit that still takes fuel.
    PlayerData::Get()->SetCustomFloat("pit1_fire", std::nanf(""));
    Object::Destroy(again);
    Frame();
    Object* third = Object::Create("pit");
    third->AddComponent<Selectable>();
    UniqueID::SetIdOf(third, "pit1");
    auto* damaged = third->AddComponent<Firepit>();
    Frame();
    EXPECT_FALSE(damaged->IsOn());
    damaged->AddFuel(2);
    EXPECT_TRUE(damaged->IsOn());
}

// Low is a state between burning well and being out. The pit changes the light while low and has
// to give back the authored values afterwards, so it must not lose them when it dims.
TEST_F(StationsTest, AFireAboutToBurnOutDimsAndFlickersUntilFed) {
    Object* o = Object::Create("pit");
    o->AddComponent<Selectable>();
    Object* flames = Object::Create("flames", &o->GetTransform());
    auto* light = Object::Create("light", &flames->GetTransform())->AddComponent<engine::LightComponent>();
    light->type = engine::LightType::Point;
    // Set before the first Frame, these are the values the light must return to once the fire is
    // fed.
    light->intensity = 2;
    light->flicker = 0.3f;
    auto* pit = o->AddComponent<Firepit>();
    pit->fire_fx = flames;
    Frame();
    ASSERT_FALSE(pit->IsLow());
    EXPECT_FLOAT_EQ(light->intensity, 2);
    pit->Burn(pit->start_fuel - 0.5f);  // half an hour left
    ASSERT_TRUE(pit->IsLow());
    // The bound is 1.6, four fifths of the authored 2. The test leaves the exact curve open so
    // that it can be tuned.
    EXPECT_LT(light->intensity, 2 * 0.8f) << "the light sinks";
    EXPECT_GE(light->flicker, 0.75f) << "and dances";
    // 0.5 + 2 gives 2.5 hours, which is above the low mark. The light must recover within this
    // call, since no Frame follows before the checks.
    pit->AddFuel(2);
    EXPECT_FALSE(pit->IsLow());
    EXPECT_FLOAT_EQ(light->intensity, 2) << "fed, it burns as authored";
    EXPECT_FLOAT_EQ(light->flicker, 0.3f);
    // Burns far more than the 2.5 hours left, so the pit is out. IsLow must then be false, though
    // the fuel is below the low mark.
    pit->Burn(10);
    EXPECT_FALSE(pit->IsLow()) << "out is not low";
}

// PutItem returns how many it took, and the caller charges by that number. A batch has one output
// and one timer, both kept in the save under the furnace's uid.
TEST_F(StationsTest, FurnaceTakesMoreOfTheSameOutputRefusesOthersAndDropsTheBatch) {
    auto* furnace = Make<Furnace>("oven");
    furnace->quantity_max = 3;
    Frame();
    const ItemData *ore = ItemData::Get("ore"), *bar = ItemData::Get("bar"), *glass = ItemData::Get("glass");
    // The rows run in order on the same furnace, so each depends on the ones before. With room for
    // 3, the first bar leaves room for 2, so a request for 5 takes 2, and the next one finds no
    // room and takes 0.
    struct Case {
        const ItemData* create;
        int quantity, taken;
    } cases[] = {{bar, 1, 1}, {bar, 5, 2}, {bar, 1, 0}, {glass, 1, 0}, {bar, 0, 0}, {nullptr, 1, 0}};
    for (const Case& c : cases) EXPECT_EQ(furnace->PutItem(ore, c.create, 2, c.quantity), c.taken);
    EXPECT_EQ(furnace->CurrentQuantity(), 3);
    EXPECT_EQ(furnace->CountItemSpace(), 0);
    EXPECT_EQ(PlayerData::Get()->GetCustomString("oven_item"), "bar");
    EXPECT_EQ(PlayerData::Get()->GetCustomInt("oven_quantity"), 3);

    // A furnace made again with the same uid carries on with the saved batch.
    furnace->Work(1.5f);
    Object::Destroy(furnace->GetObject());
    Frame();
    furnace = Make<Furnace>("oven");
    // quantity_max is a field of the component and not part of the saved batch, so it is set again
    // before the first Frame.
    furnace->quantity_max = 3;
    Frame();
    ASSERT_EQ(furnace->CurrentItem(), bar);
    EXPECT_FLOAT_EQ(furnace->Timer(), 1.5f);
    EXPECT_EQ(furnace->CurrentQuantity(), 3);

    // 1.5 from before the rebuild plus 0.6 makes 2.1, past the duration of 2. The whole batch of
    // three is then done at once: the duration is for the batch and not for each bar.
    furnace->Work(0.6f);
    EXPECT_FALSE(furnace->HasItem());
    // A NaN duration is refused even by an empty furnace. No timer ever compares as having reached
    // NaN, so such a batch would hold the furnace for good.
    EXPECT_EQ(furnace->PutItem(ore, bar, std::nanf(""), 1), 0);
    EXPECT_FALSE(PlayerData::Get()->HasCustomString("oven_item"));
    // The finished bars land in the world as one item with quantity 3, not as three items.
    std::vector<Item*> bars = Item::GetAllOf(bar);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]->quantity, 3);
}

// CanDoAction checks the room in the furnace and the number of items in the slot. DoAction then
// pays only for what PutItem accepted, which may be nothing.
TEST_F(StationsTest, FurnaceActionIsOfferedOnlyWithRoomAndEnoughItemsAndPaysOnlyWhatGoesIn) {
    auto* furnace = Make<Furnace>("oven");
    furnace->quantity_max = 1;
    Frame();
    InventoryData* inv = PlayerData::Get()->GetInventory(InventoryType::Inventory, "player_0");
    inv->AddItemAt("ore", 0, 1, 0, "");
    PlayerCharacter* player = MakePlayer();
    Selectable* select = furnace->GetComponent<Selectable>();
    const MAction* melt = Merge("Melt");  // two ores make one bar
    EXPECT_FALSE(melt->CanDoAction(player, SlotOf(inv, 0), select));
    // Adds to the one ore already there, making 3. Melting takes 2 and leaves 1.
    inv->AddItemAt("ore", 0, 2, 0, "");
    ASSERT_TRUE(melt->CanDoAction(player, SlotOf(inv, 0), select));
    melt->DoAction(player, SlotOf(inv, 0), select);
    EXPECT_EQ(inv->CountItem("ore"), 1);
    EXPECT_EQ(furnace->CurrentItem(), ItemData::Get("bar"));
    EXPECT_EQ(furnace->PrevItem(), ItemData::Get("ore"));
    inv->AddItemAt("ore", 0, 3, 0, "");
    EXPECT_FALSE(melt->CanDoAction(player, SlotOf(inv, 0), select));  // full

    // A furnace busy with another output takes nothing and costs nothing.
    furnace->quantity_max = 2;
    const MAction* glass = Merge("MeltGlass");
    // The offer does not compare outputs, so glass is allowed here although bars are in the
    // furnace. The refusal comes in DoAction, and the four ores (1 + 3) must all still be there
    // afterwards.
    ASSERT_TRUE(glass->CanDoAction(player, SlotOf(inv, 0), select));
    glass->DoAction(player, SlotOf(inv, 0), select);
    EXPECT_EQ(inv->CountItem("ore"), 4);
    EXPECT_EQ(furnace->CurrentQuantity(), 1);
}

// Starting items are put in once per save, not once per object. Filling again whenever the scene
// is built would let a player empty the same chest without end.
TEST_F(StationsTest, StorageIsFilledOnceASaveAndAMissingInventoryOpensEmpty) {
    // The list takes plain items and loot records side by side. A plain item adds one of itself,
    // and a loot record adds its quantity if its probability comes up: here 1 wood, 3 ore and no
    // bar.
    std::vector<const SData*> start = {ItemData::Get("wood"), CatalogStore::FindLoot("sure_ore"),
                                       CatalogStore::FindLoot("never_bar")};
    ASSERT_NE(start[1], nullptr);
    auto* chest = Make<Storage>("chest");
    chest->storage_size = 6;
    chest->starting_items = start;
    Frame();
    InventoryData* inv = chest->OpenStorage(nullptr);
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->type, InventoryType::Storage);
    EXPECT_EQ(inv->size, 6);
    EXPECT_EQ(inv->CountItem("wood"), 1);
    EXPECT_EQ(inv->CountItem("ore"), 3);
    EXPECT_EQ(inv->CountItem("bar"), 0);

    // Emptied, then the scene comes back: the chest stays empty.
    inv->RemoveAll();
    Object::Destroy(chest->GetObject());
    Frame();
    chest = Make<Storage>("chest");
    chest->starting_items = start;
    Frame();
    EXPECT_TRUE(chest->OpenStorage(nullptr)->items.Empty());

    // A save holding the uid without an inventory behind it: the chest opens empty.
    PlayerData::Get()->inventories.Set("chest", nullptr);
    InventoryData* shown = nullptr;
    Storage::SetOpenHandler([&](PlayerCharacter*, Storage*, InventoryData* i) { shown = i; });
    ASSERT_NE(chest->OpenStorage(nullptr), nullptr);
    // The handler must be given the very inventory the chest keeps from now on. With a temporary
    // one, whatever the player put in would be lost.
    EXPECT_EQ(shown, chest->GetInventory());
    EXPECT_TRUE(shown->items.Empty());
    // The handler is static and captures the local variable shown by reference, so it is cleared
    // before that variable goes away.
    Storage::SetOpenHandler({});

    // No uid: an error, nothing opens.
    auto* nameless = Make<Storage>("");
    Frame();
    EXPECT_EQ(nameless->OpenStorage(nullptr), nullptr);
    EXPECT_TRUE(engine::Log::Contains("You must generate the UID to use the storage feature."));
}

// Mix pays from the pot's own inventory and gives the result to the player. It returns null when
// no recipe is covered.
TEST_F(StationsTest, MixingPotMakesTheFirstRecipeItsContentsPayFor) {
    auto* pot = Make<MixingPot>("pot");
    pot->recipes = {ItemData::Get("stew")};
    pot->clear_on_mix = true;
    PlayerCharacter* player = MakePlayer();
    Frame();
    InventoryData* contents = pot->GetInventory();
    contents->AddItem("meat", 1, 0, "");
    // Stew needs two meat and the pot holds one.
    EXPECT_EQ(pot->Mix(player), nullptr);
    contents->AddItem("meat", 2, 0, "");
    // Wood is not in the recipe. It neither stops the mix nor survives it, because clear_on_mix
    // empties the whole pot and not just what the recipe used.
    contents->AddItem("wood", 1, 0, "");
    EXPECT_EQ(pot->Mix(player), ItemData::Get("stew"));
    EXPECT_TRUE(contents->items.Empty());  // cleared after the mix
    EXPECT_EQ(player->InventoryData()->CountItem("stew"), 1);
}

// A creature that walks: a body, a box, hit points.
Character* MakeCreature(Vec3 pos, const GroupData* group = nullptr) {
    Object* o = Object::Create("creature");
    o->GetTransform().SetPosition(pos);
    auto* body = o->AddComponent<engine::Rigidbody>();
    // Together with the zero fall_speed below, this keeps the creature at the height it was made
    // at, so tests can stack creatures along y without them dropping into each other.
    body->SetUseGravity(false);
    o->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    o->AddComponent<Selectable>()->AddGroup(group);
    // Fixed here so that the snare's damage of 30 gives an easy number: 100 - 30 leaves 70.
    o->AddComponent<Destructible>()->hp = 100;
    auto* c = o->AddComponent<Character>();
    c->fall_speed = 0;  // no ground in this test: it walks on air
    return c;
}

// A trap is either set or sprung, and a set one also needs its arming time to pass. The test walks
// through both conditions and then the two filters, team and group.
TEST_F(StationsTest, TrapHurtsTheFirstCreatureThatWalksInOnceArmedAndWearsByUse) {
    Construction* snare =
        Construction::Create(ConstructionData::Get("snare"), {0, 0, 0}, engine::math::kIdentity);
    ASSERT_NE(snare, nullptr);
    Trap* trap = snare->GetComponent<Trap>();
    Frame();

    // Fresh traps hold still for two seconds.
    Character* early = MakeCreature({0, 0, 0});
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(trap->IsActive());
    EXPECT_EQ(early->GetComponent<Destructible>()->hp, 100);
    Object::Destroy(early->GetObject());

    // Armed, it snaps on the first creature to walk in and waits to be set again.
    trap->Tick(2.0f);
    Character* walker = MakeCreature({3, 0, 0});
    walker->DirectMoveTo({-3, 0, 0});
    // The frame limit makes a trap that never springs fail at the next check instead of hanging
    // the test.
    for (int i = 0; i < 240 && trap->IsActive(); ++i) Frame();
    ASSERT_FALSE(trap->IsActive());
    EXPECT_EQ(walker->GetComponent<Destructible>()->hp, 70);
    // The snare wears by use and not by time, so one catch takes its durability from 5 to 4.
    EXPECT_FLOAT_EQ(PlayerData::Get()->GetConstructed(snare->GetUID())->durability, 4);
    Character* second = MakeCreature({0, 0, 0});
    // Calling Trigger directly skips the collision, which shows that the sprung state itself
    // blocks a second hit.
    trap->Trigger(second);
    EXPECT_EQ(second->GetComponent<Destructible>()->hp, 100);

    // Set again through the action; within two seconds of that it does nothing.
    const SAction* set = ActionLibrary::Get("SetTrap");
    Selectable* select = snare->GetComponent<Selectable>();
    // Setting is offered only for a sprung trap. Once set, the same action is refused.
    ASSERT_TRUE(set->CanDoAction(nullptr, select));
    set->DoAction(nullptr, select);
    EXPECT_TRUE(trap->IsActive());
    EXPECT_FALSE(set->CanDoAction(nullptr, select));
    trap->Tick(1.9f);
    trap->Trigger(second);
    EXPECT_EQ(second->GetComponent<Destructible>()->hp, 100);
    // 1.9 + 0.2 gives 2.1 seconds since the trap was set, just past the arming time, so the same
    // call that did nothing above now hurts.
    trap->Tick(0.2f);
    trap->Trigger(second);
    EXPECT_EQ(second->GetComponent<Destructible>()->hp, 70);

    // Nor does it snap on the player's own animals.
    trap->Activate();
    trap->Tick(3);
    // Placed well above the snare and passed to OnTriggerEnter by hand, so the physics cannot
    // spring the trap first. The trap is set and armed, which leaves the team as the reason it
    // holds.
    Character* pet = MakeCreature({0, 9, 0});
    pet->GetDestructible()->target_team = AttackTeam::Ally;
    trap->OnTriggerEnter(*pet->GetComponent<engine::BoxCollider>());
    EXPECT_TRUE(trap->IsActive());

    // A trap for small animals lets others walk over it.
    trap->target_group = CatalogStore::FindGroup("small");
    Character* big = MakeCreature({0, 3, 0});
    trap->OnTriggerEnter(*big->GetComponent<engine::BoxCollider>());
    EXPECT_TRUE(trap->IsActive());
    Character* small = MakeCreature({0, 6, 0}, trap->target_group);
    Frame();
    trap->OnTriggerEnter(*small->GetComponent<engine::BoxCollider>());
    EXPECT_FALSE(trap->IsActive());
    EXPECT_EQ(small->GetComponent<Destructible>()->hp, 70);
}

TEST_F(StationsTest, ATrapBeingPlacedNeitherSpringsNorBaitsAndOneThatKillsKeepsTheCatch) {
    Construction* snare =
        Construction::Create(ConstructionData::Get("snare"), {0, 0, 0}, engine::math::kIdentity);
    ASSERT_NE(snare, nullptr);
    Trap* trap = snare->GetComponent<Trap>();
    Lure* bait = snare->GetComponent<Lure>();
    auto* place = snare->GetComponent<Buildable>();
    // Started before the first Frame, so the snare has never run as a finished trap.
    place->StartBuild(nullptr);
    Frame();
    ASSERT_TRUE(Buildable::IsPreview(snare->GetObject()));

    // Long past its arming time, the preview lets a creature walk through and draws nothing.
    trap->Tick(5);
    Character* walker = MakeCreature({3, 0, 0});
    walker->DirectMoveTo({-3, 0, 0});
    for (int i = 0; i < 240; ++i) Frame();
    EXPECT_TRUE(trap->IsActive());
    EXPECT_EQ(walker->GetComponent<Destructible>()->hp, 100);
    // The creature has already walked through, so this checks that Trigger refuses by itself,
    // whatever the collider does during placement.
    trap->Trigger(walker);
    EXPECT_TRUE(trap->IsActive());
    EXPECT_EQ(Lure::GetNearestInRange({2, 0, 0}), nullptr);

    // Set down, it baits at once and arms two seconds later, however long the placing took.
    place->FinishBuild();
    EXPECT_FALSE(Buildable::IsPreview(snare->GetObject()));
    EXPECT_EQ(Lure::GetNearestInRange({2, 0, 0}), bait);
    // Arming counts from FinishBuild. The 5 seconds ticked in the preview do not count, so after
    // 1.5 the trap still holds, and 1 more makes 2.5 and arms it.
    trap->Tick(1.5f);
    // The snare's box reaches only 0.5 from its centre, so this creature stands outside it and is
    // caught only by the direct Trigger calls. That also makes its move to the centre visible. Its
    // 20 hit points are fewer than the damage of 30.
    Character* weak = MakeCreature({1.5f, 0, 0.2f});
    weak->GetComponent<Destructible>()->hp = 20;
    trap->Trigger(weak);
    EXPECT_TRUE(trap->IsActive());
    trap->Tick(1);
    trap->Trigger(weak);
    ASSERT_FALSE(trap->IsActive());

    // Killed, it lies in the trap (read at once: this bare creature goes at the end of the
    // frame); the sprung trap's bait draws nothing until set again.
    EXPECT_TRUE(weak->IsDead());
    Vec3 lies = weak->GetTransform().Position();
    EXPECT_NEAR(lies.x, 0, 1e-4);
    EXPECT_NEAR(lies.z, 0, 1e-4);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Lure::GetNearestInRange({2, 0, 0}), nullptr);
    trap->Activate();
    // No Frame runs between Activate and this check: the bait must work again as soon as the trap
    // is set.
    EXPECT_EQ(Lure::GetNearestInRange({2, 0, 0}), bait);
}

// The zone works with two boxes. IsInside, IsInsideXZ and PickRandomPosition use the bounds stored
// when it was made, while entering is noticed through the live collider.
TEST_F(StationsTest, ZoneAnswersPointsStrictlyInsideTheBoxItHadWhenMade) {
    Object* o = Object::Create("zone");
    o->GetTransform().SetPosition({10, 0, 0});
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->SetSize({4, 2, 4});
    box->SetTrigger(true);
    UniqueID::SetIdOf(o, "meadow");
    auto* zone = o->AddComponent<Zone>();
    struct Case {
        Vec3 p;
        bool inside, inside_xz;
    } cases[] = {{{10, 0, 0}, true, true},  {{12, 0, 0}, false, false}, {{11.9f, 0.9f, -1.9f}, true, true},
                 {{10, 5, 0}, false, true}, {{10, -1, 0}, false, true}, {{7, 0, 0}, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(zone->IsInside(c.p), c.inside) << c.p.x << "," << c.p.y << "," << c.p.z;
        EXPECT_EQ(zone->IsInsideXZ(c.p), c.inside_xz) << c.p.x << "," << c.p.y << "," << c.p.z;
    }
    o->GetTransform().SetPosition({50, 10, 0});
    EXPECT_TRUE(zone->IsInside({10, 0, 0}));  // the box of its creation
    for (int i = 0; i < 50; ++i) {
        // Repeated because the pick is random. The bounds are inclusive here, so a pick on a face
        // is accepted although IsInside would reject it.
        Vec3 p = zone->PickRandomPosition();
        EXPECT_TRUE(p.x >= 8 && p.x <= 12 && p.y >= -1 && p.y <= 1 && p.z >= -2 && p.z <= 2);
    }
    EXPECT_EQ(Zone::Get("meadow"), zone);
    EXPECT_EQ(Zone::Get("elsewhere"), nullptr);

    std::vector<PlayerCharacter*> entered;
    zone->onEnter.Add(zone, [&](PlayerCharacter* p) { entered.push_back(p); });
    // The collider moved with its object and is now around (50, 10, 0), so the player starts
    // inside it. Three frames must bring a single event: staying inside is not entering again.
    PlayerCharacter* player = MakePlayer(0, {50, 9.5f, 0});
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0], player);
}

// The first two spots are both exactly 3 from the origin, and the one made first wins. The strict
// comparison has two effects: a later spot at the same distance does not replace the first, and a
// range of 3 finds neither.
TEST_F(StationsTest, NearestQueriesTakeTheClosestStrictlyInRangeAndKeepTheFirstOnATie) {
    DigSpot* a = Make<DigSpot>("", {3, 0, 0});
    DigSpot* b = Make<DigSpot>("", {-3, 0, 0});
    DigSpot* c = Make<DigSpot>("", {1, 0, 5});
    EXPECT_EQ(DigSpot::GetNearest({0, 0, 0}, 10), a);
    EXPECT_EQ(DigSpot::GetNearest({0, 0, 0}, 3), nullptr);  // strictly closer
    EXPECT_EQ(DigSpot::GetNearest({1, 0, 4}, 10), c);
    Object::Destroy(a->GetObject());
    Frame();
    EXPECT_EQ(DigSpot::GetNearest({0, 0, 0}, 10), b);

    // A lure reaches only as far as its own range.
    Lure* wide = Make<Lure>("", {20, 0, 0});
    wide->range = 30;
    Lure* close = Make<Lure>("", {1, 0, 0});
    close->range = 2;
    EXPECT_EQ(Lure::GetNearestInRange({0, 0, 0}), close);
    // From here the close lure is 6 away with a range of 2, and the wide one is 25 away with a
    // range of 30. The nearest lure is passed over if its own range does not reach the point.
    EXPECT_EQ(Lure::GetNearestInRange({-5, 0, 0}), wide);
    EXPECT_EQ(Lure::GetNearestInRange({-50, 0, 0}), nullptr);
    wide->range = 5000;
    // The lure is 2020 away and its range of 5000 would cover that, so it is the fixed limit on
    // distance that rules it out.
    EXPECT_EQ(Lure::GetNearestInRange({-2000, 0, 0}), nullptr);  // 999 and beyond never count
}

// Dig works from the tool's slot and DigAuto from the spot itself, with the tool looked up on the
// player. Either way, one dig costs the shovel one use.
TEST_F(StationsTest, DiggingKillsTheSpotAndWearsTheToolEvenWithNothingInReach) {
    PlayerCharacter* player = MakePlayer();
    InventoryData* equip = player->EquipData();
    equip->EquipItem(EquipSlot::Hand, "shovel", 10, "");
    Frame();
    ItemSlot* tool = SlotOf(equip, static_cast<int>(EquipSlot::Hand));
    const SAction* dig = ActionLibrary::Get("Dig");
    ASSERT_TRUE(dig->CanDoAction(player, tool));
    // A slot of the ordinary inventory does not offer digging, so the tool has to be in the hand.
    EXPECT_FALSE(dig->CanDoAction(player, SlotOf(player->InventoryData(), 0)));
    dig->DoAction(player, tool);
    // Digging takes time on the player, so the result is read only after enough frames have
    // passed. No spot exists yet, and the shovel still goes from 10 to 9.
    Frames(120);
    EXPECT_FLOAT_EQ(equip->GetEquippedItem(EquipSlot::Hand)->durability, 9);

    DigSpot* spot = Make<DigSpot>("spot", {1, 0, 0});
    auto* hp = spot->GetObject()->AddComponent<Destructible>();
    bool died = false;
    hp->onDeath.Add([&died] { died = true; });
    Frame();
    const SAction* auto_dig = ActionLibrary::Get("DigAuto");
    Selectable* select = spot->GetComponent<Selectable>();
    ASSERT_TRUE(auto_dig->CanDoAction(player, select));
    auto_dig->DoAction(player, select);
    Frames(120);
    EXPECT_TRUE(died);  // the spot may already be gone, so ask no more of it
    EXPECT_FLOAT_EQ(equip->GetEquippedItem(EquipSlot::Hand)->durability, 8);
    equip->UnequipItem(EquipSlot::Hand);
    EXPECT_FALSE(auto_dig->CanDoAction(player, select));
}

TEST_F(StationsTest, CookingNeedsALitFireAndHappensWhenTheWorkIsDone) {
    Object* o = Object::Create("pit");
    auto* select = o->AddComponent<Selectable>();
    auto* pit = o->AddComponent<Firepit>();
    // Cook merges with this group, and the pit carries it only while burning. That is how a cold
    // pit refuses to cook without the action knowing about fuel.
    pit->fire_group = CatalogStore::FindGroup("fire");
    pit->start_fuel = 0;
    PlayerCharacter* player = MakePlayer();
    InventoryData* inv = player->InventoryData();
    inv->AddItemAt("meat", 0, 2, 0, "");
    Frame();
    const MAction* cook = Merge("Cook");
    EXPECT_FALSE(cook->CanDoAction(player, SlotOf(inv, 0), select));
    pit->AddFuel(1);
    ASSERT_TRUE(cook->CanDoAction(player, SlotOf(inv, 0), select));
    cook->DoAction(player, SlotOf(inv, 0), select);
    EXPECT_EQ(inv->CountItem("steak"), 0);  // only once the work is done
    // Long enough for the cooking time of 0.5. One of the two pieces of meat becomes one steak,
    // and the other stays in the slot.
    Frames(60);
    EXPECT_EQ(inv->CountItem("meat"), 1);
    EXPECT_EQ(inv->CountItem("steak"), 1);
}

// Without the delay, a player who arrives inside an exit would be sent straight out again. The
// zone ignores contacts until its timer has passed kArmDelay.
TEST_F(StationsTest, ExitZoneMadeAroundThePlayerWaitsATenthOfASecond) {
    Object::Create("game")->AddComponent<TheGame>();
    PlayerCharacter* player = MakePlayer();
    Frame();
    Object* o = Object::Create("exit");
    auto* zone = o->AddComponent<ExitZone>();
    // No scene has this name, so an attempt to leave shows up as a log message and the test stays
    // where it is. The log is cleared first so that only this zone's messages count.
    zone->scene = "Nowhere";
    engine::Log::Clear();
    zone->OnTriggerEnter(*player->Capsule());
    EXPECT_FALSE(engine::Log::Contains("Nowhere"));
    for (int i = 0; i < 7; ++i) Frame();
    ASSERT_GT(zone->Timer(), ExitZone::kArmDelay);
    // The player never left the zone, so the contact is repeated by hand now that the timer has
    // run.
    zone->OnTriggerEnter(*player->Capsule());
    EXPECT_TRUE(engine::Log::Contains("Scene don't exist: Nowhere"));
    EXPECT_EQ(ExitZone::GetIndex(1), zone);
    EXPECT_EQ(ExitZone::GetIndex(2), nullptr);
}

TEST_F(StationsTest, DoorLetsWalkersThroughWhileOpen) {
    Object* o = Object::Create("door");
    auto* select = o->AddComponent<Selectable>();
    auto* box = o->AddComponent<engine::BoxCollider>();
    auto* door = o->AddComponent<Door>();
    Frame();
    // Raises the use event directly, with no character. Each use flips the door, and the collider
    // follows: a trigger while open, which does not block, and solid again once closed.
    select->onUse(nullptr);
    EXPECT_TRUE(door->IsOpened());
    EXPECT_TRUE(box->IsTrigger());
    select->onUse(nullptr);
    EXPECT_FALSE(door->IsOpened());
    EXPECT_FALSE(box->IsTrigger());
}

TEST_F(StationsTest, TowerShootsTheNearestEnemyInRangeEveryCooldown) {
    // The arrow has a name and no components, so nothing on it could carry it to the target.
    engine::TemplateLibrary::Register("FX/Arrow", {{"name", "arrow"}});
    auto* tower = Make<TowerAttack>("", {0, 0, 0});
    tower->projectile_template = engine::TemplateRef{"FX/Arrow"};
    auto enemy = [](Vec3 pos, AttackTeam team) {
        Object* o = Object::Create("enemy");
        o->GetTransform().SetPosition(pos);
        o->AddComponent<Selectable>();
        auto* d = o->AddComponent<Destructible>();
        d->target_team = team;
        return d;
    };
    // Each of the three targets tests one rule: the far one is out of range, the near one is the
    // valid target, and the friendly one is closest of all and must still be left alone.
    Destructible* far = enemy({25, 0, 0}, AttackTeam::Enemy);
    Destructible* near = enemy({8, 0, 0}, AttackTeam::Enemy);
    Destructible* friendly = enemy({2, 0, 0}, AttackTeam::Ally);
    Frame();
    tower->Tick(1.9f);
    EXPECT_EQ(near->hp, 100);
    tower->Tick(0.2f);  // past the cooldown: no projectile kind to fly, so the shot lands at once
    EXPECT_EQ(near->hp, 90);
    EXPECT_EQ(far->hp, 100);
    EXPECT_EQ(friendly->hp, 100);

    std::vector<Vec3> launched;
    // With a launch handler set, the tower hands over the shot and does no damage itself, which is
    // why the near enemy stays at 90 below.
    TowerAttack::SetLaunch([&](Object* shot, Destructible*, Vec3 dir, int damage) {
        EXPECT_NE(shot, nullptr);
        EXPECT_EQ(damage, 10);
        launched.push_back(dir);
    });
    tower->Tick(2.1f);
    // The handler is static and refers to a local vector, so it is removed as soon as the one shot
    // has been made.
    TowerAttack::SetLaunch({});
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_NEAR(glm::length(launched[0]), 1, 1e-4f);
    // The enemy is 8 along x and about 2 below the muzzle, so the x part of the unit vector is
    // about 8 / 8.25 = 0.97.
    EXPECT_GT(launched[0].x, 0.9f);  // toward the enemy, from two up
    EXPECT_EQ(near->hp, 90);
}

// A plain TEST, since it reads a fixture folder from the source tree instead of the catalog above.
// Without the fixture class it has to reset the game itself at the end.
TEST(StationContent, AStationActionNamingAnUnknownItemIsReportedWithFileRecordAndField) {
    const std::string dir = std::string(KESTROW_SOURCE_DIR) + "/tests/fixtures/content/station_action";
    std::vector<ContentProblem> got = ContentCheck::Run(dir);
    // Dropping the unreached reports leaves the one problem under test, so the count below also
    // shows that the bad item is reported once.
    std::erase_if(got, ContentCheck::IsUnreached);  // a one-action catalog that places nothing
    ASSERT_EQ(got.size(), 1u);
    // The whole text is compared, because the file, the record and the field are what a content
    // author needs to find the mistake.
    EXPECT_EQ(
        got[0].ToString(),
        dir + "/data/actions/stations.json: action 'CookMeat': field 'cooked_item': no item with id 'roast'");
    kestrow_test::ResetGame();
}

}  // namespace
