// Hunting on the shipped island, headless through the console: a trap catches what its bait
// drew in, a watch tower shoots wolves, a bow and a slingshot spend their shots, bait draws
// a deer, a tamed dog digs, and the distance pass keeps the view ahead of the camera awake.
// The saved start only hands out materials and puts the player somewhere; the rest is play.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/integration/hunt/HuntPlay.h"

using kestrow_test::GameProcess;
using kestrow_test::HuntPlayByUid;
using kestrow_test::HuntPlayCount;
using kestrow_test::HuntPlayFlat;
using kestrow_test::HuntPlayNamed;
using kestrow_test::HuntPlayOk;
using kestrow_test::HuntPlayQuit;
using kestrow_test::HuntPlayStart;
using kestrow_test::HuntPlayWaitFree;
using kestrow_test::HuntPlayWalkTo;
using Json = nlohmann::json;

TEST(HuntPlay, ASetTrapCatchesARabbitItsBaitDrewInAndIsSetAgain) {
    std::string data = GameProcess::TempDir("trap");
    auto game = HuntPlayStart(data, {{"branch", 2}, {"rope", 1}, {"stone", 1}}, {0, 2.5, -38});
    // Four rabbits graze around (-11, -27); the trap goes down on their edge, out of their sight.
    Json made = HuntPlayOk(*game, {{"op", "craft"}, {"id", "trap"}, {"pos", {-3, 2.2, -32}}});
    ASSERT_TRUE(made.contains("uid")) << made.dump();
    const std::string trap = made["uid"];
    Json at = HuntPlayByUid(*game, Json{-3, 2.5, -32}, 3, trap)["pos"];
    ASSERT_FALSE(at.is_null());
    EXPECT_EQ(HuntPlayOk(*game, {{"op", "station"}, {"uid", trap}})["trap"]["active"], true);
    Json s = game->Op({{"op", "state"}});
    EXPECT_EQ(HuntPlayCount(s, "branch"), 0);

    // The player steps back out of the rabbits' sight and waits.
    HuntPlayWaitFree(*game);
    HuntPlayWalkTo(*game, 6, -42);
    bool sprung = false;
    for (int i = 0; i < 120 && !sprung; ++i) {
        game->Op({{"op", "step"}, {"frames", 60}});
        sprung = !game->Op({{"op", "station"}, {"uid", trap}})["trap"]["active"].get<bool>();
    }
    ASSERT_TRUE(sprung) << "no rabbit walked into the trap in two minutes";

    // The rabbit lies dead inside, and its meat lies beside the trap.
    Json caught;
    for (Json& r : HuntPlayNamed(*game, at, 3, "rabbit"))
        if (r["state"] == "Dead") caught = r;
    ASSERT_FALSE(caught.is_null());
    EXPECT_LT(HuntPlayFlat(caught["pos"], at), 0.5) << caught.dump();
    EXPECT_EQ(caught["hp"], 0);
    EXPECT_FALSE(HuntPlayNamed(*game, at, 3, "raw_meat").empty());

    // A sprung trap is set again by its action, and the catch wore it by one use.
    Json actions = HuntPlayOk(*game, {{"op", "actions"}, {"uid", trap}})["actions"];
    ASSERT_EQ(actions.size(), 1u) << actions.dump();
    EXPECT_EQ(actions[0]["id"], "SetTrap");
    HuntPlayWalkTo(*game, at[0].get<double>() + 1.5, at[2].get<double>() - 1.5);
    HuntPlayOk(*game, {{"op", "act"}, {"uid", trap}, {"action", "SetTrap"}});
    EXPECT_EQ(HuntPlayOk(*game, {{"op", "station"}, {"uid", trap}})["trap"]["active"], true);
    HuntPlayOk(*game, {{"op", "save"}, {"slot", "after"}});
    HuntPlayQuit(game);
    const std::string tool = std::string(KESTROW_BINARY_DIR) + "/apps/kestrow-save/kestrow-save";
    ASSERT_EQ(
        std::system(("'" + tool + "' dump '" + data + "/after.kestrow' > '" + data + "/after.json'").c_str()),
        0);
    Json saved;
    std::ifstream(data + "/after.json") >> saved;
    ASSERT_TRUE(saved["built_constructions"].contains(trap)) << saved["built_constructions"].dump();
    EXPECT_EQ(saved["built_constructions"][trap]["durability"], 4);
}

