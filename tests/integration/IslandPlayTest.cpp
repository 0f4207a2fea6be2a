// Plays the island headless through the console: take berries from a bush, pick up an item,
// drop one, save, and find the same inventory and position in a new process.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

// Sums the item over all its stacks in player_0 alone; what lies in other inventories, such as the
// equipment, is not counted.
int IslandPlayTestCountItem(const Json& state, const std::string& id) {
    int n = 0;
    for (auto& inv : state["inventories"])
        if (inv["uid"] == "player_0")
            for (auto& it : inv["items"])
                if (it["item_id"] == id) n += it["quantity"].get<int>();
    return n;
}

// Returns the first object within 40 that satisfies want, or a null Json. No distances are
// compared here, so which match comes first rests on the order of the console's reply.
Json Nearest(GameProcess& game, const Json& pos, const std::function<bool(const Json&)>& want) {
    Json r = game.Op({{"op", "find"}, {"near", pos}, {"range", 40}});
    for (auto& o : r["objects"])
        if (want(o)) return o;
    return Json();
}

// The player's main inventory as (slot, item, quantity) triples, durability apart.
Json IslandPlayTestStacks(const Json& state) {
    // Flattens every inventory in the state into rows of inventory uid, slot, item, quantity and
    // item uid. Comparing two results is sensitive to order, and starting from an empty array
    // makes two empty states compare equal as arrays.
    Json out = Json::array();
    for (auto& inv : state["inventories"])
        for (auto& it : inv["items"])
            out.push_back({inv["uid"], it["slot"], it["item_id"], it["quantity"], it["uid"]});
    return out;
}

}  // namespace

