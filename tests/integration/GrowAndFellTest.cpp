// Farming and felling on the island, headless: a carrot sown on the island is watered, grows
// through a save and a load in a new process, bears and is harvested; a tree felled with an axe
// drops its wood, leaves a regrowth record, and stands again once its hours have passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

// std::system hands the line to a shell, so the quotes and the output redirection in the commands
// below work; 0 means the tool ran and succeeded.
int GrowAndFellTestRun(const std::string& command) { return std::system(command.c_str()); }

// Copies a save slot under a new name with changes: the tool dumps `from` to JSON, edit alters it
// in memory, and the tool builds `to` from the result, leaving `from` as it was. The ASSERTs need
// a void function and leave only this one when they fail, so a caller has to check HasFatalFailure
// before it loads the new slot.
void GrowAndFellTestEditSlot(const std::string& dir, const std::string& from, const std::string& to,
                             const std::function<void(Json&)>& edit) {
    const std::string tool = std::string(KESTROW_BINARY_DIR) + "/apps/kestrow-save/kestrow-save";
    const std::string json = dir + "/" + to + ".json";
    ASSERT_EQ(GrowAndFellTestRun("'" + tool + "' dump '" + dir + "/" + from + ".kestrow' > '" + json + "'"),
              0);
    Json save;
    std::ifstream(json) >> save;
    edit(save);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool reads it.
    std::ofstream(json) << save.dump();
    ASSERT_EQ(GrowAndFellTestRun("'" + tool + "' build '" + json + "' '" + dir + "/" + to + ".kestrow'"), 0);
}

// Asks the console for the objects within range and returns the first whose string field `key`
// equals value, or a null Json when none does. An object without the field counts as an empty
// string and is passed over. Indexing the null result gives null again, so the waits below can
// compare a field even when the object is gone.
Json FindOne(GameProcess& game, const Json& near, float range, const std::string& key,
             const std::string& value) {
    Json found = game.Op({{"op", "find"}, {"near", near}, {"range", range}});
    for (auto& o : found["objects"])
        if (o.value(key, "") == value) return o;
    return Json();
}

// Adds up the quantities of all stacks of the item in one inventory, so 2 and 3 in two slots give
// 5; an unknown inventory or item gives 0.
int GrowAndFellTestCount(const Json& state, const std::string& inventory, const std::string& id) {
    int n = 0;
    for (auto& inv : state["inventories"])
        if (inv["uid"] == inventory)
            for (auto& it : inv["items"])
                if (it["item_id"] == id) n += it["quantity"].get<int>();
    return n;
}

// Both the key of the record in the save and its uid, by which the plant is found again in each
// later process.
const char* kSown = "sown_carrot";

// Skips game hours in steps short enough that the player, fed between them, never starves.
void SkipFed(GameProcess& game, float hours) {
    // 49 hours become four skips of 10 and a last one of 9, with the attributes filled to 100
    // before each. Zero or negative hours do nothing. A refused skip ends only this helper, so the
    // test goes on after it.
    for (float done = 0; done < hours; done += 10) {
        for (const char* a : {"Health", "Hunger", "Thirst", "Energy", "Happiness"})
            game.Op({{"op", "set_attribute"}, {"name", a}, {"value", 100}});
        ASSERT_EQ(game.Op({{"op", "skip"}, {"hours", std::min(10.0f, hours - done)}})["ok"], true);
    }
}

}  // namespace