TEST(HuntPlay, AWatchTowerShootsTheNearestWolfWhichTurnsOnTheTower) {
    std::string data = GameProcess::TempDir("tower");
    auto crafter = [](Json& save) {
        Json& pc = save["player_characters"]["0"];
        pc["levels"]["crafting"] = {{"id", "crafting"}, {"level", 5}, {"xp", 1000}};
        pc["unlocked_ids"]["tower"] = true;
    };
    auto game = HuntPlayStart(data, {{"wood", 3}, {"stone", 1}, {"rope", 3}, {"plank", 4}, {"iron_bar", 1}},
                              {-24, 4, 16}, crafter);
    // Three wolves roam around (-42, 31); a workbench, then the tower 16 to 20 units from them.
    HuntPlayOk(*game, {{"op", "craft"}, {"id", "workbench"}, {"pos", {-25, 4, 18}}});
    HuntPlayWaitFree(*game);
    Json made = HuntPlayOk(*game, {{"op", "craft"}, {"id", "tower"}, {"pos", {-27.5, 3, 19.5}}});
    ASSERT_TRUE(made.contains("uid")) << made.dump();
    const std::string tower = made["uid"];
    Json at = HuntPlayByUid(*game, Json{-27.5, 4, 19.5}, 4, tower)["pos"];
    ASSERT_FALSE(at.is_null());
    EXPECT_EQ(HuntPlayByUid(*game, at, 1, tower)["hp"], 250);

    // The builder walks off south-east, over 32 units from the tower, so the wolves around it
    // are far from the camera and would sleep if the tower did not keep them awake: its arrows
    // would fly through them. (Wolves now go for the camp's buildings too, so they are struck
    // near the tower rather than out where they roam.)
    HuntPlayWaitFree(*game);
    HuntPlayWalkTo(*game, -6, -8);
    std::map<std::string, int> hp;
    double farthest_hit = 0;
    std::string wolf;
    for (int i = 0; i < 80; ++i) {
        game->Op({{"op", "step"}, {"frames", 30}});
        Json me = game->Op({{"op", "state"}})["player"]["position"];
        for (Json& w : HuntPlayNamed(*game, at, 30, "wolf")) {
            const std::string uid = w["uid"];
            int now = w["hp"], before = hp.count(uid) ? hp[uid] : w["max_hp"].get<int>();
            if (now < before) {
                EXPECT_TRUE(now == 0 || (before - now) % 9 == 0) << "arrows of 10 against an armour of 1";
                farthest_hit = std::max(farthest_hit, HuntPlayFlat(w["pos"], me));
                if (wolf.empty()) wolf = uid;
            }
            hp[uid] = now;
        }
    }
    ASSERT_FALSE(wolf.empty()) << "the tower hit no wolf in 40 seconds";
    EXPECT_GT(farthest_hit, 32) << "no wolf was hit far from the camera";

    // The first wolf struck knew who shot it: it ran at the tower, bit it, and died of arrows.
    Json tower_now = HuntPlayByUid(*game, at, 1, tower);
    ASSERT_FALSE(tower_now.is_null());
    EXPECT_LT(tower_now["hp"].get<int>(), 250) << "no wolf reached the tower";
    Json w = HuntPlayByUid(*game, at, 30, wolf);
    EXPECT_TRUE(w.is_null() || w["state"] == "Dead") << w.dump();
    HuntPlayQuit(game);
}