// The first process gathers, drops and saves; the second loads the slot from the same folder and
// is compared with the state kept in saved_state, which therefore lives outside both blocks.
TEST(IslandPlay, BerryPickupDropSaveAndLoadKeepInventoryAndPosition) {
    std::string data = GameProcess::TempDir("island");
    Json saved_state;
    {
        GameProcess game({"--seed", "3", "--scene", "Island"}, data);
        ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "island"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 5}});
        Json s = game.Op({{"op", "state"}});
        ASSERT_TRUE(s.contains("player")) << s.dump();
        EXPECT_EQ(s["scene"], "Island");
        EXPECT_TRUE(s["player"]["grounded"].get<bool>());
        Json start = s["player"]["position"];

        Json bush = Nearest(game, start, [](const Json& o) { return o["name"] == "berry_bush_wild"; });
        ASSERT_FALSE(bush.is_null());
        Json aim = bush["pos"];
        aim[1] = aim[1].get<double>() + 0.5;
        ASSERT_EQ(game.Op({{"op", "tap_world"}, {"pos", aim}})["ok"], true);
        // Stops at the first poll that shows a berry; the next line then insists on exactly one,
        // so a bush that gave two would fail.
        s = game.WaitFor(600, [](const Json& st) { return IslandPlayTestCountItem(st, "berries") > 0; });
        ASSERT_EQ(IslandPlayTestCountItem(s, "berries"), 1) << s["inventories"].dump();
        EXPECT_FALSE(s["player"]["auto_move"].get<bool>());

        // Searched from where the player stands now, since walking to the bush has moved him.
        Json item = Nearest(game, s["player"]["position"], [](const Json& o) { return o["type"] == "item"; });
        ASSERT_FALSE(item.is_null());
        std::string id = item["id"];
        // The item found may be of a kind already carried, so the pickup is judged by a rise of
        // one and not by a fixed count.
        int before = IslandPlayTestCountItem(s, id);
        Json at = item["pos"];
        at[1] = at[1].get<double>() + 0.15;
        game.Op({{"op", "tap_world"}, {"pos", at}});
        s = game.WaitFor(900, [&](const Json& st) {
            return IslandPlayTestCountItem(st, id) > before && !st["player"]["busy"];
        });
        ASSERT_EQ(IslandPlayTestCountItem(s, id), before + 1) << id << " " << s["inventories"].dump();

        // Drop the berries: they leave the inventory and lie on the ground by the player.
        int berry_slot = -1;
        // Looks up the slot from the last state instead of assuming one; -1 remains when no stack
        // of berries is found.
        for (auto& inv : s["inventories"])
            if (inv["uid"] == "player_0")
                for (auto& it : inv["items"])
                    if (it["item_id"] == "berries") berry_slot = it["slot"];
        ASSERT_GE(berry_slot, 0);
        // Slots that do not exist are refused, and a number past 32 bits is not cut down to one.
        const int64_t wrapped = (int64_t{1} << 32) + berry_slot;
        // Besides the wrapped numbers, this tries slot numbers far too large, equipping berries,
        // which is not possible, and unequipping slot 10, where nothing has been put on.
        for (Json bad : {Json{{"op", "drop"}, {"slot", wrapped}}, Json{{"op", "equip"}, {"slot", wrapped}},
                         Json{{"op", "equip"}, {"slot", 99}}, Json{{"op", "equip"}, {"slot", berry_slot}},
                         Json{{"op", "unequip"}, {"slot", 12345}}, Json{{"op", "unequip"}, {"slot", 10}}})
            EXPECT_EQ(game.Op(bad)["ok"], false) << bad.dump();
        // Refusal alone is not enough: the stacks must also be the same as before the bad
        // requests.
        EXPECT_EQ(IslandPlayTestStacks(game.Op({{"op", "state"}})), IslandPlayTestStacks(s));
        ASSERT_EQ(game.Op({{"op", "drop"}, {"slot", berry_slot}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 2}});
        s = game.Op({{"op", "state"}});
        EXPECT_EQ(IslandPlayTestCountItem(s, "berries"), 0);
        EXPECT_EQ(s["dropped_items"], 1);
        Json dropped =
            Nearest(game, s["player"]["position"], [](const Json& o) { return o["id"] == "berries"; });
        ASSERT_FALSE(dropped.is_null());
        EXPECT_EQ(game.Op({{"op", "drop"}, {"slot", 14}})["ok"], false);

        ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "island"}})["ok"], true);
        // Read straight after the save with no frame stepped between, so it describes what was
        // saved.
        saved_state = game.Op({{"op", "state"}});
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
    {
        // A different seed from the first process, so the matching inventory and position have to
        // come from the save and not from the same random start.
        GameProcess game({"--seed", "4", "--scene", "Island"}, data);
        ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "island"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 5}});
        Json s = game.Op({{"op", "state"}});
        ASSERT_TRUE(s.contains("player"));
        // Covers all inventories and the slot of each stack, so an item that came back in another
        // slot would fail.
        EXPECT_EQ(IslandPlayTestStacks(s), IslandPlayTestStacks(saved_state));
        // Each coordinate may differ by up to 0.1, as five frames have run since the load.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(s["player"]["position"][i].get<double>(),
                        saved_state["player"]["position"][i].get<double>(), 0.1)
                << s["player"].dump() << " vs " << saved_state["player"].dump();
        // The dropped berries came back with the world.
        EXPECT_FALSE(Nearest(game, s["player"]["position"], [](const Json& o) {
                         return o["id"] == "berries";
                     }).is_null());
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
}

// No scene is given on the command line, so the game starts in the main menu, and Play is clicked
// by its path in the interface.
TEST(IslandPlay, MenuPlayButtonOpensTheIsland) {
    std::string data = GameProcess::TempDir("menu");
    GameProcess game({"--seed", "1"}, data);
    game.Op({{"op", "step"}, {"frames", 3}});
    EXPECT_EQ(game.Op({{"op", "state"}})["scene"], "mainMenu");
    ASSERT_EQ(game.Op({{"op", "click"}, {"path", "MainPanel/Form/Play"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 90}});  // the loading bar, then the island
    Json s = game.Op({{"op", "state"}});
    // Play leads to LargeMap, not to the Island scene the other test names on the command line.
    EXPECT_EQ(s["scene"], "LargeMap");
    EXPECT_TRUE(s.contains("player"));
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}
