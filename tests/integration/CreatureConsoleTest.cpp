// Creatures on the real island through the console: a bird takes off and comes down again, a
// shy animal runs from the player, a wolf hunts him and pays with its loot, and a tamed creature
// is where it was after save and load.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

double CreatureConsoleTestDist(const Json& a, const Json& b) {
    double s = 0;
    for (int i = 0; i < 3; ++i) s += std::pow(a[i].get<double>() - b[i].get<double>(), 2);
    return std::sqrt(s);
}

Json CreatureConsoleTestFind(GameProcess& game, const std::string& uid, const Json& near) {
    Json r = game.Op({{"op", "find"}, {"near", near}, {"range", 300}});
    for (auto& o : r["objects"])
        if (o["uid"] == uid) return o;
    return Json();
}

Json Spawn(GameProcess& game, const std::string& id, const Json& pos) {
    Json r = game.Op({{"op", "spawn_creature"}, {"id", id}, {"pos", pos}});
    EXPECT_EQ(r["ok"], true) << r.dump();
    return r;
}

Json Offset(const Json& p, double dx, double dz) {
    return Json::array({p[0].get<double>() + dx, p[1].get<double>(), p[2].get<double>() + dz});
}

// Steps `frames` at a time until done holds for the creature; its last sighting.
template <class Done>
Json WaitCreature(GameProcess& game, const std::string& uid, const Json& near, int max_frames, int frames,
                  Done done) {
    Json o;
    for (int f = 0; f < max_frames; f += frames) {
        game.Op({{"op", "step"}, {"frames", frames}});
        o = CreatureConsoleTestFind(game, uid, near);
        if (o.is_null() || done(o)) return o;
    }
    return o;
}

// Experience on a level track; a track never gained on is not listed yet.
int Xp(const Json& state, const std::string& track) {
    const Json& levels = state["player"]["levels"];
    return levels.contains(track) ? levels[track]["xp"].get<int>() : 0;
}

int CountNear(GameProcess& game, const Json& pos, const std::string& id) {
    int n = 0;
    Json r = game.Op({{"op", "find"}, {"near", pos}, {"range", 3}});
    for (auto& o : r["objects"])
        if (o["type"] == "item" && o["id"] == id) n++;
    return n;
}

}  // namespace

