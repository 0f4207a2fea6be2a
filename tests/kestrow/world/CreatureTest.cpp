// Creatures on a flat test island: temperaments, reaction rules, sight, giving up a chase, the
// body's escape and attack rules, birds, and the saved records of trained creatures.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "kestrow/data/AttributeData.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/CharacterData.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/player/PlayerCharacterCombat.h"
#include "kestrow/player/PlayerCharacterRide.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/AnimalRide.h"
#include "kestrow/world/AnimalWild.h"
#include "kestrow/world/Bird.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/DigSpot.h"
#include "kestrow/world/Lure.h"
#include "kestrow/world/Pet.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/TowerAttack.h"
#include "kestrow/world/WorldSpawn.h"
#include "tests/kestrow/GameFixture.h"

namespace {

using namespace Kestrow;
using engine::Vec3;
using Json = nlohmann::json;

// Characters name their template by path, and SetUp registers those paths. Health starts at its
// maximum of 100, which the strike test uses as its baseline.
const char* kCreatureCatalog = R"([
  {"kind": "group", "group_id": "prey", "title": "Prey"},
  {"kind": "group", "group_id": "predator", "title": "Predator"},
  {"kind": "attribute", "type": "Health", "title": "Health", "start_value": 100, "max_value": 100},
  {"kind": "character", "id": "animal", "title": "Animal", "character_template": "Test/animal"},
  {"kind": "character", "id": "bird", "title": "Bird", "character_template": "Test/bird"},
  {"kind": "character", "id": "dog", "title": "Dog", "character_template": "Test/dog"}
])";

// Builds the animal used by most tests; only temperament, team, group and the right to attack
// vary. The wander interval of 1000 keeps it from strolling off during a test, so a change of
// place or state comes from what the test does. Detection reaches 5 units and an action lasts 3
// seconds, and the distances and frame counts below are chosen around these values.
Json AnimalTemplate(const std::string& behavior, const std::string& team, const std::string& group,
                    bool attack) {
    return {{"name", "animal"},
            {"components",
             {{{"type", "Rigidbody"}, {"use_gravity", false}, {"freeze_rotation", true}, {"friction", 0}},
              {{"type", "BoxCollider"}, {"size", {0.5, 0.6, 0.8}}, {"center", {0, 0.45, 0}}},
              {{"type", "Selectable"}},
              {{"type", "Destructible"},
               {"hp", 50},
               {"target_team", team},
               {"target_group", group},
               {"shake_on_hit", false}},
              {{"type", "Character"},
               {"data", "animal"},
               {"attack_enabled", attack},
               {"attack_damage", 7},
               {"attack_cooldown", 1},
               {"attack_windup", 0.2},
               {"attack_duration", 0.4}},
              {{"type", "AnimalWild"},
               {"behavior", behavior},
               {"wander", "WanderNear"},
               {"wander_interval", 1000},
               {"detect_range", 5},
               {"reaction_time", 0.2},
               {"action_duration", 3}}}}};
}

// Gives every test a fresh game with three kinds of creature, a flat ground and no player. A test
// picks the animal's temperament with UseAnimal, makes creatures with Make or MakeAnimal, adds
// players where needed, and then steps frames.
class CreatureTest : public kestrow_test::GameTest {
protected:
    void SetUp() override {
        StartGame("creatures", "creatures.json", kCreatureCatalog);
        // The default animal is harmless prey that flees only when hit. Tests that need another
        // one register it over this before making it.
        UseAnimal("PassiveEscape", "Neutral", "prey", false);
        // The bird sits for 1000 seconds, so within a test it takes off only when something
        // disturbs it. Its flight lasts 2 seconds, which the test over the sea outwaits.
        engine::TemplateLibrary::Register(
            "Test/bird",
            {{"name", "bird"},
             {"components",
              {{{"type", "Rigidbody"}, {"is_kinematic", true}, {"use_gravity", false}},
               {{"type", "BoxCollider"}, {"size", {0.3, 0.3, 0.3}}, {"center", {0, 0.15, 0}}},
               {{"type", "Selectable"}},
               {{"type", "Destructible"}, {"hp", 5}, {"shake_on_hit", false}},
               {{"type", "Character"},
                {"data", "bird"},
                {"move_speed", 8},
                {"fall_speed", 0},
                {"avoid_obstacles", false},
                {"attack_enabled", false}},
               {{"type", "Bird"}, {"wander_radius", 3}, {"sit_duration", 1000}, {"fly_duration", 2}}}}});
        // With a wander range of 0 the dog does not stray, so its position and state follow from
        // its master, its enemies or a dig spot.
        engine::TemplateLibrary::Register(
            "Test/dog",
            {{"name", "dog"},
             {"components",
              {{{"type", "Rigidbody"}, {"use_gravity", false}, {"freeze_rotation", true}, {"friction", 0}},
               {{"type", "BoxCollider"}, {"size", {0.4, 0.5, 0.7}}, {"center", {0, 0.4, 0}}},
               {{"type", "Selectable"}},
               {{"type", "Destructible"}, {"hp", 40}, {"target_team", "Ally"}, {"shake_on_hit", false}},
               {{"type", "Character"}, {"data", "dog"}, {"move_speed", 4}, {"attack_cooldown", 0.5}},
               {{"type", "Pet"}, {"can_attack", true}, {"wander_range", 0}, {"action_duration", 2}}}}});
        PlayerData::NewGame("test");
        engine::Object* ground = engine::Object::Create("Ground");
        ground->AddComponent<engine::BoxCollider>()->SetSize({80, 1, 80});
        // The box is 1 high and centred at -0.5, so its top is at y = 0, where creatures are
        // placed. It reaches 40 units from the origin each way.
        ground->GetTransform().SetPosition({0, -0.5f, 0});
    }

