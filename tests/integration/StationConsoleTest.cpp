// The camp's stations on the real island through the console: a fire pit that warms the player
// at night, cooks, takes fuel and goes out; a furnace that smelts ore; an exit zone to the cave
// and back to the entrance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

// A refusal is recorded as a failed expectation with the request and the reply in the message, but
// the reply is still returned and the test runs on. Requests that are meant to be refused
// therefore go through game.Op directly.
Json StationConsoleTestOk(GameProcess& game, const Json& request) {
    Json r = game.Op(request);
    EXPECT_EQ(r["ok"], true) << request.dump() << " -> " << r.dump();
    return r;
}

// Asks the game again on each call, so a position or attribute read through it belongs to the
// current moment and has to be read anew after a step or a skip.
Json StationConsoleTestPlayer(GameProcess& game) {
    return StationConsoleTestOk(game, {{"op", "state"}})["player"];
}
float StationConsoleTestAttr(GameProcess& game, const char* name) {
    return StationConsoleTestPlayer(game)["attributes"][name].get<float>();
}

// Adds up the quantities of every stack with this id, so items split over several slots count
// together. An inventory that is not in the state gives 0, the same as one without the item.
int StationConsoleTestCount(const Json& state, const std::string& inventory, const std::string& id) {
    int n = 0;
    for (auto& inv : state["inventories"])
        if (inv["uid"] == inventory)
            for (auto& it : inv["items"])
                if (it["item_id"] == id) n += it["quantity"].get<int>();
    return n;
}

// Distance over the ground: elements 0 and 2 are x and z, and the height in element 1 is left out,
// so a slope between the two points does not add to it.
float StationConsoleTestFlat(const Json& a, const Json& b) {
    return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
}

bool HasGroup(const Json& station, const std::string& group) {
    for (auto& g : station["groups"])
        if (g == group) return true;
    return false;
}

// A fresh game saved as `slot`, with the player's first slots filled by `stacks`.
void PrepareSlot(const std::string& data, const std::string& slot, const Json& stacks) {
    {
        // The first session lives in its own block and is waited for after quit, so the process
        // has ended before the save tool reads the file. The ASSERTs here return from this helper
        // only, so a caller has to check for a fatal failure itself.
        GameProcess game({"--seed", "4", "--scene", "Island"}, data);
        ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", slot}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 5}});
        ASSERT_EQ(game.Op({{"op", "save"}, {"slot", slot}})["ok"], true);
        game.Op({{"op", "quit"}});
        ASSERT_EQ(game.Wait(), 0);
    }
    // The save is edited in three steps: the tool dumps it to JSON, the JSON is changed here, and
    // the tool builds the save file again from it.
    const std::string tool = std::string(KESTROW_BINARY_DIR) + "/apps/kestrow-save/kestrow-save";
    const std::string file = data + "/" + slot + ".kestrow", json = data + "/" + slot + ".json";
    // The paths are put in single quotes for the shell, so spaces are fine but a single quote
    // inside a path would break the command.
    ASSERT_EQ(std::system(("'" + tool + "' dump '" + file + "' > '" + json + "'").c_str()), 0);
    Json save;
    std::ifstream(json) >> save;
    // A reference into the save, so the writes below change the document itself. Items are keyed
    // by slot number as text: with raw_meat, wood and iron_ore as the stacks, the keys "0", "1"
    // and "2" are written, and these are the slots the station requests name later. Slots beyond
    // the stacks keep what the new game put there.
    Json& items = save["inventories"]["player_0"]["items"];
    for (size_t i = 0; i < stacks.size(); ++i)
        items[std::to_string(i)] = {
            {"item_id", stacks[i][0]}, {"quantity", stacks[i][1]}, {"durability", 48.0}, {"uid", ""}};
    // The stream is a temporary and closes at the end of this statement, so the whole text is on
    // disk before the tool reads it.
    std::ofstream(json) << save.dump();
    ASSERT_EQ(std::system(("'" + tool + "' build '" + json + "' '" + file + "'").c_str()), 0);
}

// Puts the needs back to 100 around long skips. Heat is left out because the test sets and
// measures it by itself.
void Refresh(GameProcess& game) {
    for (const char* a : {"Health", "Hunger", "Thirst", "Energy", "Happiness"})
        StationConsoleTestOk(game, {{"op", "set_attribute"}, {"name", a}, {"value", 100}});
}

}  // namespace

