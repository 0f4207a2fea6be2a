// Setting things down on the shipped island, headless through the console as a player does:
// a puppy that then follows, a seed sown (and refused on the lake), a chest picked up only
// once it is empty, a fence broken and mended, a parcel opened, wood sawn at the workbench, a
// bottle filled at a well, and a meal mixed at one pot and collected there after a scene change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "tests/integration/GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

// These three name objects that stand on the Island scene. BuildPlayFind compares them with both
// id and uid, and the chest's string is also the name of its inventory in move_item, so object and
// contents are reached through the same constant.
constexpr const char* kBuildPlayLake = "LakeWaterK7q2";
constexpr const char* kBuildPlayChest = "CTpwofmZspSD";
constexpr const char* kBuildPlayBench = "iv7nLReg81la";

// Dumps slot from to JSON with the save tool, lets edit change the tree in place, and builds the
// result into slot to. The paths go to a shell inside single quotes, so neither dir nor the slot
// names may hold one. It returns void because the ASSERT macros need that, and a failed one leaves
// only this function: callers have to look at HasFatalFailure.
void BuildPlayEditSlot(const std::string& dir, const std::string& from, const std::string& to,
                       const std::function<void(Json&)>& edit) {
    const std::string tool = std::string(KESTROW_BINARY_DIR) + "/apps/kestrow-save/kestrow-save";
    const std::string json = dir + "/" + to + ".json";
    ASSERT_EQ(
        std::system(("'" + tool + "' dump '" + dir + "/" + from + ".kestrow' > '" + json + "'").c_str()), 0);
    Json save;
    std::ifstream(json) >> save;
    edit(save);
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // tool below reads the same file and could otherwise see only a part of it.
    std::ofstream(json) << save.dump();
    ASSERT_EQ(std::system(("'" + tool + "' build '" + json + "' '" + dir + "/" + to + ".kestrow'").c_str()),
              0);
}

// A new game on the island whose player carries these stacks: [item, quantity] per slot.
void BuildPlayStart(const std::string& data, const Json& stacks) {
    {
        // This process lives only in this block. It has written the slot and exited before the
        // save is edited and before the test starts its own process on the same directory.
        GameProcess game({"--seed", "3", "--scene", "Island"}, data);
        ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "start"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 5}});
        ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "start"}})["ok"], true);
        game.Op({{"op", "quit"}});
        ASSERT_EQ(game.Wait(), 0);
    }
    // The slot start stays as the game wrote it and the edited copy becomes kit, the slot the
    // tests load. Tests that save to kit later overwrite the stacks put in here.
    BuildPlayEditSlot(data, "start", "kit", [&](Json& save) {
        // In the save file inventories are keyed by uid and items by slot number as a string. The
        // console's state reply is read differently: there each inventory carries its uid and each
        // item its slot.
        Json& items = save["inventories"]["player_0"]["items"];
        // Stack i lands in slot i, which is why tests can name slots outright. {"axe", 1, 60.0} as
        // the third stack gives key "2" with durability 60 and uid kit_2; a stack of two values
        // gets durability 0. Slots past the end of the list keep what the new game put there.
        for (size_t i = 0; i < stacks.size(); ++i)
            items[std::to_string(i)] = {{"item_id", stacks[i][0]},
                                        {"quantity", stacks[i][1]},
                                        {"durability", stacks[i].size() > 2 ? stacks[i][2] : Json(0.0)},
                                        {"uid", "kit_" + std::to_string(i)}};
    });
}

// Adds up the stacks of one item, so stacks of 2 and 3 give 5. An inventory that is not in the
// state also gives 0, the same as one without the item.
int BuildPlayCount(const Json& state, const std::string& id, const std::string& inventory = "player_0") {
    int n = 0;
    for (auto& inv : state["inventories"])
        if (inv["uid"] == inventory)
            for (auto& it : inv["items"])
                if (it["item_id"] == id) n += it["quantity"].get<int>();
    return n;
}

// Looks only in the player's bag, not among the equipped items, and gives the first slot listed
// with the item or -1. The slot holds for the state passed in, so take a fresh state after items
// have moved.
int BuildPlaySlotOf(const Json& state, const std::string& id) {
    for (auto& inv : state["inventories"])
        if (inv["uid"] == "player_0")
            for (auto& it : inv["items"])
                if (it["item_id"] == id) return it["slot"];
    return -1;
}

// Matches id for a kind of object ("dog") or uid for one particular object, and returns the first
// match in the reply, not necessarily the nearest. The result is a copy: its pos and hp do not
// follow the object afterwards. Nothing in range gives a null Json, which callers test before
// indexing.
Json BuildPlayFind(GameProcess& game, const Json& near, const std::string& id, double range = 40) {
    Json r = game.Op({{"op", "find"}, {"near", near}, {"range", range}});
    for (auto& o : r["objects"])
        if (o["id"] == id || o["uid"] == id) return o;
    return Json();
}

// Distance on the ground plane only: index 1, the height, is left out. (0, 5, 0) and (3, 0, 4) are
// 5 apart, so spots lifted for a tap compare as if they were not.
double BuildPlayDist(const Json& a, const Json& b) {
    double dx = a[0].get<double>() - b[0].get<double>(), dz = a[2].get<double>() - b[2].get<double>();
    return std::sqrt(dx * dx + dz * dz);
}