TEST(CreatureConsole, BirdsTakeOffAndLandAnimalsFleeHuntAndDie) {
    std::string data = GameProcess::TempDir("creatures");
    GameProcess game({"--seed", "3", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "wild"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 30}});
    Json s = game.Op({{"op", "state"}});
    ASSERT_TRUE(s.contains("creatures")) << s.dump();
    const int wild = s["creatures"];
    EXPECT_GT(wild, 0);
    const Json start = s["player"]["position"];

    // A bird lands ahead, takes off as he comes, and lands again later.
    Json p = start;
    std::string bird = Spawn(game, "bird", Offset(p, -2, 14))["uid"];
    Json b = WaitCreature(game, bird, p, 900, 10, [](const Json& o) { return o["state"] == "Sit"; });
    ASSERT_EQ(b["state"], "Sit") << b.dump();
    EXPECT_EQ(b["creature"], "bird");
    const double sit_y = b["pos"][1];
    ASSERT_EQ(game.Op({{"op", "tap_world"}, {"pos", Offset(b["pos"], 0, 2)}})["ok"], true);
    b = WaitCreature(game, bird, p, 900, 10, [](const Json& o) { return o["state"] == "Fly"; });
    ASSERT_EQ(b["state"], "Fly") << b.dump();
    b = WaitCreature(game, bird, p, 300, 10,
                     [&](const Json& o) { return o["pos"][1].get<double>() > sit_y + 10; });
    EXPECT_GT(b["pos"][1].get<double>(), sit_y + 10);
    // He walks back the way he came, so it comes down in peace; a bird that is alerted again
    // has landed too.
    ASSERT_EQ(game.Op({{"op", "joystick"}, {"dir", {0, -1}}, {"frames", 300}})["ok"], true);
    b = WaitCreature(game, bird, p, 3000, 5,
                     [](const Json& o) { return o["state"] == "Sit" || o["state"] == "Alerted"; });
    EXPECT_TRUE(b["state"] == "Sit" || b["state"] == "Alerted") << b.dump();
    EXPECT_LT(std::abs(b["pos"][1].get<double>() - sit_y), 5);

    // A rabbit ahead: the player walks through where it sits and it runs.
    p = game.Op({{"op", "state"}})["player"]["position"];
    std::string rabbit = Spawn(game, "rabbit", Offset(p, 8, 3))["uid"];
    game.Op({{"op", "step"}, {"frames", 10}});
    Json r = CreatureConsoleTestFind(game, rabbit, p);
    ASSERT_FALSE(r.is_null());
    EXPECT_EQ(r["type"], "character");
    EXPECT_EQ(r["creature"], "animal");
    EXPECT_EQ(r["hp"], r["max_hp"]);
    EXPECT_EQ(r["state"], "Wander");
    Json beyond = Offset(r["pos"], 3, 1);
    ASSERT_EQ(game.Op({{"op", "tap_world"}, {"pos", beyond}})["ok"], true);
    double closest = 1e9, fled = 0;
    bool escaped = false;
    for (int f = 0; f < 600 && !escaped; f += 10) {
        game.Op({{"op", "step"}, {"frames", 10}});
        Json p = game.Op({{"op", "state"}})["player"]["position"];
        r = CreatureConsoleTestFind(game, rabbit, p);
        closest = std::min(closest, CreatureConsoleTestDist(p, r["pos"]));
        escaped = r["state"] == "Escape";
    }
    ASSERT_TRUE(escaped) << r.dump();
    game.Op({{"op", "step"}, {"frames", 120}});
    p = game.Op({{"op", "state"}})["player"]["position"];
    fled = CreatureConsoleTestDist(p, CreatureConsoleTestFind(game, rabbit, p)["pos"]);
    EXPECT_GT(fled, closest + 3) << "it ran from " << closest << " to " << fled;

    // A wolf hunts him down: it chases, strikes, and his health falls.
    s = game.Op({{"op", "state"}});
    p = s["player"]["position"];
    const double health0 = s["player"]["attributes"]["Health"];
    std::string wolf = Spawn(game, "wolf", Offset(p, -6, 0))["uid"];
    Json w = WaitCreature(game, wolf, p, 900, 20, [&](const Json&) {
        return game.Op({{"op", "state"}})["player"]["attributes"]["Health"].get<double>() < health0;
    });
    ASSERT_FALSE(w.is_null());
    EXPECT_EQ(w["state"], "Attack");
    s = game.Op({{"op", "state"}});
    EXPECT_LT(s["player"]["attributes"]["Health"].get<double>(), health0);
    EXPECT_LT(CreatureConsoleTestDist(s["player"]["position"], w["pos"]), 2.5);

    // Killed by the player's blows: loot on the ground, hunting experience for him.
    const int xp0 = Xp(s, "hunting");
    Json hit = game.Op({{"op", "creature"}, {"uid", wolf}, {"damage", 20}});
    ASSERT_EQ(hit["ok"], true) << hit.dump();
    EXPECT_EQ(hit["hp"], w["hp"].get<int>() - 19);  // after the wolf's armour of 1
    hit = game.Op({{"op", "creature"}, {"uid", wolf}, {"damage", 1000}});
    EXPECT_EQ(hit["state"], "Dead");
    EXPECT_EQ(hit["hp"], 0);
    game.Op({{"op", "step"}, {"frames", 5}});
    EXPECT_GE(CountNear(game, hit["pos"], "raw_meat"), 1);
    EXPECT_GE(CountNear(game, hit["pos"], "bone"), 1);
    s = game.Op({{"op", "state"}});
    EXPECT_EQ(Xp(s, "hunting"), xp0 + 20);
    game.Op({{"op", "step"}, {"frames", 200}});  // the body is removed after its delay
    EXPECT_TRUE(CreatureConsoleTestFind(game, wolf, p).is_null());
    EXPECT_EQ(game.Op({{"op", "creature"}, {"uid", wolf}})["ok"], false);

    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