    static void UseAnimal(const std::string& behavior, const std::string& team = "Neutral",
                          const std::string& group = "prey", bool attack = false) {
        // Registering under the same name replaces the template for creatures made afterwards;
        // those already in the world keep what they were made with. Call this before MakeAnimal,
        // and again for each different animal in the same test.
        engine::TemplateLibrary::Register("Test/animal", AnimalTemplate(behavior, team, group, attack));
    }

    static PlayerCharacter* MakePlayer(Vec3 pos, bool rides = false) {
        engine::Object* o = engine::Object::Create("Player");
        o->GetTransform().SetPosition(pos);
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetFreezeRotation(true);
        auto* capsule = o->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.35f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0, 0.9f, 0});
        // Attributes, combat and the optional riding part go on before PlayerCharacter, so they
        // are already on the object when it is added. Keep that order when adding another part.
        o->AddComponent<PlayerCharacterAttribute>()->attributes = {
            CatalogStore::FindAttribute(AttributeType::Health)};
        o->AddComponent<PlayerCharacterCombat>();
        if (rides) o->AddComponent<PlayerCharacterRide>();
        return o->AddComponent<PlayerCharacter>();
    }

    // A creature made from its record, facing +z.
    static Character* Make(const char* id, Vec3 pos) {
        Character* c = Character::Create(CharacterData::Get(id), pos, engine::Quat{1, 0, 0, 0});
        // ASSERT_NE would not compile here, since it returns without a value and this function
        // returns a pointer. The failure is recorded and the caller gets null.
        EXPECT_NE(c, nullptr);
        if (c) c->GetTransform().SetRotation(engine::Quat{1, 0, 0, 0});
        return c;
    }
    static AnimalWild* MakeAnimal(Vec3 pos) {
        Character* c = Make("animal", pos);
        return c ? c->GetComponent<AnimalWild>() : nullptr;
    }
    // Sixty frames make one second of game time, so the counts in the tests read as seconds times
    // 60.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    static float Health(PlayerCharacter* p) {
        return p->Attributes()->GetAttributeValue(AttributeType::Health);
    }
};

// What each temperament does with a player standing 2 units in front, before and after a hit.
TEST_F(CreatureTest, TemperamentsDecideWhoNoticesAndHowTheyReact) {
    // on_sight is the state after the player has stood in view; on_hit is the state after damage.
    // For the two that attack or flee on sight, the hit must not change the reaction.
    struct Case {
        const char* behavior;
        AnimalState on_sight, on_hit;
    } cases[] = {
        {"None", AnimalState::Wander, AnimalState::Wander},
        {"PassiveEscape", AnimalState::Wander, AnimalState::Escape},
        {"PassiveDefense", AnimalState::Wander, AnimalState::Attack},
        {"Escape", AnimalState::Escape, AnimalState::Escape},
        {"Aggressive", AnimalState::Attack, AnimalState::Attack},
        {"VeryAggressive", AnimalState::Attack, AnimalState::Attack},
    };
    PlayerCharacter* player = MakePlayer({0, 0, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behavior);
        // Attacking is enabled for every temperament, so one that does not attack holds back
        // because of its behaviour and not because it cannot.
        UseAnimal(c.behavior, "Neutral", "prey", true);
        AnimalWild* a = MakeAnimal({0, 0, 0});
        ASSERT_NE(a, nullptr);
        Frames(120);  // the first slow update comes within 1.5 s, then the reaction time
        EXPECT_EQ(a->GetState(), c.on_sight);
        // The reaction to the sighting is ended first. The frames that follow outlast the two
        // seconds in which a fresh reaction would shield the animal from a new one.
        a->StopAction();
        Frames(130);  // a reaction under two seconds old stands
        a->GetComponent<Destructible>()->TakeDamage(player, 1);
        // Only a temperament that ignored the player is sure to be calm here, so only there can
        // the hit be checked for an immediate effect. The others may be in the middle of noticing
        // him again, and are checked a second later.
        if (c.on_sight == AnimalState::Wander) {
            EXPECT_EQ(a->GetState(), c.on_hit);  // at once, no delay
        }
        Frames(60);
        EXPECT_EQ(a->GetState(), c.on_hit);
        // The animal is removed and a frame run so that the next case starts with the player and
        // one new animal.
        engine::Object::Destroy(a->GetObject());
        Frames(1);
    }
}