// Three processes share one data folder: the first writes a plain save, the second loads the
// edited copy, waters the plant and saves halfway, and the third finishes the growth. Each has
// quit before the next starts, so only the save files carry anything over.
TEST(IslandPlay, ACarrotIsWateredGrowsAcrossALoadAndIsHarvested) {
    const std::string data = GameProcess::TempDir("farm");
    // Kept outside the block because every later search for the plant is centred on it.
    Json start_pos;
    {
        GameProcess game({"--seed", "3", "--scene", "Island"}, data);
        ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "start"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 5}});
        start_pos = game.Op({{"op", "state"}})["player"]["position"];
        ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "start"}})["ok"], true);
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
    GrowAndFellTestEditSlot(data, "start", "farm", [&](Json& save) {
        // Items are keyed by slot number as a string; this assignment replaces whatever slot 10 of
        // the equipment held.
        save["inventories"]["player_equip_0"]["items"]["10"] = {
            {"item_id", "watering_can"}, {"quantity", 1}, {"durability", 50.0}, {"uid", ""}};
        // The plant takes its height from where the player stood, so it lies at ground level
        // there, and has no rotation. Its x and z must stay within 10 of the start position, or
        // the searches below miss it.
        save["sowed_plants"][kSown] = {{"uid", kSown},
                                       {"plant_id", "carrot_plant"},
                                       {"scene", "Island"},
                                       {"pos", {{"x", 0.3}, {"y", start_pos[1]}, {"z", -45.3}}},
                                       {"rot", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}}},
                                       {"growth_stage", 0}};
    });
    // A failed ASSERT in the helper returns only from the helper; without this line the test would
    // go on to load a slot that may not exist.
    if (testing::Test::HasFatalFailure()) return;

    // Carries the timer from the second process to the comparison in the third.
    float progress = 0;
    {
        GameProcess game({"--seed", "3", "--scene", "Island"}, data);
        ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "farm"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 5}});
        Json plant = FindOne(game, start_pos, 10, "uid", kSown);
        ASSERT_FALSE(plant.is_null()) << "the sown record is on the island";
        EXPECT_EQ(plant["growth_stage"], 0);
        EXPECT_EQ(plant["watered"], false);

        // A tap on the plant with the can in hand waters it.
        Json aim = plant["pos"];
        aim[1] = aim[1].get<double>() + 0.2;
        ASSERT_EQ(game.Op({{"op", "tap_world"}, {"pos", aim}})["ok"], true);
        // The state passed in is ignored, since the plant is looked up afresh after every 20
        // frames, at most 30 times. WaitFor returns the same way on success and on running out, so
        // the plant is read and asserted again afterwards.
        game.WaitFor(
            600, [&](const Json&) { return FindOne(game, start_pos, 10, "uid", kSown)["watered"] == true; });
        plant = FindOne(game, start_pos, 10, "uid", kSown);
        ASSERT_EQ(plant["watered"], true);
        // Lets the watering action finish before hours are skipped.
        game.WaitFor(200, [](const Json& s) { return !s["player"]["busy"]; });

        // 4 watered hours count 8: stage 1, then 2 more hours of progress.
        ASSERT_EQ(game.Op({{"op", "skip"}, {"hours", 6}})["ok"], true);
        plant = FindOne(game, start_pos, 10, "uid", kSown);
        ASSERT_EQ(plant["growth_stage"], 1);
        progress = plant["growth_progress"].get<float>();
        EXPECT_GT(progress, 1.0f);
        // Nothing is stepped between reading progress and saving, so the saved timer should be the
        // value just read.
        ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "mid"}})["ok"], true);
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }

    GameProcess game({"--seed", "3", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "mid"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 2}});
    Json plant = FindOne(game, start_pos, 10, "uid", kSown);
    ASSERT_FALSE(plant.is_null());
    EXPECT_EQ(plant["growth_stage"], 1) << "the stage survives the new process";
    // The small tolerance leaves room for the two frames stepped since the load.
    EXPECT_NEAR(plant["growth_progress"].get<float>(), progress, 0.01f) << "and so does the timer";

    // 8 hours to the last stage, then the fruit.
    ASSERT_EQ(game.Op({{"op", "skip"}, {"hours", 8}})["ok"], true);
    plant = FindOne(game, start_pos, 10, "uid", kSown);
    ASSERT_EQ(plant["growth_stage"], 2);
    // The fruit is checked after an hour of its own, once the last stage has been confirmed.
    ASSERT_EQ(game.Op({{"op", "skip"}, {"hours", 1}})["ok"], true);
    plant = FindOne(game, start_pos, 10, "uid", kSown);
    ASSERT_EQ(plant["has_fruit"], true);

    Json aim = plant["pos"];
    aim[1] = aim[1].get<double>() + 0.2;
    ASSERT_EQ(game.Op({{"op", "tap_world"}, {"pos", aim}})["ok"], true);
    // Waits for the carrot and for the player to be idle, so the checks below see the finished
    // harvest.
    Json s = game.WaitFor(600, [](const Json& st) {
        return GrowAndFellTestCount(st, "player_0", "carrot") > 0 && !st["player"]["busy"];
    });
    EXPECT_EQ(GrowAndFellTestCount(s, "player_0", "carrot"), 1);
    EXPECT_TRUE(FindOne(game, start_pos, 10, "uid", kSown).is_null()) << "a carrot is pulled up";
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
    // With an error code the removal does not throw, so a folder that cannot be deleted does not
    // fail the test.
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