TEST(HuntPlay, ABowAndASlingshotShootFromAfarHurtAndSpendOneShotEach) {
    struct Case {
        const char* weapon;
        const char* ammo;
        const char* prey;
        Json from;
        int hp_after;
    };
    // Deer graze around (41, 3), rabbits around (-11, -27).
    for (const Case& c : {Case{"bow", "arrow", "deer", {28, 9, 2}, 31},
                          Case{"slingshot", "pebble", "rabbit", {0, 9, -37}, 10}}) {
        SCOPED_TRACE(c.weapon);
        std::string data = GameProcess::TempDir(std::string("shoot_") + c.weapon);
        auto game = HuntPlayStart(data, {{c.weapon, 1, 100}, {c.ammo, 10}}, c.from);
        HuntPlayOk(*game, {{"op", "act"}, {"inventory", "player_0"}, {"slot", 0}, {"action", "Equip"}});
        game->Op({{"op", "step"}, {"frames", 30}});
        Json s = game->Op({{"op", "state"}});
        std::vector<Json> prey = HuntPlayNamed(*game, s["player"]["position"], 40, c.prey);
        ASSERT_FALSE(prey.empty());
        const std::string uid = prey[0]["uid"];
        const int hp = prey[0]["hp"];
        HuntPlayOk(*game, {{"op", "attack"}, {"uid", uid}});
        Json struck;
        double dist = 0;
        for (int i = 0; i < 60 && struck.is_null(); ++i) {
            game->Op({{"op", "step"}, {"frames", 10}});
            s = game->Op({{"op", "state"}});
            Json t = HuntPlayByUid(*game, s["player"]["position"], 60, uid);
            if (!t.is_null() && t["hp"] < hp) {
                struck = t;
                dist = HuntPlayFlat(t["pos"], s["player"]["position"]);
            }
        }
        ASSERT_FALSE(struck.is_null()) << "the shot never hurt the " << c.prey;
        EXPECT_EQ(struck["hp"], c.hp_after);
        EXPECT_GT(dist, 6) << "the player walked up and struck in melee";
        EXPECT_EQ(HuntPlayCount(s, c.ammo), 9);
        // Hurt, the prey runs from the hunter.
        EXPECT_EQ(struck["state"], "Escape");
        HuntPlayQuit(game);
    }
}

TEST(HuntPlay, BaitLeftOnTheGroundDrawsADeerToIt) {
    std::string data = GameProcess::TempDir("bait");
    auto game = HuntPlayStart(data, {{"berries", 2, 72}, {"fibre", 1}}, {28, 9, 1});
    Json p = game->Op({{"op", "state"}})["player"]["position"];
    Json made = HuntPlayOk(
        *game, {{"op", "craft"},
                {"id", "bait"},
                {"pos", {p[0].get<double>() + 3, p[1].get<double>() - 0.3, p[2].get<double>() + 1}}});
    ASSERT_TRUE(made.contains("uid")) << made.dump();
    Json at = HuntPlayByUid(*game, p, 6, made["uid"])["pos"];
    ASSERT_FALSE(at.is_null());
    std::vector<Json> deer = HuntPlayNamed(*game, at, 30, "deer");
    ASSERT_FALSE(deer.empty());
    const double first = HuntPlayFlat(deer[0]["pos"], at);
    EXPECT_GT(first, 5);

    HuntPlayWaitFree(*game);
    HuntPlayWalkTo(*game, p[0].get<double>() - 8, p[2].get<double>());
    double nearest = 99;
    for (int i = 0; i < 60 && nearest > 2.5; ++i) {
        game->Op({{"op", "step"}, {"frames", 60}});
        for (Json& d : HuntPlayNamed(*game, at, 30, "deer"))
            nearest = std::min(nearest, HuntPlayFlat(d["pos"], at));
    }
    EXPECT_LT(nearest, 2.5) << "no deer came to the bait in a minute (the nearest began " << first
                            << " away)";
    HuntPlayQuit(game);
}

