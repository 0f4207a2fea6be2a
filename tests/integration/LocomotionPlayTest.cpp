// The island's locomotion played headless through the console: swim across the lake, jump
// onto a ledge, climb the lookout's ladder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

Json Pos(const Json& s) { return s["player"]["position"]; }
double X(const Json& s) { return Pos(s)[0].get<double>(); }
double Y(const Json& s) { return Pos(s)[1].get<double>(); }
double Z(const Json& s) { return Pos(s)[2].get<double>(); }

// Holds the stick toward world point (x, z) until within `close` of it or out of frames.
Json WalkTo(GameProcess& game, double x, double z, double close, int max_frames,
            const std::function<void(const Json&)>& each = {}) {
    Json s = game.Op({{"op", "state"}});
    for (int f = 0; f < max_frames; f += 10) {
        double dx = x - X(s), dz = z - Z(s);
        double len = std::hypot(dx, dz);
        if (len < close) break;
        // The camera looks north: the stick's up is +z.
        game.Op({{"op", "joystick"}, {"dir", {dx / len, dz / len}}, {"frames", 10}});
        s = game.Op({{"op", "state"}});
        if (each) each(s);
    }
    return s;
}

Json LocomotionPlayTestFind(GameProcess& game, const Json& near, const std::string& name) {
    Json r = game.Op({{"op", "find"}, {"near", near}, {"range", 60}});
    for (auto& o : r["objects"])
        if (o["name"] == name) return o;
    return Json();
}

}  // namespace

TEST(LocomotionPlay, SwimsAcrossTheLakeJumpsOntoALedgeAndClimbsTheLadder) {
    std::string data = GameProcess::TempDir("locomotion");
    GameProcess game({"--seed", "3", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "loco"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 10}});

    // The lake lies north-east of the start; cross it south to north along x = 10.
    Json s = WalkTo(game, 10, -40, 0.7, 600);
    ASSERT_NEAR(X(s), 10, 1) << Pos(s).dump();
    bool swam = false;
    double lowest = 100;
    s = WalkTo(game, 10, -10, 0.7, 2400, [&](const Json& st) {
        if (st["player"]["swimming"].get<bool>()) {
            swam = true;
            lowest = std::min(lowest, Y(st));
        }
    });
    EXPECT_TRUE(swam) << "never swam";
    EXPECT_LT(lowest, 1.6 - 0.8) << "afloat below the lake's surface";
    EXPECT_GT(lowest, 1.6 - 2.0) << "not sunk to the bottom";
    EXPECT_GT(Z(s), -14) << "came out on the north shore: " << Pos(s).dump();
    EXPECT_FALSE(s["player"]["swimming"].get<bool>());

    // The ledge (a slab 0.8 high at -8, -44): walking into it stops at its side, a jump gets
    // him on top.
    const double lx = -8, lz = -44;
    s = WalkTo(game, lx, lz - 3, 0.5, 2400);
    double ly = Y(s);
    s = WalkTo(game, lx, lz, 0.3, 120);
    EXPECT_LT(Y(s), ly + 0.5) << "walked up a ledge he should not";
    game.Op({{"op", "key"}, {"key", "left ctrl"}, {"down", true}});
    game.Op({{"op", "step"}, {"frames", 2}});
    game.Op({{"op", "key"}, {"key", "left ctrl"}, {"down", false}});
    game.Op({{"op", "joystick"}, {"dir", {0, 1}}, {"frames", 40}});
    s = game.WaitFor(60, [](const Json& st) { return st["player"]["grounded"].get<bool>(); });
    EXPECT_GT(Y(s), ly + 0.6) << "on top of the ledge: " << Pos(s).dump();

    // The lookout: tap its ladder, climb with the stick held up, step off at the top.
    s = WalkTo(game, -14, -50.5, 0.5, 600);  // in front of the lookout's south face
    Json ladder = LocomotionPlayTestFind(game, Pos(s), "ladder");
    ASSERT_FALSE(ladder.is_null());
    Json aim = ladder["pos"];
    aim[1] = aim[1].get<double>() + 1;
    game.Op({{"op", "tap_world"}, {"pos", aim}});
    s = game.WaitFor(900, [](const Json& st) { return st["player"]["climbing"].get<bool>(); });
    ASSERT_TRUE(s["player"]["climbing"].get<bool>()) << Pos(s).dump() << " ladder " << ladder.dump();
    double foot = Y(s);
    for (int i = 0; i < 20 && s["player"]["climbing"].get<bool>(); ++i) {
        game.Op({{"op", "joystick"}, {"dir", {0, 1}}, {"frames", 10}});
        s = game.Op({{"op", "state"}});
    }
    s = game.WaitFor(60, [](const Json& st) { return st["player"]["grounded"].get<bool>(); });
    EXPECT_FALSE(s["player"]["climbing"].get<bool>());
    EXPECT_GT(Y(s), foot + 2.8) << "on the lookout's top: " << Pos(s).dump();
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

TEST(LocomotionPlay, RidesTheHorseFasterThanHeWalksAndGetsOff) {
    std::string data = GameProcess::TempDir("riding");
    GameProcess game({"--seed", "3", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "ride"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 10}});
    Json s = game.Op({{"op", "state"}});
    // Walking pace first, on open ground.
    Json a = Pos(s);
    game.Op({{"op", "joystick"}, {"dir", {-1, 0}}, {"frames", 60}});
    s = game.Op({{"op", "state"}});
    double walk = std::hypot(X(s) - a[0].get<double>(), Z(s) - a[2].get<double>());

    // The horse grazes about: walk up to where it is now until it is in reach.
    Json r;
    for (int tries = 0; tries < 8; ++tries) {
        Json horse = LocomotionPlayTestFind(game, Pos(s), "horse");
        ASSERT_FALSE(horse.is_null());
        s = WalkTo(game, horse["pos"][0], horse["pos"][2], 1.2, 300);
        r = game.Op({{"op", "act"}, {"uid", horse["uid"]}, {"action", "Ride"}});
        if (r["ok"] == true) break;
    }
    ASSERT_EQ(r["ok"], true) << r.dump();
    game.Op({{"op", "step"}, {"frames", 5}});
    s = game.Op({{"op", "state"}});
    ASSERT_TRUE(s["player"]["riding"].get<bool>());
    a = Pos(s);
    game.Op({{"op", "joystick"}, {"dir", {-1, 0}}, {"frames", 60}});
    s = game.Op({{"op", "state"}});
    double ride = std::hypot(X(s) - a[0].get<double>(), Z(s) - a[2].get<double>());
    EXPECT_GT(ride, walk * 1.1) << "walked " << walk << ", rode " << ride;

    game.Op({{"op", "key"}, {"key", "left ctrl"}, {"down", true}});
    game.Op({{"op", "step"}, {"frames", 2}});
    game.Op({{"op", "key"}, {"key", "left ctrl"}, {"down", false}});
    s = game.WaitFor(40, [](const Json& st) { return !st["player"]["riding"].get<bool>(); });
    EXPECT_FALSE(s["player"]["riding"].get<bool>());
    EXPECT_FALSE(s["player"]["busy"].get<bool>());
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}
