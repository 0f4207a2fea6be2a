// The generated island through the console: two processes build the same world from one
// seed, another seed builds another, and a saved world comes back with its changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

// Plays one whole run: a process of its own starts a game from the world seed, reports its world
// and must exit with 0. The process seed stays 3 on each call, so two results can differ through
// the world seed alone. The checks are EXPECT because ASSERT needs a function that returns void.
Json NewWorld(int seed, const std::string& data) {
    GameProcess game({"--seed", "3", "--scene", "LargeMap"}, data);
    Json r = game.Op({{"op", "new_game"}, {"slot", "gen"}, {"seed", seed}});
    EXPECT_EQ(r["ok"], true) << r.dump();
    game.Op({{"op", "step"}, {"frames", 3}});
    Json s = game.Op({{"op", "state"}});
    // The state must report the seed given to new_game, not the 3 the process was started with.
    EXPECT_EQ(s["world_seed"], seed);
    Json w = game.Op({{"op", "world"}});
    EXPECT_EQ(w["ok"], true) << w.dump();
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
    return w;
}

// Creatures walk off from where they were made, so only their identity is compared.
void ExpectSameObjects(const Json& a, const Json& b) {
    // Objects are paired by index, so both worlds must list them in the same order. The size check
    // comes first to keep b[i] within bounds. A failed ASSERT leaves just this function; the
    // calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i]["uid"], b[i]["uid"]) << i;
        ASSERT_EQ(a[i]["name"], b[i]["name"]) << i;
        // An object without a moves field counts as standing still, so its place and turn are
        // compared too.
        if (a[i].value("moves", false)) continue;
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(a[i]["pos"][k].get<double>(), b[i]["pos"][k].get<double>(), 1e-4);
        for (int k = 0; k < 4; ++k)
            ASSERT_NEAR(a[i]["rot"][k].get<double>(), b[i]["rot"][k].get<double>(), 1e-4);
    }
}

// Sums the quantities over the stacks in the player's bag: stacks of 3 and 1 give 4. An item he
// does not hold gives 0, and so does a state without a player_0 inventory.
int WorldGenConsoleTestCountItem(const Json& state, const std::string& id) {
    int n = 0;
    for (auto& inv : state["inventories"])
        if (inv["uid"] == "player_0")
            for (auto& it : inv["items"])
                if (it["item_id"] == id) n += it["quantity"].get<int>();
    return n;
}

bool Lists(const Json& world, const std::string& uid) {
    for (const Json& o : world["objects"])
        if (o["uid"] == uid) return true;
    return false;
}

}  // namespace

