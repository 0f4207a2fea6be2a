// Plays the island headless with every slot of the main inventory taken: what a berry bush
// gives up lands in the bag when one is worn, else on the ground; nothing is lost.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

int FullInventoryTestCount(const Json& state, const std::string& inventory, const std::string& id) {
    int n = 0;
    for (auto& inv : state["inventories"])
        if (inv["uid"] == inventory)
            for (auto& it : inv["items"])
                if (it["item_id"] == id) n += it["quantity"].get<int>();
    return n;
}

int FullInventoryTestStacks(const Json& state, const std::string& inventory) {
    for (auto& inv : state["inventories"])
        if (inv["uid"] == inventory) return static_cast<int>(inv["items"].size());
    return 0;
}

int OnGround(GameProcess& game, const Json& near, const std::string& id) {
    int n = 0;
    Json found = game.Op({{"op", "find"}, {"near", near}, {"range", 15}});
    for (auto& o : found["objects"])
        if (o["id"] == id) n++;
    return n;
}

int FullInventoryTestRun(const std::string& command) { return std::system(command.c_str()); }

// Rewrites a saved slot through the save tool: dump, edit, build.
void FullInventoryTestEditSlot(const std::string& dir, const std::string& from, const std::string& to,
                               const std::function<void(Json&)>& edit) {
    const std::string tool = std::string(KESTROW_BINARY_DIR) + "/apps/kestrow-save/kestrow-save";
    const std::string json = dir + "/" + to + ".json";
    ASSERT_EQ(FullInventoryTestRun("'" + tool + "' dump '" + dir + "/" + from + ".kestrow' > '" + json + "'"),
              0);
    Json save;
    std::ifstream(json) >> save;
    edit(save);
    std::ofstream(json) << save.dump();
    ASSERT_EQ(FullInventoryTestRun("'" + tool + "' build '" + json + "' '" + dir + "/" + to + ".kestrow'"),
              0);
}

// Taps the nearest berry bush once and waits for the take to end.
Json TakeFromBush(GameProcess& game, const std::function<bool(const Json&)>& landed) {
    Json s = game.Op({{"op", "state"}});
    Json found = game.Op({{"op", "find"}, {"near", s["player"]["position"]}, {"range", 40}});
    Json bush;
    for (auto& o : found["objects"])
        if (o["name"] == "berry_bush_wild") {
            bush = o;
            break;
        }
    EXPECT_FALSE(bush.is_null());
    if (bush.is_null()) return s;
    Json aim = bush["pos"];
    aim[1] = aim[1].get<double>() + 0.5;
    EXPECT_EQ(game.Op({{"op", "tap_world"}, {"pos", aim}})["ok"], true);
    return game.WaitFor(900, [&](const Json& st) { return landed(st) && !st["player"]["busy"]; });
}

}  // namespace

TEST(IslandPlay, AFullInventoryLosesNothingTakenFromABush) {
    const std::string data = GameProcess::TempDir("full");
    {
        GameProcess game({"--seed", "3", "--scene", "Island"}, data);
        ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "start"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 5}});
        ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "start"}})["ok"], true);
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
    // Every main slot holds a stone; the second game also wears a backpack with an empty bag.
    // As many as the main inventory holds: 8 until its extra slots are unlocked.
    int full = 0;
    auto fill = [&full](Json& save) {
        Json& main = save["inventories"]["player_0"];
        full = main["size"].get<int>();
        for (int s = 0; s < full; ++s)
            main["items"][std::to_string(s)] = {
                {"item_id", "stone"}, {"quantity", 1}, {"durability", 0.0}, {"uid", ""}};
    };
    FullInventoryTestEditSlot(data, "start", "full", fill);
    FullInventoryTestEditSlot(data, "start", "full_bag", [&](Json& save) {
        fill(save);
        save["inventories"]["player_equip_0"]["items"]["50"] = {
            {"item_id", "backpack"}, {"quantity", 1}, {"durability", 0.0}, {"uid", "worn_bag"}};
        save["inventories"]["worn_bag"] = {
            {"items", Json::object()}, {"type", 20}, {"uid", "worn_bag"}, {"size", 10}};
    });
    if (testing::Test::HasFatalFailure()) return;

    GameProcess game({"--seed", "3", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "full"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    Json s = game.Op({{"op", "state"}});
    ASSERT_EQ(FullInventoryTestCount(s, "player_0", "stone"), full) << s["inventories"].dump();
    ASSERT_EQ(s["dropped_items"], 0);

    // No bag: the berry falls at the player's feet.
    s = TakeFromBush(game, [](const Json& st) { return st["dropped_items"].get<int>() > 0; });
    EXPECT_EQ(s["dropped_items"], 1);
    EXPECT_EQ(FullInventoryTestCount(s, "player_0", "berries"), 0);
    EXPECT_EQ(FullInventoryTestCount(s, "player_0", "stone"), full);
    EXPECT_EQ(OnGround(game, s["player"]["position"], "berries"), 1);

    // A second take adds a second berry on the ground.
    s = TakeFromBush(game, [](const Json& st) { return st["dropped_items"].get<int>() > 1; });
    EXPECT_EQ(s["dropped_items"], 2);
    EXPECT_EQ(OnGround(game, s["player"]["position"], "berries"), 2);

    // With a bag worn the berry goes into the bag.
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "full_bag"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    s = TakeFromBush(game,
                     [](const Json& st) { return FullInventoryTestCount(st, "worn_bag", "berries") > 0; });
    EXPECT_EQ(FullInventoryTestCount(s, "worn_bag", "berries"), 1) << s["inventories"].dump();
    EXPECT_EQ(FullInventoryTestStacks(s, "worn_bag"), 1);
    EXPECT_EQ(FullInventoryTestCount(s, "player_0", "stone"), full);
    EXPECT_EQ(s["dropped_items"], 0);

    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
