// The body: drain per game hour, empty-attribute penalties, death, bonus sources, levels and heat.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "kestrow/data/AttributeData.h"
#include "kestrow/data/BonusEffectData.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacterHeat.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/world/BonusAura.h"
#include "kestrow/world/Buildable.h"
#include "kestrow/world/HeatSource.h"
#include "tests/kestrow/player/PlayerFixture.h"

namespace {

using namespace Kestrow;
using engine::Vec3;

// The numbers are picked so that each rule gives a distinct result. Hunger and Thirst have
// different losses and attack factors, so their combination can be told apart, and Energy's
// factors of 0 reach the lower limit on multipliers. The charm carries one untargeted bonus and
// one for wood only. Fishing repeats SpeedBoost at levels 2 and 3, which shows whether levels
// replace each other or add up. Changing a value here changes expected results in many tests
// below.
const char* kBodyCatalog = R"([
  {"kind": "group", "group_id": "wood", "title": "Wood"},
  {"kind": "attribute", "type": "Health", "title": "Health", "start_value": 100, "max_value": 100, "value_per_hour": 1,
   "deplete_hp_loss": 0},
  {"kind": "attribute", "type": "Hunger", "title": "Hunger", "start_value": 80, "max_value": 100, "value_per_hour": -4,
   "deplete_hp_loss": -10, "deplete_move_mult": 0.5, "deplete_attack_mult": 0.8},
  {"kind": "attribute", "type": "Thirst", "title": "Thirst", "start_value": 60, "max_value": 100, "value_per_hour": -6,
   "deplete_hp_loss": -15, "deplete_move_mult": 0.5, "deplete_attack_mult": 0.5},
  {"kind": "attribute", "type": "Energy", "title": "Energy", "start_value": 100, "max_value": 100, "value_per_hour": 0,
   "deplete_hp_loss": 0, "deplete_move_mult": 0, "deplete_attack_mult": 0},
  {"kind": "attribute", "type": "Heat", "title": "Heat", "start_value": 25, "max_value": 100, "value_per_hour": 0,
   "deplete_hp_loss": 0},
  {"kind": "bonus", "effect_id": "charm", "type": "HealthMax", "value": 20},
  {"kind": "bonus", "effect_id": "axe_wood", "type": "AttackBoost", "value": 0.5, "target": "wood"},
  {"kind": "bonus", "effect_id": "warm_aura", "type": "ColdResist", "value": 1},
  {"kind": "item", "id": "charm", "title": "Charm", "type": "Equipment", "equip_slot": "Accessory",
   "equip_bonus": ["charm", "axe_wood"], "item_template": "Items/stone"},
  {"kind": "item", "id": "rope", "title": "Rope", "item_template": "Items/stone"},
  {"kind": "item", "id": "net", "title": "Net", "item_template": "Items/stone"},
  {"kind": "level", "id": "fishing", "level": 1, "xp_required": 0},
  {"kind": "level", "id": "fishing", "level": 2, "xp_required": 10, "unlock_bonuses": [{"bonus": "SpeedBoost", "bonus_value": 0.1}],
   "unlock_craft": ["rope"]},
  {"kind": "level", "id": "fishing", "level": 3, "xp_required": 30, "unlock_bonuses": [{"bonus": "SpeedBoost", "bonus_value": 0.25},
   {"bonus": "AttackBoost", "bonus_value": 1, "target_group": "wood"}], "unlock_craft": ["net"]},
  {"kind": "level", "id": "fishing", "level": 4, "xp_required": 60},
  {"kind": "level", "id": "combat", "level": 1, "xp_required": 0},
  {"kind": "level", "id": "combat", "level": 2, "xp_required": 5, "unlock_bonuses": [{"bonus": "SpeedBoost", "bonus_value": 0.5}]}
])";