// The first of some spots around centre with nothing within clear units of it, on the ground.
Json BuildPlayFreeSpot(GameProcess& game, const Json& centre, double clear, double from = 3) {
    // Eight rings 1.5 apart with eight points each. With from at 3 the radii run 3, 4.5 and so on
    // up to 13.5, and the smallest ring with a free point wins.
    for (double r = from; r < from + 12; r += 1.5)
        for (int k = 0; k < 8; ++k) {
            // An eighth of a turn in radians: k = 2 points along positive z, k = 4 along negative
            // x.
            double a = k * 0.785398;
            // The height is copied from centre, so the spot is on the ground only where the land
            // around centre is level with it.
            Json at = {centre[0].get<double>() + r * std::cos(a), centre[1].get<double>(),
                       centre[2].get<double>() + r * std::sin(a)};
            if (game.Op({{"op", "find"}, {"near", at}, {"range", clear}})["objects"].empty()) return at;
        }
    // All 64 points were taken. The centre comes back without having been checked itself, and the
    // caller gets no other sign of it.
    return centre;
}

// Taps an object or a spot as a finger would and lets the player get there.
void BuildPlayTapAndWait(GameProcess& game, Json at, double lift = 0.3) {
    // at is the function's own copy, so the caller's spot keeps its height. The lift aims the tap
    // above the base of the object; taller things such as the bench, the well and the pots are
    // tapped with 0.5.
    at[1] = at[1].get<double>() + lift;
    Json tap = game.Op({{"op", "tap_world"}, {"pos", at}});
    ASSERT_EQ(tap["ok"], true) << tap.dump();
    // A button of the HUD over that point would take the tap instead of the world.
    const double x = tap["x"], y = tap["y"];
    const Json ui = game.Op({{"op", "ui"}});
    for (auto& p : ui["panels"])
        for (auto& b : p["buttons"]) {
            // The rectangle reads as least x, least y, greatest x, greatest y, in the same screen
            // units as the tap's reply. Its edges count as inside.
            const Json& r = b["screen"];
            ASSERT_FALSE(x >= r[0].get<double>() && x <= r[2].get<double>() && y >= r[1].get<double>() &&
                         y <= r[3].get<double>())
                << "the tap at " << at.dump() << " lands on " << b["path"];
        }
    // The player needs a few frames to set off. Waiting at once could find him still idle and end
    // before the walk has begun.
    game.Op({{"op", "step"}, {"frames", 5}});
    // Idle means no walk to a target, no running action and no movement, all at once. The state is
    // dropped here, so callers ask for a new one or check the effect they tapped for.
    game.WaitFor(900, [](const Json& s) {
        return !s["player"]["auto_move"] && !s["player"]["busy"] && !s["player"]["moving"];
    });
}

// A panel that is missing from the reply counts as not shown, the same as a hidden one.
bool BuildPlayPanelShown(GameProcess& game, const std::string& name) {
    const Json ui = game.Op({{"op", "ui"}});  // kept: a loop over a part of a temporary dangles
    for (auto& p : ui["panels"])
        if (p["name"] == name) return p["visible"];
    return false;
}

// Whether a visible button lies under that path (the storage panel lives inside the HUD).
bool BuildPlayButtonShown(GameProcess& game, const std::string& path) {
    const Json ui = game.Op({{"op", "ui"}});
    for (auto& p : ui["panels"])
        for (auto& b : p["buttons"])
            if (b["path"].get<std::string>().find(path) != std::string::npos) return true;
    return false;
}

// Uses an item in the player's bag by slot. Equipped items and objects in the world take other
// arguments, so the tests send those acts themselves.
Json BuildPlayAct(GameProcess& game, const std::string& action, int slot) {
    return game.Op({{"op", "act"}, {"inventory", "player_0"}, {"slot", slot}, {"action", action}});
}

}  // namespace