// The three runs use the same slot name but different data directories, so the seed is what the
// first two have in common.
TEST(WorldGenConsole, TwoProcessesBuildTheSameWorldFromOneSeedAndAnotherFromTheNext) {
    Json a = NewWorld(1234, GameProcess::TempDir("gen_a"));
    Json b = NewWorld(1234, GameProcess::TempDir("gen_b"));
    Json c = NewWorld(1235, GameProcess::TempDir("gen_c"));
    // Two empty worlds would compare as equal, so the list must first be shown to hold something.
    ASSERT_GT(a["objects"].size(), 100u);
    ExpectSameObjects(a["objects"], b["objects"]);
    EXPECT_EQ(a["nav_polygons"], b["nav_polygons"]);
    EXPECT_GT(a["nav_polygons"].get<int>(), 0);
    // One differing uid is enough to show that seed 1235 did not give the same list.
    EXPECT_NE(a["objects"][0]["uid"], c["objects"][0]["uid"]);

    // Bad seeds are refused and change nothing.
    std::string data = GameProcess::TempDir("gen_bad");
    GameProcess game({"--seed", "3", "--scene", "LargeMap"}, data);
    // A string, zero, a fraction, and 1 << 40 = 1099511627776, which does not fit in 32 bits. One
    // process gets all four in turn, so it must still answer after a refusal.
    for (Json bad : {Json("x"), Json(0), Json(1.5), Json(int64_t{1} << 40)})
        EXPECT_EQ(game.Op({{"op", "new_game"}, {"slot", "gen"}, {"seed", bad}})["ok"], false) << bad.dump();
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

// Both processes share one data directory. The second starts with another seed and in the main
// menu, so the island it shows after the load has to come from the save.
TEST(WorldGenConsole, ASavedWorldLoadsInANewProcessWithItsChanges) {
    std::string data = GameProcess::TempDir("gen_save");
    // Declared outside the block because they are compared after the first process has ended.
    Json before, saved;
    std::string taken_uid, taken_id;
    {
        GameProcess game({"--seed", "3", "--scene", "LargeMap"}, data);
        ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "gen"}, {"seed", 1234}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 5}});
        Json s = game.Op({{"op", "state"}});
        Json found = game.Op({{"op", "find"}, {"near", s["player"]["position"]}, {"range", 40}});
        Json item;
        for (const Json& o : found["objects"])
            if (o["type"] == "item") {
                item = o;
                break;
            }
        ASSERT_FALSE(item.is_null()) << found.dump();
        taken_uid = item["uid"];
        taken_id = item["id"];
        // A copy of the position, so raising the tap 0.15 above the item's origin leaves item as
        // it was found.
        Json at = item["pos"];
        at[1] = at[1].get<double>() + 0.15;
        game.Op({{"op", "tap_world"}, {"pos", at}});
        // Waits for the item to be in the bag and for the player to be free again, since the drop
        // follows at once.
        s = game.WaitFor(1500, [&](const Json& st) {
            return WorldGenConsoleTestCountItem(st, taken_id) > 0 && !st["player"]["busy"];
        });
        // The wait can also end at its limit, so the count is checked here. Exactly 1 also shows
        // that he held none of them before.
        ASSERT_EQ(WorldGenConsoleTestCountItem(s, taken_id), 1) << taken_id << " " << s["inventories"].dump();
        // And one dropped back elsewhere: a record of its own in the save.
        int slot = -1;
        for (auto& inv : s["inventories"])
            if (inv["uid"] == "player_0")
                for (auto& it : inv["items"])
                    if (it["item_id"] == taken_id) slot = it["slot"];
        // The count of 1 above means the loop found a stack, so slot is no longer -1 here.
        ASSERT_EQ(game.Op({{"op", "drop"}, {"slot", slot}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 2}});
        ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "gen"}})["ok"], true);
        // Both are read right after the save with no step between, so they describe the moment
        // that was saved.
        before = game.Op({{"op", "world"}});
        saved = game.Op({{"op", "state"}});
        // The same kind of item lies on the ground again, yet the old uid must be gone: dropping
        // does not bring the generated object back.
        EXPECT_FALSE(Lists(before, taken_uid));
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
    GameProcess game({"--seed", "8", "--scene", "mainMenu"}, data);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "gen"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    Json s = game.Op({{"op", "state"}});
    EXPECT_EQ(s["scene"], "LargeMap");
    EXPECT_EQ(s["world_seed"], 1234);
    EXPECT_EQ(s["dropped_items"], 1);
    // Placed before the ground is rebuilt under him, he stands where he was saved.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(s["player"]["position"][i].get<double>(), saved["player"]["position"][i].get<double>(),
                    0.1)
            << s["player"].dump();
    EXPECT_FALSE(s["paused"].get<bool>());
    Json after = game.Op({{"op", "world"}});
    // The taken item stays taken; the rest of the world is the one that was saved.
    EXPECT_FALSE(Lists(after, taken_uid));
    // Run on the loaded world, this also requires the same order of objects as before the save.
    ExpectSameObjects(before["objects"], after["objects"]);
    EXPECT_EQ(before["nav_polygons"], after["nav_polygons"]);
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

TEST(WorldGenConsole, TheConsoleReachesGeneratedObjectsByTheirUids) {
    GameProcess game({"--seed", "3", "--scene", "LargeMap"}, GameProcess::TempDir("gen_uids"));
    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "gen"}, {"seed", 4321}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 3}});
    Json w = game.Op({{"op", "world"}});
    // Counts the accepted requests. Without it the loop would also pass if all were refused for
    // some other reason.
    int reached = 0;
    for (const Json& o : w["objects"]) {
        Json r = game.Op({{"op", "station"}, {"uid", o["uid"]}});
        // Only what can be pointed at answers; none may be lost to its uid.
        if (r["ok"] == true) ++reached;
        // A refusal is fine as long as its text is not the one for an unknown uid. An accepted
        // request has no error field and compares as an empty string.
        EXPECT_NE(r.value("error", std::string()), "no object with uid " + o["uid"].get<std::string>())
            << o.dump();
    }
    EXPECT_GT(reached, 100);
    Json s = game.Op({{"op", "state"}});
    Json found = game.Op({{"op", "find"}, {"near", s["player"]["position"]}, {"range", 60}});
    std::string target;
    // Takes the first object that has hit points but is not marked as a creature, so the attack
    // goes to a part of the scenery.
    for (const Json& o : found["objects"])
        if (o.contains("hp") && !o.contains("creature")) {
            target = o["uid"];
            break;
        }
    ASSERT_FALSE(target.empty()) << found.dump();
    Json r = game.Op({{"op", "attack"}, {"uid", target}});
    EXPECT_EQ(r["ok"], true) << r.dump();
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