// Gives each test one player whose body runs on kBodyCatalog. Tests mostly call UpdateAttributes
// or UpdateHeat with a number of game hours instead of running frames, so the expected values can
// be worked out by hand.
class BodyTest : public kestrow_test::PlayerTest {
protected:
    void SetUp() override {
        // The order matters: the catalog must be loaded before its attributes are looked up, and
        // the saved game must exist before the player is made. The last Frame lets the components
        // start and seed their values. It drains nothing, as the first test still reads hunger as
        // exactly 80.
        StartGame("body", "body.json", kBodyCatalog);
        engine::TemplateLibrary::Register("Items/stone", {{"name", "stone"}});
        PlayerData::NewGame("test");
        p = MakePlayer();
        attr = p->Attributes();
        // The player's own list is replaced, so only the five attributes from the catalog are
        // defined. Attribute7 stays undefined on purpose for the clamping test.
        attr->attributes.clear();
        for (AttributeType t : {AttributeType::Health, AttributeType::Hunger, AttributeType::Thirst,
                                AttributeType::Energy, AttributeType::Heat})
            attr->attributes.push_back(CatalogStore::FindAttribute(t));
        heat = p->GetObject()->AddComponent<PlayerCharacterHeat>();
        Frame();
    }
    // Fetched anew on each call, because PlayerData::NewGame replaces the saved state and a
    // pointer kept from before would refer to the old record.
    PlayerCharacterData* Data() { return p->Data(); }
    float Value(AttributeType t) { return attr->GetAttributeValue(t); }
    // Writes straight into the equipment record, at the slot number taken from the item's own
    // equip_slot. The id must be in the catalog, since the result of Get is used unchecked.
    void Equip(const char* id) {
        p->Inventory()->EquipData()->AddItemAt(id, static_cast<int>(ItemData::Get(id)->equip_slot), 1, 0, "");
    }
    // The defaults reach 5 units with weight 1, the same weight as the surroundings have in the
    // average. The scene owns the object, so the returned pointer is valid only until the object
    // is destroyed.
    static HeatSource* Source(Vec3 pos, float temp, float range = 5, float weight = 1) {
        engine::Object* o = engine::Object::Create("fire");
        o->GetTransform().SetPosition(pos);
        auto* s = o->AddComponent<HeatSource>();
        s->heat = temp;
        s->heat_range = range;
        s->heat_weight = weight;
        return s;
    }

    PlayerCharacter* p = nullptr;
    PlayerCharacterAttribute* attr = nullptr;
    PlayerCharacterHeat* heat = nullptr;
};

TEST_F(BodyTest, NewCharacterIsSeededAndDrainsAtItsRatePerGameHour) {
    EXPECT_FLOAT_EQ(Value(AttributeType::Hunger), 80);
    EXPECT_FLOAT_EQ(Value(AttributeType::Thirst), 60);
    // The argument is in game hours: hunger loses 4 × 2.5 = 10 and thirst 6 × 2.5 = 15.
    attr->UpdateAttributes(2.5f);
    EXPECT_FLOAT_EQ(Value(AttributeType::Hunger), 70);
    EXPECT_FLOAT_EQ(Value(AttributeType::Thirst), 45);
    EXPECT_FLOAT_EQ(Value(AttributeType::Health), 100);  // gains 1 per hour but is at its maximum

    // A timed bonus of the per-hour kind adds to the rate while it lasts.
    Data()->AddTimedBonus(BonusType::HungerUp, 2, 10);
    // The rate becomes -4 + 2 = -2 for this hour, so hunger goes from 70 to 68.
    attr->UpdateAttributes(1);
    EXPECT_FLOAT_EQ(Value(AttributeType::Hunger), 68);

    // Through the clock: rate × game_speed_per_sec × frame time, and nothing while paused.
    auto* game = engine::Object::Create("game")->AddComponent<TheGame>();
    // One frame passes before the measurement, so the new clock is already running when the
    // starting value is read.
    Frame();
    float before = Value(AttributeType::Thirst);
    Frame(0.1f);
    EXPECT_NEAR(Value(AttributeType::Thirst), before - 6 * game->GetGameTimeSpeedPerSec() * 0.1f, 1e-5f);
    game->Pause();
    before = Value(AttributeType::Thirst);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Value(AttributeType::Thirst), before);
}

