/*
 * Checks the game loop from start-up to game over: the clock, pauses, re-creation of saved
 * objects, scene transitions, saving and loading, and the stop after death. Tests of the save path
 * write records through PlayerData, save and unload them, load a scene and run a frame, then
 * compare the spawned objects with the records. A transition or a load requested from TheGame only
 * queues the scene, so those tests call ProcessPendingLoad themselves and run another frame before
 * looking at the result. The save data is shared static state, so a pointer from PlayerData::Get
 * must be fetched again after an unload or a load.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterCombat.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SavedKinds.h"
#include "kestrow/world/Construction.h"
#include "kestrow/world/ExitZone.h"
#include "kestrow/world/Item.h"
#include "tests/kestrow/world/WorldFixture.h"

using namespace Kestrow;
using engine::Vec3;

namespace {
// Two scenes on disk: "Isle" with the game loop, "Cove" with a player and an exit zone.
class TheGameTest : public kestrow_test::WorldTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the next line already uses folder_.
        WorldTest::SetUp();
        auto scenes = folder_ / "scenes";
        std::filesystem::create_directories(scenes);
        // "Nowhere", which the transition test asks for, has neither an entry here nor a scene
        // file.
        Write(scenes / "build.json", R"({"scenes": ["Isle", "Cove"]})");
        Write(scenes / "Isle.json",
              R"({"objects": [{"name": "Game", "components": [{"type": "TheGame"}]}]})");
        // The exits lie 10 units either side of the player's start at the origin, so a player
        // placed by an exit cannot be mistaken for one left at its authored position.
        Write(scenes / "Cove.json", R"({"objects": [
          {"name": "Game", "components": [{"type": "TheGame"}]},
          {"name": "Player", "position": [0, 0, 0], "components": [{"type": "PlayerCharacter"}]},
          {"name": "Gate", "position": [10, 0, 0], "components": [{"type": "ExitZone", "entry_index": 2, "entry_offset": [0, 2, 0]}]},
          {"name": "Door", "position": [-10, 0, 0], "components": [{"type": "ExitZone", "entry_index": 3, "entry_offset": [0, 0, 3]}]}
        ]})");
        engine::SceneManager::SetRoot(scenes.string());
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next line can read it.
    static void Write(const std::filesystem::path& p, const char* text) { std::ofstream(p) << text; }
    // Saves the current game to its slot and forgets it, as quitting would.
    static void SaveAndForget() {
        // Unload has to be last because Save takes the data that Get returns. Callers must drop
        // any record pointer they still hold after this.
        PlayerData::Save("test", PlayerData::Get());
        PlayerData::SetLastSave("test");
        PlayerData::Unload();
    }
};
}  // namespace

// Reaching midnight sets the time to exactly 0 and does not carry the remainder into the new day.
TEST_F(TheGameTest, ClockRollsOverAtMidnightDroppingThePartPastIt) {
    engine::Object::Create("game")->AddComponent<TheGame>();
    TheGame* game = TheGame::Get();
    int new_days = 0;
    game->onNewDay.Add([&] { ++new_days; });
    // A one-second step is worth about 0.0067 game hours. The listener is already attached, so the
    // final count of 1 also shows that this step raised no new day.
    game->Step(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(game->GetGameTimeSpeedPerSec(), 24.0f / 3600.0f);  // one real hour, one game day
    PlayerData* data = PlayerData::Get();
    data->day = 4;
    data->day_time = 23.99f;
    // 23.99 + 0.31 = 24.30 passes 24, so the day goes from 4 to 5 and the extra 0.30 hours is
    // lost.
    game->AdvanceClock(0.31f);
    EXPECT_EQ(data->day, 5);
    EXPECT_EQ(data->day_time, 0.0f);
    EXPECT_EQ(new_days, 1);
    EXPECT_TRUE(game->IsNight());
}

// The script pause and the ordinary pause are held separately, and the game runs again only when
// both have been released.
TEST_F(TheGameTest, PausesComeInPairs) {
    TheGame* game = engine::Object::Create("game")->AddComponent<TheGame>();
    std::vector<bool> raised;
    game->onPause.Add([&](bool p) { raised.push_back(p); });
    game->PauseScripts();
    game->Pause();
    game->Unpause();  // the script pause holds
    EXPECT_TRUE(game->IsPaused());
    game->UnpauseScripts();
    EXPECT_FALSE(game->IsPaused());
    // The event carries the state after the call, not the kind of call: the third true comes from
    // Unpause, which left the script pause in force.
    EXPECT_EQ(raised, (std::vector<bool>{true, true, true, false}));
    float before = PlayerData::Get()->day_time;
    game->Pause();
    game->Step(10, 10);
    // Exact equality is intended: a paused step of ten seconds must not add even a rounding error
    // to the clock.
    EXPECT_EQ(PlayerData::Get()->day_time, before);
}

TEST_F(TheGameTest, StartupRecreatesConstructionsThenDroppedItemsInRecordOrder) {
    PlayerData* data = PlayerData::Get();
    data->play_time = 50;  // not a new game
    data->AddConstruction("hut", "Isle", Vec3(1, 0, 0), engine::math::kIdentity, 5);
    data->AddConstruction("wall", "Isle", Vec3(2, 0, 0), engine::math::kIdentity, 0);
    data->AddConstruction("hut", "Cove", Vec3(3, 0, 0), engine::math::kIdentity, 5);
    data->AddDroppedItem("stone", "Isle", Vec3(4, 0, 0), 2, 0, "d_stone");
    data->AddDroppedItem("unknown_item", "Isle", Vec3(5, 0, 0), 1, 0, "d_unknown");
    data->AddDroppedItem("berry", "Isle", Vec3(6, 0, 0), 1, 8, "d_berry");
    data->AddDroppedItem("berry", "Cove", Vec3(7, 0, 0), 1, 8, "d_cove");
    std::vector<std::string> expected;
    // The uids of constructions are made by AddConstruction, so the expected order is read from
    // the container instead of being written out. The Cove hut is left out here.
    for (auto& [uid, rec] : data->built_constructions)
        if (rec->scene == "Isle") expected.push_back(uid);
    // "d_unknown" is missing on purpose: no item data matches its id, so start-up has to skip that
    // record and still go on to the berry behind it.
    expected.push_back("d_stone");
    expected.push_back("d_berry");
    SaveAndForget();

    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Isle"));
    bool new_game = false;
    // The loop object exists only once the scene is loaded, and start-up work is done in the first
    // frame, so the listener has to be attached between the two.
    TheGame::Get()->onStartNewGame.Add([&] { new_game = true; });
    Frame();

    engine::Object* spawns = engine::Object::Find("SaveFileSpawns");
    ASSERT_NE(spawns, nullptr);
    // Spawned objects are children of one parent, so the child order is the order in which they
    // were created.
    std::vector<std::string> order;
    for (engine::Transform* child : spawns->GetTransform().Children())
        order.push_back(UniqueID::IdOf(child->GetObject()));
    EXPECT_EQ(order, expected);
    // Three constructions were saved, but the hut in Cove remains a record without an object.
    EXPECT_EQ(Construction::GetAll().size(), 2u);
    ASSERT_NE(Item::GetByUID("d_stone"), nullptr);
    EXPECT_EQ(Item::GetByUID("d_stone")->quantity, 2);
    EXPECT_EQ(PlayerData::Get()->current_scene, "Isle");
    EXPECT_FALSE(new_game);
}

// A kind added in one place is saved, loaded, re-created in its turn and counted down. Its
// records sit in a map the save already has, since the file format is fixed.
TEST_F(TheGameTest, AKindRegisteredInOnePlaceIsSavedLoadedAndRecreatedInItsTurn) {
    float hours = 0;
    int counted = 0;
    // The order value places this kind between constructions and dropped items, and the member
    // pointer names the map whose uids are handed to the callback.
    SavedKind marker = SavedKinds::Of("test_markers", SavedOrder::kPlants, &PlayerData::scene_objects,
                                      [](const std::string& uid, engine::Transform* parent) {
                                          SceneObjectData* rec = PlayerData::Get()->GetSceneObject(uid);
                                          // The callback filters by scene itself: m_there belongs
                                          // to Cove and must get no marker in Isle.
                                          if (!rec || rec->scene != "Isle") return;
                                          engine::Object* o = engine::Object::Create("marker", parent);
                                          o->GetTransform().SetPosition(rec->pos);
                                          UniqueID::SetIdOf(o, uid);
                                      });
    // The lambda holds references to the locals hours and counted, so the kind must be
    // unregistered before those go out of scope.
    marker.countdown = [&](PlayerData& data, float h, const std::string& scene) {
        hours += h;
        // The -1 makes a wrong scene name show up as a failed count further down.
        counted = scene == "Isle" ? data.scene_objects.Count() : -1;
    };
    SavedKinds::Add(marker);
    // A failing ASSERT returns from the test at once, and the destructor still unregisters the
    // kind then. Being declared after hours and counted, the guard is destroyed before them, so no
    // registered callback outlives what it refers to.
    struct Unregister {
        ~Unregister() { SavedKinds::Remove("test_markers"); }
    } unregister;

    PlayerData* data = PlayerData::Get();
    data->play_time = 50;
    data->AddDroppedItem("stone", "Isle", Vec3(4, 0, 0), 2, 0, "d_stone");
    data->GetOrCreateSceneObject("m_here", "Isle")->pos = Vector3Data(Vec3(1, 2, 3));
    data->GetOrCreateSceneObject("m_there", "Cove");
    // The uid is copied into a string here because the record it comes from is gone after
    // SaveAndForget.
    std::string hut = data->AddConstruction("hut", "Isle", Vec3(1, 0, 0), engine::math::kIdentity, 5)->uid;
    SaveAndForget();

    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Isle"));
    Frame();
    std::vector<std::string> order;
    for (engine::Transform* child : engine::Object::Find("SaveFileSpawns")->GetTransform().Children())
        order.push_back(UniqueID::IdOf(child->GetObject()));
    // The stone was recorded first yet comes last: the order of the kinds decides, not the order
    // in which records were added.
    EXPECT_EQ(order, (std::vector<std::string>{hut, "m_here", "d_stone"}));
    EXPECT_EQ(engine::Object::Find("marker")->GetTransform().Position(), Vec3(1, 2, 3));
    TheGame::UpdateDurability(*PlayerData::Get(), 0.5f);
    EXPECT_GT(hours, 0.5f);  // the frame's own pass, then ours
    // Both markers are counted, the Cove one too, because the countdown gets the whole data and
    // the active scene's name and does no filtering by itself.
    EXPECT_EQ(counted, 2);

    // The guard removes the same name again at the end of the scope, so Remove has to accept a
    // name that is no longer registered.
    SavedKinds::Remove("test_markers");
    EXPECT_TRUE(
        std::ranges::none_of(SavedKinds::All(), [](const SavedKind& k) { return k.name == "test_markers"; }));
}

// Durability falls in every scene, but an item is turned into what it leaves behind only where its
// object exists.
TEST_F(TheGameTest, SpoilageInAnotherSceneWaitsForThatScene) {
    PlayerData* data = PlayerData::Get();
    data->AddDroppedItem("berry", "Isle", Vec3(1, 0, 0), 2, 0.5f, "here");
    data->AddDroppedItem("berry", "Cove", Vec3(1, 0, 0), 1, 0.5f, "there");
    SaveAndForget();
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Isle"));
    Frame();
    ASSERT_NE(Item::GetByUID("here"), nullptr);
    // Both records go from 0.5 to about -0.5 hours. The one in Isle has spoiled by the end of the
    // next frame, while the one in Cove just keeps its negative value.
    TheGame::UpdateDurability(*PlayerData::Get(), 1.0f);
    Frame();
    // The earlier pointer belongs to the data that SaveAndForget unloaded.
    data = PlayerData::Get();
    EXPECT_EQ(data->GetDroppedItem("here"), nullptr);
    ASSERT_NE(data->GetDroppedItem("there"), nullptr);
    EXPECT_NEAR(data->GetDroppedItem("there")->durability, -0.5f, 0.01f);  // and a frame or two of clock
    ASSERT_EQ(Item::GetAll().size(), 1u);  // the bowl left by the spoiled berries
    EXPECT_EQ(Item::GetAll()[0]->data, ItemData::Get("bowl"));
    // The quantity carries over: two berries leave two bowls.
    EXPECT_EQ(Item::GetAll()[0]->quantity, 2);
}

TEST_F(TheGameTest, ASecondTransitionDuringTheFadeIsIgnoredAndTheEntryOffsetPlacesThePlayer) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Isle"));
    Frame();
    std::vector<std::string> changes;
    // The event is static and outlives the scene's game object, so this listener has to be removed
    // by hand before the vector it refers to goes away.
    auto id = TheGame::beforeChangeScene.Add([&](const std::string& s) { changes.push_back(s); });
    // An unknown scene is turned down before the change event is raised and starts no fade,
    // otherwise the request for Cove would be ignored.
    TheGame::Get()->TransitionToScene("Nowhere", 1);
    EXPECT_TRUE(engine::Log::Contains("Scene don't exist: Nowhere"));
    TheGame::Get()->TransitionToScene("Cove", 2);
    TheGame::Get()->TransitionToScene("Isle", 3);
    // Five frames of 0.25 s give the fade 1.25 s to finish. The queue is polled after each frame
    // because the load is requested at some point within that time.
    for (int i = 0; i < 5; ++i) {
        Frame(0.25f);
        engine::SceneManager::ProcessPendingLoad();
    }
    TheGame::beforeChangeScene.Remove(id);
    EXPECT_EQ(changes, (std::vector<std::string>{"Cove"}));
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "Cove");
    // The new scene needs a frame of its own before the player stands at the exit.
    Frame();
    PlayerCharacter* player = PlayerCharacter::GetFirst();
    ASSERT_NE(player, nullptr);
    // Gate at (10, 0, 0) plus its entry offset (0, 2, 0).
    EXPECT_EQ(player->GetPosition(), Vec3(10, 2, 0));
    EXPECT_EQ(player->GetTransform().Rotation(), engine::math::kIdentity);  // straight up: not turned
    EXPECT_EQ(PlayerData::Get()->GetPlayerCharacter(0)->position, Vector3Data(10, 2, 0));
}

TEST_F(TheGameTest, SavingStoresNoEntryIndexSoLoadingPlacesThePlayerWhereItStood) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Cove"));
    Frame();
    // This spot is neither the authored start nor near an exit, so finding the player here after
    // the load means that the saved position was used.
    PlayerCharacter::GetFirst()->GetTransform().SetPosition(Vec3(5, 0, 5));
    std::string saved_slot;
    TheGame::Get()->beforeSave.Add([&](const std::string& s) { saved_slot = s; });
    EXPECT_FALSE(TheGame::Get()->Save("bad/name"));
    ASSERT_TRUE(TheGame::Get()->Save("slot2"));
    EXPECT_EQ(saved_slot, "slot2");
    // With -1 stored, no exit matches on loading and the player's own record decides the position.
    EXPECT_EQ(PlayerData::Get()->current_entry_index, -1);
    EXPECT_FALSE(TheGame::Load(""));
    ASSERT_TRUE(TheGame::Load("slot2"));
    // Load reads the slot and requests its scene; the scene itself changes here.
    engine::SceneManager::ProcessPendingLoad();
    Frame();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Cove");
    EXPECT_EQ(PlayerCharacter::GetFirst()->GetPosition(), Vec3(5, 0, 5));
}

// A save that did not reach the disk, or a slot that cannot be read, is an error: the running
// game goes on as it was, bound to its own slot.
TEST_F(TheGameTest, AFailedSaveOrLoadAnswersWithTheErrorAndTheGameGoesOn) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Cove"));
    Frame();
    ASSERT_TRUE(TheGame::Get()->Save("good"));
    PlayerData* running = PlayerData::Get();
    running->day = 7;
    // A directory that is not empty stands where the save file should go, so the final replace
    // fails whatever rights the test runs with.
    std::filesystem::create_directories(folder_ / "blocked.kestrow" / "inside");
    std::string error;
    EXPECT_FALSE(TheGame::Get()->Save("blocked", &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    // The failed slot must not become the last save, or the next start would look for a file that
    // was never written.
    EXPECT_EQ(PlayerData::GetLastSave(), "good");

    Write(folder_ / "broken.kestrow", "not a save");
    error.clear();
    EXPECT_FALSE(TheGame::Load("broken", &error));
    EXPECT_NE(error.find("no stream header"), std::string::npos) << error;
    // Nothing should be waiting here. Had the failed load queued a scene, it would run now and
    // upset the checks below.
    engine::SceneManager::ProcessPendingLoad();
    // The same pointer means that the running data was kept, not unloaded and read again from
    // "good".
    EXPECT_EQ(PlayerData::Get(), running);
    EXPECT_EQ(PlayerData::Get()->day, 7);
    EXPECT_EQ(PlayerData::FileLoaded(), "good");
    EXPECT_TRUE(std::filesystem::exists(folder_ / "broken.kestrow"));  // nothing lost either
    // Without a name the game saves to the slot it is bound to, which is still "good".
    EXPECT_TRUE(TheGame::Get()->Save());
    EXPECT_EQ(PlayerData::GetLastSave(), "good");
}

TEST_F(TheGameTest, TwoSecondsAfterDeathTheLoopStops) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Isle"));
    Frame();
    // Death lives in the combat sibling once the player module has one.
    engine::Object* body = engine::Object::Create("Hero");
    body->AddComponentByName("PlayerCharacterCombat");
    PlayerCharacter* hero = body->AddComponent<PlayerCharacter>();
    hero->player_id = -5;  // the first player
    Frame();
    hero->SetDead(true);
    ASSERT_TRUE(PlayerCharacter::GetFirst()->IsDead());
    TheGame* game = TheGame::Get();
    float t0 = PlayerData::Get()->play_time;
    // 0.5 has an exact binary form, so four steps sum to exactly 2.0 and the limit itself is
    // tested without rounding.
    for (int i = 0; i < 4; ++i) game->Step(0.5f, 0.5f);
    EXPECT_FALSE(game->IsGameOver());  // exactly 2 s is not past 2 s
    game->Step(0.5f, 0.5f);
    EXPECT_TRUE(game->IsGameOver());
    EXPECT_FALSE(game->Enabled());
    float t1 = PlayerData::Get()->play_time;
    // The step is called directly on the disabled loop, so the method itself has to refuse to add
    // play time.
    game->Step(0.5f, 0.5f);
    EXPECT_EQ(PlayerData::Get()->play_time, t1);
    // Shows that play time did advance before the end, so the equality above is not met by a
    // counter that never moves.
    EXPECT_GT(t1, t0);
}