TEST_F(CreatureTest, ASecondHitWithinTwoSecondsDoesNotChangeTheTarget) {
    PlayerCharacter* player = MakePlayer({0, 0, 3});
    AnimalWild* a = MakeAnimal({0, 0, 0});
    UseAnimal("Aggressive", "Enemy", "predator", true);
    // The wolf stands about 14 units from the animal and 12 from the player, beyond its detection
    // range of 5. It stays out of the scene except for the damage dealt in its name.
    AnimalWild* wolf = MakeAnimal({10, 0, 10});
    Frames(2);
    Destructible* d = a->GetComponent<Destructible>();
    d->TakeDamage(player, 1);
    ASSERT_EQ(a->GetState(), AnimalState::Escape);
    EXPECT_EQ(a->GetTarget(), player->GetObject());
    Frames(60);  // one second later
    // The attacker is passed as a Destructible here and as a player above; both end up as the
    // target's object.
    d->TakeDamage(wolf->GetComponent<Destructible>(), 1);
    EXPECT_EQ(a->GetTarget(), player->GetObject());
    // 60 and 70 frames add up to about 2.17 seconds since the first hit, just past the limit.
    Frames(70);  // past two seconds: the new attacker is taken
    d->TakeDamage(wolf->GetComponent<Destructible>(), 1);
    EXPECT_EQ(a->GetTarget(), wolf->GetObject());
}

TEST_F(CreatureTest, ANarrowFieldOfViewMissesAPlayerBehindUnlessHeIsVeryClose) {
    UseAnimal("Escape");
    AnimalWild* a = MakeAnimal({0, 0, 0});
    // 90 degrees leaves out anything behind the animal. Both positions tried are well inside the
    // range of 5, so only the angle and the closeness can make the difference.
    a->detect_angle = 90;
    PlayerCharacter* player = MakePlayer({0, 0, -2});  // straight behind: it faces +z
    Frames(1);
    // Detection is called directly, so the test need not wait for the slow update, and the first
    // result cannot be mistaken for an animal that has not looked yet.
    a->DetectThreat(a->detect_range);
    EXPECT_EQ(a->GetTarget(), nullptr);
    player->GetTransform().SetPosition({0, 0, -0.5f});
    a->DetectThreat(a->detect_range);
    EXPECT_EQ(a->GetTarget(), player->GetObject());
}

TEST_F(CreatureTest, OnlyAnAggressiveHunterGivesUpAFarChaseAndWalksBack) {
    for (const char* behavior : {"Aggressive", "VeryAggressive"}) {
        SCOPED_TRACE(behavior);
        UseAnimal(behavior, "Enemy", "predator", true);
        PlayerCharacter* player = MakePlayer({0, 0, 3});
        AnimalWild* a = MakeAnimal({0, 0, 0});
        Frames(120);
        ASSERT_EQ(a->GetState(), AnimalState::Attack);
        player->GetTransform().SetPosition({0, 0, 30});  // far past twice the sight range
        // The body is moved along with the transform, so that both agree on the new place when
        // physics next steps.
        if (auto* body = player->GetComponent<engine::Rigidbody>()) body->MovePosition({0, 0, 30});
        // Four seconds exceed the action duration of 3, and the distance of 30 exceeds twice the
        // sight range, 2 x 5 = 10. Both conditions for giving up are met, so the temperament alone
        // decides.
        Frames(60 * 4);  // past action_duration
        if (std::string(behavior) == "Aggressive")
            EXPECT_EQ(a->GetState(), AnimalState::MoveTo);
        else
            EXPECT_EQ(a->GetState(), AnimalState::Attack);
        // Both go, because the next pass makes its own player and a leftover would be a second
        // target.
        engine::Object::Destroy(a->GetObject());
        engine::Object::Destroy(player->GetObject());
        Frames(1);
    }
}