TEST_F(BodyTest, WritesClampAndUndefinedTypesReadZeroWithMaximum100) {
    attr->SetAttribute(AttributeType::Hunger, 150);
    EXPECT_FLOAT_EQ(Value(AttributeType::Hunger), 100);
    attr->ResetAttribute(AttributeType::Hunger);
    EXPECT_FLOAT_EQ(Value(AttributeType::Hunger), 80);
    // Set and add differ for an undefined type: setting is dropped, while adding stores a value,
    // here 0 + 130 cut to the default maximum of 100.
    attr->SetAttribute(AttributeType::Attribute7, 5);  // not defined: ignored
    EXPECT_FLOAT_EQ(Value(AttributeType::Attribute7), 0);
    EXPECT_FLOAT_EQ(attr->GetAttributeMax(AttributeType::Attribute7), 100);
    attr->AddAttribute(AttributeType::Attribute7, 130);  // adding works, up to 100
    EXPECT_FLOAT_EQ(Value(AttributeType::Attribute7), 100);

    attr->SetAttribute(AttributeType::Thirst, 10);
    // Clearing the log first ties the lines checked below to this one call. It must write at least
    // two, and the last one shows the value after clamping, 100 and not 10 + 100 = 110.
    engine::Log::Clear();
    attr->AddAttribute1(AttributeType::Thirst, 100);
    EXPECT_FLOAT_EQ(Value(AttributeType::Thirst), 100);
    const auto& lines = engine::Log::Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[lines.size() - 2].find("??????????"), std::string::npos);
    EXPECT_NE(lines.back().find("  100"), std::string::npos);
}

TEST_F(BodyTest, ARecordReplacedUnderTheSceneIsSeededBeforeItDrains) {
    // A new game replaces the saved state a frame before its scene loads; the old scene's
    // player must not store zeros that the new scene's player would then keep.
    PlayerData::NewGame("second");
    // The heat update runs first, on a record with no values yet. It must leave Heat absent,
    // because a stored 0 would count as an existing value and block the seeding that follows.
    heat->UpdateHeat(0.1f);
    EXPECT_FALSE(Data()->HasAttribute(AttributeType::Heat));
    // Seeding happens inside this call, before the drain: hunger starts at 80 and loses 4 × 0.5 =
    // 2. Heat has a rate of 0 and keeps its start value of 25. Without seeding first, health would
    // read 0 and the player would die at once.
    attr->UpdateAttributes(0.5f);
    EXPECT_FALSE(p->IsDead());
    EXPECT_FLOAT_EQ(Value(AttributeType::Hunger), 78);
    EXPECT_FLOAT_EQ(Value(AttributeType::Heat), 25);
}