TEST(StationConsole, FirePitWarmsCooksBurnsOutAndTheFurnaceSmeltsOre) {
    std::string data = GameProcess::TempDir("stations");
    PrepareSlot(data, "camp", Json::array({{"raw_meat", 2}, {"wood", 3}, {"iron_ore", 3}}));
    // A failed ASSERT in PrepareSlot ends only that helper; without this line the test would go on
    // with a save that was never finished.
    if (testing::Test::HasFatalFailure()) return;
    GameProcess game({"--seed", "4", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "camp"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    Json s = StationConsoleTestOk(game, {{"op", "state"}});
    // Shows that the edited stacks reached the running game, since all later counts start from
    // them.
    ASSERT_EQ(StationConsoleTestCount(s, "player_0", "raw_meat"), 2) << s["inventories"].dump();

    // Nightfall, then a new fire pit two steps from the player.
    StationConsoleTestOk(game, {{"op", "skip"}, {"hours", 12.5}});
    s = StationConsoleTestOk(game, {{"op", "state"}});
    // The heat figures below hold for night air, so the test stops here if the skip did not reach
    // the evening.
    ASSERT_GE(s["day_time"].get<float>(), 18.0f);
    Refresh(game);
    Json pos = s["player"]["position"];
    // Kept for later: the walk away from the fire is measured against this same point.
    Json fire_pos = {pos[0].get<float>() + 2, pos[1], pos[2]};
    std::string fire =
        StationConsoleTestOk(game, {{"op", "place_station"}, {"id", "campfire"}, {"pos", fire_pos}})["uid"];
    game.Op({{"op", "step"}, {"frames", 2}});
    Json st = StationConsoleTestOk(game, {{"op", "station"}, {"uid", fire}});
    EXPECT_EQ(st["fire"]["on"], true);
    // A new fire starts with 10 hours of fuel; the tolerance leaves room for what burns during the
    // two frames.
    EXPECT_NEAR(st["fire"]["fuel"].get<float>(), 10, 0.01);
    EXPECT_TRUE(HasGroup(st, "fire"));

    // Beside it a cold player warms to the blend of the night air (25) and the fire (50).
    StationConsoleTestOk(game, {{"op", "set_attribute"}, {"name", "Heat"}, {"value", 10}});
    StationConsoleTestOk(game, {{"op", "skip"}, {"hours", 0.2}});
    float warming = StationConsoleTestAttr(game, "Heat");
    // Heat climbs by 25 per game hour, so 0.2 hours from 10 gives 15.
    EXPECT_NEAR(warming, 10 + 25 * 0.2f, 0.3f);
    StationConsoleTestOk(game, {{"op", "skip"}, {"hours", 1.5}});
    // The blend is the mean, (25 + 50) / 2 = 37.5. From 15 that takes 22.5 / 25 = 0.9 hours, so
    // 1.5 hours more also shows that Heat stops there; at the same rate without a limit it would
    // reach 52.5.
    EXPECT_NEAR(StationConsoleTestAttr(game, "Heat"), 37.5f, 0.2f);

    // Raw meat on the fire becomes cooked meat once the work is done.
    StationConsoleTestOk(game, {{"op", "use_station"},
                                {"uid", fire},
                                {"action", "CookMeat"},
                                {"inventory", "player_0"},
                                {"slot", 0}});
    // Read before any frame is stepped: the request only starts the work, and the meat changes
    // during the 120 frames that follow.
    EXPECT_EQ(StationConsoleTestPlayer(game)["busy"], true);
    game.Op({{"op", "step"}, {"frames", 120}});
    s = StationConsoleTestOk(game, {{"op", "state"}});
    EXPECT_EQ(StationConsoleTestCount(s, "player_0", "raw_meat"), 1);
    EXPECT_EQ(StationConsoleTestCount(s, "player_0", "cooked_meat"), 1);

    // A log adds the fire pit's two hours of fuel.
    float fuel = StationConsoleTestOk(game, {{"op", "station"}, {"uid", fire}})["fire"]["fuel"];
    StationConsoleTestOk(game, {{"op", "use_station"},
                                {"uid", fire},
                                {"action", "AddFuel"},
                                {"inventory", "player_0"},
                                {"slot", 1}});
    EXPECT_NEAR(StationConsoleTestOk(game, {{"op", "station"}, {"uid", fire}})["fire"]["fuel"].get<float>(),
                fuel + 2, 0.01);
    EXPECT_EQ(StationConsoleTestCount(StationConsoleTestOk(game, {{"op", "state"}}), "player_0", "wood"), 2);

    // Walking away, the player cools back to the night air; below the damage line he is hurt.
    StationConsoleTestOk(game, {{"op", "joystick"}, {"dir", {0, -1}}, {"frames", 150}});
    game.Op({{"op", "step"}, {"frames", 30}});
    // The next check needs the player out of the fire's reach. If something blocked the walk, the
    // test stops here and not at a puzzling Heat value.
    ASSERT_GT(StationConsoleTestFlat(StationConsoleTestPlayer(game)["position"], fire_pos), 5.5f);
    StationConsoleTestOk(game, {{"op", "skip"}, {"hours", 1}});
    EXPECT_NEAR(StationConsoleTestAttr(game, "Heat"), 25, 0.2f);
    // Each run starts from the same Health and differs only in Heat, so whatever else changes
    // Health in that time cancels out in the difference. The skip is short on purpose: at the rate
    // measured by the fire, Heat 3 could climb only to about 4 in 0.04 hours and stays low for the
    // whole run.
    auto health_after = [&](float heat) {
        StationConsoleTestOk(game, {{"op", "set_attribute"}, {"name", "Health"}, {"value", 80}});
        StationConsoleTestOk(game, {{"op", "set_attribute"}, {"name", "Heat"}, {"value", heat}});
        StationConsoleTestOk(game, {{"op", "skip"}, {"hours", 0.04}});
        return StationConsoleTestAttr(game, "Health");
    };
    float warm = health_after(20), cold = health_after(3);
    // Cold costs 20 Health per game hour, which is 0.8 over 0.04 hours.
    EXPECT_NEAR(warm - cold, 20 * 0.04f, 0.1f);

    // The fire burns what is left and goes out: no fire group, nothing more to cook on.
    Refresh(game);
    fuel = StationConsoleTestOk(game, {{"op", "station"}, {"uid", fire}})["fire"]["fuel"];
    // Keeps the skip below positive and leaves the fire a real stretch to burn.
    ASSERT_GT(fuel, 1);
    // Fuel is counted in game hours. With about 9.2 left, this skip takes 8.7 and the fire still
    // burns on the last half hour; the next full hour outlasts it. The fuel must then read 0 and
    // not fall to -0.5.
    StationConsoleTestOk(game, {{"op", "skip"}, {"hours", fuel - 0.5f}});
    EXPECT_EQ(StationConsoleTestOk(game, {{"op", "station"}, {"uid", fire}})["fire"]["on"], true);
    StationConsoleTestOk(game, {{"op", "skip"}, {"hours", 1}});
    st = StationConsoleTestOk(game, {{"op", "station"}, {"uid", fire}});
    EXPECT_EQ(st["fire"]["on"], false);
    EXPECT_FLOAT_EQ(st["fire"]["fuel"].get<float>(), 0);
    EXPECT_FALSE(HasGroup(st, "fire"));
    // One raw meat is still in the inventory, so the refusal comes from the dead fire and not from
    // missing meat.
    EXPECT_EQ(game.Op({{"op", "use_station"},
                       {"uid", fire},
                       {"action", "CookMeat"},
                       {"inventory", "player_0"},
                       {"slot", 0}})["ok"],
              false);

    // Two ores in the furnace come out as two bars after the recipe's two game hours.
    Refresh(game);
    // The player has walked since the fire was placed, so the furnace is set from a fresh
    // position.
    pos = StationConsoleTestPlayer(game)["position"];
    Json furnace_pos = {pos[0], pos[1], pos[2].get<float>() + 3};
    std::string furnace =
        StationConsoleTestOk(game, {{"op", "place_station"}, {"id", "furnace"}, {"pos", furnace_pos}})["uid"];
    game.Op({{"op", "step"}, {"frames", 2}});
    // Each request puts in one ore from slot 2. Two of the three go in and one is left, which the
    // refused requests at the end must not touch.
    for (int i = 0; i < 2; ++i)
        StationConsoleTestOk(game, {{"op", "use_station"},
                                    {"uid", furnace},
                                    {"action", "MeltIronOre"},
                                    {"inventory", "player_0"},
                                    {"slot", 2}});
    st = StationConsoleTestOk(game, {{"op", "station"}, {"uid", furnace}});
    // While it works, the furnace names the bar that will come out and not the ore that went in.
    EXPECT_EQ(st["furnace"]["item"], "iron_bar");
    EXPECT_EQ(st["furnace"]["quantity"], 2);
    EXPECT_EQ(StationConsoleTestCount(StationConsoleTestOk(game, {{"op", "state"}}), "player_0", "iron_ore"),
              1);
    // 1.5 hours is short of the recipe's two, so the bars must still be inside; the next 0.6 makes
    // 2.1 and empties the furnace. Both ores finish within that one span, not one after the other.
    StationConsoleTestOk(game, {{"op", "skip"}, {"hours", 1.5}});
    EXPECT_EQ(StationConsoleTestOk(game, {{"op", "station"}, {"uid", furnace}})["furnace"]["item"],
              "iron_bar");
    StationConsoleTestOk(game, {{"op", "skip"}, {"hours", 0.6}});
    EXPECT_EQ(StationConsoleTestOk(game, {{"op", "station"}, {"uid", furnace}})["furnace"]["item"], "");
    // The bars are looked for among the objects lying around the furnace, because the finished
    // stack is put into the world and not into the player's inventory.
    Json near_furnace =
        StationConsoleTestOk(game, {{"op", "find"}, {"near", furnace_pos}, {"range", 3}, {"id", "iron_bar"}});
    EXPECT_EQ(near_furnace["objects"].size(), 1u) << near_furnace.dump();  // one stack of two

    // Bad requests are refused and change nothing.
    EXPECT_EQ(game.Op({{"op", "place_station"}, {"id", "castle"}, {"pos", pos}})["ok"], false);
    EXPECT_EQ(game.Op({{"op", "station"}, {"uid", "no_such_uid"}})["ok"], false);
    EXPECT_EQ(game.Op({{"op", "use_station"}, {"uid", furnace}, {"action", "Fly"}})["ok"], false);
    // Station and action are both good here and only the slot is out of range. The ore count below
    // then shows that none of these requests used up anything.
    EXPECT_EQ(game.Op({{"op", "use_station"},
                       {"uid", furnace},
                       {"action", "MeltIronOre"},
                       {"inventory", "player_0"},
                       {"slot", 99}})["ok"],
              false);
    EXPECT_EQ(StationConsoleTestCount(StationConsoleTestOk(game, {{"op", "state"}}), "player_0", "iron_ore"),
              1);
    EXPECT_EQ(game.Op({{"op", "quit"}})["ok"], true);
}

TEST(StationConsole, ExitZoneLeadsToTheCaveAndBackToTheEntrance) {
    std::string data = GameProcess::TempDir("exit_zone");
    GameProcess game({"--seed", "4", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "trip"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 30}});

    // Walk up to the cave entrance, then step through it.
    StationConsoleTestOk(game, {{"op", "tap_world"}, {"pos", {-6, 2, -38}}});
    game.Op({{"op", "step"}, {"frames", 200}});
    // The tap only brings the player to the entrance; this push towards -x carries him into the
    // trigger.
    StationConsoleTestOk(game, {{"op", "joystick"}, {"dir", {-1, 0}}, {"frames", 60}});
    Json s = game.WaitFor(300, [](const Json& st) { return st["scene"] == "Cave"; });
    // WaitFor gives up after its limit, so the scene is checked again on the state it returned.
    ASSERT_EQ(s["scene"], "Cave");
    game.Op({{"op", "step"}, {"frames", 5}});
    // Arrivals stand at the cave exit's offset, outside its trigger.
    Json p = StationConsoleTestPlayer(game)["position"];
    EXPECT_NEAR(p[0].get<float>(), 0, 0.1f);
    EXPECT_NEAR(p[2].get<float>(), -15, 0.1f);
    // A second of standing still must not send the player back: arriving inside the exit's trigger
    // would start the return trip at once.
    game.Op({{"op", "step"}, {"frames", 60}});
    EXPECT_EQ(StationConsoleTestOk(game, {{"op", "state"}})["scene"], "Cave");

    // And back out: the island again, beside the entrance.
    StationConsoleTestOk(game, {{"op", "joystick"}, {"dir", {0, -1}}, {"frames", 90}});
    s = game.WaitFor(300, [](const Json& st) { return st["scene"] == "Island"; });
    ASSERT_EQ(s["scene"], "Island");
    game.Op({{"op", "step"}, {"frames", 5}});
    p = StationConsoleTestPlayer(game)["position"];
    // The return puts him on the same x and z that were tapped on the way in.
    EXPECT_NEAR(p[0].get<float>(), -6, 0.1f);
    EXPECT_NEAR(p[2].get<float>(), -38, 0.1f);
    EXPECT_EQ(game.Op({{"op", "quit"}})["ok"], true);
}

TEST(StationConsole, AStationSavedOutsideTheWorldIsReportedAndKeptAndTheIslandStands) {
    const std::string data = GameProcess::TempDir("far_station");
    const std::string tool = std::string(KESTROW_BINARY_DIR) + "/apps/kestrow-save/kestrow-save";
    const std::string file = data + "/far.kestrow", json = data + "/far.json";
    int nav = 0;
    {
        GameProcess game({"--seed", "3", "--scene", "LargeMap"}, data);
        StationConsoleTestOk(game, {{"op", "new_game"}, {"slot", "far"}, {"seed", 1234}});
        game.Op({{"op", "step"}, {"frames", 3}});
        // Counted before any station is placed, as the measure of an undamaged island for the
        // later starts.
        nav = StationConsoleTestOk(game, {{"op", "world"}})["nav_polygons"];
        Json pos = StationConsoleTestPlayer(game)["position"];
        pos[0] = pos[0].get<float>() + 2;
        // A turn of any size is one turn; a place outside the world is refused.
        StationConsoleTestOk(
            game, {{"op", "place_station"}, {"id", "campfire"}, {"pos", pos}, {"rotation", 1e308}});
        // Each place is out of range on a single axis, in turn up, along x and along z, so a check
        // that forgets one axis is caught.
        for (Json far : {Json{0, 1e5, 0}, Json{2e5, 0, 0}, Json{0, 0, -1e30}}) {
            EXPECT_EQ(game.Op({{"op", "place_station"}, {"id", "campfire"}, {"pos", far}})["ok"], false)
                << far;
            EXPECT_EQ(game.Op({{"op", "spawn_creature"}, {"id", "rabbit"}, {"pos", far}})["ok"], false)
                << far;
        }
        game.Op({{"op", "step"}, {"frames", 2}});
        StationConsoleTestOk(game, {{"op", "save"}, {"slot", "far"}});
        game.Op({{"op", "quit"}});
        ASSERT_EQ(game.Wait(), 0);
    }
    // Then the save is edited: the station far away, and a copy of it far up.
    ASSERT_EQ(std::system(("'" + tool + "' dump '" + file + "' > '" + json + "'").c_str()), 0);
    Json save;
    std::ifstream(json) >> save;
    // One record means that the refused places left nothing in the save, and it makes taking the
    // first record below valid.
    ASSERT_EQ(save["built_constructions"].size(), 1u) << save["built_constructions"].dump();
    Json& rec = save["built_constructions"].begin().value();
    // The turn of 1e308 must have been brought into range before it became a quaternion; used as
    // it was, it could end as infinity or NaN in the save.
    for (const Json& q : {rec["rot"]["x"], rec["rot"]["y"], rec["rot"]["z"], rec["rot"]["w"]})
        EXPECT_TRUE(std::isfinite(q.get<double>())) << rec.dump();
    const std::string far_uid = rec["uid"];
    rec["pos"] = {{"x", 1e30}, {"y", 0.0}, {"z", 1e30}};
    // A full copy that already carries the far position, which is replaced below. The uid is
    // changed along with the key so that the two still agree.
    Json up = rec;
    up["uid"] = "farUpStation1";
    up["pos"] = {{"x", 0.0}, {"y", 1e5}, {"z", 0.0}};
    save["built_constructions"]["farUpStation1"] = up;
    std::ofstream(json) << save.dump();
    ASSERT_EQ(std::system(("'" + tool + "' build '" + json + "' '" + file + "'").c_str()), 0);

    // Every start loads it: both records are reported and left out, the island is whole.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        GameProcess game({"--seed", "3", "--scene", "LargeMap"}, data);
        game.Op({{"op", "step"}, {"frames", 5}});
        Json s = StationConsoleTestOk(game, {{"op", "state"}});
        // The save was made with 1234 while the command line says 3, so this shows that the start
        // took up the saved game without a load request.
        EXPECT_EQ(s["world_seed"], 1234);
        EXPECT_EQ(s["constructions"], 2) << "kept in the save";
        // The same count as before any station was placed: the unusable records have not bent or
        // emptied the navigation mesh.
        EXPECT_EQ(StationConsoleTestOk(game, {{"op", "world"}})["nav_polygons"], nav);
        const std::string log = StationConsoleTestOk(game, {{"op", "log"}})["lines"].dump();
        for (const std::string& uid : {far_uid, std::string("farUpStation1")})
            EXPECT_NE(log.find("saved constructions '" + uid + "'"), std::string::npos) << log;
        EXPECT_NE(log.find("kept in the save, not placed"), std::string::npos);
        StationConsoleTestOk(game, {{"op", "save"}, {"slot", "far"}});
        game.Op({{"op", "quit"}});
        ASSERT_EQ(game.Wait(), 0);
    }
    ASSERT_EQ(std::system(("'" + tool + "' dump '" + file + "' > '" + json + "'").c_str()), 0);
    std::ifstream(json) >> save;
    EXPECT_EQ(save["built_constructions"].size(), 2u);
    // Compared as floats, because 1e30 has no exact binary form and has passed through the save
    // format several times.
    EXPECT_FLOAT_EQ(save["built_constructions"][far_uid]["pos"]["x"].get<float>(), 1e30f);
}