TEST(BuildPlay, SetsDownAPuppyThatThenFollowsNotIntoTheLakeAndLetsAHenOut) {
    const std::string data = GameProcess::TempDir("build_puppy");
    BuildPlayStart(data, Json::array({Json::array({"puppy", 1}), Json::array({"chicken_cage", 1})}));
    // An ASSERT that fails in a helper returns from the helper alone. Without this check the test
    // would go on with a kit slot that may not exist.
    if (testing::Test::HasFatalFailure()) return;
    GameProcess game({"--seed", "3", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "kit"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    Json s = game.Op({{"op", "state"}});
    // No pets at the start, so the one counted later must be the puppy.
    ASSERT_EQ(s["pets"].size(), 0u);

    ASSERT_EQ(BuildPlayAct(game, "Build", 0)["ok"], true);
    s = game.Op({{"op", "state"}});
    EXPECT_EQ(s["player"]["build_mode"], true) << "the puppy is a preview first";
    EXPECT_EQ(BuildPlayCount(s, "puppy"), 1) << "nothing is paid before it is set down";

    // Not into the lake.
    Json lake = BuildPlayFind(game, s["player"]["position"], kBuildPlayLake, 60);
    ASSERT_FALSE(lake.is_null());
    // ok tells that the tap was delivered, not that the spot was accepted. The refusal shows in
    // the state below: still in build mode, not walking, puppy still in the bag.
    ASSERT_EQ(game.Op({{"op", "tap_world"}, {"pos", lake["pos"]}})["ok"], true);
    // Thirty frames give a walk time to start, so auto_move being false afterwards means the spot
    // was refused and not that the tap was still waiting.
    game.Op({{"op", "step"}, {"frames", 30}});
    s = game.Op({{"op", "state"}});
    EXPECT_EQ(s["player"]["auto_move"], false);
    EXPECT_EQ(s["player"]["build_mode"], true);
    EXPECT_EQ(BuildPlayCount(s, "puppy"), 1);

    Json spot = s["player"]["position"];
    // Three units along negative x from where the player stands. The same spot serves below as the
    // point from which he and the dog have to get away.
    spot[0] = spot[0].get<double>() - 3;
    BuildPlayTapAndWait(game, spot);
    s = game.WaitFor(600, [](const Json& st) { return st["pets"].size() == 1; });
    ASSERT_EQ(s["pets"].size(), 1u) << s.dump();
    // The item is called puppy in the bag, but the pet it turns into has the id dog.
    EXPECT_EQ(s["pets"][0]["id"], "dog");
    EXPECT_EQ(BuildPlayCount(s, "puppy"), 0);
    EXPECT_EQ(s["player"]["build_mode"], false);
    EXPECT_LT(BuildPlayDist(s["pets"][0]["pos"], spot), 1.5) << "it stands where it was set down";

    // The hen comes out of her cage where she is set down, a farm animal and no pet.
    const int creatures = s["creatures"];
    ASSERT_EQ(BuildPlayAct(game, "Build", BuildPlaySlotOf(s, "chicken_cage"))["ok"], true);
    // The 1.5 units of clearance keep the hen's spot off the dog as well as off whatever stands
    // around the player.
    Json coop = BuildPlayFreeSpot(game, s["player"]["position"], 1.5);
    BuildPlayTapAndWait(game, coop);
    s = game.WaitFor(300, [&](const Json& st) { return st["creatures"] == creatures + 1; });
    EXPECT_EQ(s["creatures"], creatures + 1);
    EXPECT_EQ(BuildPlayCount(s, "chicken_cage"), 0);
    EXPECT_EQ(s["pets"].size(), 1u);
    EXPECT_FALSE(BuildPlayFind(game, coop, "chicken", 8).is_null()) << "and may run a little way off";

    // The player walks off; the dog comes after.
    game.Op({{"op", "joystick"}, {"dir", {0, 1}}, {"frames", 240}});
    // Reads pets[0] without looking at the size, which holds because one pet was asserted above
    // and nothing since has taken it away.
    s = game.WaitFor(600, [](const Json& st) {
        return BuildPlayDist(st["pets"][0]["pos"], st["player"]["position"]) < 4;
    });
    // These three bounds belong together. With the player more than 6 from the spot, a dog less
    // than 4 from him must itself be more than 2 from it, so it cannot have stayed put; the next
    // line asks for more than 4.
    EXPECT_GT(BuildPlayDist(s["player"]["position"], spot), 6) << "the player went away";
    EXPECT_GT(BuildPlayDist(s["pets"][0]["pos"], spot), 4) << "and so did the dog";
    EXPECT_LT(BuildPlayDist(s["pets"][0]["pos"], s["player"]["position"]), 4) << s["pets"].dump();
    EXPECT_EQ(s["pets"][0]["following"], true);

    // Saved as the player's pet: after loading it is still there and still follows.
    ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "kit"}})["ok"], true);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "kit"}})["ok"], true);
    s = game.WaitFor(100, [](const Json& st) { return st["pets"].size() == 1; });
    ASSERT_EQ(s["pets"].size(), 1u);
    EXPECT_EQ(s["pets"][0]["following"], true);

    // Its master can pick it up again.
    Json dog = BuildPlayFind(game, s["player"]["position"], "dog", 10);
    ASSERT_FALSE(dog.is_null());
    // The dog's position is the one from the lookup. The walk brings the player to it, and the
    // Take then goes by uid, so it does not matter if the dog has shifted a little.
    BuildPlayTapAndWait(game, dog["pos"]);
    Json take = game.Op({{"op", "act"}, {"uid", dog["uid"]}, {"action", "Take"}});
    ASSERT_EQ(take["ok"], true) << take.dump();
    s = game.WaitFor(40, [](const Json& st) { return st["pets"].empty(); });
    EXPECT_EQ(BuildPlayCount(s, "puppy"), 1);
    EXPECT_TRUE(s["pets"].empty());
}