TEST_F(CreatureTest, PreyFleesFromHuntersOfAnotherGroupOnly) {
    UseAnimal("Aggressive", "Enemy", "predator", true);
    AnimalWild* wolf = MakeAnimal({0, 0, 3});
    // The behaviour is changed on this wolf only; its team and group stay those of a hunter, which
    // is what the others judge it by.
    wolf->behavior = AnimalBehavior::None;  // stands still
    UseAnimal("Escape", "Neutral", "predator", false);
    // It stands 3 units from the wolf and the prey about 3.6, both within the range of 5. The two
    // differ only in group, so the group explains the different outcome.
    AnimalWild* same = MakeAnimal({0, 0, 0});
    UseAnimal("Escape", "Neutral", "prey", false);
    AnimalWild* prey = MakeAnimal({2, 0, 0});
    Frames(120);
    EXPECT_EQ(same->GetState(), AnimalState::Wander);
    EXPECT_EQ(prey->GetState(), AnimalState::Escape);
    EXPECT_EQ(prey->GetTarget(), wolf->GetObject());
}

TEST_F(CreatureTest, EscapingHeadsFourUnitsStraightAwayFromTheTarget) {
    PlayerCharacter* player = MakePlayer({1, 0, 0});
    Character* c = Make("animal", {0, 0, 0});
    // With its temperament off, the animal's own brain does not interfere with the order given to
    // the body below.
    c->GetComponent<AnimalWild>()->behavior = AnimalBehavior::None;
    Frames(1);
    c->Escape(player->GetObject());
    Frames(1);
    // The position is read after the frame in which the escape began, since the target is measured
    // from where the animal was then. From near the origin, with the player at x = 1, it lies at
    // about x = -4.
    Vec3 pos = c->GetTransform().Position();
    Vec3 want = pos - Vec3(1, 0, 0) * 4.0f;
    EXPECT_NEAR(c->GetMoveTarget().x, want.x, 0.1f);
    EXPECT_NEAR(c->GetMoveTarget().z, want.z, 0.1f);
    Frames(60);
    EXPECT_LT(c->GetTransform().Position().x, -0.5f);
    EXPECT_TRUE(c->IsEscaping());
}

TEST_F(CreatureTest, AHunterStrikesThePlayerAndStopsWhenItsPreyDies) {
    UseAnimal("None", "Enemy", "predator", true);
    PlayerCharacter* player = MakePlayer({0, 0, 3});
    Character* wolf = Make("animal", {0, 0, 0});
    Frames(1);
    // The order goes straight to the body, because a wolf of temperament None would not attack by
    // itself.
    wolf->Attack(player);
    Frames(60 * 3);
    EXPECT_LT(Health(player), 100);
    // Three seconds allow several strikes, and their number is left open. Any loss must divide by
    // 7: two strikes leave 86, and 14 has remainder 0, while a partial strike would show.
    EXPECT_EQ(std::fmod(100 - Health(player), 7.0f), 0);  // whole strikes of 7

    UseAnimal("None", "Neutral", "prey", false);
    Character* rabbit = Make("animal", {0, 0, -2});
    Frames(1);
    // The new order replaces the player as target. The rabbit is then killed from outside, so the
    // wolf must notice a death it did not cause.
    wolf->Attack(rabbit->GetDestructible());
    EXPECT_TRUE(wolf->HasAttackTarget());
    rabbit->GetDestructible()->Kill();
    Frames(1);
    EXPECT_FALSE(wolf->HasAttackTarget());
    EXPECT_FALSE(wolf->IsTryMoving());
}

TEST_F(CreatureTest, ABirdTakesOffWhenApproachedAndKeepsFlyingWithNoGroundBelow) {
    Character* c = Make("bird", {0, 0, 0});
    Bird* b = c->GetComponent<Bird>();
    // A second and a half with nobody near shows that the bird stays seated on its own, so the
    // later take-off is due to the player.
    Frames(90);
    ASSERT_EQ(b->GetState(), BirdState::Sit);
    PlayerCharacter* player = MakePlayer({0, 0, 2});
    Frames(100);
    EXPECT_EQ(b->GetState(), BirdState::Fly);
    Frames(60);
    EXPECT_GT(b->GetTransform().Position().y, 5);
    // Home over the sea: no ground within reach, so it stays up when its flight time is over.
    engine::Object::Destroy(player->GetObject());
    // This is far outside the ground, which ends 40 units from the origin.
    Character* far = Make("bird", {300, 0, 300});
    Bird* lost = far->GetComponent<Bird>();
    Frames(2);
    lost->FlyAway();
    // Three seconds are longer than the flight time of 2, so the bird would be due to land if
    // there were ground.
    Frames(60 * 3);
    EXPECT_EQ(lost->GetState(), BirdState::Fly);
}

