// The generated island through the console: two processes build the same world from one
// seed, another seed builds another, and a saved world comes back with its changes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

Json NewWorld(int seed, const std::string& data) {
    GameProcess game({"--seed", "3", "--scene", "LargeMap"}, data);
    Json r = game.Op({{"op", "new_game"}, {"slot", "gen"}, {"seed", seed}});
    EXPECT_EQ(r["ok"], true) << r.dump();
    game.Op({{"op", "step"}, {"frames", 3}});
    Json s = game.Op({{"op", "state"}});
    EXPECT_EQ(s["world_seed"], seed);
    Json w = game.Op({{"op", "world"}});
    EXPECT_EQ(w["ok"], true) << w.dump();
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
    return w;
}

// Creatures walk off from where they were made, so only their identity is compared.
void ExpectSameObjects(const Json& a, const Json& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i]["uid"], b[i]["uid"]) << i;
        ASSERT_EQ(a[i]["name"], b[i]["name"]) << i;
        if (a[i].value("moves", false)) continue;
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(a[i]["pos"][k].get<double>(), b[i]["pos"][k].get<double>(), 1e-4);
        for (int k = 0; k < 4; ++k)
            ASSERT_NEAR(a[i]["rot"][k].get<double>(), b[i]["rot"][k].get<double>(), 1e-4);
    }
}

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

TEST(WorldGenConsole, TwoProcessesBuildTheSameWorldFromOneSeedAndAnotherFromTheNext) {
    Json a = NewWorld(1234, GameProcess::TempDir("gen_a"));
    Json b = NewWorld(1234, GameProcess::TempDir("gen_b"));
    Json c = NewWorld(1235, GameProcess::TempDir("gen_c"));
    ASSERT_GT(a["objects"].size(), 100u);
    ExpectSameObjects(a["objects"], b["objects"]);
    EXPECT_EQ(a["nav_polygons"], b["nav_polygons"]);
    EXPECT_GT(a["nav_polygons"].get<int>(), 0);
    EXPECT_NE(a["objects"][0]["uid"], c["objects"][0]["uid"]);

    // Bad seeds are refused and change nothing.
    std::string data = GameProcess::TempDir("gen_bad");
    GameProcess game({"--seed", "3", "--scene", "LargeMap"}, data);
    for (Json bad : {Json("x"), Json(0), Json(1.5), Json(int64_t{1} << 40)})
        EXPECT_EQ(game.Op({{"op", "new_game"}, {"slot", "gen"}, {"seed", bad}})["ok"], false) << bad.dump();
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

TEST(WorldGenConsole, ASavedWorldLoadsInANewProcessWithItsChanges) {
    std::string data = GameProcess::TempDir("gen_save");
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
        Json at = item["pos"];
        at[1] = at[1].get<double>() + 0.15;
        game.Op({{"op", "tap_world"}, {"pos", at}});
        s = game.WaitFor(1500, [&](const Json& st) {
            return WorldGenConsoleTestCountItem(st, taken_id) > 0 && !st["player"]["busy"];
        });
        ASSERT_EQ(WorldGenConsoleTestCountItem(s, taken_id), 1) << taken_id << " " << s["inventories"].dump();
        // And one dropped back elsewhere: a record of its own in the save.
        int slot = -1;
        for (auto& inv : s["inventories"])
            if (inv["uid"] == "player_0")
                for (auto& it : inv["items"])
                    if (it["item_id"] == taken_id) slot = it["slot"];
        ASSERT_EQ(game.Op({{"op", "drop"}, {"slot", slot}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 2}});
        ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "gen"}})["ok"], true);
        before = game.Op({{"op", "world"}});
        saved = game.Op({{"op", "state"}});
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
    int reached = 0;
    for (const Json& o : w["objects"]) {
        Json r = game.Op({{"op", "station"}, {"uid", o["uid"]}});
        // Only what can be pointed at answers; none may be lost to its uid.
        if (r["ok"] == true) ++reached;
        EXPECT_NE(r.value("error", std::string()), "no object with uid " + o["uid"].get<std::string>())
            << o.dump();
    }
    EXPECT_GT(reached, 100);
    Json s = game.Op({{"op", "state"}});
    Json found = game.Op({{"op", "find"}, {"near", s["player"]["position"]}, {"range", 60}});
    std::string target;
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