TEST_F(BodyTest, EmptyAttributesSlowWeakenAndHurt) {
    struct Case {
        float hunger, thirst, energy;
        // The first two are multipliers, where 1 means no penalty. The third is the sum of the
        // losses from empty attributes, without health's own gain of 1 per hour.
        float speed, attack, hp_per_hour;
        bool depleting;
    };
    // In the third case speed is 0.5 × 0.5 = 0.25, attack 0.8 × 0.5 = 0.4 and the loss -10 - 15 =
    // -25. In the last, Energy slows and weakens but costs no health, so the depleting flag stays
    // false.
    const Case cases[] = {
        {0.01f, 50, 50, 1, 1, 0, false},           // exactly 0.01 is not empty
        {0.0099f, 50, 50, 0.5f, 0.8f, -10, true},  // just below is
        {0, 0, 50, 0.25f, 0.4f, -25, true},        // two empty: factors multiply, losses add
        {50, 50, 0, 0.01f, 0.01f, 0, false},       // factor 0 reads as the floor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hunger << " " << c.thirst << " " << c.energy);
        Data()->SetAttributeValue(AttributeType::Health, 50, 100);
        attr->SetAttribute(AttributeType::Hunger, c.hunger);
        attr->SetAttribute(AttributeType::Thirst, c.thirst);
        attr->SetAttribute(AttributeType::Energy, c.energy);
        // Zero hours recompute the multipliers and the depleting flag without draining anything,
        // so the thresholds are tested on exactly the values set above.
        attr->UpdateAttributes(0);
        EXPECT_FLOAT_EQ(attr->GetSpeedMult(), c.speed);
        EXPECT_FLOAT_EQ(attr->GetAttackMult(), c.attack);
        EXPECT_EQ(attr->IsDepletingHP(), c.depleting);
        EXPECT_FLOAT_EQ(p->GetMoveSpeed(), p->move_speed * c.speed);
        // The multiplier divides the cooldown, so a weaker attack means a longer wait: at 0.8 the
        // cooldown is 1.25 times as long. The floor of 0.01 also keeps this division away from
        // zero.
        EXPECT_FLOAT_EQ(p->Combat()->GetAttackCooldown(), p->Combat()->attack_cooldown / c.attack);

        // An hour of it: health follows the losses on top of its own +1.
        Data()->SetAttributeValue(AttributeType::Health, 50, 100);
        attr->UpdateAttributes(1);
        // The first case is left out because hunger starts at 0.01 and empties during this hour,
        // so its expected loss of 0 describes only the moment before. The others give 50 + 1 - 10
        // = 41, 50 + 1 - 25 = 26 and 51.
        if (c.hunger != 0.01f) {
            EXPECT_NEAR(Value(AttributeType::Health), 50 + 1 + c.hp_per_hour, 1e-3f);
        }
    }
}

TEST_F(BodyTest, HealthRunningOutKillsAndStopsTheDrain) {
    attr->SetAttribute(AttributeType::Hunger, 0);
    attr->SetAttribute(AttributeType::Thirst, 0);
    Data()->SetAttributeValue(AttributeType::Health, 20, 100);
    // Health changes by 1 - 10 - 15 = -24 per hour, so each half hour takes 12: 20 falls to 8, and
    // the second step reaches zero and kills.
    attr->UpdateAttributes(0.5f);
    EXPECT_FALSE(p->IsDead());
    attr->UpdateAttributes(0.5f);
    EXPECT_TRUE(p->IsDead());
    float energy = Value(AttributeType::Energy);
    // Hunger is refilled after death so that a drain would show: a living body would drop from 50
    // to 46 in the next hour.
    attr->SetAttribute(AttributeType::Hunger, 50);
    attr->UpdateAttributes(1);
    EXPECT_FLOAT_EQ(Value(AttributeType::Hunger), 50);
    EXPECT_FLOAT_EQ(Value(AttributeType::Energy), energy);

    // A body without a health definition never dies of attributes.
    PlayerCharacter* other = MakePlayer(1, {10, 0, 0});
    // Hunger is the only attribute defined here. A hundred hours at 4 per hour empty it long
    // before the end, but without a health definition its loss has nothing to act on.
    other->Attributes()->attributes = {CatalogStore::FindAttribute(AttributeType::Hunger)};
    Frame();
    other->Attributes()->UpdateAttributes(100);
    EXPECT_FALSE(other->IsDead());
}