TEST_F(CreatureTest, AnUnknownSavedCreatureIsSkippedWithALogLineAndKept) {
    PlayerData* pdata = PlayerData::Get();
    ASSERT_NE(pdata, nullptr);
    std::string uid =
        pdata->AddCharacter("griffin", WorldSpawn::ActiveScene(), Vec3(1, 0, 1), engine::Quat{})->uid;
    // The log is emptied after the record is made, so a line naming the griffin must come from
    // Spawn.
    engine::Log::Clear();
    EXPECT_EQ(Character::Spawn(uid, nullptr), nullptr);
    EXPECT_TRUE(engine::Log::Contains("griffin")) << engine::Log::Lines().size();
    ASSERT_NE(pdata->GetCharacter(uid), nullptr);
    // The failed spawn must not leave a half-made creature in the list either.
    EXPECT_EQ(Character::GetAll().size(), 0u);
}

// An animal of the authored scene (no trained record): after a save and a load it stands where
// it walked to, not at its authored spot.
TEST_F(CreatureTest, AWildCreatureOfTheSceneKeepsItsPlaceAcrossASaveAndLoad) {
    // Both calls use the same template, spot and id. The id is the link to the saved place, so the
    // second animal can find what the first one left.
    auto place = [] {
        engine::Object* o = engine::TemplateLoader::Instantiate("Test/animal", Vec3(0, 0, 0));
        UniqueID::SetIdOf(o, "wild1");
        return o->GetComponent<Character>();
    };
    Character* c = place();
    Frames(2);
    c->DirectMoveTo(Vec3(6, 0, 0));
    Frames(90);
    Vec3 moved = c->GetTransform().Position();
    // The animal must have walked well away, or an animal put back at the authored spot could pass
    // the comparison below.
    ASSERT_GT(moved.x, 2);
    // Saving, unloading and loading makes the position come from the stored game and not from data
    // still in memory.
    ASSERT_TRUE(PlayerData::Save("test", PlayerData::Get()));
    PlayerData::Unload();
    ASSERT_NE(PlayerData::Load("test"), nullptr);
    // The old animal goes before its successor is placed, so that two objects never carry the same
    // id.
    engine::Object::Destroy(c->GetObject());
    Character* again = place();
    Frames(1);
    EXPECT_NEAR(again->GetTransform().Position().x, moved.x, 0.05f);
    EXPECT_NEAR(again->GetTransform().Position().z, moved.z, 0.05f);
}

TEST_F(CreatureTest, AKilledTrainedCreatureLeavesTheSaveForGood) {
    Character* c = Make("animal", {0, 0, 0});
    std::string uid = c->GetUID();
    PlayerData* pdata = PlayerData::Get();
    ASSERT_NE(pdata->GetCharacter(uid), nullptr);
    // The creature lives for half a second first, so its death must clear a record that has been
    // in use.
    Frames(30);
    c->Kill();
    Frames(2);
    EXPECT_EQ(pdata->GetCharacter(uid), nullptr);
    // Dropping the record is not enough: the uid is also marked as removed, and Spawn refuses it
    // afterwards.
    EXPECT_TRUE(pdata->IsObjectRemoved(uid));
    EXPECT_EQ(Character::Spawn(uid, nullptr), nullptr);
}

TEST_F(CreatureTest, APetHasOneMasterAtATimeAndCanBeSetFree) {
    PlayerCharacter* a = MakePlayer({0, 0, 2});
    PlayerCharacter* b = MakePlayer({2, 0, 0});
    // The second player needs an id of his own, so that the two masters can be told apart in the
    // saved data.
    b->player_id = 1;
    Pet* pet = Make("dog", {0, 0, 0})->GetComponent<Pet>();
    Frames(1);
    std::string uid = pet->GetUID();
    pet->TamePet(a);
    ASSERT_TRUE(pet->HasMaster());
    EXPECT_EQ(pet->GetUID(), uid);  // made from a record already: the uid stays
    EXPECT_EQ(pet->GetState(), PetState::Pet);
    // Taming a pet that has a master does nothing; the first player keeps it until UntamePet.
    pet->TamePet(b);
    EXPECT_EQ(pet->GetMaster(), a);
    ASSERT_NE(a->Data(), nullptr);
    EXPECT_TRUE(a->Data()->pets.Contains(uid));
    Frames(150);  // petted for two seconds, then it follows
    EXPECT_EQ(pet->GetState(), PetState::Follow);
    pet->UntamePet();
    EXPECT_FALSE(pet->HasMaster());
    EXPECT_FALSE(a->Data()->pets.Contains(uid));
    EXPECT_NE(PlayerData::Get()->GetCharacter(uid), nullptr);  // the record stays
    // Once free, the same pet accepts the player it ignored before, so the earlier refusal was
    // about the master and not about him.
    pet->TamePet(b);
    EXPECT_EQ(pet->GetMaster(), b);
}

