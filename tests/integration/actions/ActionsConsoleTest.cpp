// Plays the island headless through the action ops: what the menus offer on the lake, a
// fishing spot and inventory stacks, and each choice run as the menus run it, with every
// inventory checked stack by stack afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "tests/integration/GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

// These uids belong to objects placed in the Island scene. The requests find the lake and the
// fishing spot by them, so they must match the scene's data.
constexpr const char* kLake = "LakeWaterK7q2";
constexpr const char* kFishSpot = "FishSpotS1aQ";

int ActionsConsoleTestRun(const std::string& command) { return std::system(command.c_str()); }

// Makes slot `to` out of slot `from` by way of JSON, so the original save stays as it was. A fatal
// failure only leaves this function, and the caller has to check for it.
void ActionsConsoleTestEditSlot(const std::string& dir, const std::string& from, const std::string& to,
                                const std::function<void(Json&)>& edit) {
    const std::string tool = std::string(KESTROW_BINARY_DIR) + "/apps/kestrow-save/kestrow-save";
    const std::string json = dir + "/" + to + ".json";
    ASSERT_EQ(
        ActionsConsoleTestRun("'" + tool + "' dump '" + dir + "/" + from + ".kestrow' > '" + json + "'"), 0);
    Json save;
    std::ifstream(json) >> save;
    edit(save);
    // Closed at the end of the statement, so the build step reads a complete file.
    std::ofstream(json) << save.dump();
    ASSERT_EQ(ActionsConsoleTestRun("'" + tool + "' build '" + json + "' '" + dir + "/" + to + ".kestrow'"),
              0);
}

// Every stack of the player's inventories as [inventory, slot, item, quantity].
Json ActionsConsoleTestStacks(const Json& state) {
    // Keeps the order of the state reply. The tests compare the whole array, so a stray, missing
    // or moved stack fails as surely as a wrong quantity.
    Json out = Json::array();
    for (auto& inv : state["inventories"])
        for (auto& it : inv["items"]) out.push_back({inv["uid"], it["slot"], it["item_id"], it["quantity"]});
    return out;
}

// Keeps the order in which the actions are offered, so a comparison with a full list also checks
// the order of the menu.
Json Ids(const Json& reply) {
    Json out = Json::array();
    for (auto& a : reply["actions"]) out.push_back(a["id"]);
    return out;
}

bool Has(const Json& ids, const std::string& id) {
    for (auto& i : ids)
        if (i == id) return true;
    return false;
}

float ActionsConsoleTestAttr(const Json& state, const char* name) {
    return state["player"]["attributes"][name].get<float>();
}

}  // namespace