TEST_F(BodyTest, BonusesComeFromLevelsEquipmentAurasAndTimedEffects) {
    const GroupData* wood = CatalogStore::FindGroup("wood");
    ASSERT_NE(wood, nullptr);
    EXPECT_FLOAT_EQ(attr->GetBonusEffectTotalSingle(BonusType::SpeedBoost), 0);

    // Fishing at level 3 gives 0.25, which replaces the 0.1 of level 2, and combat at level 2
    // gives 0.5, so the sum is 0.75.
    Data()->SetLevel("fishing", 3);
    Data()->SetLevel("combat", 2);
    // Only the current level of each track counts, summed over tracks.
    EXPECT_FLOAT_EQ(attr->GetBonusEffectTotalSingle(BonusType::SpeedBoost), 0.75f);
    EXPECT_FLOAT_EQ(p->GetMoveSpeed(), 1.75f * p->move_speed);

    Equip("charm");
    // The charm's HealthMax bonus raises the limit to 100 + 20 = 120, so adding 50 to 100 stops at
    // 120.
    EXPECT_FLOAT_EQ(attr->GetAttributeMax(AttributeType::Health), 120);
    attr->AddAttribute(AttributeType::Health, 50);
    EXPECT_FLOAT_EQ(Value(AttributeType::Health), 120);
    p->Inventory()->EquipData()->RemoveAll();
    EXPECT_FLOAT_EQ(Value(AttributeType::Health), 120);  // kept until the next write clamps it
    // Adding 0 is still a write, so it applies the limit again and brings 120 down to the
    // unequipped maximum of 100.
    attr->AddAttribute(AttributeType::Health, 0);
    EXPECT_FLOAT_EQ(Value(AttributeType::Health), 100);
    Equip("charm");

    // Targeted bonuses count only when the group is asked for; timed ones never then.
    Data()->AddTimedBonus(BonusType::AttackBoost, 0.25f, 5);
    // Without a group only the timed 0.25 counts. Asked for wood, the charm's 0.5 and the 1 from
    // fishing level 3 give 1.5, and the timed part is left out.
    EXPECT_FLOAT_EQ(attr->GetBonusEffectTotalSingle(BonusType::AttackBoost), 0.25f);
    EXPECT_FLOAT_EQ(attr->GetBonusEffectTotalSingle(BonusType::AttackBoost, wood), 1.5f);
    const GroupData* groups[] = {wood};
    // The total over a list of groups takes the untargeted part as well: 0.25 + 1.5 = 1.75. The
    // damage of 13.75 is then rounded to 14, not cut to 13.
    EXPECT_FLOAT_EQ(attr->GetBonusEffectTotal(BonusType::AttackBoost, groups), 1.75f);
    EXPECT_EQ(p->Combat()->GetAttackDamage(groups), 14);  // (1 + 1.75) × 5 = 13.75
    // A timed bonus with no time left stops counting at once, even though its entry is still in
    // the record.
    Data()->timed_bonus_effects.Find(BonusType::AttackBoost)->get()->time = 0;
    EXPECT_FLOAT_EQ(attr->GetBonusEffectTotalSingle(BonusType::AttackBoost), 0);

    // An aura counts strictly inside its range.
    engine::Object* totem = engine::Object::Create("totem");
    auto* aura = totem->AddComponent<BonusAura>();
    aura->effect = CatalogStore::FindBonus("warm_aura");
    aura->range = 3;
    // The player stands at the origin, so the totem is exactly 3 away, equal to the range and
    // therefore outside it.
    totem->GetTransform().SetPosition({3, 0, 0});
    EXPECT_FLOAT_EQ(attr->GetBonusEffectTotalSingle(BonusType::ColdResist), 0);
    totem->GetTransform().SetPosition({2.9f, 0, 0});
    EXPECT_FLOAT_EQ(attr->GetBonusEffectTotalSingle(BonusType::ColdResist), 1);
}

TEST_F(BodyTest, GainXPCanCrossSeveralLevelsAndLearnsTheirRecipes) {
    int raised = 0;
    attr->onGainLevel.Add([&] { ++raised; });
    // Zero and negative amounts are ignored, so XP can't be lost this way.
    attr->GainXP("fishing", 0);
    attr->GainXP("fishing", -5);
    EXPECT_EQ(attr->GetXP("fishing"), 0);
    // 35 XP passes the requirements of 10 and 30 in one call. The event fires once per level, and
    // the recipe of the level passed through, rope, is learned along with net from the level
    // reached.
    attr->GainXP("fishing", 35);
    EXPECT_EQ(attr->GetLevel("fishing"), 3);
    EXPECT_EQ(attr->GetXP("fishing"), 35);
    EXPECT_EQ(raised, 2);
    EXPECT_TRUE(Data()->IsIDUnlocked("rope"));
    EXPECT_TRUE(Data()->IsIDUnlocked("net"));
    attr->GainXP("fishing", 1000);  // past the top level XP keeps growing without effect
    EXPECT_EQ(attr->GetLevel("fishing"), 4);
    EXPECT_EQ(attr->GetXP("fishing"), 1035);
    EXPECT_EQ(raised, 3);
    // A track without any catalog entry still reads as level 1 and never raises the event, however
    // much XP it gets.
    attr->GainXP("no_such_track", 50);
    EXPECT_EQ(attr->GetLevel("no_such_track"), 1);
    EXPECT_EQ(raised, 3);
}