TEST_F(CreatureTest, APetFightsOnlyPlainEnemiesAndAfterwardsNoLongerFollows) {
    PlayerCharacter* master = MakePlayer({0, 0, -2});
    UseAnimal("None", "Enemy", "predator", false);
    Character* armoured = Make("animal", {1.5f, 0, 0});
    // It is an enemy within reach but needs a certain item to be harmed, so the pet leaves it
    // alone. The neutral animal on the other side is spared because of its team.
    armoured->GetDestructible()->required_item = CatalogStore::FindGroup("prey");  // needs a tool
    UseAnimal("None", "Neutral", "prey", false);
    Make("animal", {-1.5f, 0, 0});
    Pet* pet = Make("dog", {0, 0, 0})->GetComponent<Pet>();
    Frames(1);
    pet->TamePet(master);
    Frames(150);
    EXPECT_EQ(pet->GetState(), PetState::Follow);  // nothing it may attack
    // The same enemy without a required item: this one change is enough to make the pet attack.
    UseAnimal("None", "Enemy", "predator", false);
    Character* wolf = Make("animal", {0, 0, 2});
    Frames(5);
    ASSERT_EQ(pet->GetState(), PetState::Attack);
    wolf->GetDestructible()->Kill();
    Frames(2);
    EXPECT_EQ(pet->GetState(), PetState::Idle);
    EXPECT_FALSE(pet->IsFollow());
    // More than three further seconds show that Idle is where the pet stays after a fight, not a
    // pause before it follows again.
    Frames(200);
    EXPECT_EQ(pet->GetState(), PetState::Idle);
}

TEST_F(CreatureTest, ADiggingPetWalksToADigSpotBesideItsMasterAndDigsItUp) {
    PlayerCharacter* master = MakePlayer({0, 0, -2});
    engine::Object* spot = engine::Object::Create("spot");
    spot->GetTransform().SetPosition({3, 0, 0});
    spot->AddComponent<Selectable>();
    auto* ground = spot->AddComponent<Destructible>();
    ground->hp = 1;
    ground->target_team = AttackTeam::CantAttack;
    spot->AddComponent<DigSpot>();
    Pet* pet = Make("dog", {0, 0, 0})->GetComponent<Pet>();
    // Fighting is switched off so that digging is the only action that can take the pet away from
    // its master.
    pet->can_attack = false;
    Frames(1);
    pet->TamePet(master);
    Frames(150);  // petted, then it follows; a pet that cannot dig leaves the spot alone
    EXPECT_EQ(pet->GetState(), PetState::Follow);

    pet->can_dig = true;
    Frames(2);
    ASSERT_EQ(pet->GetState(), PetState::Dig);
    EXPECT_EQ(pet->GetActionTarget(), spot);
    // The dug spot goes once dead: watched through a handle, never read after.
    engine::Ref<Destructible> dug(ground);
    int frames = 0;
    // The count ends the loop after ten seconds, so a pet that never digs fails the check below
    // and does not hang the run.
    while (dug && !dug->IsDead() && frames < 600) {
        Frame();
        frames++;
    }
    ASSERT_TRUE(!dug || dug->IsDead()) << "the pet never dug";
    // About a second to walk three units and a second of digging.
    EXPECT_GT(frames, 60);
    Frames(2);
    EXPECT_EQ(pet->GetState(), PetState::Idle);
    EXPECT_EQ(pet->GetActionTarget(), nullptr);
    EXPECT_FALSE(pet->IsFollow());

    // Told to follow while it digs, it follows and the dig is called off.
    engine::Object* second = engine::Object::Create("spot2");
    second->GetTransform().SetPosition(pet->GetTransform().Position() + Vec3(0.5f, 0, 0));
    second->AddComponent<Selectable>();
    auto* ground2 = second->AddComponent<Destructible>();
    ground2->hp = 1;
    second->AddComponent<DigSpot>();
    // After the first dig the pet is idle, so it has to be told to follow before it takes up the
    // new spot.
    pet->Follow();
    Frames(3);
    ASSERT_EQ(pet->GetState(), PetState::Dig);
    pet->Follow();
    // Without this the pet, following again, could pick the same spot at once, and the cancelled
    // dig would look as if it had gone on.
    pet->can_dig = false;
    // A second and a half is longer than a dig takes, so a dig that was still running would have
    // finished the spot.
    Frames(90);
    EXPECT_FALSE(ground2->IsDead());
    EXPECT_EQ(pet->GetState(), PetState::Follow);
}