// One session whose inventory carries over from step to step: rod in slot 0, six berries in slot
// 1, five stones in slot 2. Each expected list is the previous one with a single change, so a new
// step in the middle alters all those after it.
TEST(ActionsConsole, DrinkFishEatSplitDropAndTakeBackAsTheMenusDo) {
    const std::string data = GameProcess::TempDir("actions");
    {
        GameProcess game({"--seed", "5", "--scene", "Island"}, data);
        ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "start"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 5}});
        ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "start"}})["ok"], true);
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
    // Fills a second slot from the plain save, giving the session known stacks without having to
    // gather them in play.
    ActionsConsoleTestEditSlot(data, "start", "kit", [](Json& save) {
        Json& items = save["inventories"]["player_0"]["items"];
        items["0"] = {{"item_id", "fishing_rod"}, {"quantity", 1}, {"durability", 30.0}, {"uid", "rod"}};
        items["1"] = {{"item_id", "berries"}, {"quantity", 6}, {"durability", 72.0}, {"uid", "picked"}};
        items["2"] = {{"item_id", "stone"}, {"quantity", 5}, {"durability", 0.0}, {"uid", "stones"}};
    });
    if (testing::Test::HasFatalFailure()) return;

    GameProcess game({"--seed", "5", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "kit"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    Json s = game.Op({{"op", "state"}});
    const Json start = ActionsConsoleTestStacks(s);
    ASSERT_EQ(start,
              Json::parse(
                  R"([["player_0",0,"fishing_rod",1],["player_0",1,"berries",6],["player_0",2,"stone",5]])"))
        << start;

    // Bad requests are refused with a reason and change nothing.
    for (const Json& bad :
         {Json{{"op", "act"}, {"uid", kLake}, {"action", "Fish"}},
          Json{{"op", "act"}, {"uid", kLake}, {"action", "DrinkPond"}},  // from the far side of the beach
          Json{{"op", "act"}, {"uid", "no_such_object"}, {"action", "DrinkPond"}},
          Json{{"op", "act"}, {"inventory", "player_0"}, {"slot", 15}, {"action", "Drop"}},
          Json{{"op", "act"}, {"inventory", "player_0"}, {"slot", -1}, {"action", "Drop"}},
          Json{{"op", "act"}, {"inventory", "player_0"}, {"slot", 5}, {"action", "Drop"}},
          Json{{"op", "act"}, {"inventory", "player_0"}, {"slot", 0}, {"action", "Eat"}},
          Json{{"op", "act"}, {"inventory", "nobody"}, {"slot", 0}, {"action", "Drop"}},
          Json{{"op", "act"}, {"inventory", "player_0"}, {"slot", 1}},
          Json{{"op", "actions"}, {"uid", kLake}, {"inventory", "player_0"}, {"slot", 1}},
          Json{{"op", "actions"}, {"inventory", "player_0"}, {"slot", 1.5}}}) {
        // The requests cover an object out of reach, unknown objects and inventories, slots with
        // nothing to act on, an action the item doesn't have, a missing action, a target named in
        // two ways and a fractional slot. A reply with no "error" at all reads as empty here and
        // fails too.
        Json r = game.Op(bad);
        EXPECT_EQ(r["ok"], false) << bad.dump();
        EXPECT_FALSE(r.value("error", std::string()).empty()) << bad.dump();
    }
    // Some actions take effect only after a delay. These frames give a wrongly accepted request
    // time to show before the stacks are compared.
    game.Op({{"op", "step"}, {"frames", 40}});
    s = game.Op({{"op", "state"}});
    EXPECT_EQ(ActionsConsoleTestStacks(s), start);
    EXPECT_FALSE(s["player"]["busy"].get<bool>());

    // The rod offers what its menu shows; a berry offers eating, not equipping.
    Json rod = Ids(game.Op({{"op", "actions"}, {"inventory", "player_0"}, {"slot", 0}}));
    EXPECT_TRUE(Has(rod, "Equip") && Has(rod, "Drop") && !Has(rod, "Split") && !Has(rod, "Eat")) << rod;
    Json berries = Ids(game.Op({{"op", "actions"}, {"inventory", "player_0"}, {"slot", 1}}));
    // The full list is compared, so a stack of six berries must not offer Split, although the five
    // stones do.
    EXPECT_EQ(berries, Json::parse(R"(["Eat","Drop"])")) << berries;
    // Equipping moves the rod to slot 10 of "player_equip_0". That frees slot 0, where the fish
    // will land.
    ASSERT_EQ(game.Op({{"op", "act"}, {"inventory", "player_0"}, {"slot", 0}, {"action", "Equip"}})["ok"],
              true);

    // Walk to the lake's southern shore, beside the fishing spot.
    ASSERT_EQ(game.Op({{"op", "tap_world"}, {"pos", {10, 1.6, -36.5}}})["ok"], true);
    // The walk is over when `auto_move` clears. The range check below then tells whether it ended
    // close enough to the lake.
    s = game.WaitFor(1200, [](const Json& st) { return !st["player"]["auto_move"].get<bool>(); });
    Json lake = game.Op({{"op", "actions"}, {"uid", kLake}});
    EXPECT_EQ(Ids(lake), Json::parse(R"(["DrinkPond"])"));
    EXPECT_EQ(lake["in_range"], true) << s["player"].dump();
    Json spot = Ids(game.Op({{"op", "actions"}, {"uid", kFishSpot}}));
    EXPECT_EQ(spot, Json::parse(R"(["Fish","DrinkPond"])")) << spot;

    // Drinking: thirst rises by the action's value after its half-second lock.
    game.Op({{"op", "set_attribute"}, {"name", "Thirst"}, {"value", 40}});
    game.Op({{"op", "set_attribute"}, {"name", "Hunger"}, {"value", 40}});
    ASSERT_EQ(game.Op({{"op", "act"}, {"uid", kLake}, {"action", "DrinkPond"}})["ok"], true);
    // The first 20 frames must end inside the lock, with thirst still at 40. The next 20 take it
    // past the end, and thirst goes to 60.
    game.Op({{"op", "step"}, {"frames", 20}});
    EXPECT_NEAR(ActionsConsoleTestAttr(game.Op({{"op", "state"}}), "Thirst"), 40, 0.5);
    game.Op({{"op", "step"}, {"frames", 20}});
    EXPECT_NEAR(ActionsConsoleTestAttr(game.Op({{"op", "state"}}), "Thirst"), 60, 0.5);

    // Fishing: no fish before the lock and the fishing time (0.4 s + 3 s) have passed, one after.
    // The wait is counted in 0.02 s steps, each taking whole frames, so it ends a little later.
    ASSERT_EQ(game.Op({{"op", "act"}, {"uid", kFishSpot}, {"action", "Fish"}})["ok"], true);
    // At 60 frames a second, 3.4 s are 204 frames, so after 200 the player must still be fishing
    // with no fish in his inventory. The wait below covers the few that remain and the rounding.
    game.Op({{"op", "step"}, {"frames", 200}});
    s = game.Op({{"op", "state"}});
    EXPECT_TRUE(s["player"]["fishing"].get<bool>());
    EXPECT_EQ(ActionsConsoleTestStacks(s),
              Json::parse(R"([["player_0",1,"berries",6],["player_0",2,"stone",5],)"
                          R"(["player_equip_0",10,"fishing_rod",1]])"));
    s = game.WaitFor(240, [](const Json& st) { return !st["player"]["fishing"].get<bool>(); });
    EXPECT_FALSE(s["player"]["fishing"].get<bool>());
    // The catch goes into slot 0, the lowest free one since the rod was equipped, and the other
    // stacks stay where they were.
    EXPECT_EQ(ActionsConsoleTestStacks(s),
              Json::parse(R"([["player_0",0,"raw_fish",1],["player_0",1,"berries",6],)"
                          R"(["player_0",2,"stone",5],["player_equip_0",10,"fishing_rod",1]])"));
    // One fish is worth 10 experience points.
    EXPECT_EQ(s["player"]["levels"]["fishing"]["xp"], 10) << s["player"]["levels"].dump();

    // Eating a berry raises hunger by its value; splitting five leaves three and makes two.
    ASSERT_EQ(game.Op({{"op", "act"}, {"inventory", "player_0"}, {"slot", 1}, {"action", "Eat"}})["ok"],
              true);
    s = game.Op({{"op", "state"}});
    // From 40 to 45. The tolerance allows for the hunger lost while fishing. No frames are stepped
    // after the action, so unlike drinking, eating must work at once.
    EXPECT_NEAR(ActionsConsoleTestAttr(s, "Hunger"), 45, 0.3);
    ASSERT_TRUE(Has(Ids(game.Op({{"op", "actions"}, {"inventory", "player_0"}, {"slot", 2}})), "Split"));
    ASSERT_EQ(game.Op({{"op", "act"}, {"inventory", "player_0"}, {"slot", 2}, {"action", "Split"}})["ok"],
              true);
    s = game.Op({{"op", "state"}});
    // The larger part of an odd stack stays: of five stones, three remain in slot 2 and two go to
    // slot 3, the first free one.
    EXPECT_EQ(ActionsConsoleTestStacks(s),
              Json::parse(R"([["player_0",0,"raw_fish",1],["player_0",1,"berries",5],)"
                          R"(["player_0",2,"stone",3],["player_0",3,"stone",2],)"
                          R"(["player_equip_0",10,"fishing_rod",1]])"));

    // Drop the new half, then tap it on the ground to take it back onto the first stack.
    ASSERT_EQ(game.Op({{"op", "act"}, {"inventory", "player_0"}, {"slot", 3}, {"action", "Drop"}})["ok"],
              true);
    game.Op({{"op", "step"}, {"frames", 2}});
    s = game.Op({{"op", "state"}});
    EXPECT_EQ(s["dropped_items"], 1);
    Json found = game.Op({{"op", "find"}, {"near", s["player"]["position"]}, {"range", 3}, {"id", "stone"}});
    ASSERT_FALSE(found["objects"].empty()) << found.dump();
    // `at` is a copy of the position, so raising the tap a little above the stone leaves the reply
    // itself unchanged.
    Json at = found["objects"][0]["pos"];
    at[1] = at[1].get<double>() + 0.1;
    game.Op({{"op", "tap_world"}, {"pos", at}});
    // Waits until nothing lies on the ground and the player is free again, so the stacks below are
    // final.
    s = game.WaitFor(600, [](const Json& st) { return st["dropped_items"] == 0 && !st["player"]["busy"]; });
    // The two stones join the three in slot 2 to make five again, and slot 3 is empty: picking up
    // fills an existing stack before it takes a new slot.
    EXPECT_EQ(ActionsConsoleTestStacks(s),
              Json::parse(R"([["player_0",0,"raw_fish",1],["player_0",1,"berries",5],)"
                          R"(["player_0",2,"stone",5],["player_equip_0",10,"fishing_rod",1]])"));

    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}