TEST_F(BodyTest, GainLevelSetLevelAndLevelBonusValueOfTheSavedRecord) {
    PlayerCharacterData* d = Data();
    // This works on the saved record directly. Going up lifts XP to the new level's requirement,
    // first from 0 to 10 and below from 25 to 30, so level and XP stay consistent.
    d->GainLevel("fishing");
    EXPECT_EQ(d->GetLevel("fishing"), 2);
    EXPECT_EQ(d->GetXP("fishing"), 10);  // raised to the level's requirement
    d->SetXP("fishing", 25);
    d->GainLevel("fishing");
    EXPECT_EQ(d->GetLevel("fishing"), 3);
    EXPECT_EQ(d->GetXP("fishing"), 30);
    d->SetLevel("fishing", 2);  // down keeps the XP
    EXPECT_EQ(d->GetLevel("fishing"), 2);
    EXPECT_EQ(d->GetXP("fishing"), 30);
    d->SetLevel("fishing", 9);  // past the top: the top level
    EXPECT_EQ(d->GetLevel("fishing"), 4);
    d->GainLevel("fishing");
    EXPECT_EQ(d->GetLevel("fishing"), 4);
    // With no level defined above it, an unknown track stays at its default of 1.
    d->GainLevel("no_such_track");
    EXPECT_EQ(d->GetLevel("no_such_track"), 1);

    const GroupData* wood = CatalogStore::FindGroup("wood");
    d->SetLevel("fishing", 3);
    d->SetLevel("combat", 2);
    // The target must match exactly in both directions: asking without a group skips wood bonuses,
    // and asking for wood skips the untargeted ones. Callers that need both must add them, as
    // GetBonusEffectTotal does.
    EXPECT_FLOAT_EQ(d->GetLevelBonusValue(BonusType::SpeedBoost, nullptr), 0.75f);
    EXPECT_FLOAT_EQ(d->GetLevelBonusValue(BonusType::SpeedBoost, wood), 0);
    EXPECT_FLOAT_EQ(d->GetLevelBonusValue(BonusType::AttackBoost, nullptr), 0);
    EXPECT_FLOAT_EQ(d->GetLevelBonusValue(BonusType::AttackBoost, wood), 1);
    // Fishing level 1 has no bonuses, so only combat's 0.5 remains.
    d->SetLevel("fishing", 1);
    EXPECT_FLOAT_EQ(d->GetLevelBonusValue(BonusType::SpeedBoost, nullptr), 0.5f);
}

