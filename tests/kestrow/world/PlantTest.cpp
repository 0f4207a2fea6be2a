// Growing things: plants through their stages with water and fruit, regrowth records carried
// out by the game loop's countdown, spawners, and saved records the catalog no longer knows.
#include <gtest/gtest.h>

#include "kestrow/data/PlantData.h"
#include "kestrow/data/SpawnData.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/save/SavedKinds.h"
#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/Plant.h"
#include "kestrow/world/Regrowth.h"
#include "kestrow/world/SAction.h"
#include "kestrow/world/Spawnable.h"
#include "kestrow/world/Spawner.h"
#include "kestrow/world/WorldSpawn.h"
#include "tests/kestrow/world/GrowFightFixture.h"

using namespace Kestrow;
using engine::Vec3;

namespace {
// Plants are grown by hand here, not by waiting on the game clock. A stage change replaces the
// object but keeps the uid, so tests hold on to the uid and ask Only for the plant again after
// growing it.
class PlantTest : public kestrow_test::GrowFightTest {
protected:
    static const PlantData* Carrot() { return PlantData::Get("carrot_plant"); }
    // The plant standing where the carrot was sown (each stage is a new object).
    static Plant* Only() {
        // Destroyed plants can still be in the list until a frame has passed, so they are skipped.
        // With several live plants the last one wins; with none the result is null.
        Plant* found = nullptr;
        for (Plant* p : Plant::GetAll())
            if (!p->GetObject()->IsDestroyed()) found = p;
        return found;
    }
    // Grows every plant by that many game hours, in slow-update sized steps.
    static void GrowHours(float hours) {
        // A span of 4.25 hours makes 17 steps. The frame after each step lets a stage change
        // settle before the next Grow.
        for (float h = 0; h < hours; h += 0.25f) {
            for (Plant* p : Plant::GetAll()) p->Grow(0.25f, 0.6f);
            Frame();
        }
    }
};

TEST_F(PlantTest, ASownCarrotGrowsFasterWateredBearsFruitAndIsHarvested) {
    PlayerCharacter* hero = Hero();
    Plant* p = Plant::Create(Carrot(), {0, 0, 1}, 0);
    ASSERT_TRUE(p);
    Frame();
    // Taken while the first object is alive; p must not be used once the plant has moved to
    // another stage.
    std::string uid = p->GetUID();
    ASSERT_TRUE(PlayerData::Get()->GetSowedPlant(uid));
    EXPECT_EQ(p->StageCount(), 3);

    p->Water();
    EXPECT_TRUE(p->HasWater());
    // Water doubles growth, so 4.25 hours count as 8.5 and pass the stage's grow_time of 8. Dry,
    // the plant would still be in stage 0.
    GrowHours(4.25f);  // 4 watered hours count 8
    Plant* now = Only();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->growth_stage, 1) << "watering doubled the growth";
    EXPECT_EQ(now->GetUID(), uid) << "a sown plant keeps its record";
    EXPECT_EQ(PlayerData::Get()->GetSowedPlant(uid)->growth_stage, 1);
    EXPECT_FALSE(now->HasWater()) << "the new stage is dry";

    // The new stage is dry, so it needs its full 8 hours; the extra half hour carries it safely
    // past the limit.
    GrowHours(8.5f);
    now = Only();
    EXPECT_EQ(now->growth_stage, 2);
    EXPECT_TRUE(now->IsFullyGrown());
    EXPECT_FALSE(now->HasFruit());
    // Longer than the fruit_grow_time of 1.
    GrowHours(1.5f);
    now = Only();
    ASSERT_TRUE(now->HasFruit());
    EXPECT_EQ(PlayerData::Get()->GetCustomInt(uid + "_fruit"), 1);

    // The harvest action gives the carrot, and this plant dies with it.
    const SAction* harvest = ActionLibrary::Get("Harvest");
    ASSERT_TRUE(harvest);
    ASSERT_TRUE(harvest->CanDoAction(hero, now->GetSelectable()));
    harvest->DoAction(hero, now->GetSelectable());
    // The action takes time, so the result is checked only after frames have run.
    Seconds(0.7f);
    EXPECT_EQ(Count(hero, "carrot"), 1);
    EXPECT_EQ(PlayerData::Get()->GetSowedPlant(uid), nullptr);
    // The death that follows the harvest is counted as a kill, under the plant's id.
    EXPECT_EQ(hero->Data()->GetKillCount("carrot_plant"), 1);
    EXPECT_EQ(Only(), nullptr);
}