TEST(BuildPlay, SowsSeedsInTheirRecipesTimeNotOnWaterABuildingOrOffAFarmPlot) {
    const std::string data = GameProcess::TempDir("build_seed");
    BuildPlayStart(data, Json::array({Json::array({"sapling", 2}), Json::array({"carrot_seed", 1}),
                                      Json::array({"clay", 1}), Json::array({"fibre", 1})}));
    if (testing::Test::HasFatalFailure()) return;
    GameProcess game({"--seed", "3", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "kit"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    Json s = game.Op({{"op", "state"}});
    // The island has plants of its own perhaps, so every later check is made against this count
    // and not against a fixed number.
    const int plants = s["plants"];

    ASSERT_EQ(BuildPlayAct(game, "Plant", 0)["ok"], true);
    s = game.Op({{"op", "state"}});
    EXPECT_EQ(s["player"]["build_mode"], true);
    EXPECT_EQ(s["plants"], plants) << "a preview is no plant yet";

    // The lake and the workbench are no place for a tree: the tap is refused, nothing moves.
    Json lake = BuildPlayFind(game, s["player"]["position"], kBuildPlayLake, 60);
    Json bench = BuildPlayFind(game, s["player"]["position"], kBuildPlayBench, 60);
    ASSERT_FALSE(lake.is_null());
    ASSERT_FALSE(bench.is_null());
    // A tap on the bench outside build mode walks the player up to it, as the workbench test
    // relies on. Here the preview takes the tap, so auto_move has to stay false for both places.
    for (const Json& at : {lake["pos"], bench["pos"]}) {
        ASSERT_EQ(game.Op({{"op", "tap_world"}, {"pos", at}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 30}});
        s = game.Op({{"op", "state"}});
        EXPECT_EQ(s["player"]["build_mode"], true) << at;
        EXPECT_EQ(s["player"]["auto_move"], false) << at;
        EXPECT_EQ(BuildPlayCount(s, "sapling"), 2);
        EXPECT_EQ(s["plants"], plants);
    }

    Json spot = BuildPlayFreeSpot(game, s["player"]["position"], 1.2);
    // Lifted and tapped by hand instead of through BuildPlayTapAndWait, which waits until the
    // player is idle again and so could run past the crafting that is to be observed.
    spot[1] = spot[1].get<double>() + 0.3;
    ASSERT_EQ(game.Op({{"op", "tap_world"}, {"pos", spot}})["ok"], true);
    // It takes the recipe's second: crafting runs with that time before the plant is there.
    s = game.WaitFor(600, [](const Json& st) { return st["craft"]["crafting"] == true; });
    ASSERT_EQ(s["craft"]["crafting"], true) << s["craft"].dump();
    EXPECT_EQ(s["craft"]["id"], "tree_sapling");
    EXPECT_FLOAT_EQ(s["craft"]["duration"].get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(s["craft"]["indicator_duration"].get<float>(), 1.0f);
    EXPECT_EQ(s["craft"]["pose"], "work");
    EXPECT_EQ(s["plants"], plants);
    // At most 300 frames, five seconds for a craft of one second. The short steps matter: the
    // state that first shows the plant is no more than five frames old, so the brief take action
    // checked below can still be seen.
    for (int i = 0; i < 60 && s["plants"] != plants + 1; ++i) {
        game.Op({{"op", "step"}, {"frames", 5}});
        s = game.Op({{"op", "state"}});
    }
    EXPECT_EQ(s["plants"], plants + 1);
    EXPECT_EQ(s["craft"]["action"], "take") << "the build one-shot plays as it is done";
    // Two saplings were carried and one is spent, at completion and not when the preview appeared.
    EXPECT_EQ(BuildPlayCount(s, "sapling"), 1) << "the seed paid for it";
    EXPECT_EQ(s["player"]["build_mode"], false);
    Json plant = BuildPlayFind(game, spot, "tree_sapling", 2);
    ASSERT_FALSE(plant.is_null());
    EXPECT_EQ(plant["growth_stage"], 0);
    // Measured on the ground plane, so the 0.3 added to the spot for the tap does not count.
    EXPECT_LT(BuildPlayDist(plant["pos"], spot), 1.0);
    EXPECT_EQ(s["sowed_plants"].get<int>() >= 1, true) << s.dump();

    // A carrot wants a farm plot: bare ground is refused, the plot takes it.
    Json plot_at = BuildPlayFreeSpot(game, s["player"]["position"], 2.5);
    // The craft op builds at the given position without a tap or a preview, and its reply carries
    // the uid of what was made.
    Json made = game.Op({{"op", "craft"}, {"id", "farm_plot"}, {"pos", plot_at}});
    ASSERT_EQ(made["ok"], true) << made.dump();
    // Looked up by that uid, so another plot nearby could not be mistaken for this one.
    Json plot = BuildPlayFind(game, plot_at, made["uid"].get<std::string>(), 3);
    ASSERT_FALSE(plot.is_null());
    s = game.Op({{"op", "state"}});
    ASSERT_EQ(BuildPlayAct(game, "Plant", BuildPlaySlotOf(s, "carrot_seed"))["ok"], true);
    // The plot already stands by now, so 2.5 units of clearance also keep this spot off the plot.
    Json bare = BuildPlayFreeSpot(game, s["player"]["position"], 2.5);
    bare[1] = bare[1].get<double>() + 0.3;
    ASSERT_EQ(game.Op({{"op", "tap_world"}, {"pos", bare}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 30}});
    s = game.Op({{"op", "state"}});
    EXPECT_EQ(s["player"]["auto_move"], false) << "no carrot on bare ground";
    EXPECT_EQ(BuildPlayCount(s, "carrot_seed"), 1);
    Json on_plot = plot["pos"];
    on_plot[1] = on_plot[1].get<double>() + 0.2;
    // No second Plant act is needed: a refused tap leaves the preview up, and this one is judged
    // with the same seed.
    ASSERT_EQ(game.Op({{"op", "tap_world"}, {"pos", on_plot}})["ok"], true);
    // The seed leaving the bag is the sign that the sowing is done, since it is paid only then.
    s = game.WaitFor(600, [](const Json& st) { return BuildPlayCount(st, "carrot_seed") == 0; });
    EXPECT_EQ(BuildPlayCount(s, "carrot_seed"), 0);
    Json carrot = BuildPlayFind(game, plot["pos"], "carrot_plant", 1.5);
    ASSERT_FALSE(carrot.is_null());
    // Height is compared directly because BuildPlayDist leaves it out. A carrot rooted in the
    // ground under the plot would pass a check of the distance alone.
    EXPECT_GT(carrot["pos"][1].get<double>(), plot["pos"][1].get<double>() + 0.1) << "on top of the plot";
}

TEST(BuildPlay, PicksUpAnEmptyChestAndIsRefusedAFullOne) {
    const std::string data = GameProcess::TempDir("build_chest");
    BuildPlayStart(data, Json::array({Json::array({"stone", 3})}));
    if (testing::Test::HasFatalFailure()) return;
    GameProcess game({"--seed", "3", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "kit"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    Json s = game.Op({{"op", "state"}});
    Json chest = BuildPlayFind(game, s["player"]["position"], kBuildPlayChest);
    ASSERT_FALSE(chest.is_null());
    // Its near side: the minimap's Map button covers its middle from where the player starts.
    Json near_side = chest["pos"];
    // Shifted 0.35 along negative x, far enough for the tap to miss the button and still hit the
    // chest. The helper asserts that no button lies over the point.
    near_side[0] = near_side[0].get<double>() - 0.35;
    BuildPlayTapAndWait(game, near_side);
    if (testing::Test::HasFatalFailure()) return;

    // Something in it: the chest stays and the player is told why.
    Json moved = game.Op({{"op", "move_item"},
                          {"from", {{"inventory", "player_0"}, {"slot", 0}}},
                          {"to", {{"inventory", kBuildPlayChest}, {"slot", 0}}}});
    ASSERT_EQ(moved["ok"], true) << moved.dump();
    // Reads off what was sent so far and drops it, so that the messages looked at after the Take
    // are the ones the Take caused.
    game.Op({{"op", "host_sent"}});
    Json ids = game.Op({{"op", "actions"}, {"uid", kBuildPlayChest}})["actions"];
    // Take is offered for a full chest too, and the act below answers ok. The refusal comes only
    // when it is carried out, so it has to be read from the world and from the message.
    ASSERT_NE(ids.dump().find("Take"), std::string::npos) << ids;
    ASSERT_EQ(game.Op({{"op", "act"}, {"uid", kBuildPlayChest}, {"action", "Take"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    s = game.Op({{"op", "state"}});
    EXPECT_FALSE(BuildPlayFind(game, s["player"]["position"], kBuildPlayChest, 10).is_null())
        << "still standing";
    EXPECT_EQ(BuildPlayCount(s, "stone", kBuildPlayChest), 3) << "and still holding the stones";
    EXPECT_EQ(BuildPlayCount(s, "chest_kit"), 0);
    Json sent = game.Op({{"op", "host_sent"}})["messages"];
    EXPECT_NE(sent.dump().find("Empty the chest"), std::string::npos) << sent;

    // Emptied, it comes up as the kit it was built from, and is gone after loading too.
    ASSERT_EQ(game.Op({{"op", "move_item"},
                       {"from", {{"inventory", kBuildPlayChest}, {"slot", 0}}},
                       {"to", {{"inventory", "player_0"}, {"slot", 0}}}})["ok"],
              true);
    ASSERT_EQ(game.Op({{"op", "act"}, {"uid", kBuildPlayChest}, {"action", "Take"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 30}});  // the panel's fade out ends
    s = game.Op({{"op", "state"}});
    EXPECT_TRUE(BuildPlayFind(game, s["player"]["position"], kBuildPlayChest, 10).is_null());
    EXPECT_EQ(BuildPlayCount(s, "chest_kit"), 1);
    EXPECT_EQ(BuildPlayCount(s, "stone"), 3);
    // No panel is left on it, and nothing can be stowed in the chest that is gone.
    EXPECT_FALSE(BuildPlayButtonShown(game, "StoragePanel/Close"));
    // Here the refusal is in the reply itself: move_item answers false for an inventory that no
    // longer exists, whereas the refused Take above answered true.
    EXPECT_EQ(game.Op({{"op", "move_item"},
                       {"from", {{"inventory", "player_0"}, {"slot", 0}}},
                       {"to", {{"inventory", kBuildPlayChest}, {"slot", 0}}}})["ok"],
              false);
    ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "kit"}})["ok"], true);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "kit"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    s = game.Op({{"op", "state"}});
    EXPECT_TRUE(BuildPlayFind(game, s["player"]["position"], kBuildPlayChest, 10).is_null());
    EXPECT_EQ(BuildPlayCount(s, "chest_kit"), 1);

    // Set down again from the kit: the bar over the player runs the chest's four seconds.
    const int built = s["constructions"];
    ASSERT_EQ(BuildPlayAct(game, "Build", BuildPlaySlotOf(s, "chest_kit"))["ok"], true);
    Json spot = BuildPlayFreeSpot(game, s["player"]["position"], 1.5);
    spot[1] = spot[1].get<double>() + 0.3;
    // Tapped without the waiting helper, because the crafting has to be caught while it runs.
    ASSERT_EQ(game.Op({{"op", "tap_world"}, {"pos", spot}})["ok"], true);
    s = game.WaitFor(600, [](const Json& st) { return st["craft"]["crafting"] == true; });
    ASSERT_EQ(s["craft"]["crafting"], true);
    // duration belongs to the player's crafting and indicator_duration to the bar over him; both
    // must carry the four seconds for the bar to fill in step.
    EXPECT_FLOAT_EQ(s["craft"]["duration"].get<float>(), 4.0f);
    EXPECT_FLOAT_EQ(s["craft"]["indicator_duration"].get<float>(), 4.0f);
    // 120 of 240 frames, so the bar should be around half full. The exact start of the craft
    // within the wait is not known, hence the comparison with progress and the loose upper bound
    // of 0.9.
    game.Op({{"op", "step"}, {"frames", 120}});
    s = game.Op({{"op", "state"}});
    ASSERT_TRUE(s["craft"].contains("indicator_fill")) << "still shown two seconds in";
    EXPECT_NEAR(s["craft"]["indicator_fill"].get<double>(), s["craft"]["progress"].get<double>(), 0.1);
    EXPECT_LT(s["craft"]["indicator_fill"].get<double>(), 0.9);
    s = game.WaitFor(300, [&](const Json& st) { return st["constructions"] == built + 1; });
    EXPECT_EQ(s["constructions"], built + 1);
    EXPECT_EQ(BuildPlayCount(s, "chest_kit"), 0);
}

TEST(BuildPlay, BreaksAFenceMendsItWithAKitAndBreaksItDownForItsLoot) {
    const std::string data = GameProcess::TempDir("build_fence");
    // The order sets the slots: branch 0, rope 1, axe 2, repair kit 3. The Equip below names slot
    // 2 outright. The third values are durabilities, 60 for the axe and 5 for the kit.
    BuildPlayStart(data, Json::array({Json::array({"branch", 2}), Json::array({"rope", 1}),
                                      Json::array({"axe", 1, 60.0}), Json::array({"repair_kit", 1, 5.0})}));
    if (testing::Test::HasFatalFailure()) return;
    GameProcess game({"--seed", "3", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "kit"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    Json s = game.Op({{"op", "state"}});
    ASSERT_EQ(BuildPlayAct(game, "Equip", 2)["ok"], true);

    // Away from the camp, so the kit's nearest building is the fence.
    Json at = BuildPlayFreeSpot(game, s["player"]["position"], 2.5, 8);
    Json made = game.Op({{"op", "craft"}, {"id", "fence"}, {"pos", at}});
    ASSERT_EQ(made["ok"], true) << made.dump();
    const std::string fence = made["uid"];
    s = game.Op({{"op", "state"}});
    Json f = BuildPlayFind(game, s["player"]["position"], fence, 10);
    ASSERT_FALSE(f.is_null());
    const int max_hp = f["max_hp"];
    EXPECT_EQ(f["hp"], max_hp);

    ASSERT_EQ(game.Op({{"op", "attack"}, {"uid", fence}})["ok"], true);
    // The fence's hp is not read from the state, so the condition asks the game again with a find
    // each time. It ends once at least 12 points are gone: with a max_hp of 50 that is 38 or less.
    // A null result is skipped, as it has no hp to read.
    s = game.WaitFor(600, [&](const Json& st) {
        Json now = BuildPlayFind(game, st["player"]["position"], fence, 10);
        return !now.is_null() && now["hp"].get<int>() <= max_hp - 12;
    });
    // Hold the axe off: walk away a step so the attack ends.
    game.Op({{"op", "joystick"}, {"dir", {0, -1}}, {"frames", 10}});
    game.Op({{"op", "step"}, {"frames", 60}});
    f = BuildPlayFind(game, s["player"]["position"], fence, 10);
    ASSERT_FALSE(f.is_null());
    // Read only after the pause, so a blow that was still landing is included and the value stays
    // the same until the save.
    const int hurt = f["hp"];
    ASSERT_LT(hurt, max_hp);
    // The damage is kept with the game.
    ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "kit"}})["ok"], true);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "kit"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    // Searched around the fence's own last position, so it does not matter where loading puts the
    // player.
    f = BuildPlayFind(game, f["pos"], fence, 3);
    ASSERT_FALSE(f.is_null());
    EXPECT_EQ(f["hp"], hurt);

    // The axe goes back in the bag, so a tap walks up to the fence instead of chopping it.
    s = game.Op({{"op", "state"}});
    // BuildPlaySlotOf looks only in the bag, so the axe in the player's hand has to be found in
    // player_equip_0.
    int hand = -1;
    for (auto& inv : s["inventories"])
        if (inv["uid"] == "player_equip_0")
            for (auto& it : inv["items"])
                if (it["item_id"] == "axe") hand = it["slot"];
    ASSERT_GE(hand, 0);
    // Equip on an item that is already worn takes it off. That is why the axe can be found in the
    // bag again further down.
    ASSERT_EQ(
        game.Op({{"op", "act"}, {"inventory", "player_equip_0"}, {"slot", hand}, {"action", "Equip"}})["ok"],
        true);
    s = game.Op({{"op", "state"}});
    int kit = BuildPlaySlotOf(s, "repair_kit");
    ASSERT_GE(kit, 0);
    // The walk brings the player next to the fence, where the kit offers its Repair.
    BuildPlayTapAndWait(game, f["pos"]);
    Json ids = game.Op({{"op", "actions"}, {"inventory", "player_0"}, {"slot", kit}});
    ASSERT_NE(ids.dump().find("Repair"), std::string::npos) << ids.dump();
    ASSERT_EQ(BuildPlayAct(game, "Repair", kit)["ok"], true);
    s = game.WaitFor(300, [](const Json& st) { return !st["player"]["busy"]; });
    f = BuildPlayFind(game, s["player"]["position"], fence, 10);
    EXPECT_EQ(f["hp"], max_hp) << "mended";
    for (auto& inv : s["inventories"])
        if (inv["uid"] == "player_0")
            for (auto& it : inv["items"])
                if (it["item_id"] == "repair_kit") {
                    // One repair costs one point of the kit's durability, from 5 to 4, however
                    // much damage it mended.
                    EXPECT_FLOAT_EQ(it["durability"].get<float>(), 4.0f);
                }

    // Broken down for good it drops what it was made of and stays gone after loading.
    ASSERT_EQ(BuildPlayAct(game, "Equip", BuildPlaySlotOf(s, "axe"))["ok"], true);
    ASSERT_EQ(game.Op({{"op", "attack"}, {"uid", fence}})["ok"], true);
    // A longer limit than for the first few blows, as the whole of the restored hp has to be
    // chopped away. The player stands at the fence, so finding nothing within 10 means it is gone
    // and not merely out of range.
    s = game.WaitFor(3000, [&](const Json& st) {
        return BuildPlayFind(game, st["player"]["position"], fence, 10).is_null();
    });
    EXPECT_TRUE(BuildPlayFind(game, s["player"]["position"], fence, 10).is_null());
    // f still holds the last lookup made before the fence fell, which is the only place its
    // position can come from now.
    EXPECT_FALSE(BuildPlayFind(game, f["pos"], "branch", 2).is_null()) << "a branch lies where it stood";
    ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "kit"}})["ok"], true);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "kit"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    EXPECT_TRUE(BuildPlayFind(game, f["pos"], fence, 5).is_null());
}

