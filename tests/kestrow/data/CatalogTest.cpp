/*
 * Feeds small JSON catalogs held in memory to the data layer and checks what comes back: ids,
 * links between records, problem messages, level tables, texts, asset names and action lookups. A
 * test hands its files to Use, which clears the log, swaps the catalog's files and runs the load;
 * from then on the static lookups of the record types answer from that catalog. Catalog, hooks,
 * asset resolver and display language are shared by the whole process, so the fixture puts them
 * back after a test. Record pointers belong to one load, so tests look them up again after calling
 * Use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "kestrow/data/ActionHooks.h"
#include "kestrow/data/AssetData.h"
#include "kestrow/data/BonusEffectData.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/CharacterData.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/data/GameData.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/data/LevelData.h"
#include "kestrow/data/PlantData.h"
#include "kestrow/data/SpawnData.h"
#include "kestrow/data/TheData.h"

using namespace Kestrow;

namespace {

class CatalogTest : public testing::Test {
protected:
    // The game's layers install their hooks when linked in; these tests run without them and
    // hand them back afterwards, so later tests in the same process still see them.
    void SetUp() override {
        saved_hooks_ = ActionHooks::Get();
        saved_resolver_ = AssetResolver::Current();
        ActionHooks::Get() = {};
        // With no resolver installed, a template name such as "Rock" stays in its record as text
        // and raises no load problem, so tests can name templates that exist nowhere.
        AssetResolver::Set({});
    }
    void TearDown() override {
        CatalogStore::Reset();
        AssetResolver::Set(saved_resolver_);
        ActionHooks::Get() = saved_hooks_;
        // The language is not saved in SetUp: tests count on starting in English, and the one that
        // switches to Chinese relies on this line to undo it.
        DisplayLanguage::Set(LanguageId::English);
    }
    ActionHooks saved_hooks_;
    AssetResolver::Fn saved_resolver_;
    // Takes pairs of file name and JSON text; the name is what problem messages begin with. It may
    // be called several times in one test, and each call replaces the catalog of the one before.
    static void Use(std::vector<std::pair<std::string, std::string>> files) {
        // Cleared before the load, so a test that counts or searches log lines sees only what this
        // load wrote.
        engine::Log::Clear();
        CatalogStore::UseFiles(files);
        TheData::LoadAll("");
    }
};

TEST_F(CatalogTest, DuplicateItemIdsKeepTheFirstAndLogTheId) {
    // The two records sit in different files, so "first" is decided by the order of the files in
    // this list.
    Use({{"a.json", R"([{"kind":"item","id":"stone","title":"First"}])"},
         {"b.json", R"([{"kind":"item","id":"stone","title":"Second"}])"}});
    EXPECT_EQ(ItemData::Get("stone")->title, "First");
    EXPECT_EQ(ItemData::GetAll().size(), 2u);  // both stay in the list
    int lines = 0;
    // The comparison adds 0 or 1 per line, so a total of 1 means the pair was reported once, not
    // once for each of the two records.
    for (const std::string& l : engine::Log::Lines())
        lines += l.find("There are two items with this ID: stone") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(ItemData::Get(""), nullptr);
    EXPECT_EQ(ItemData::Get("nothing"), nullptr);
}

TEST_F(CatalogTest, AReloadKeepsEarlierRecordsReadableAndAnEmptyCatalogIsValid) {
    Use({{"a.json", R"([{"kind":"item","id":"wood","title":"Wood"}])"}});
    // Kept across the next load on purpose: a reload builds new records and must not overwrite or
    // free the old ones, or the read through this pointer below would be invalid.
    const ItemData* old = ItemData::Get("wood");
    Use({{"a.json", R"([{"kind":"item","id":"wood","title":"Log"}])"}});
    EXPECT_EQ(old->title, "Wood");  // still alive for anyone who kept it
    EXPECT_EQ(ItemData::Get("wood")->title, "Log");
    // Loading no files is a normal state, not an error: lookups give null, lists come back empty,
    // a null group matches nothing and no problem is recorded.
    Use({});
    EXPECT_EQ(ItemData::Get("wood"), nullptr);
    EXPECT_TRUE(CraftData::GetAll().empty());
    EXPECT_TRUE(CraftData::GetAllInGroup(nullptr).empty());
    EXPECT_EQ(LevelData::GetMaxLevel("gathering"), nullptr);
    EXPECT_TRUE(CatalogStore::Problems().empty());
}

TEST_F(CatalogTest, RecordsLinkAcrossFilesAndKeepLoadOrder) {
    // The seed in the first file names a plant and a group that only appear in the second. Links
    // can therefore be resolved only after the records of both files exist; resolving them while
    // reading would report both as unknown.
    Use({{"1.json", R"([
           {"kind":"item","id":"seed","plant_data":"bush","groups":["food"]},
           {"kind":"construction","id":"fire","groups":["food"],"take_item_data":"seed"}])"},
         {"2.json", R"([
           {"kind":"group","group_id":"food","title":"Food","titlech":"食物"},
           {"kind":"plant","id":"bush","growth_stage_templates":["Bush0","Bush1"],"plant_template":"Bush"},
           {"kind":"character","id":"dog"},
           {"kind":"spawn","id":"rock","template":"Rock"}])"}});
    const GroupData* food = CatalogStore::FindGroup("food");
    const ItemData* seed = ItemData::Get("seed");
    ASSERT_NE(seed, nullptr);
    EXPECT_EQ(seed->plant_data, PlantData::Get("bush"));
    EXPECT_EQ(seed->GetBuildData(), PlantData::Get("bush"));
    EXPECT_TRUE(seed->CanBeBuilt());
    EXPECT_EQ(ConstructionData::Get("fire")->take_item_data, seed);
    // Four of the six records are craft data: seed, fire, bush and dog. The group and the spawn
    // record are not, so they stay out of this list.
    EXPECT_EQ(CraftData::GetAll().size(), 4u);
    EXPECT_EQ(CraftData::GetAll()[0], seed);
    EXPECT_EQ(CraftData::Get("dog"), CharacterData::Get("dog"));
    // A lookup through the base type finds the same record as the one through its own type.
    // GetCharacter and GetItem then tell the kinds apart, giving null when the record is of
    // another kind.
    EXPECT_EQ(CraftData::Get("dog")->GetCharacter(), CharacterData::Get("dog"));
    EXPECT_EQ(CraftData::Get("dog")->GetItem(), nullptr);
    auto in_food = CraftData::GetAllInGroup(food);
    ASSERT_EQ(in_food.size(), 2u);
    EXPECT_EQ(in_food[1]->id, "fire");
    EXPECT_EQ(SpawnData::Get("rock")->template_ref.name, "Rock");
    EXPECT_TRUE(CatalogStore::Problems().empty());
}

TEST_F(CatalogTest, BadRecordsNameTheFileRecordAndField) {
    // The expected text is the whole message: file, record, field and reason. A record is named by
    // kind and id, or by its position (item #0) if it has no id, and a fault in a nested entry
    // adds the path to it, as in unlock_bonuses[0].
    struct Case {
        const char* json;
        const char* expected;
    };
    // A row holds one fault, so anything else in it must be valid: durability may be 1.5 because
    // it is a float, while craft_quantity may not. The big numbers guard against silent wrapping:
    // 4294967296 is 2^32 and would become 0 if cut to 32 bits, and 18446744073709551615 is 2^64 -
    // 1, which would turn into -1 as a signed number. 1e39 is above the largest float, about
    // 3.4e38.
    const Case cases[] = {
        {R"([{"kind":"itme","id":"x"}])", "bad.json: record #0: field 'kind': unknown kind 'itme'"},
        {R"([{"kind":"item","id":"x","colour":"red"}])", "bad.json: item 'x': field 'colour': unknown field"},
        {R"([{"kind":"item","id":"x","inventory_max":"many"}])",
         "bad.json: item 'x': field 'inventory_max': expected an integer, got a string"},
        {R"([{"kind":"item","id":"x","durability":1.5,"craft_quantity":1.5}])",
         "bad.json: item 'x': field 'craft_quantity': expected an integer, got a number"},
        {R"([{"kind":"item","id":"x","type":"Weapon"}])",
         "bad.json: item 'x': field 'type': expected one of Basic, Consumable, Equipment, got \"Weapon\""},
        {R"([{"kind":"item","id":"x","type":[[["Basic"]]]}])",
         "bad.json: item 'x': field 'type': expected one of Basic, Consumable, Equipment, got an array"},
        {R"([{"kind":"item","id":"x","damage":4294967296}])",
         "bad.json: item 'x': field 'damage': out of range: 4294967296 is not within "
         "-2147483648..2147483647"},
        {R"([{"kind":"item","id":"x","damage":18446744073709551615}])",
         "bad.json: item 'x': field 'damage': out of range: 18446744073709551615 is not within "
         "-2147483648..2147483647"},
        {R"([{"kind":"item","id":"x","range":1e39}])",
         "bad.json: item 'x': field 'range': out of range: 1e+39 does not fit a float"},
        {R"([{"kind":"item","id":"x","craft_items":["wood"]}])",
         "bad.json: item 'x': field 'craft_items': no item with id 'wood'"},
        {R"([{"kind":"item","id":"x","craft_near":"forge"}])",
         "bad.json: item 'x': field 'craft_near': no group with id 'forge'"},
        {R"([{"kind":"level","id":"fishing","level":2,"unlock_bonuses":[{"bonus":"SpeedBoost","oops":1}]}])",
         "bad.json: level 'fishing' level 2 unlock_bonuses[0]: field 'oops': unknown field"},
        {R"({"kind":"item"})", "bad.json: expected an array of records"},
        {R"([{"kind":"item","title":"No id"}])", "bad.json: item #0: field 'id': missing id"},
        {R"([{"kind":"group","group_id":"g"},{"kind":"group","group_id":"g"}])",
         "bad.json: group 'g': field 'group_id': another group has the id g"},
        {R"([{"kind":"item","id":"fire"},{"kind":"construction","id":"fire"}])",
         "bad.json: construction 'fire': field 'id': the item with this id loads first and hides it"},
    };
    for (const Case& c : cases) {
        Use({{"bad.json", c.json}});
        std::vector<std::string> got;
        for (const ContentProblem& p : CatalogStore::Problems()) got.push_back(p.ToString());
        // ASSERT rather than EXPECT, because got[0] is read next and must not be touched when the
        // list is empty. The count also shows that one fault does not set off further messages.
        ASSERT_EQ(got.size(), 1u) << c.json << (got.empty() ? "" : "\n" + got[0]);
        EXPECT_EQ(got[0], c.expected);
        EXPECT_TRUE(engine::Log::Contains(c.expected)) << "problems are logged at load";
    }
    // 70,000 levels: refused before anything recurses through it.
    std::string deep =
        R"([{"kind":"item","id":"x","type":)" + std::string(70000, '[') + std::string(70000, ']') + "}]";
    // The text before the brackets is 32 bytes long and already opens two levels, an array and an
    // object. The 199th bracket after it would open level 201, and it sits at offset 32 + 198 =
    // 230, counted from zero, which is the position the message gives.
    Use({{"deep.json", deep}});
    ASSERT_EQ(CatalogStore::Problems().size(), 1u);
    EXPECT_EQ(CatalogStore::Problems()[0].ToString(),
              "deep.json: nested deeper than 200 levels (at byte 230)");
    // Text that ends too early still gives exactly one problem. Only the file name is compared, so
    // the wording of the syntax error is free to change.
    Use({{"broken.json", "[{"}});
    ASSERT_EQ(CatalogStore::Problems().size(), 1u);
    EXPECT_NE(CatalogStore::Problems()[0].ToString().find("broken.json: "), std::string::npos);
}

TEST_F(CatalogTest, CraftCostCountsRepeatsInOrderOfFirstAppearance) {
    Use({{"c.json", R"([
        {"kind":"group","group_id":"fuel"}, {"kind":"group","group_id":"fire"},
        {"kind":"item","id":"wood"}, {"kind":"item","id":"stone"},
        {"kind":"construction","id":"bench"},
        {"kind":"item","id":"axe","craft_items":["stone","wood","stone","stone"],"craft_fillers":["fuel","fuel"],
         "craft_requirements":["bench"],"craft_near":"fire"}])"}});
    // The cost turns lists with repeats into counts. The order is that of first appearance: stone,
    // wood, stone, stone becomes stone 3, then wood 1, and not an order by id.
    CraftCostData cost = ItemData::Get("axe")->GetCraftCost();
    std::vector<std::pair<std::string, int>> items;
    for (const auto& [item, n] : cost.craft_items) items.emplace_back(item->id, n);
    EXPECT_EQ(items, (std::vector<std::pair<std::string, int>>{{"stone", 3}, {"wood", 1}}));
    EXPECT_EQ(*cost.craft_fillers.Find(CatalogStore::FindGroup("fuel")), 2);
    // Looked up through CraftData because a requirement can be something other than an item; here
    // it is a construction. craft_near, in contrast, is a single group and carries no count.
    EXPECT_EQ(*cost.craft_requirements.Find(CraftData::Get("bench")), 1);
    EXPECT_EQ(cost.craft_near, CatalogStore::FindGroup("fire"));
}

TEST_F(CatalogTest, CraftableListNeedsAQuantityTheGroupAndCraftableOrUnlocked) {
    // Apart from "open", each record fails one condition: "secret" is not craftable, "none" has a
    // quantity of 0 and "other" lacks the group. "open" gives no quantity, so it also shows that
    // the default is not 0.
    Use({{"c.json", R"([
        {"kind":"group","group_id":"tools"},
        {"kind":"item","id":"open","groups":["tools"],"craftable":true},
        {"kind":"item","id":"secret","groups":["tools"]},
        {"kind":"item","id":"none","groups":["tools"],"craftable":true,"craft_quantity":0},
        {"kind":"construction","id":"other","craftable":true}])"}});
    const GroupData* tools = CatalogStore::FindGroup("tools");
    // The predicate is passed through and asked with a record's id, so the list itself needs to
    // know nothing about how a player unlocks things.
    auto ids = [&](auto unlocked) {
        std::vector<std::string> out;
        for (const CraftData* c : CraftData::GetAllCraftableInGroup(unlocked, tools)) out.push_back(c->id);
        return out;
    };
    EXPECT_EQ(ids([](const std::string&) { return false; }), (std::vector<std::string>{"open"}));
    // Unlocking stands in for the craftable flag, so "secret" joins the list. It does not override
    // the quantity: "none" is unlocked here as well and is still left out.
    EXPECT_EQ(ids([](const std::string& id) { return id == "secret" || id == "none"; }),
              (std::vector<std::string>{"open", "secret"}));
}

TEST_F(CatalogTest, LevelLookupsFallBackToTheHighestLevel) {
    Use({{"l.json", R"([
        {"kind":"level","id":"gathering","level":1,"xp_required":0},
        {"kind":"level","id":"gathering","level":2,"xp_required":100},
        {"kind":"level","id":"gathering","level":3,"xp_required":300},
        {"kind":"level","id":"late","level":1,"xp_required":50},
        {"kind":"level","id":"late","level":2,"xp_required":80},
        {"kind":"level","id":"tie","level":4,"xp_required":1},
        {"kind":"level","id":"tie","level":4,"xp_required":2}])"}});
    struct Case {
        const char* track;
        int xp;
        int level;
    };
    // The result is the highest level whose xp_required has been reached: 299 gives level 2, 300
    // gives level 3. If none has been reached, the answer is the top level and not the lowest:
    // "late" starts at 50, so 10 XP gives level 2, while 60 XP gives level 1.
    for (Case c : {Case{"gathering", 0, 1},
                   {"gathering", 99, 1},
                   {"gathering", 100, 2},
                   {"gathering", 299, 2},
                   {"gathering", 300, 3},
                   {"gathering", 99999, 3},
                   {"late", 10, 2},
                   {"late", 60, 1}}) {
        ASSERT_NE(LevelData::GetLevelByXP(c.track, c.xp), nullptr);
        EXPECT_EQ(LevelData::GetLevelByXP(c.track, c.xp)->level, c.level) << c.track << " " << c.xp;
    }
    EXPECT_EQ(LevelData::GetLevel("gathering", 2)->xp_required, 100);
    // Level 9 does not exist in this track, so the highest one, 3, is returned. Null is left for
    // tracks that have no levels, and callers have to check for that.
    EXPECT_EQ(LevelData::GetLevel("gathering", 9)->level, 3);
    EXPECT_EQ(LevelData::GetMaxLevel("tie")->xp_required, 1);  // first of equal levels
    EXPECT_EQ(LevelData::GetMaxLevel("nothing"), nullptr);
    EXPECT_EQ(LevelData::GetLevelByXP("nothing", 5), nullptr);
}

TEST_F(CatalogTest, RecordQueries) {
    Use({{"q.json", R"([
        {"kind":"item","id":"axe","type":"Equipment","weapon_type":"WeaponMelee","durability_type":"UsageCount",
         "durability":50,"item_template":"Axe"},
        {"kind":"item","id":"bow","type":"Equipment","weapon_type":"WeaponRanged"},
        {"kind":"item","id":"bag","type":"Equipment","bag_size":6},
        {"kind":"item","id":"stick","weapon_type":"WeaponMelee","bag_size":3,"durability_type":"UsageCount",
         "durability":0.05},
        {"kind":"plant","id":"bush","plant_template":"Bush","growth_stage_templates":["S0","S1"]}])"}});
    const ItemData* axe = ItemData::Get("axe");
    const ItemData* stick = ItemData::Get("stick");
    EXPECT_TRUE(axe->IsWeapon() && axe->IsMeleeWeapon() && !axe->IsRangedWeapon() && !axe->IsBag());
    EXPECT_TRUE(ItemData::Get("bow")->IsRangedWeapon());
    EXPECT_TRUE(ItemData::Get("bag")->IsBag());
    EXPECT_FALSE(stick->IsWeapon() || stick->IsBag());  // only equipment counts
    EXPECT_TRUE(axe->HasDurability());
    // A durability type and a positive amount are not enough: 0.05 is too small to count as having
    // durability.
    EXPECT_FALSE(stick->HasDurability());
    // The axe names an item template and the stick does not, and dropping depends on having one to
    // place in the world.
    EXPECT_TRUE(axe->CanBeDropped());
    EXPECT_FALSE(stick->CanBeDropped() || stick->CanBeBuilt());
    EXPECT_EQ(stick->GetBuildData(), nullptr);
    struct Percent {
        float current;
        int percent;
    };
    // The percentage is taken of the full 50, held within 0 and 100, and rounded. 25 gives 50, 60
    // would be 120 and is cut to 100, -5 gives 0. Halves go to the even neighbour: 0.25 is 0.5 %
    // and gives 0, 0.75 is 1.5 % and gives 2, 49.75 is 99.5 % and gives 100.
    for (Percent p : {Percent{25, 50}, {60, 100}, {-5, 0}, {0.25f, 0}, {0.75f, 2}, {49.75f, 100}}) {
        EXPECT_EQ(axe->GetDurabilityPercent(p.current), p.percent) << p.current;
    }
    // Without a full durability there is nothing to divide by, so the answer is 0 whatever the
    // current value.
    EXPECT_EQ(ItemData::Get("bow")->GetDurabilityPercent(5), 0);  // full durability 0
    const PlantData* bush = PlantData::Get("bush");
    EXPECT_EQ(bush->GetStageTemplate(1).name, "S1");
    // Stages are indexed from 0, so only 0 and 1 are valid here. An index on either side of that
    // range falls back to the plant's own template instead of reading outside the list.
    EXPECT_EQ(bush->GetStageTemplate(-1).name, "Bush");
    EXPECT_EQ(bush->GetStageTemplate(2).name, "Bush");
}

TEST_F(CatalogTest, BonusKindsOfAttributes) {
    using A = AttributeType;
    using B = BonusType;
    struct Case {
        A attribute;
        B up, max;
    };
    // Not every attribute has both kinds. Heat maps to ColdResist and has no bonus for its
    // maximum, and an attribute without a bonus gives None, so callers must expect None.
    for (Case c : {Case{A::Health, B::HealthUp, B::HealthMax},
                   {A::Energy, B::EnergyUp, B::EnergyMax},
                   {A::Happiness, B::HappyUp, B::HappyMax},
                   {A::Hunger, B::HungerUp, B::HungerMax},
                   {A::Thirst, B::ThirstUp, B::ThirstMax},
                   {A::Heat, B::ColdResist, B::None},
                   {A::Attribute5, B::None, B::None},
                   {A::None, B::None, B::None}}) {
        EXPECT_EQ(BonusEffectData::GetAttributeBonusType(c.attribute), c.up);
        EXPECT_EQ(BonusEffectData::GetAttributeMaxBonusType(c.attribute), c.max);
    }
}

TEST_F(CatalogTest, TextsAndExperienceTracksFollowTheLanguage) {
    Use({{"t.json", R"([{"kind":"item","id":"bread","title":"Bread","titlech":"面包","desc":"Tasty",
        "descch":"好吃","craft_xp_type":"cooking","craft_xp_typech":"cooking_ch"},
        {"kind":"group","group_id":"food","title":"Food","titlech":"食物"}])"}});
    const ItemData* bread = ItemData::Get("bread");
    EXPECT_EQ(bread->GetTitle(), "Bread");
    EXPECT_EQ(bread->GetCraftXPType(), "cooking");
    // The record is not loaded again: the getters look at the language on each call, so the
    // pointer fetched earlier returns the other text at once. The experience track switches too,
    // which makes craft_xp_typech a track id and not just a text to show.
    DisplayLanguage::Set(LanguageId::Chinese);
    EXPECT_EQ(bread->GetTitle(), "面包");
    EXPECT_EQ(bread->GetDesc(), "好吃");
    EXPECT_EQ(bread->GetCraftXPType(), "cooking_ch");
    EXPECT_EQ(CatalogStore::FindGroup("food")->GetTitle(), "食物");
    EXPECT_EQ(ItemData::Get("bread")->title, "Bread");  // lookups and sorting keep the English fields
}

TEST_F(CatalogTest, AssetNamesResolveThroughTheHookAndUnknownNamesStayEmpty) {
    // Static, so the lambda can use it without a capture. Only its address matters, as the handle
    // the resolver gives out.
    static const int rock_template = 1;
    AssetResolver::Set([](AssetKind kind, const std::string& name) -> const void* {
        return kind == AssetKind::Template && name == "Rock" ? &rock_template : nullptr;
    });
    Use({{"s.json", R"([{"kind":"spawn","id":"rock","template":"Rock"},
                        {"kind":"spawn","id":"tree","template":"NoSuchTemplate"}])"}});
    EXPECT_EQ(SpawnData::Get("rock")->template_ref.As<int>(), &rock_template);
    EXPECT_EQ(SpawnData::Get("tree")->template_ref.handle, nullptr);
    // IsSet tells whether the record names a template, not whether one was found. Code that needs
    // the asset has to look at the handle, which is null here.
    EXPECT_TRUE(SpawnData::Get("tree")->template_ref.IsSet());
}

TEST_F(CatalogTest, MergeAndAutoActionsComeFromTheActionLayer) {
    // Three variables with distinct addresses stand for loaded actions. They are not SAction
    // objects, so the hooks and checks below compare them as plain addresses and must not read
    // through them.
    static const int fill = 0, eat = 0, plain = 0;
    AssetResolver::Set([](AssetKind kind, const std::string& name) -> const void* {
        if (kind != AssetKind::Action) return nullptr;
        if (name == "Fill") return &fill;
        if (name == "Eat") return &eat;
        if (name == "Plain") return &plain;
        return nullptr;
    });
    // "Missing" resolves to null and comes first in the list, so both searches have to step over
    // it before they reach a usable action.
    Use({{"m.json", R"([{"kind":"group","group_id":"water"},
        {"kind":"item","id":"bottle","actions":["Missing","Plain","Eat","Fill"]},
        {"kind":"item","id":"pond","groups":["water"]},
        {"kind":"item","id":"rock"}])"}});
    const GroupData* water = CatalogStore::FindGroup("water");
    const ItemData* bottle = ItemData::Get("bottle");
    EXPECT_EQ(bottle->FindMergeAction(ItemData::Get("pond")), nullptr);  // no action layer yet
    // The optional separates two answers: nullopt means the action does not merge at all, while a
    // value names the group its target must belong to. "Fill" answers with water, so it matches
    // the pond and not the rock.
    ActionHooks::Get().merge_target = [water](const SAction* a) -> std::optional<const GroupData*> {
        if (static_cast<const void*>(a) == &fill) return water;
        return std::nullopt;
    };
    ActionHooks::Get().auto_can_do = [](const SAction* a, PlayerCharacter*, ItemSlot*) {
        return static_cast<const void*>(a) == &eat;
    };
    EXPECT_EQ(static_cast<const void*>(bottle->FindMergeAction(ItemData::Get("pond"))), &fill);
    EXPECT_EQ(bottle->FindMergeAction(ItemData::Get("rock")), nullptr);
    // The cast gives the null pointer a type, so the call picks the overload that takes an item.
    EXPECT_EQ(bottle->FindMergeAction(static_cast<const ItemData*>(nullptr)), nullptr);
    EXPECT_EQ(static_cast<const void*>(bottle->FindAutoAction(nullptr, nullptr)), &eat);
}

TEST_F(CatalogTest, TuningFallsBackToDefaultsWithoutAScene) {
    // No TheData object is awake yet, so Get answers with built-in defaults instead of null.
    EXPECT_FLOAT_EQ(GameData::Get().game_time_mult, 24);
    Use({{"g.json",
          R"([{"kind":"game","game_time_mult":48},{"kind":"assets","ui_canvas_mobile":"UI/Canvas"}])"}});
    {
        TheData the_data;
        // Called by hand because no scene runs here. From this point the catalog's record is used,
        // 48 in place of 24, while a field the JSON leaves out keeps its default, as the light
        // intensity shows.
        the_data.Awake();
        EXPECT_EQ(TheData::Get(), &the_data);
        EXPECT_FLOAT_EQ(GameData::Get().game_time_mult, 48);
        EXPECT_FLOAT_EQ(GameData::Get().night_light_dir_intensity, 0.2f);
        EXPECT_EQ(AssetData::Get().ui_canvas_mobile.name, "UI/Canvas");
    }
    EXPECT_EQ(TheData::Get(), nullptr);
    // The catalog with 48 is still loaded. The default is back because the TheData object went out
    // of scope, so it is that object's life that decides which values apply.
    EXPECT_FLOAT_EQ(GameData::Get().game_time_mult, 24);
}

}  // namespace
