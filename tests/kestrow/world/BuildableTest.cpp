/*
 * Runs constructions through their life in a simulated world: preview, placement check, finished
 * building, saved record, destruction. Tests that need a preview get one in build mode and follow
 * it with StartBuild; FinishBuild then turns it solid and wakes its fire, light, hit points or
 * station. Other tests create finished constructions directly, or spawn them from saved records.
 * World objects and PlayerData records share a uid, so the tests about removal check both sides.
 * Frames are stepped between a change and its check wherever the result comes from an update.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/LightComponent.h"
#include "engine/scene/Object.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/world/CraftStation.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Firepit.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/WorldSpawn.h"
#include "tests/kestrow/player/CraftFixture.h"

using namespace Kestrow;
using kestrow_test::CraftTest;

namespace {

class BuildableTest : public CraftTest {
protected:
    // A construction of the catalog in placement mode for the test player, at pos.
    Buildable* Preview(const char* id, engine::Vec3 pos) {
        // Both steps are needed: CreateBuildMode makes the object, and StartBuild ties it to the
        // player. A null result means that no construction was made or that its template has no
        // Buildable.
        Construction* c = Construction::CreateBuildMode(ConstructionData::Get(id), pos);
        Buildable* b = c ? c->GetComponent<Buildable>() : nullptr;
        if (b) b->StartBuild(player);
        return b;
    }
};

// Any line holding the text counts, including one logged earlier in the run, so pass a fragment
// that only the expected message would contain.
bool Logged(const std::string& part) {
    for (const std::string& line : engine::Log::Lines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(BuildableTest, GridSnapsPositionHalvesToEvenAndRotationToQuarterTurns) {
    Buildable* b = Preview("wall", engine::Vec3(0));
    ASSERT_NE(b, nullptr);
    b->grid_size = 1;
    // Both inputs lie exactly between two grid lines. Halves go to the even neighbour, so 2.5
    // becomes 2 while 3.5 becomes 4; rounding halves up would give 3 for the first.
    EXPECT_FLOAT_EQ(b->FindGridPosition({2.5f, 0, 3.5f}).x, 2);
    EXPECT_FLOAT_EQ(b->FindGridPosition({2.5f, 0, 3.5f}).z, 4);
    // In quarter turns the inputs are 1.5, 2.5, about 0.49 and about 3.33. They round to 2, 2, 0
    // and 3, so 135 and 225 degrees both end at 180.
    for (auto [in, out] : {std::pair{135.f, 180.f}, {225.f, 180.f}, {44.f, 0.f}, {300.f, 270.f}}) {
        float y = engine::math::EulerAngles(b->FindGridRotation(engine::math::Euler(0, in, 0))).y;
        // Euler angles may come back negative, for example -90 for 270. Adding 360 and taking the
        // remainder brings both forms to the same value before they are compared.
        EXPECT_NEAR(std::fmod(y + 360.f, 360.f), out, 0.01f) << in;
    }
    b->grid_size = 0.05f;
    EXPECT_FLOAT_EQ(b->FindGridPosition({2.5f, 0, 3.3f}).z, 3.3f) << "no snapping below 0.1";
}

TEST_F(BuildableTest, APlayerOnTheSpotDoesNotBlockItButAnotherConstructionDoes) {
    Buildable* b = Preview("wall", engine::Vec3(0));
    // The preview is put exactly where the player stands, so his own body is the obstacle that the
    // check must overlook.
    b->SetBuildPositionTemporary(player->GetPosition());
    Frame();
    EXPECT_TRUE(b->CheckIfCanBuild());
    EXPECT_EQ(b->ShownColor(), (engine::Color(0.5f, 0.4f, 0.3f, 0.5f))) << "white keeps the model's colours";

    Construction::Create(ConstructionData::Get("bench"), engine::Vec3(5, 0, 0));
    b->SetBuildPositionTemporary(engine::Vec3(5, 0, 0));
    Frame();
    EXPECT_FALSE(b->CheckIfCanBuild());
    EXPECT_EQ(b->ShownColor(), (engine::Color(0.9f, 0, 0, 0.5f))) << "red replaces them";
    // Setting the colour it already has must change nothing: the red may not mix with the tint
    // already shown.
    engine::Color before = b->prev_color;
    b->SetModelColor(before, true);
    EXPECT_EQ(b->ShownColor(), (engine::Color(0.9f, 0, 0, 0.5f)));

    // FinishBuild is called while the check still fails on this spot. It does not repeat the
    // check, so a caller has to ask CheckIfCanBuild first.
    b->FinishBuild();
    EXPECT_EQ(b->ShownColor(), (engine::Color(0.5f, 0.4f, 0.3f, 1))) << "built: solid and its own colours";
}

TEST_F(BuildableTest, FlatFloorNeedsAllFiveProbesAndTheHighestFloorWins) {
    Buildable* b = Preview("wall", engine::Vec3(0));
    // The ground's edge is at x = 100: one side probe hangs over it.
    b->SetBuildPositionTemporary(engine::Vec3(99.9f, 0, 0));
    b->build_flat_floor = true;
    EXPECT_FALSE(b->CheckIfCanBuild());
    // Same spot, flag off: now it passes, which shows that the floor probes alone refused it
    // before.
    b->build_flat_floor = false;
    EXPECT_TRUE(b->CheckIfCanBuild());

    engine::Object* terrace = engine::Object::Create("Terrace");
    terrace->layer = 9;
    terrace->AddComponent<engine::BoxCollider>()->SetSize({1, 0.3f, 1});
    // A box 0.3 high centred at 0.15 has its top at 0.3, and it covers x from 20 to 21. A wall at
    // x = 20 therefore stands on its edge, with the ground at 0 on the other side. An average of
    // the probes would land below 0.3.
    terrace->GetTransform().SetPosition({20.5f, 0.15f, 0});
    b->SetBuildPositionTemporary(engine::Vec3(20, 0, 0));
    EXPECT_NEAR(b->GetTransform().Position().y, 0.3f, 0.01f) << "one probe over the terrace lifts it";
}

TEST_F(BuildableTest, ABuiltObjectWithAutoDestroyGoesWhenItsFloorDoes) {
    Construction* c = Construction::Create(ConstructionData::Get("wall"), engine::Vec3(3, 0, 3));
    ASSERT_NE(c, nullptr);
    // The uid is copied now because the construction will be gone when it is looked up again.
    std::string uid = c->GetUID();
    c->GetComponent<Buildable>()->auto_destroy = true;
    // With the floor still in place the same number of frames must leave the wall standing, so the
    // later loss can only come from the missing ground.
    Frames(40);
    ASSERT_NE(Construction::GetByUID(uid), nullptr);
    engine::Object::Destroy(ground);
    Frames(40);
    EXPECT_EQ(Construction::GetByUID(uid), nullptr);
    // Losing the floor goes through the normal death: it counts as a kill for the player and
    // removes the saved record too.
    EXPECT_EQ(player->Data()->GetKillCount("wall"), 1);
    EXPECT_EQ(PlayerData::Get()->GetConstructed(uid), nullptr);
}

TEST_F(BuildableTest, StationsInRangeIgnoreOnesTooFarForTheirRangeAndOnesBeingPlaced) {
    Construction* near = Construction::Create(ConstructionData::Get("bench"), engine::Vec3(2, 0, 0));
    // The bench is 2 units from the origin but reaches only 1.5, so the station's own range
    // decides, not just which one is nearest.
    near->GetComponent<CraftStation>()->range = 1.5f;
    EXPECT_EQ(CraftStation::GetNearestInRange(engine::Vec3(0)), nullptr);
    // This one is only 0.5 away, well placed to be chosen, and is skipped solely because it is
    // still a preview.
    Buildable* placing = Preview("bench", engine::Vec3(0.5f, 0, 0));
    EXPECT_EQ(CraftStation::GetNearestInRange(engine::Vec3(0)), nullptr);
    placing->FinishBuild();
    EXPECT_EQ(CraftStation::GetNearestInRange(engine::Vec3(0)), placing->GetComponent<CraftStation>());
}

TEST_F(BuildableTest, APreviewLightsNothingAndBurnsNoFuelUntilItStands) {
    engine::Object::Create("game")->AddComponent<TheGame>();  // the clock that burns fuel
    Construction* c = Construction::CreateBuildMode(ConstructionData::Get("bench"), engine::Vec3(0));
    ASSERT_NE(c, nullptr);
    // The light sits on a child object, so the preview has to switch off lights below it in the
    // hierarchy as well as its own.
    auto* light = engine::Object::Create("glow", &c->GetTransform())->AddComponent<engine::LightComponent>();
    light->type = engine::LightType::Point;
    auto* pit = c->GetObject()->AddComponent<Firepit>();
    pit->start_fuel = 10;
    pit->fuel_per_hour = 1;
    Buildable* b = c->GetComponent<Buildable>();
    b->StartBuild(player);
    Frame();
    EXPECT_FALSE(light->Enabled());
    // The level is read after StartBuild and a frame, then serves as the baseline for both halves:
    // equal while placing, lower once built.
    const float fuel = pit->GetFuel();
    for (int i = 0; i < 60; ++i) Frame(1);
    EXPECT_FLOAT_EQ(pit->GetFuel(), fuel) << "nothing burns while it is placed";
    b->FinishBuild();
    EXPECT_TRUE(light->Enabled());
    for (int i = 0; i < 60; ++i) Frame(1);
    EXPECT_LT(pit->GetFuel(), fuel) << "and it burns once it stands";
}

TEST_F(BuildableTest, SavedConstructionsComeBackUnlessTheirIdIsUnknownOrTheirSceneIsAnother) {
    PlayerData* data = PlayerData::Get();
    const std::string scene = WorldSpawn::ActiveScene();
    // Three records that differ in one respect each: a known id in this scene, an id the catalog
    // lacks, and a known id in another scene.
    std::string good = data->AddConstruction("bench", scene, Vector3Data{4, 0, 4}, QuaternionData{}, 0)->uid;
    std::string ghost =
        data->AddConstruction("ghost_tower", scene, Vector3Data{6, 0, 6}, QuaternionData{}, 0)->uid;
    std::string away =
        data->AddConstruction("bench", "OtherIsland", Vector3Data{8, 0, 8}, QuaternionData{}, 0)->uid;
    EXPECT_NE(Construction::Spawn(good, nullptr), nullptr);
    EXPECT_EQ(Construction::Spawn(ghost, nullptr), nullptr);
    EXPECT_TRUE(Logged("no construction 'ghost_tower'"));
    EXPECT_EQ(Construction::Spawn(away, nullptr), nullptr);
    EXPECT_NE(data->GetConstructed(ghost), nullptr) << "the damaged record is kept, not lost";
    ASSERT_NE(Construction::GetByUID(good), nullptr);
    // The construction stands at the x of its record, so Spawn takes the place from the save.
    EXPECT_NEAR(Construction::GetByUID(good)->GetTransform().Position().x, 4, 1e-4f);
}

TEST_F(BuildableTest, ABuildingDiesByItsHitPointsSpillsItsChestOnceAndLeavesNothingSaved) {
    // The wall as a chest with hit points: what a broken storage chest is.
    engine::TemplateLibrary::Register(
        "Constructions/wall",
        {{"name", "wall"},
         {"components",
          {{{"type", "BoxCollider"}, {"size", {0.4, 0.4, 0.4}}, {"center", {0, 0.2, 0}}},
           {{"type", "Selectable"}, {"use_range", 1.5}},
           {{"type", "Destructible"}, {"hp", 30}, {"target_team", "Ally"}, {"loots", {"log"}}},
           {{"type", "Storage"}, {"storage_size", 4}},
           {{"type", "Construction"}, {"data", "wall"}},
           {{"type", "Buildable"}, {"build_obstacle_radius", 0.2}}}}});
    Buildable* preview = Preview("wall", engine::Vec3(4, 0, 4));
    ASSERT_NE(preview, nullptr);
    Destructible* d = preview->GetComponent<Destructible>();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->Enabled()) << "a preview cannot be hurt";
    preview->FinishBuild();
    EXPECT_TRUE(d->Enabled());
    Frame();
    Construction* c = preview->GetComponent<Construction>();
    // The uid is also the key of the chest's inventory and the prefix of the saved hit points, so
    // it is kept for the checks after the building is gone.
    const std::string uid = c->GetUID();
    InventoryData* contents = InventoryData::Get(InventoryType::Storage, uid);
    contents->AddItem("stone", 3, 0, "stones_uid");

    // Of 30 hit points 20 remain, and the damaged value is saved under the uid. The next 25 exceed
    // what is left and kill it.
    d->TakeDamage(10);
    EXPECT_FALSE(c->IsDead());
    EXPECT_TRUE(PlayerData::Get()->HasCustomInt(uid + "_hp"));
    d->TakeDamage(25);
    EXPECT_TRUE(c->IsDead());
    EXPECT_FALSE(c->IsBuilt());
    // Death shows at once in IsDead and IsBuilt, but the object and its records are looked for
    // only after a frame.
    Frame();
    EXPECT_EQ(Construction::GetByUID(uid), nullptr);
    EXPECT_EQ(PlayerData::Get()->GetConstructed(uid), nullptr);
    EXPECT_FALSE(PlayerData::Get()->HasCustomInt(uid + "_hp"));
    // Quantities are summed instead of counting items, so a pile of three counts as three and a
    // second spill would show as six.
    int stones = 0, logs = 0;
    for (Item* item : Item::GetAll()) {
        if (item->data == Data("stone") && item->GetUID() == "stones_uid") stones += item->quantity;
        if (item->data == Data("log")) logs += item->quantity;
    }
    EXPECT_EQ(stones, 3) << "the chest's stones lie on the ground, keeping their uid";
    EXPECT_EQ(logs, 1) << "and the loot beside them";
    EXPECT_TRUE(contents->items.Empty()) << "not also still in the chest";
}