TEST_F(CreatureTest, WanderTargetsCloseInOnABaitInReachAndStartOverWhenTheInterestIsSpent) {
    UseAnimal("PassiveEscape");
    AnimalWild* a = MakeAnimal({0, 0, 0});
    a->wander_range = 10;
    engine::Object* far = engine::Object::Create("far bait");
    far->GetTransform().SetPosition({40, 0, 0});
    far->AddComponent<Lure>()->range = 10;
    Frames(1);
    // Height is left out, because the circles around home and bait are measured on the ground.
    auto flat = [](Vec3 p, Vec3 q) { return std::hypot(p.x - q.x, p.z - q.z); };
    // The far bait is 40 units away with a range of 10, so this pick must stay within the wander
    // range of home and must not use up interest.
    a->PickWanderTarget();
    EXPECT_LE(flat(a->GetWanderTarget(), a->GetHome()), 10.01f) << "out of reach, bait draws nothing";
    EXPECT_FLOAT_EQ(a->GetLureInterest(), 8);

    // The new bait is 8 units away and reaches 10, so it does draw the animal.
    engine::Object* bait = engine::Object::Create("bait");
    bait->GetTransform().SetPosition({8, 0, 0});
    bait->AddComponent<Lure>()->range = 10;
    // Around the halfway point at 8 and 4, then around the bait itself, never nearer than 1.
    struct Step {
        float interest;
        Vec3 around;
        float radius;
    } steps[] = {{8, {4, 0, 0}, 8},    {4, {4, 0, 0}, 4},     {2, {8, 0, 0}, 2}, {1, {8, 0, 0}, 1},
                 {0.5f, {8, 0, 0}, 1}, {0.25f, {8, 0, 0}, 1}, {8, {4, 0, 0}, 8}};
    // Each pick halves the interest: 8, 4, 2, 1, 0.5, 0.25, and then it starts again at 8. The
    // radius equals the interest but stops at 1, so the last two small values still give a circle
    // of 1.
    for (const Step& st : steps) {
        SCOPED_TRACE(st.interest);
        EXPECT_FLOAT_EQ(a->GetLureInterest(), st.interest);
        a->PickWanderTarget();
        EXPECT_NEAR(flat(a->GetWanderTarget(), st.around), st.radius, 0.01f);
    }
    // Any change of state starts the interest over.
    a->PickWanderTarget();
    // The loop's last pick went from 8 to 4 and this one goes on to 2, so the value is away from
    // its start and the reset below can be seen.
    EXPECT_FLOAT_EQ(a->GetLureInterest(), 2);
    a->ChangeState(AnimalState::Alerted);
    EXPECT_FLOAT_EQ(a->GetLureInterest(), 8);
}

TEST_F(CreatureTest, AnAnimalFarFromTheCameraSleepsUnlessATowerOrBaitReachesIt) {
    // No camera: the first player is where the game is looked at. All stand on the ground,
    // 50 to 60 units from him.
    const Vec3 me{-30, 0, 0};
    MakePlayer(me);
    AnimalWild* lone = MakeAnimal({10, 0, 30});
    AnimalWild* by_tower = MakeAnimal({30, 0, 0});
    AnimalWild* by_bait = MakeAnimal({10, 0, -30});
    engine::Object* tower = engine::Object::Create("tower");
    tower->GetTransform().SetPosition({20, 0, 0});
    // The tower reaches 15 units: the animal at x = 30 is 10 away, while the other two are about
    // 32 away and get nothing from it.
    tower->AddComponent<TowerAttack>()->attack_range = 15;
    engine::Object* bait = engine::Object::Create("bait");
    bait->GetTransform().SetPosition({10, 0, -25});
    // The bait lies 5 units from its animal with a range of 8, and 55 from the lone one, which
    // therefore has nothing to keep it awake.
    bait->AddComponent<Lure>()->range = 8;
    Frames(30);
    // A sleeping animal has its collider switched off as well, so this is checked apart from
    // IsActive.
    auto body_on = [](AnimalWild* a) { return a->GetComponent<engine::BoxCollider>()->Enabled(); };
    EXPECT_FALSE(body_on(lone));
    EXPECT_FALSE(lone->IsActive());
    EXPECT_TRUE(body_on(by_tower));
    EXPECT_TRUE(by_tower->IsActive());
    EXPECT_TRUE(body_on(by_bait));

    // Nor does the distance pass switch them off, while it does the lone one.
    Selectable::RefreshActiveByDistance(me);
    EXPECT_FALSE(lone->GetComponent<Selectable>()->IsActive());
    EXPECT_TRUE(by_tower->GetComponent<Selectable>()->IsActive());
    EXPECT_TRUE(by_bait->GetComponent<Selectable>()->IsActive());

    // Gone, the tower keeps nothing awake.
    engine::Object::Destroy(tower);
    // The animals need frames to notice that the tower is gone; only then does the distance pass
    // treat this one like the lone one.
    Frames(30);
    EXPECT_FALSE(body_on(by_tower));
    Selectable::RefreshActiveByDistance(me);
    EXPECT_FALSE(by_tower->GetComponent<Selectable>()->IsActive());
}