TEST_F(PlantTest, HarvestingWithAFullInventoryLeavesTheFruit) {
    PlayerCharacter* hero = Hero();
    Plant* p = Plant::Create(Carrot(), {0, 0, 1}, 2);
    Frame();
    // Sets the fruit directly, with no growing time.
    p->GrowFruit();
    // Stones do not stack, so each takes one of the eight slots and no place is left for a carrot.
    for (int i = 0; i < 8; ++i) Give(hero, "stone");
    // Called directly instead of through the Harvest action, so there is no delay to wait out.
    p->Harvest(hero);
    EXPECT_TRUE(p->HasFruit());
    EXPECT_EQ(Count(hero, "carrot"), 0);
}

TEST_F(PlantTest, WateringNeedsTheCanAndWearsIt) {
    PlayerCharacter* hero = Hero();
    Plant* p = Plant::Create(Carrot(), {0, 0, 1}, 0);
    Frame();
    const SAction* water = ActionLibrary::Get("WaterPlant");
    ASSERT_TRUE(water);
    // The hero has nothing in hand yet. The can that is wielded next belongs to the watering
    // group.
    EXPECT_FALSE(water->CanDoAction(hero, p->GetSelectable()));
    Wield(hero, "can");
    ASSERT_TRUE(water->CanDoAction(hero, p->GetSelectable()));
    water->DoAction(hero, p->GetSelectable());
    EXPECT_TRUE(p->HasWater());
    EXPECT_FLOAT_EQ(p->boost_mult, 2);
    // The can starts at a durability of 10 and one watering uses up 1.
    EXPECT_FLOAT_EQ(hero->EquipData()->GetEquippedItem(EquipSlot::Hand)->durability, 9);
}

TEST_F(PlantTest, CuttingAPlantTakesItBackToItsFirstStage) {
    PlayerCharacter* hero = Hero();
    Plant* p = Plant::Create(Carrot(), {0, 0, 1}, 2);
    Frame();
    std::string uid = p->GetUID();
    // CutPlant is not in the plant template's action list, so it is fetched from the library by
    // name.
    const SAction* cut = ActionLibrary::Get("CutPlant");
    ASSERT_TRUE(cut && cut->CanDoAction(hero, p->GetSelectable()));
    cut->DoAction(hero, p->GetSelectable());
    Seconds(0.7f);
    Plant* now = Only();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->growth_stage, 0);
    EXPECT_EQ(now->GetUID(), uid);
    EXPECT_EQ(PlayerData::Get()->GetSowedPlant(uid)->growth_stage, 0);
}

TEST_F(PlantTest, APlantBeingPlacedNeitherGrowsNorIsSavedUntilItsBuildFinishes) {
    Plant* p = Plant::CreateBuildMode(Carrot(), {0, 0, 1}, 0);
    ASSERT_TRUE(p);
    Frame();
    EXPECT_FALSE(p->IsBuilt());
    // While being placed, the plant has no record and GetNearest passes over it. FinishBuild
    // changes both at once, with no frame in between.
    EXPECT_EQ(PlayerData::Get()->sowed_plants.Count(), 0);
    EXPECT_EQ(Plant::GetNearest({0, 0, 1}, 5), nullptr);
    p->FinishBuild();
    EXPECT_TRUE(p->IsBuilt());
    ASSERT_TRUE(PlayerData::Get()->GetSowedPlant(p->GetUID()));
    EXPECT_EQ(Plant::GetNearest({0, 0, 1}, 5), p);
}

TEST_F(PlantTest, ProgressAndFruitComeBackFromTheSave) {
    Plant* p = Plant::Create(Carrot(), {0, 0, 1}, 1);
    Frame();
    std::string uid = p->GetUID();
    // Three hours stay below the grow_time of 8, so the stage does not change and p is still valid
    // for the Destroy below.
    GrowHours(3);
    float progress = PlayerData::Get()->GetCustomFloat(uid + "_progress");
    // The tolerance leaves room for one growth step of 0.25 hours.
    EXPECT_NEAR(progress, 3, 0.3f);
    // Destroying just the object, not killing the plant, leaves the record and the saved progress
    // in place for Spawn.
    engine::Object::Destroy(p->GetObject());
    Frame();
    Plant* again = Plant::Spawn(uid, nullptr);
    ASSERT_TRUE(again);
    Frame();
    EXPECT_EQ(again->growth_stage, 1);
    EXPECT_FLOAT_EQ(again->growth_progress, progress);
}

