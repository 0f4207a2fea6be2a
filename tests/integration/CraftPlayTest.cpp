// The first day's crafting on the island, headless through the console: gather, craft an axe,
// place a campfire and find it again in a new process; refusals change nothing and say why.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

// Adds up the quantities of all stacks of that id in the player_0 inventory, so an item split over
// two stacks still counts in full. Gives 0 when there is none.
int CraftPlayTestCountItem(const Json& state, const std::string& id) {
    int n = 0;
    for (auto& inv : state["inventories"])
        if (inv["uid"] == "player_0")
            for (auto& it : inv["items"])
                if (it["item_id"] == id) n += it["quantity"].get<int>();
    return n;
}

// The whole item list of player_0, or an empty array when that inventory is missing. Comparing two
// of these catches changes in uid or quantity that a count of one item would miss.
Json CraftPlayTestInventory(const Json& state) {
    for (auto& inv : state["inventories"])
        if (inv["uid"] == "player_0") return inv["items"];
    return Json::array();
}

// Returns the first object in the reply whose key holds that value, so getting the nearest one
// rests on the order in which the find op lists them. No match gives a null Json, which callers
// must check before using its position.
Json FindNear(GameProcess& game, const Json& pos, const std::string& key, const std::string& value,
              double range = 30) {
    Json r = game.Op({{"op", "find"}, {"near", pos}, {"range", range}});
    for (auto& o : r["objects"])
        if (o[key] == value) return o;
    return Json();
}

// Walks to the lying item of that id nearest to near (the player when null) and takes it.
void Gather(GameProcess& game, const std::string& id, Json near = Json()) {
    Json s = game.Op({{"op", "state"}});
    int before = CraftPlayTestCountItem(s, id);
    Json item = FindNear(game, near.is_null() ? s["player"]["position"] : near, "id", id);
    ASSERT_EQ(item["type"], "item") << id;
    Json at = item["pos"];
    at[1] = at[1].get<double>() + 0.15;
    ASSERT_EQ(game.Op({{"op", "tap_world"}, {"pos", at}})["ok"], true) << id;
    // Waiting for the count alone is not enough: the player may still be busy with the pickup when
    // the item arrives, and the next op would then come in the middle of it.
    s = game.WaitFor(900, [&](const Json& st) {
        return CraftPlayTestCountItem(st, id) > before && !st["player"]["busy"];
    });
    // Exactly one more: this fails both when the wait ran out and when more than one was taken.
    ASSERT_EQ(CraftPlayTestCountItem(s, id), before + 1) << id;
}

// Looks only inside the given group and returns a null Json when the id is not there.
Json Recipe(GameProcess& game, const std::string& group, const std::string& id) {
    Json reply = game.Op({{"op", "recipes"}, {"group", group}});
    for (auto& r : reply["recipes"])
        if (r["id"] == id) return r;
    return Json();
}