TEST_F(CreatureTest, ARiddenMountRestsItsWildBrainAndGetsItsOwnRulesBack) {
    PlayerCharacter* rider = MakePlayer({0, 0, -3});
    Character* c = Make("animal", {0, 0, 0});
    auto* mount = c->GetObject()->AddComponent<AnimalRide>();
    mount->ride_speed = 9;
    // A second mount 5 units away gives the search something to choose from.
    Make("animal", {5, 0, 0})->GetObject()->AddComponent<AnimalRide>();
    Frames(1);
    EXPECT_EQ(AnimalRide::GetNearest({1, 0, 0}, 2), mount);
    // The point is 2.5 from both mounts and the search reaches 2, so neither is returned even
    // though one of them would be nearest.
    EXPECT_EQ(AnimalRide::GetNearest({2.5f, 0, 0}, 2), nullptr);
    // The walking speed is remembered because riding overwrites it with ride_speed, and
    // RemoveRider has to bring it back.
    const float walk = c->move_speed;
    mount->SetRider(rider);
    EXPECT_EQ(mount->GetRider(), rider);
    EXPECT_EQ(c->move_speed, 9);
    EXPECT_FALSE(c->avoid_obstacles);
    EXPECT_FALSE(c->GetComponent<AnimalWild>()->Enabled());
    // A second rider is turned away without disturbing the first; the mount must be freed with
    // RemoveRider before another can take it.
    mount->SetRider(MakePlayer({3, 0, 3}));  // taken
    EXPECT_EQ(mount->GetRider(), rider);
    mount->RemoveRider();
    EXPECT_EQ(mount->GetRider(), nullptr);
    EXPECT_EQ(c->move_speed, walk);
    EXPECT_TRUE(c->GetComponent<AnimalWild>()->Enabled());
}

TEST_F(CreatureTest, ThePlayerRidesAMountGetsOffAndIsPutDownBesideOneThatDies) {
    // The second argument adds the riding part, without which Riding() would have nothing to
    // return.
    PlayerCharacter* rider = MakePlayer({0, 0, -1.5f}, true);
    Character* c = Make("animal", {0, 0, 0});
    auto* mount = c->GetObject()->AddComponent<AnimalRide>();
    c->GetObject()->AddComponent<Selectable>();
    Frames(2);
    PlayerCharacterRide* ride = rider->Riding();
    ASSERT_NE(ride, nullptr);
    ride->RideNearest();
    ASSERT_TRUE(rider->IsRiding());
    EXPECT_EQ(mount->GetRider(), rider);
    EXPECT_TRUE(rider->IsBusy());
    EXPECT_FALSE(rider->IsMovementEnabled());
    // Sleep is refused without an error, so a caller has to look at IsSleeping to learn the
    // result.
    rider->Sleep(nullptr, 8);
    EXPECT_FALSE(rider->IsSleeping()) << "no sleeping in the saddle";

    // He sits on it wherever it goes.
    c->DirectMoveTo({0, 0, 6});
    Frames(60);
    // The rider's transform is compared with the mount's seat after a second of walking, so he
    // must be carried along and not just placed there once.
    EXPECT_NEAR(glm::distance(rider->GetTransform().Position(), mount->GetRideRoot()), 0, 1e-3f);
    EXPECT_GT(rider->GetPosition().z, 1) << "his position is the mount's";

    ride->Step(true);  // a press gets him off
    EXPECT_FALSE(rider->IsRiding());
    EXPECT_EQ(mount->GetRider(), nullptr);
    // Getting off has to undo both things that riding set, the busy flag and the blocked movement,
    // or the player would stay stuck.
    EXPECT_FALSE(rider->IsBusy());
    EXPECT_TRUE(rider->IsMovementEnabled());
    EXPECT_GT(glm::distance(rider->GetTransform().Position(), c->GetTransform().Position()), 0.5f)
        << "beside it, not inside";

    // A mount that dies under him ends the ride in the same frame.
    ride->RideAnimal(mount);
    ASSERT_TRUE(rider->IsRiding());
    c->GetComponent<Destructible>()->Kill();
    // No press is passed this time, so only the mount's death can end the ride.
    ride->Step(false);
    EXPECT_FALSE(rider->IsRiding());
    EXPECT_FALSE(rider->IsBusy());
    EXPECT_TRUE(rider->IsMovementEnabled());
}

}  // namespace