// The first process only provides a save to edit; the second loads the copy with the axe and does
// the felling and the regrowth without another restart.
TEST(IslandPlay, AFelledTreeDropsWoodAndGrowsBackNearby) {
    const std::string data = GameProcess::TempDir("fell");
    {
        GameProcess game({"--seed", "3", "--scene", "Island"}, data);
        ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "start"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 5}});
        ASSERT_EQ(game.Op({{"op", "save"}, {"slot", "start"}})["ok"], true);
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
    GrowAndFellTestEditSlot(data, "start", "axe", [](Json& save) {
        save["inventories"]["player_equip_0"]["items"]["10"] = {
            {"item_id", "iron_axe"}, {"quantity", 1}, {"durability", 150.0}, {"uid", ""}};
    });
    if (testing::Test::HasFatalFailure()) return;

    GameProcess game({"--seed", "3", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "load"}, {"slot", "axe"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 5}});
    Json s = game.Op({{"op", "state"}});
    Json tree = FindOne(game, s["player"]["position"], 60, "name", "tree");
    ASSERT_FALSE(tree.is_null());
    // The swing arithmetic below depends on this: 60 less one hit of 10 leaves 50, and six hits in
    // all bring the tree down.
    ASSERT_EQ(tree["hp"], 60);
    const std::string uid = tree["uid"];
    // An unknown uid must be refused; this runs before the real attack, while the tree is still
    // whole.
    EXPECT_EQ(game.Op({{"op", "attack"}, {"uid", "no_such_uid"}})["ok"], false);

    // Each swing of the iron axe takes its damage of 10 (no armour, no bonus).
    game.Op({{"op", "attack"}, {"uid", uid}});
    // The wait also ends if the tree vanishes, because a missing hp is null and differs from 60;
    // the next line then fails instead of passing by accident.
    game.WaitFor(1200, [&](const Json&) { return FindOne(game, tree["pos"], 1, "uid", uid)["hp"] != 60; });
    EXPECT_EQ(FindOne(game, tree["pos"], 1, "uid", uid)["hp"], 50);
    // Keep at it until the tree falls.
    for (int round = 0; round < 20; ++round) {
        Json t = FindOne(game, tree["pos"], 1, "uid", uid);
        if (t.is_null()) break;
        game.Op({{"op", "attack"}, {"uid", uid}});
        game.Op({{"op", "step"}, {"frames", 90}});
    }
    EXPECT_TRUE(FindOne(game, tree["pos"], 1, "uid", uid).is_null()) << "felled";
    Json found = game.Op({{"op", "find"}, {"near", tree["pos"]}, {"range", 3}, {"id", "wood"}});
    EXPECT_GE(found["objects"].size(), 1u) << "its wood lies around it";
    s = game.Op({{"op", "state"}});
    // One felled tree leaves exactly one record, which must be used up once the hours have passed.
    EXPECT_EQ(s["regrowth"], 1);

    SkipFed(game, 49);
    // Checked apart from the skip, since a dead player would make the results below meaningless.
    ASSERT_FALSE(game.Op({{"op", "state"}})["player"]["dead"]);
    game.Op({{"op", "step"}, {"frames", 2}});
    s = game.Op({{"op", "state"}});
    EXPECT_EQ(s["regrowth"], 0);
    // Searches by id and in a wider circle, not by the old uid at the old spot, because the new
    // tree need not keep either.
    Json again = FindOne(game, tree["pos"], 10.5f, "id", "tree");
    EXPECT_FALSE(again.is_null()) << "a tree of the same kind stands again nearby";
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