bool LogSays(GameProcess& game, const std::string& part) {
    Json reply = game.Op({{"op", "log"}});
    for (auto& line : reply["lines"])
        if (line.get<std::string>().find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(CraftPlay, FirstDayAxeCampfireAndWorkbenchThenTheCampfireComesBackAfterLoading) {
    std::string data = GameProcess::TempDir("craft");
    // These two outlive the first process so that the second one can look for the same campfire.
    std::string campfire_uid;
    Json campfire_pos;
    {
        GameProcess game({"--seed", "3", "--scene", "Island"}, data);
        ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "craft"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 5}});
        Json s = game.Op({{"op", "state"}});
        EXPECT_EQ(s["player"]["build_mode"], false);
        // The scene may hold constructions of its own, so later checks compare with this number
        // and not with zero.
        const int constructions_at_start = s["constructions"];

        Json axe = Recipe(game, "cat_tools", "axe");
        ASSERT_FALSE(axe.is_null());
        EXPECT_EQ(axe["can_craft"], false);
        EXPECT_EQ(axe["missing"].size(), 3u) << axe.dump();

        // Refusals: nothing is paid, and the reply and the log say why.
        game.Op({{"op", "log"}});
        // The plank is refused here for its items, although the player is not at a bench either.
        // Once wood is in hand, the same request is refused for the bench instead.
        for (const auto& [id, why] : {std::pair<std::string, std::string>{"axe", "not enough items"},
                                      {"no_such_thing", "no recipe"},
                                      {"plank", "not enough items"}}) {
            Json r = game.Op({{"op", "craft"}, {"id", id}});
            EXPECT_EQ(r["ok"], false) << id;
            EXPECT_NE(r["error"].get<std::string>().find(why), std::string::npos) << r.dump();
        }
        EXPECT_TRUE(LogSays(game, "craft refused"));

        for (const char* id : {"branch", "flint", "fibre"}) Gather(game, id);
        s = game.Op({{"op", "state"}});
        EXPECT_EQ(Recipe(game, "cat_tools", "axe")["can_craft"], true);
        // The search finds it by either language.
        Json found = game.Op({{"op", "recipes"}, {"search", "斧"}})["recipes"];
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0]["id"], "axe");

        Json made = game.Op({{"op", "craft"}, {"id", "axe"}});
        ASSERT_EQ(made["ok"], true) << made.dump();
        s = game.Op({{"op", "state"}});
        EXPECT_EQ(CraftPlayTestCountItem(s, "axe"), 1);
        bool stack_named = false;
        // The uid in the craft reply must be that of the axe stack in the inventory, so a caller
        // can find what it just made.
        for (auto& it : CraftPlayTestInventory(s))
            if (it["item_id"] == "axe") stack_named = it["uid"] == made["uid"];
        EXPECT_TRUE(stack_named) << made.dump();
        // One of each was gathered, so the axe must have used up all three.
        for (const char* id : {"branch", "flint", "fibre"}) EXPECT_EQ(CraftPlayTestCountItem(s, id), 0) << id;

        // A workbench recipe: refused away from the bench, allowed beside it.
        Gather(game, "wood");
        // Wood through the rest of the test: 2 here, still 2 after the refused plank, 3 with the
        // next log, 1 after the plank takes two, 2 again with one more log, and 0 once the
        // campfire is paid. A changed recipe cost breaks these counts.
        Gather(game, "wood");
        Json plank = game.Op({{"op", "craft"}, {"id", "plank"}});
        EXPECT_EQ(plank["ok"], false);
        EXPECT_NE(plank["error"].get<std::string>().find("near"), std::string::npos) << plank.dump();
        EXPECT_EQ(CraftPlayTestCountItem(game.Op({{"op", "state"}}), "wood"), 2);
        // The given point picks the log near it, not the one nearest the player.
        Gather(game, "wood", Json{5.0, 2.0, -50.5});
        // s is still the state from just after the axe was made, so the range of 30 is measured
        // from where the player stood then, not from the last log.
        Json bench = FindNear(game, s["player"]["position"], "id", "workbench");
        ASSERT_FALSE(bench.is_null());
        Json at = bench["pos"];
        at[1] = at[1].get<double>() + 0.5;
        Json tap = game.Op({{"op", "tap_world"}, {"pos", at}});
        ASSERT_EQ(tap["ok"], true) << tap.dump() << game.Op({{"op", "state"}})["camera"].dump();
        // The tap starts a walk, and crafting has to wait for its end. Arrival is not checked
        // here; the craft that follows fails if the player stopped too far from the bench.
        game.WaitFor(600, [](const Json& st) { return !st["player"]["auto_move"]; });
        plank = game.Op({{"op", "craft"}, {"id", "plank"}});
        ASSERT_EQ(plank["ok"], true) << plank.dump();
        s = game.Op({{"op", "state"}});
        EXPECT_EQ(CraftPlayTestCountItem(s, "plank"), 2) << "a plank recipe makes two";
        EXPECT_EQ(CraftPlayTestCountItem(s, "wood"), 1);

        Gather(game, "wood");
        Gather(game, "stone");
        Gather(game, "stone");
        s = game.Op({{"op", "state"}});
        // Taken once the campfire can be paid for, so the refusals below can only come from the
        // spot.
        Json before = CraftPlayTestInventory(s);

        // On the lake and on a tree the spot is refused and nothing is paid.
        Json lake = game.Op({{"op", "craft"}, {"id", "campfire"}, {"pos", {10.0, 1.5, -26.0}}});
        EXPECT_EQ(lake["ok"], false) << lake.dump();
        // Trees are matched by name, and within 60 instead of the default 30.
        Json tree = FindNear(game, s["player"]["position"], "name", "tree", 60);
        ASSERT_FALSE(tree.is_null());
        Json on_tree = game.Op({{"op", "craft"}, {"id", "campfire"}, {"pos", tree["pos"]}});
        EXPECT_EQ(on_tree["ok"], false) << on_tree.dump();
        s = game.Op({{"op", "state"}});
        EXPECT_EQ(CraftPlayTestInventory(s), before);
        // A refused placement must not leave the player in build mode or a half-placed
        // construction behind.
        EXPECT_EQ(s["player"]["build_mode"], false);
        EXPECT_EQ(s["constructions"], constructions_at_start);

        Json p = s["player"]["position"];
        // 2.5 along both x and z is about 3.5 from the player, at the player's own height.
        Json spot = {p[0].get<double>() - 2.5, p[1].get<double>(), p[2].get<double>() + 2.5};
        Json fire = game.Op({{"op", "craft"}, {"id", "campfire"}, {"pos", spot}, {"rotation", 45}});
        ASSERT_EQ(fire["ok"], true) << fire.dump();
        campfire_uid = fire["uid"];
        ASSERT_FALSE(campfire_uid.empty());
        s = game.Op({{"op", "state"}});
        EXPECT_EQ(s["constructions"], constructions_at_start + 1);
        EXPECT_EQ(CraftPlayTestCountItem(s, "wood"), 0);
        EXPECT_EQ(CraftPlayTestCountItem(s, "stone"), 0);
        Json placed = FindNear(game, spot, "uid", campfire_uid, 3);
        ASSERT_FALSE(placed.is_null());
        // The position is read back from the placed object, since its height may differ from the
        // one asked for. Only x and z are compared with the spot.
        campfire_pos = placed["pos"];
        EXPECT_NEAR(campfire_pos[0].get<double>(), spot[0].get<double>(), 0.01);
        EXPECT_NEAR(campfire_pos[2].get<double>(), spot[2].get<double>(), 0.01);

        ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "craft"}})["ok"], true);
        game.Op({{"op", "quit"}});
        // The process must have ended before the next one opens the same data folder.
        EXPECT_EQ(game.Wait(), 0);
    }
    {
        // Same data folder but another seed, so what comes back is owed to the save and not to a
        // repeat of the first run.
        GameProcess game({"--seed", "9", "--scene", "Island"}, data);
        ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "craft"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 5}});
        // Searching by the old uid also proves that the uid survives the save.
        Json placed = FindNear(game, campfire_pos, "uid", campfire_uid, 3);
        ASSERT_FALSE(placed.is_null()) << "the campfire did not come back";
        EXPECT_EQ(placed["id"], "campfire");
        // Height is compared too this time, because the reference is the position the first
        // process reported.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(placed["pos"][i].get<double>(), campfire_pos[i].get<double>(), 0.01);
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
}