TEST_F(BodyTest, HeatDriftsTowardTheSurroundingsAndColdHurts) {
    struct Case {
        const char* name;
        float start, hours;
        float cold_resist;
        bool aura;  // a ColdResist aura of 1 around the player
        float expect_heat, expect_health_loss;
    };
    // The target is 25 and heat moves at 25 per hour. Cooling is divided by 1 plus the total
    // resist: with one point, 50 - 25 / 2 × 0.4 = 45, and with the field and the aura together, 50
    // - 25 / 3 × 0.6 = 45. In the cold case 4 + 25 × 0.02 = 4.5, and the health loss is 20 × 0.02
    // = 0.4.
    const Case cases[] = {
        {"warms 25 per hour", 0, 0.5f, 0, false, 12.5f, 0},
        {"stops within 0.1 of the target", 24.95f, 1, 0, false, 24.95f, 0},
        {"below 5.01 loses 20 health per hour", 4, 0.02f, 0, false, 4.5f, 0.4f},
        {"cooling at full speed", 50, 0.4f, 0, false, 40, 0},
        {"cold resist halves cooling", 50, 0.4f, 1, false, 45, 0},
        {"a resist bonus counts the same", 50, 0.4f, 0, true, 45, 0},
        {"both add up", 50, 0.6f, 1, true, 45, 0},
        {"resist does not slow warming", 0, 0.4f, 1, true, 10, 0},
    };
    engine::Object* totem = engine::Object::Create("totem");
    auto* aura = totem->AddComponent<BonusAura>();
    aura->effect = CatalogStore::FindBonus("warm_aura");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A range of 0 switches the aura off even though it sits on the player, because the
        // distance must be strictly less than the range.
        aura->range = c.aura ? 5.0f : 0.0f;
        heat->cold_resist = c.cold_resist;
        attr->SetAttribute(AttributeType::Heat, c.start);
        Data()->SetAttributeValue(AttributeType::Health, 50, 100);
        heat->UpdateHeat(c.hours);
        EXPECT_NEAR(Value(AttributeType::Heat), c.expect_heat, 1e-4f);
        EXPECT_NEAR(50 - Value(AttributeType::Health), c.expect_health_loss, 1e-4f);
    }
    // Being cold and taking damage have separate thresholds: 4 is below both, while 8 still counts
    // as cold but does no harm.
    attr->SetAttribute(AttributeType::Heat, 4);
    EXPECT_TRUE(heat->IsCold());
    EXPECT_TRUE(heat->IsColdDamage());
    attr->SetAttribute(AttributeType::Heat, 8);
    EXPECT_TRUE(heat->IsCold());
    EXPECT_FALSE(heat->IsColdDamage());
}

TEST_F(BodyTest, HeatSourcesInRangeRaiseTheTargetAndWalkingAwayLowersIt) {
    EXPECT_FLOAT_EQ(heat->GetTargetHeat(), 25);
    HeatSource* fire = Source({2, 0, 0}, 75);
    EXPECT_FLOAT_EQ(heat->GetTargetHeat(), 50);  // (25 × 1 + 75 × 1) / 2
    // The weight of 2 counts twice in both the sum and the divisor.
    Source({0, 0, 4}, 100, 5, 2);
    EXPECT_FLOAT_EQ(heat->GetTargetHeat(), 75);  // (25 + 75 + 200) / 4
    fire->SetEnabled(false);
    // Dropping the disabled source leaves the result at 75, because its heat equalled the average:
    // (25 + 200) / 3 = 75.
    EXPECT_FLOAT_EQ(heat->GetTargetHeat(), 75);
    attr->SetAttribute(AttributeType::Heat, 25);
    // Five hours in small steps, though 50 degrees at 25 per hour need only two. The rest shows
    // that heat settles near the target, and the tolerance of 1.5 leaves room for one step of
    // 1.25.
    for (int i = 0; i < 100; ++i) heat->UpdateHeat(0.05f);
    EXPECT_NEAR(Value(AttributeType::Heat), 75, 1.5f);

    // At 20 units away, the player is out of range of both sources and only the surroundings
    // count. One hour of cooling then takes 25 off, from about 75 to about 50.
    p->GetTransform().SetPosition({0, 0, -20});
    EXPECT_FLOAT_EQ(heat->GetTargetHeat(), 25);
    heat->UpdateHeat(1);
    EXPECT_NEAR(Value(AttributeType::Heat), 50, 1.5f);

    // The global heat stands in for the surroundings' value, so with no source in range it becomes
    // the target itself.
    PlayerCharacterHeat::SetGlobalHeat(0);
    EXPECT_FLOAT_EQ(heat->GetTargetHeat(), 0);
    EXPECT_EQ(PlayerCharacterHeat::Get(0), heat);
    EXPECT_EQ(PlayerCharacterHeat::Get(3), nullptr);
}