TEST(CreatureConsole, ATrainedCreatureComesBackWhereItWasAfterLoad) {
    std::string data = GameProcess::TempDir("trained");
    std::string dog;
    Json saved;
    {
        GameProcess game({"--seed", "5", "--scene", "Island"}, data);
        ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "tame"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 10}});
        Json p = game.Op({{"op", "state"}})["player"]["position"];
        dog = Spawn(game, "dog", Offset(p, 5, 5))["uid"];
        game.Op({{"op", "step"}, {"frames", 600}});  // it wanders off a little
        saved = CreatureConsoleTestFind(game, dog, p);
        ASSERT_FALSE(saved.is_null());
        ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "tame"}})["ok"], true);
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
    {
        GameProcess game({"--seed", "6", "--scene", "Island"}, data);
        ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "tame"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 2}});
        Json back = CreatureConsoleTestFind(game, dog, saved["pos"]);
        ASSERT_FALSE(back.is_null()) << "the dog did not come back";
        EXPECT_EQ(back["id"], "dog");
        EXPECT_LT(CreatureConsoleTestDist(back["pos"], saved["pos"]), 0.3)
            << back.dump() << " vs " << saved.dump();
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
}

TEST(CreatureConsole, ATamedDogFollowsStaysAndIsBackAfterLoad) {
    std::string data = GameProcess::TempDir("pet");
    const std::string placed = "usYJczMLryYe";  // the island's dog
    std::string dog;
    Json saved;
    {
        GameProcess game({"--seed", "7", "--scene", "Island"}, data);
        ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "pet"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 10}});
        Json s = game.Op({{"op", "state"}});
        EXPECT_TRUE(s["pets"].empty());
        Json p = s["player"]["position"];
        EXPECT_EQ(game.Op({{"op", "creature"}, {"uid", placed}, {"pet", "follow"}})["ok"], false);  // not his
        Json tamed = game.Op({{"op", "creature"}, {"uid", placed}, {"pet", "tame"}});
        ASSERT_EQ(tamed["ok"], true) << tamed.dump();
        EXPECT_EQ(tamed["tamed"], true);
        dog = tamed["uid"];
        EXPECT_NE(dog, placed);  // placed in the scene, it now lives in a record of its own
        EXPECT_EQ(game.Op({{"op", "creature"}, {"uid", dog}, {"pet", "tame"}})["ok"], false);

        // It comes to him across the island and keeps near him.
        Json far = CreatureConsoleTestFind(game, dog, p);
        double start = CreatureConsoleTestDist(far["pos"], p);
        ASSERT_GT(start, 10);
        game.Op({{"op", "step"}, {"frames", 60 * 20}});
        s = game.Op({{"op", "state"}});
        ASSERT_EQ(s["pets"].size(), 1u) << s.dump();
        EXPECT_EQ(s["pets"][0]["uid"], dog);
        EXPECT_EQ(s["pets"][0]["following"], true);
        EXPECT_LT(CreatureConsoleTestDist(s["pets"][0]["pos"], s["player"]["position"]), 6)
            << "it stayed " << start << " away";

        // Told to stay, it stays while he walks off.
        ASSERT_EQ(game.Op({{"op", "creature"}, {"uid", dog}, {"pet", "stay"}})["ok"], true);
        Json stay = CreatureConsoleTestFind(game, dog, p)["pos"];
        ASSERT_EQ(game.Op({{"op", "joystick"}, {"dir", {0, -1}}, {"frames", 240}})["ok"], true);
        s = game.Op({{"op", "state"}});
        EXPECT_EQ(s["pets"][0]["following"], false);
        EXPECT_LT(CreatureConsoleTestDist(CreatureConsoleTestFind(game, dog, p)["pos"], stay),
                  4.5);  // a stroll at most
        EXPECT_GT(CreatureConsoleTestDist(s["player"]["position"], stay), 6);
        ASSERT_EQ(game.Op({{"op", "creature"}, {"uid", dog}, {"pet", "follow"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 5}});
        ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "pet"}})["ok"], true);
        saved = game.Op({{"op", "state"}});
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
    {
        GameProcess game({"--seed", "8", "--scene", "Island"}, data);
        ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "pet"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 5}});
        Json s = game.Op({{"op", "state"}});
        ASSERT_EQ(s["pets"].size(), 1u) << s.dump();
        EXPECT_EQ(s["pets"][0]["uid"], dog);
        EXPECT_EQ(s["pets"][0]["following"], true);
        EXPECT_LT(CreatureConsoleTestDist(s["pets"][0]["pos"], s["player"]["position"]),
                  4);  // placed beside him
        EXPECT_TRUE(
            CreatureConsoleTestFind(game, placed, s["player"]["position"]).is_null());  // no second dog
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
}