TEST(HuntPlay, ATamedDogDigsUpADigSpotBesideItsMaster) {
    std::string data = GameProcess::TempDir("dig");
    auto game = HuntPlayStart(data, {}, {-20.6, 9, -23.8});
    Json s = game->Op({{"op", "state"}});
    std::vector<Json> dogs = HuntPlayNamed(*game, s["player"]["position"], 10, "dog");
    ASSERT_EQ(dogs.size(), 1u);
    HuntPlayOk(*game, {{"op", "act"}, {"uid", dogs[0]["uid"]}, {"action", "PetTame"}});
    game->Op({{"op", "step"}, {"frames", 200}});
    s = game->Op({{"op", "state"}});
    ASSERT_EQ(s["pets"].size(), 1u) << s.dump();
    EXPECT_EQ(s["pets"][0]["state"], "Follow");

    // The master walks to the dig spot west of the dog's meadow and stops three units short.
    std::vector<Json> spots = HuntPlayNamed(*game, Json{-53.7, 3, -26.3}, 3, "dig_spot");
    ASSERT_EQ(spots.size(), 1u);
    const Json spot = spots[0];
    HuntPlayWalkTo(*game, spot["pos"][0].get<double>() + 3, spot["pos"][2].get<double>());
    bool dug = false, was_digging = false;
    for (int i = 0; i < 40 && !dug; ++i) {
        game->Op({{"op", "step"}, {"frames", 15}});
        was_digging = was_digging || game->Op({{"op", "state"}})["pets"][0]["state"] == "Dig";
        dug = HuntPlayByUid(*game, spot["pos"], 2, spot["uid"]).is_null();
    }
    EXPECT_TRUE(was_digging);
    ASSERT_TRUE(dug) << "the dog never dug the spot up";
    // What was buried lies on the ground, and the dog strolls where it dug.
    std::vector<std::string> loot;
    Json found = game->Op({{"op", "find"}, {"near", spot["pos"]}, {"range", 2}});
    for (auto& o : found["objects"])
        if (o["type"] == "item") loot.push_back(o["id"]);
    EXPECT_FALSE(loot.empty());
    s = game->Op({{"op", "state"}});
    EXPECT_EQ(s["pets"][0]["state"], "Idle");
    HuntPlayQuit(game);
}

TEST(HuntPlay, TheDistancePassKeepsTheViewAheadOfTheCameraAwake) {
    std::string data = GameProcess::TempDir("optim");
    GameProcess game({"--seed", "3", "--scene", "LargeMap"}, data);
    HuntPlayOk(game, {{"op", "new_game"}, {"slot", "optim"}, {"seed", 5}});
    game.Op({{"op", "step"}, {"frames", 120}});
    Json s = game.Op({{"op", "state"}});
    const Json p = s["player"]["position"];
    const Json f = s["camera"]["facing"];
    // Things that stay put, 42 to 48 units from the player: ahead of the camera and behind it.
    std::vector<Json> ahead, behind;
    Json world = game.Op({{"op", "world"}});
    for (auto& o : world["objects"]) {
        if (o["moves"]) continue;
        double dx = o["pos"][0].get<double>() - p[0].get<double>();
        double dz = o["pos"][2].get<double>() - p[2].get<double>();
        double d = std::hypot(dx, dz);
        if (d < 42 || d > 48) continue;
        double c = (dx * f[0].get<double>() + dz * f[2].get<double>()) / d;
        if (c > 0.94) ahead.push_back(o["pos"]);
        if (c < -0.94) behind.push_back(o["pos"]);
    }
    ASSERT_FALSE(ahead.empty());
    ASSERT_FALSE(behind.empty());
    auto awake = [&](const std::vector<Json>& where) {
        int n = 0;
        for (const Json& pos : where) {
            Json found = game.Op({{"op", "find"}, {"near", pos}, {"range", 0.5}});
            for (auto& o : found["objects"])
                if (HuntPlayFlat(o["pos"], pos) < 0.3) {
                    n++;
                    break;
                }
        }
        return n;
    };
    EXPECT_EQ(awake(ahead), static_cast<int>(ahead.size()));
    EXPECT_EQ(awake(behind), 0);
    // Half a turn of the camera swaps them.
    HuntPlayOk(game, {{"op", "key"}, {"key", "q"}, {"down", true}});
    game.Op({{"op", "step"}, {"frames", 90}});
    HuntPlayOk(game, {{"op", "key"}, {"key", "q"}, {"down", false}});
    game.Op({{"op", "step"}, {"frames", 60}});
    EXPECT_LT(game.Op({{"op", "state"}})["camera"]["facing"][2].get<double>(), -0.99);
    EXPECT_EQ(awake(ahead), 0);
    EXPECT_EQ(awake(behind), static_cast<int>(behind.size()));
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}