TEST_F(BodyTest, APreviewStillBeingPlacedNeitherWarmsNorLendsItsAura) {
    // A campfire preview follows the player around: nothing is built or paid for yet.
    HeatSource* fire = Source({2, 0, 0}, 75);
    auto* placing = fire->GetObject()->AddComponent<Buildable>();
    // The totem is a child of the fire and has no Buildable of its own, so the aura has to respect
    // the building mode of its parent.
    engine::Object* totem = engine::Object::Create("totem", &fire->GetTransform());
    auto* aura = totem->AddComponent<BonusAura>();
    aura->effect = CatalogStore::FindBonus("warm_aura");
    aura->range = 5;
    // The same objects are checked in both modes, placing first, so the flag must be read at each
    // query and not remembered from when the components were added.
    for (bool preview : {true, false}) {
        SCOPED_TRACE(preview);
        placing->building_mode = preview;
        EXPECT_FLOAT_EQ(heat->GetTargetHeat(), preview ? 25 : 50);
        EXPECT_EQ(HeatSource::GetNearest({0, 0, 0}, 10), preview ? nullptr : fire);
        EXPECT_FLOAT_EQ(attr->GetBonusEffectTotalSingle(BonusType::ColdResist), preview ? 0 : 1);
    }
}

// BlendByScan visits the sources one by one and serves as the reference for BlendAt. Fixed seeds
// repeat the same sequence of random numbers on each run, and 300 sources give the grid plenty of
// overlapping ranges to get wrong.
TEST_F(BodyTest, TheHeatGridAnswersWhatAScanOfEverySourceAnswers) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-60, 60), range(0.5f, 20), temp(-20, 90);
    std::vector<HeatSource*> sources;
    for (int i = 0; i < 300; ++i) {
        // Heights are scaled down to within 3 units of zero, so the sources spread mainly over the
        // ground plane. Weights run from about -0.67 to 3, so negative ones are compared too.
        HeatSource* s =
            Source({coord(rng), coord(rng) * 0.05f, coord(rng)}, temp(rng), range(rng), temp(rng) / 30);
        // Every seventh object is marked static, so the grid is tested with both kinds. The static
        // ones must keep their place, which is why the moving loop below skips them.
        if (i % 7 == 0) s->GetObject()->is_static = true;
        sources.push_back(s);
    }
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        // Seeded anew on each call, so all four checks ask at the same 500 points and only the
        // sources differ between them.
        std::mt19937 q(11);
        for (int i = 0; i < 500; ++i) {
            Vec3 at{coord(q), coord(q) * 0.05f, coord(q)};
            HeatSource::Blend grid = HeatSource::BlendAt(at), scan = HeatSource::BlendByScan(at);
            // The blends are compared with ==, with no tolerance given here. A failed ASSERT
            // leaves only this lambda, so the later checks still run.
            ASSERT_EQ(grid, scan) << at.x << " " << at.z;
        }
    };
    check("as placed");
    for (size_t i = 0; i < sources.size(); i += 3) {
        if (sources[i]->GetObject()->is_static) continue;
        sources[i]->GetTransform().SetPosition({coord(rng), 0, coord(rng)});
        // The range is a plain field written directly, so the grid has to pick up the change
        // without being told through a method.
        sources[i]->heat_range = range(rng);
    }
    check("after some moved and changed range");
    for (size_t i = 1; i < sources.size(); i += 4) sources[i]->GetObject()->SetActive(false);
    // Indices such as 17 fall in both loops, so some sources are hidden and then destroyed. The
    // Frame afterwards lets the destruction take effect, and from then on those entries of sources
    // must not be used.
    for (size_t i = 2; i < sources.size(); i += 5) engine::Object::Destroy(sources[i]->GetObject());
    Frame();
    check("after some were hidden and destroyed");
    // Indices 1, 9, 17 and so on were all hidden above. Those with a remainder of 2 by 5, such as
    // 17, are skipped because their pointers no longer refer to living objects.
    for (size_t i = 1; i < sources.size(); i += 8)
        if (i % 5 != 2) sources[i]->GetObject()->SetActive(true);  // the rest were destroyed
    check("after some were shown again");
    // Guards against an empty comparison: two blends without any sources would also be equal, so
    // at least one must reach one of these two points.
    EXPECT_GT(HeatSource::BlendByScan({0, 0, 0}).count + HeatSource::BlendByScan({30, 0, 30}).count, 0);
}

}  // namespace