TEST(BuildPlay, OpensAParcelSawsAPlankAtTheBenchAndFillsABottleAtAWell) {
    const std::string data = GameProcess::TempDir("build_camp");
    // By order: parcel 0, wood 1, empty bottle 2, stone 3, rope 4. The acts on slots 0 and 1 below
    // depend on it.
    BuildPlayStart(data, Json::array({Json::array({"parcel", 1}), Json::array({"wood", 4}),
                                      Json::array({"bottle_empty", 1}), Json::array({"stone", 4}),
                                      Json::array({"rope", 1})}));
    if (testing::Test::HasFatalFailure()) return;
    GameProcess game({"--seed", "3", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "kit"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    Json s = game.Op({{"op", "state"}});

    ASSERT_EQ(BuildPlayAct(game, "OpenParcel", 0)["ok"], true);
    s = game.Op({{"op", "state"}});
    EXPECT_EQ(BuildPlayCount(s, "parcel"), 0);
    // One rope came with the kit, so the second is from the parcel.
    EXPECT_EQ(BuildPlayCount(s, "rope"), 2) << "a parcel always holds a rope";

    // Sawn at the bench: away from it the item offers no saw.
    Json far = game.Op({{"op", "actions"}, {"inventory", "player_0"}, {"slot", 1}});
    EXPECT_EQ(far.dump().find("CutPlanks"), std::string::npos) << far.dump();
    Json bench = BuildPlayFind(game, s["player"]["position"], kBuildPlayBench);
    ASSERT_FALSE(bench.is_null());
    BuildPlayTapAndWait(game, bench["pos"], 0.5);
    // Slot 1 still holds the wood, as using up the parcel in slot 0 does not move the other
    // stacks. One wood gives one plank: 4 becomes 3, and 0 becomes 1.
    ASSERT_EQ(BuildPlayAct(game, "CutPlanks", 1)["ok"], true);
    s = game.Op({{"op", "state"}});
    EXPECT_EQ(BuildPlayCount(s, "wood"), 3);
    EXPECT_EQ(BuildPlayCount(s, "plank"), 1);

    // A well built beside the bench fills the bottle and has one bucket less.
    Json at = BuildPlayFreeSpot(game, bench["pos"], 1.6, 2.5);
    Json made = game.Op({{"op", "craft"}, {"id", "well"}, {"pos", at}});
    ASSERT_EQ(made["ok"], true) << made.dump();
    const std::string well = made["uid"];
    s = game.Op({{"op", "state"}});
    Json w = BuildPlayFind(game, s["player"]["position"], well, 10);
    ASSERT_FALSE(w.is_null());
    // Remembered so that the check at the end asks for one less, whatever number a new well starts
    // with.
    const int ready = w["items_ready"];
    BuildPlayTapAndWait(game, w["pos"], 0.5);
    // The state is a temporary here, which is fine because the helper returns a plain number.
    // Keeping a reference into it would not be.
    int bottle = BuildPlaySlotOf(game.Op({{"op", "state"}}), "bottle_empty");
    ASSERT_GE(bottle, 0);
    ASSERT_EQ(BuildPlayAct(game, "FillBottleWell", bottle)["ok"], true);
    s = game.Op({{"op", "state"}});
    EXPECT_EQ(BuildPlayCount(s, "bottle_empty"), 0);
    EXPECT_EQ(BuildPlayCount(s, "bottle_water"), 1);
    EXPECT_EQ(BuildPlayFind(game, s["player"]["position"], well, 10)["items_ready"], ready - 1);
}

TEST(BuildPlay, MixesAtOnePotChangesSceneAndCollectsAtTheSamePot) {
    const std::string data = GameProcess::TempDir("build_pot");
    BuildPlayStart(data, Json::array({Json::array({"clay", 4}), Json::array({"iron_bar", 2}),
                                      Json::array({"wheat", 2})}));
    if (testing::Test::HasFatalFailure()) return;
    GameProcess game({"--seed", "3", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "kit"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    Json s = game.Op({{"op", "state"}});
    Json bench = BuildPlayFind(game, s["player"]["position"], kBuildPlayBench);
    ASSERT_FALSE(bench.is_null());
    BuildPlayTapAndWait(game, bench["pos"], 0.5);
    std::string pots[2];
    for (int i = 0; i < 2; ++i) {
        // Searched again for each pot, so the second search sees the first pot and stays 1.5 units
        // clear of it.
        Json at = BuildPlayFreeSpot(game, bench["pos"], 1.5, 2.5);
        Json made = game.Op({{"op", "craft"}, {"id", "mixing_pot"}, {"pos", at}});
        ASSERT_EQ(made["ok"], true) << made.dump();
        pots[i] = made["uid"];
    }

    s = game.Op({{"op", "state"}});
    Json pot = BuildPlayFind(game, s["player"]["position"], pots[0], 10);
    BuildPlayTapAndWait(game, pot["pos"], 0.5);
    int wheat = BuildPlaySlotOf(game.Op({{"op", "state"}}), "wheat");
    // The pot's uid is also the name of its ingredient inventory. Both wheat go in, and the count
    // of 0 after mixing shows that one flour used them up.
    ASSERT_EQ(game.Op({{"op", "move_item"},
                       {"from", {{"inventory", "player_0"}, {"slot", wheat}}},
                       {"to", {{"inventory", pots[0]}, {"slot", 0}}}})["ok"],
              true);
    game.Op({{"op", "step"}, {"frames", 10}});
    Json mix = game.Op({{"op", "click"}, {"path", "MixingPanel/MixButton"}});
    ASSERT_EQ(mix["ok"], true) << mix.dump();
    game.Op({{"op", "step"}, {"frames", 5}});
    s = game.Op({{"op", "state"}});
    EXPECT_EQ(BuildPlayCount(s, "wheat", pots[0]), 0) << "the wheat went into the flour";
    // What was mixed waits in a second inventory of its own, named after the pot's uid with _mixed
    // added, so each pot keeps its own result.
    EXPECT_EQ(BuildPlayCount(s, "flour", pots[0] + "_mixed"), 1) << "the flour waits in the pot";

    // Away and back: the flour is still in that pot, and the other pot does not offer it.
    ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "kit"}})["ok"], true);
    ASSERT_EQ(game.Op({{"op", "scene"}, {"name", "Cave"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 30}});
    EXPECT_EQ(game.Op({{"op", "state"}})["scene"], "Cave");
    ASSERT_EQ(game.Op({{"op", "scene"}, {"name", "Island"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 30}});
    s = game.Op({{"op", "state"}});
    ASSERT_EQ(s["scene"], "Island");
    Json other = BuildPlayFind(game, s["player"]["position"], pots[1], 30);
    ASSERT_FALSE(other.is_null());
    BuildPlayTapAndWait(game, other["pos"], 0.5);
    // ok here tells only that the click went through. That the other pot had nothing to give shows
    // in the flour count below.
    EXPECT_EQ(game.Op({{"op", "click"}, {"path", "MixingPanel/Result"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    EXPECT_EQ(BuildPlayCount(game.Op({{"op", "state"}}), "flour"), 0);

    // Off, until the pot's panels close, and back to the pot that made it.
    game.Op({{"op", "joystick"}, {"dir", {0, -1}}, {"frames", 150}});
    game.Op({{"op", "step"}, {"frames", 60}});
    EXPECT_EQ(BuildPlayPanelShown(game, "MixingPanel"), false);
    s = game.Op({{"op", "state"}});
    // Looked up again since the scene was left and entered in between; the earlier copy dates from
    // before that.
    pot = BuildPlayFind(game, s["player"]["position"], pots[0], 30);
    ASSERT_FALSE(pot.is_null());
    BuildPlayTapAndWait(game, pot["pos"], 0.5);
    Json took = game.Op({{"op", "click"}, {"path", "MixingPanel/Result"}});
    ASSERT_EQ(took["ok"], true) << took.dump();
    game.Op({{"op", "step"}, {"frames", 5}});
    s = game.Op({{"op", "state"}});
    // Both counts are needed: one flour in the bag and none left in the pot means that it was
    // moved and not handed out twice.
    EXPECT_EQ(BuildPlayCount(s, "flour"), 1);
    EXPECT_EQ(BuildPlayCount(s, "flour", pots[0] + "_mixed"), 0);
}

TEST(BuildPlay, BreaksACrateOpenForItsLootAndItStaysBroken) {
    const std::string data = GameProcess::TempDir("build_crate");
    // With no stacks the loop in BuildPlayStart writes nothing, so the player carries just what a
    // new game gives.
    BuildPlayStart(data, Json::array());
    if (testing::Test::HasFatalFailure()) return;
    GameProcess game({"--seed", "3", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "kit"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    // Round the lake to the crate on the east shore.
    game.Op({{"op", "joystick"}, {"dir", {1, 0}}, {"frames", 290}});
    game.Op({{"op", "joystick"}, {"dir", {0, 1}}, {"frames", 560}});
    Json s = game.Op({{"op", "state"}});
    Json crate = BuildPlayFind(game, s["player"]["position"], "Ak5DeCsNm8Xv", 15);
    ASSERT_FALSE(crate.is_null()) << s["player"].dump();
    BuildPlayTapAndWait(game, crate["pos"]);
    // The tap is enough to break the crate, with no tool equipped and no separate attack sent.
    s = game.WaitFor(120, [&](const Json& st) {
        return BuildPlayFind(game, st["player"]["position"], "Ak5DeCsNm8Xv", 15).is_null();
    });
    EXPECT_TRUE(BuildPlayFind(game, s["player"]["position"], "Ak5DeCsNm8Xv", 15).is_null()) << "broken open";
    // Searched at the position copied from the crate before it broke, within 2 units, so rope
    // lying elsewhere does not count.
    Json rope = BuildPlayFind(game, crate["pos"], "rope", 2);
    ASSERT_FALSE(rope.is_null()) << "every crate holds rope";
    ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "kit"}})["ok"], true);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "kit"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    EXPECT_TRUE(BuildPlayFind(game, crate["pos"], "Ak5DeCsNm8Xv", 3).is_null());
}

TEST(BuildPlay, AHorsesMenuOffersAnAttackAsWellAsARide) {
    const std::string data = GameProcess::TempDir("build_horse");
    BuildPlayStart(data, Json::array());
    if (testing::Test::HasFatalFailure()) return;
    GameProcess game({"--seed", "3", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "kit"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    // Seven seconds along negative x and a short stretch along negative z bring the player within
    // 15 units of a horse. As with the crate, this depends on the start position and the walking
    // speed.
    game.Op({{"op", "joystick"}, {"dir", {-1, 0}}, {"frames", 420}});
    game.Op({{"op", "joystick"}, {"dir", {0, -1}}, {"frames", 40}});
    Json s = game.Op({{"op", "state"}});
    // Matched by kind, so it is the first horse in the reply. The ranges below grow to 20 and 30
    // because the horse and the player can both move between lookups.
    Json horse = BuildPlayFind(game, s["player"]["position"], "horse", 15);
    ASSERT_FALSE(horse.is_null()) << s["player"].dump();
    const int hp = horse["hp"];
    // Tapping it opens its menu rather than striking it: the strike is one of its choices.
    BuildPlayTapAndWait(game, horse["pos"]);
    horse = BuildPlayFind(game, s["player"]["position"], "horse", 20);
    Json ids = game.Op({{"op", "actions"}, {"uid", horse["uid"]}})["actions"];
    ASSERT_NE(ids.dump().find("Ride"), std::string::npos) << ids;
    ASSERT_NE(ids.dump().find("Attack"), std::string::npos) << ids;
    // This copy was fetched after the tap, so unchanged hp shows that the tap itself did not
    // strike.
    EXPECT_EQ(horse["hp"], hp);
    Json act = game.Op({{"op", "act"}, {"uid", horse["uid"]}, {"action", "Attack"}});
    ASSERT_EQ(act["ok"], true) << act.dump();
    // hp comes from a new find on each check, and a horse that is out of range for a moment is
    // passed over instead of being read as hit.
    s = game.WaitFor(300, [&](const Json& st) {
        Json h = BuildPlayFind(game, st["player"]["position"], "horse", 30);
        return !h.is_null() && h["hp"].get<int>() < hp;
    });
    Json hit = BuildPlayFind(game, s["player"]["position"], "horse", 30);
    ASSERT_FALSE(hit.is_null());
    EXPECT_LT(hit["hp"].get<int>(), hp);
}