TEST_F(PlantTest, ACutTreeLeavesARegrowthRecordThatGrowsItBackWhenItsTimeRunsOut) {
    Spawnable* tree = Spawnable::Create(SpawnData::Get("tree"), {0, 0, 0});
    Frame();
    std::string uid = tree->GetUID();
    // Kill fells the tree outright, so the hero and the required axe are not needed.
    tree->GetComponent<Destructible>()->Kill();
    Frame();
    RegrowthData* rec = PlayerData::Get()->GetWorldRegrowth(uid);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->data_id, "tree");
    EXPECT_FLOAT_EQ(rec->time, 10);
    // The new place is picked within the template's range of 5; the 0.01 allows for float
    // rounding.
    EXPECT_LE(glm::distance(Vec3(rec->pos), Vec3(0)), 5.01f);
    EXPECT_EQ(Spawnable::CountInRange(SpawnData::Get("tree"), {0, 0, 0}, 50), 0);

    // Leaves 0.1 of the 10, so the record must still be there. The 0.2 counted down later brings
    // the total to 10.1.
    Regrowth::CountDown(*PlayerData::Get(), 9.9f, WorldSpawn::ActiveScene());
    EXPECT_TRUE(PlayerData::Get()->HasWorldRegrowth(uid));
    // A record of another scene waits for it.
    RegrowthData elsewhere = *rec;
    // The copy was taken after the first countdown, so it has as little time left as the original;
    // only its scene holds it back.
    elsewhere.scene = "Cave";
    PlayerData::Get()->AddWorldRegrowth("cave_tree", elsewhere);
    Regrowth::CountDown(*PlayerData::Get(), 0.2f, WorldSpawn::ActiveScene());
    Frame();
    EXPECT_FALSE(PlayerData::Get()->HasWorldRegrowth(uid));
    EXPECT_TRUE(PlayerData::Get()->HasWorldRegrowth("cave_tree"));
    EXPECT_EQ(Spawnable::CountInRange(SpawnData::Get("tree"), {0, 0, 0}, 50), 1) << "a tree stands again";
}

TEST_F(PlantTest, NoRegrowthWhenTheAreaIsCrowded) {
    // The farthest of these stands at (4, 0, 2), about 4.47 from the tree to be cut and so inside
    // the range of 5. Since the probability is 1, only crowding can prevent the record.
    for (int i = 0; i < 5; ++i) Spawnable::Create(SpawnData::Get("tree"), {static_cast<float>(i), 0, 2});
    Spawnable* cut = Spawnable::Create(SpawnData::Get("tree"), {0, 0, 0});
    Frame();
    std::string uid = cut->GetUID();
    cut->GetComponent<Destructible>()->Kill();
    Frame();
    EXPECT_FALSE(PlayerData::Get()->HasWorldRegrowth(uid)) << "six trees within range, max 5";
}

TEST_F(PlantTest, ASpawnerRefillsItsAreaUpToItsMaximum) {
    engine::Object* o = engine::Object::Create("spawner");
    auto* sp = o->AddComponent<Spawner>();
    sp->spawn_data = {CraftData::Get("carrot")};
    sp->spawn_max = 3;
    sp->spawn_interval = 1;
    Frame();
    // Each tick of 1.1 passes the interval of 1, so ten rounds are offered for three places.
    for (int i = 0; i < 10; ++i) sp->Tick(1.1f);
    Frame();
    EXPECT_EQ(sp->CountObjectsInRange(), 3);
    EXPECT_TRUE(sp->IsFull());
    // Taking one frees a place that the next round fills.
    for (Item* it : Item::GetAll()) {
        engine::Object::Destroy(it->GetObject());
        // One carrot is enough, and stopping here avoids walking on after the change.
        break;
    }
    Frame();
    EXPECT_EQ(sp->CountObjectsInRange(), 2);
    sp->Tick(1.1f);
    Frame();
    EXPECT_EQ(sp->CountObjectsInRange(), 3);
}

TEST_F(PlantTest, RecordsNamingUnknownPlantsOrKindsAreKeptAndLogged) {
    PlayerData* d = PlayerData::Get();
    SowedPlantData* lost =
        d->AddPlant("moon_flower", WorldSpawn::ActiveScene(), Vec3(0), engine::math::kIdentity, 1);
    // The uids are copied out so that nothing depends on the record pointers after more records
    // are added.
    std::string lost_uid = lost->uid;
    SowedPlantData* ok =
        d->AddPlant("carrot_plant", WorldSpawn::ActiveScene(), Vec3(2, 0, 0), engine::math::kIdentity, 1);
    std::string ok_uid = ok->uid;
    EXPECT_EQ(Plant::Spawn(lost_uid, nullptr), nullptr);
    EXPECT_TRUE(Plant::Spawn(ok_uid, nullptr)) << "the rest still loads";
    EXPECT_TRUE(d->GetSowedPlant(lost_uid)) << "kept for the next save";

    RegrowthData r;
    r.data_id = "moon_tree";
    r.uid = "gone_tree";
    r.scene = WorldSpawn::ActiveScene();
    r.layer = 512;
    r.time = 1;
    d->AddWorldRegrowth("gone_tree", r);
    // The time of 1 has run out after the first call. The second meets a record already overdue,
    // which must be kept too.
    Regrowth::CountDown(*d, 2, WorldSpawn::ActiveScene());
    Regrowth::CountDown(*d, 2, WorldSpawn::ActiveScene());
    EXPECT_TRUE(d->HasWorldRegrowth("gone_tree"));
}

}  // namespace