TEST(WorldGenConsole, APlayerFishesAGeneratedLakeFromItsShore) {
    const std::string data = GameProcess::TempDir("gen_fish");
    const std::string tool = std::string(KESTROW_BINARY_DIR) + "/apps/kestrow-save/kestrow-save";
    // The slot is named fish, and the save tool is pointed at fish.kestrow in the same directory.
    const std::string file = data + "/fish.kestrow", json = data + "/fish.json";
    {
        GameProcess game({"--seed", "3", "--scene", "LargeMap"}, data);
        ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "fish"}, {"seed", 1234}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 3}});
        ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "fish"}})["ok"], true);
        game.Op({{"op", "quit"}});
        // The process must have ended before the tool reads and rewrites its save.
        ASSERT_EQ(game.Wait(), 0);
    }
    // The start: a fishing rod in the first slot.
    ASSERT_EQ(std::system(("'" + tool + "' dump '" + file + "' > '" + json + "'").c_str()), 0);
    Json save;
    std::ifstream(json) >> save;
    // Items are keyed by the slot number as a string, so this replaces whatever lay in slot 0.
    save["inventories"]["player_0"]["items"]["0"] = {
        {"item_id", "fishing_rod"}, {"quantity", 1}, {"durability", 30.0}, {"uid", ""}};
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // tool reads the file.
    std::ofstream(json) << save.dump();
    ASSERT_EQ(std::system(("'" + tool + "' build '" + json + "' '" + file + "'").c_str()), 0);

    GameProcess game({"--seed", "3", "--scene", "LargeMap"}, data);
    game.Op({{"op", "step"}, {"frames", 5}});
    ASSERT_EQ(game.Op({{"op", "act"}, {"inventory", "player_0"}, {"slot", 0}, {"action", "Equip"}})["ok"],
              true);
    Json s = game.Op({{"op", "state"}});
    // Distance over the ground: index 1, the height, is left out.
    auto flat = [](const Json& a, const Json& b) {
        return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
    };
    Json spot;
    const Json world = game.Op({{"op", "world"}});
    // Keeps the nearest spot. The null check stands first, so spot["pos"] is not read before a
    // spot has been found.
    for (const Json& o : world["objects"])
        if (o["name"] == "fishing_spot" && (spot.is_null() || flat(o["pos"], s["player"]["position"]) <
                                                                  flat(spot["pos"], s["player"]["position"])))
            spot = o;
    ASSERT_FALSE(spot.is_null());
    // Walk toward it in taps on the ground until it shows on screen, then tap the spot itself.
    bool tapped = false;
    // The tap on the spot is refused until it can be hit. Until then he is sent 6 units along the
    // straight line to it: from (0, 0) to a spot at (30, 40) the length is 50 and the tap lands at
    // (3.6, 4.8).
    for (int hop = 0; hop < 40 && !tapped; ++hop) {
        tapped = game.Op({{"op", "tap_world"}, {"pos", spot["pos"]}})["ok"] == true;
        if (tapped) break;
        Json at = game.Op({{"op", "state"}})["player"]["position"];
        double dx = spot["pos"][0].get<double>() - at[0].get<double>();
        double dz = spot["pos"][2].get<double>() - at[2].get<double>();
        double len = std::hypot(dx, dz);
        game.Op({{"op", "tap_world"},
                 {"pos", {at[0].get<double>() + dx / len * 6, at[1], at[2].get<double>() + dz / len * 6}}});
        game.Op({{"op", "step"}, {"frames", 90}});
    }
    ASSERT_TRUE(tapped);
    Json in_reach;
    // Gives him up to 60 * 20 = 1200 frames to arrive. The state is asked for only when the spot
    // is in range.
    for (int i = 0; i < 60; ++i) {
        game.Op({{"op", "step"}, {"frames", 20}});
        in_reach = game.Op({{"op", "actions"}, {"uid", spot["uid"]}});
        if (in_reach["in_range"] == true && game.Op({{"op", "state"}})["player"]["busy"] == false) break;
    }
    ASSERT_EQ(in_reach["in_range"], true) << in_reach.dump();
    s = game.Op({{"op", "state"}});
    EXPECT_FALSE(s["player"].value("swimming", false)) << "he stands on the shore";
    ASSERT_EQ(game.Op({{"op", "act"}, {"uid", spot["uid"]}, {"action", "Fish"}})["ok"], true);
    // The wait accepts one fish or more; the check after it requires exactly one from a single
    // Fish action.
    s = game.WaitFor(600, [](const Json& st) { return WorldGenConsoleTestCountItem(st, "raw_fish") > 0; });
    EXPECT_EQ(WorldGenConsoleTestCountItem(s, "raw_fish"), 1);
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}
