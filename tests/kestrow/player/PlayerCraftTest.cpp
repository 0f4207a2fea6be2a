/*
 * Drives the player's crafting component through refusals, payment, queued runs, placed builds,
 * rewards and recipe lists, and reads the results back from the inventory, the save data and the
 * constructions in the world. Crafting and building begin with the same call: a recipe for an item
 * runs down its duration, while one for a construction opens build mode and waits for
 * StartCraftBuilding. Costs are taken on completion, so tests of timed recipes let frames pass
 * before they count what is left.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "kestrow/data/DisplayLanguage.h"
#include "kestrow/player/CraftRecipes.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/ActionBuild.h"
#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/CraftStation.h"
#include "tests/kestrow/player/CraftFixture.h"

using namespace Kestrow;
using kestrow_test::CraftTest;

TEST_F(CraftTest, AFillerGroupCountsTheCostItemsOfThatGroupToo) {
    // One log plus one of the wood group: two wood items in all, one of them a log.
    Give("log", 1);
    // A lone log must not serve twice, once as the named log and once as the wood filler, so the
    // cost is still unmet here.
    EXPECT_FALSE(craft->HasCraftCost(Recipe("club")));
    Give("twig", 1);
    EXPECT_TRUE(craft->HasCraftCost(Recipe("club")));
    ASSERT_EQ(craft->CraftItem(Data("club"), false), nullptr) << "it fits in the inventory";
    EXPECT_EQ(Count("club"), 1);
    EXPECT_EQ(Count("log") + Count("twig"), 0);
    EXPECT_EQ(craft->CountTotalCrafted(Recipe("club")), 1);
    EXPECT_EQ(player->Data()->GetXP("crafting"), 3);
}

TEST_F(CraftTest, RefusedCraftsChangeNothingAndSayWhy) {
    // One stone is held so that a refused start which still took payment would show. It is also
    // one short of the hammer's two.
    Give("stone", 1);
    struct Case {
        const char* id;
        const char* why;
    };
    // Each case fails on a different condition: the amount held, the station, the learning.
    // Matching a fragment leaves the rest of the wording free to change.
    for (const Case& c :
         {Case{"hammer", "not enough items"}, Case{"saw", "near"}, Case{"secret", "not learnt"}}) {
        EXPECT_NE(craft->WhyNot(Recipe(c.id)).find(c.why), std::string::npos) << c.id;
        // The start is called in spite of the refusal, because it has to make the check itself and
        // not rely on callers asking WhyNot first.
        craft->StartCraftingOrBuilding(Recipe(c.id));
        EXPECT_FALSE(craft->IsCrafting()) << c.id;
        EXPECT_EQ(Count("stone"), 1) << c.id;
    }
    EXPECT_EQ(craft->WhyNot(nullptr), "no such recipe");
    craft->LearnCraft("secret");
    EXPECT_TRUE(craft->HasLearnt("secret"));
    EXPECT_EQ(craft->WhyNot(Recipe("secret")), "");
}

TEST_F(CraftTest, SeveralAtOnceArePaidAndMadeOneAfterAnotherUntilCancelledOrShort) {
    Give("stone", 7);
    craft->StartCraftingOrBuilding(Recipe("hammer"), 5);
    ASSERT_TRUE(craft->IsCrafting());
    // Of the five asked for, one is in work and four wait.
    EXPECT_EQ(craft->QueuedCount(), 4);
    EXPECT_EQ(Count("stone"), 7) << "paid at completion";
    // 70 frames of a sixtieth are 1.17 s: the first hammer is done after one second and the second
    // stands at about 0.17, inside the allowed 0.10 to 0.20.
    Frames(70);
    EXPECT_EQ(Count("hammer"), 1);
    EXPECT_NEAR(craft->GetCraftProgress(), 0.15f, 0.05f);
    Frames(130);
    // Seven stones pay for three hammers; the fourth cannot be paid, so the run stops.
    EXPECT_EQ(Count("hammer"), 3);
    EXPECT_EQ(Count("stone"), 1);
    EXPECT_FALSE(craft->IsCrafting());

    Give("stone", 5);
    // Half a second in, nothing has been paid, so cancelling needs no refund and the 1 + 5 stones
    // remain. The 120 frames afterwards would finish two more hammers if the run or its queue had
    // survived.
    craft->StartCraftingOrBuilding(Recipe("hammer"), 3);
    Frames(30);
    craft->CancelCrafting();
    Frames(120);
    EXPECT_EQ(Count("hammer"), 3);
    EXPECT_EQ(Count("stone"), 6);
}

TEST_F(CraftTest, ARecipeWithoutDurationCompletesInTheCallThatStartsIt) {
    // Two logs meet the club's cost, one as the log and the other as the wood filler. No frame is
    // run, so the club has to come from the call itself.
    Give("log", 2);
    craft->StartCraftingOrBuilding(Recipe("club"));
    EXPECT_FALSE(craft->IsCrafting());
    EXPECT_EQ(Count("club"), 1);
}

TEST_F(CraftTest, CraftingExperienceFollowsTheLanguage) {
    Give("log", 4);
    // The key that experience is booked under is chosen by the language at the moment of crafting.
    // English is set again before the reads, which shows that points stay under the earlier key
    // and keeps the setting from leaking into later tests.
    DisplayLanguage::Set(LanguageId::Chinese);
    craft->CraftItem(Data("club"), false);
    DisplayLanguage::Set(LanguageId::English);
    EXPECT_EQ(player->Data()->GetXP("zhizuo"), 3);
    EXPECT_EQ(player->Data()->GetXP("crafting"), 0);
}

TEST_F(CraftTest, ARewardKeyHoldingItsOwnIdGrantsOnceAndBecomesZero) {
    // "bows" is there to catch a loose comparison: if containing the id were enough, it would
    // grant too and the count after the loop would be 2.
    for (const char* value : {"0", "bows", "bow"}) {
        engine::Settings::SetString("character_bow", value);
        craft->GrantRewards();
    }
    EXPECT_EQ(Count("bow"), 1);
    EXPECT_EQ(engine::Settings::GetString("character_bow"), "0");
    craft->GrantRewards();
    EXPECT_EQ(Count("bow"), 1);
}

TEST_F(CraftTest, APlacedBuildWaitsHalfASecondThenIsPaidBuiltAndSaved) {
    Give("log", 2);
    craft->StartCraftingOrBuilding(Recipe("bench"));
    ASSERT_TRUE(craft->IsBuildMode());
    EXPECT_FALSE(craft->CanBuild());
    // 40 frames are 0.67 s, just past the half second during which CanBuild refuses.
    Frames(40);
    EXPECT_TRUE(craft->CanBuild());
    EXPECT_EQ(Construction::CountInRange(engine::Vec3(0), 99), 0)
        << "a construction being placed is not counted";
    EXPECT_EQ(Count("log"), 2) << "placing costs nothing yet";

    craft->StartCraftBuilding(engine::Vec3(1.0f, 0, 1.0f));
    ASSERT_TRUE(craft->IsCrafting());
    Frames(70);
    EXPECT_FALSE(craft->IsBuildMode());
    EXPECT_EQ(Count("log"), 0);
    ASSERT_EQ(Construction::CountInRange(engine::Vec3(0), 99), 1);
    Construction* bench = Construction::GetNearest(engine::Vec3(0), 99);
    ASSERT_NE(bench, nullptr);
    ASSERT_TRUE(bench->HasUID());
    // The uid links the construction in the world to its record in the save.
    BuiltConstructionData* rec = PlayerData::Get()->GetConstructed(bench->GetUID());
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->construction_id, "bench");
    EXPECT_NEAR(rec->pos.x, 1.0f, 1e-4f);
    EXPECT_EQ(craft->CountTotalCrafted(Recipe("bench")), 1);

    // Near it the bench's recipes can be made, and its categories are offered.
    Give("stone", 1);
    EXPECT_TRUE(craft->CanCraft(Recipe("saw")));
    EXPECT_EQ(craft->GetCraftStation(), bench->GetComponent<CraftStation>());
    ASSERT_EQ(craft->GetCraftGroups().size(), 1u);

    // The uid is copied first, since the record is looked up after the bench has been killed.
    const std::string uid = bench->GetUID();
    bench->Kill();
    EXPECT_EQ(PlayerData::Get()->GetConstructed(uid), nullptr) << "the record goes with it";
    EXPECT_EQ(player->Data()->GetKillCount("bench"), 1);
}

TEST_F(CraftTest, CancellingPlacementRemovesThePreviewAndPaysNothing) {
    Give("stone", 1);
    craft->StartCraftingOrBuilding(Recipe("wall"));
    ASSERT_TRUE(craft->IsBuildMode());
    // The Ref turns false once its object is gone, so the preview can be tested without touching a
    // destroyed object.
    engine::Ref<engine::Object> preview = craft->GetCurrentBuildable()->GetObject();
    craft->CancelBuilding();
    Frame();
    EXPECT_FALSE(preview);
    EXPECT_FALSE(craft->IsBuildMode());
    EXPECT_EQ(Count("stone"), 1);
    EXPECT_TRUE(PlayerData::Get()->built_constructions.Empty());
}

TEST_F(CraftTest, RecipeListsSearchBothLanguagesFilterWhatCanBeMadeAndKnowWhereAnItemGoes) {
    const GroupData* tools = CatalogStore::FindGroup("cat_tools");
    // Reduces recipes to their ids in list order, so the comparisons check the sorting as well as
    // the membership.
    auto ids = [](const std::vector<const CraftData*>& list) {
        std::vector<std::string> out;
        for (const CraftData* d : list) out.push_back(d->id);
        return out;
    };
    EXPECT_EQ(ids(CraftRecipes::InGroup(craft, tools)), (std::vector<std::string>{"club", "saw", "hammer"}))
        << "sorted by order then title; the unlearnt one is left out";
    EXPECT_EQ(ids(CraftRecipes::InGroup(craft, nullptr, {"HAMM", false})),
              std::vector<std::string>{"hammer"});
    EXPECT_EQ(ids(CraftRecipes::InGroup(craft, nullptr, {"锤", false})), std::vector<std::string>{"hammer"});
    Give("stone", 2);
    EXPECT_EQ(ids(CraftRecipes::InGroup(craft, tools, {"", true})), std::vector<std::string>{"hammer"});
    EXPECT_EQ(ids(CraftRecipes::UsedIn(Data("log"))), (std::vector<std::string>{"club", "bench"}));
    // The two stones given above already cover the saw's items, which leaves the station as the
    // one thing missing.
    auto missing = CraftRecipes::MissingFor(craft, Recipe("saw"));
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].id, "station_bench");
}

TEST_F(CraftTest, TheBuildActionPlacesWhatTheItemBuildsPaidByThatItemAlone) {
    ActionLibrary::LoadFiles({{"build.json", R"([{"kind": "action", "name": "Build", "type": "ActionBuild"},
                                                 {"kind": "action", "name": "Plant", "type": "ActionPlant"}])"}});
    const SAction* build = ActionLibrary::Get("Build");
    const SAction* plant = ActionLibrary::Get("Plant");
    ASSERT_TRUE(dynamic_cast<const ActionBuild*>(build));
    ASSERT_NE(plant, nullptr);
    Give("wall_kit", 1);
    auto* slot = engine::Object::Create("Slot")->AddComponent<ItemSlot>();
    // "player_0" is the inventory of the player with id 0; the kit is the first thing given, so it
    // lies in slot 0.
    slot->SetSlot(InventoryType::Inventory, "player_0", 0);
    EXPECT_TRUE(build->CanDoAction(player, slot));
    EXPECT_FALSE(plant->CanDoAction(player, slot)) << "a kit is not a seed";
    build->DoAction(player, slot);
    ASSERT_TRUE(craft->IsBuildMode());
    EXPECT_EQ(Count("wall_kit"), 1) << "paid when built";
    Frames(40);
    // The wall's own cost (a stone) is not there: the kit pays for it.
    craft->StartCraftBuilding(engine::Vec3(2, 0, 0));
    // No frame passes after the start: the wall is finished and the kit taken within the call.
    EXPECT_FALSE(craft->IsBuildMode());
    EXPECT_EQ(Count("wall_kit"), 0);
    EXPECT_EQ(Construction::CountInRange(ConstructionData::Get("wall"), engine::Vec3(2, 0, 0), 1), 1);
    slot->index = 0;
    EXPECT_FALSE(build->CanDoAction(player, slot)) << "the slot is empty now";
}
