/*
 * Checks when the game saves by itself: on pause, on going to the background, after a number of
 * game hours and on leaving a scene, but not once the player is dead. The fixture writes two small
 * scenes into a temporary folder, loads "Isle" and names the save "auto"; tests then look for that
 * file on disk. Frame runs the game loop once, which the pause and the timer need before they take
 * effect.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/AppEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "kestrow/game/AutoSave.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/PlayerData.h"
#include "tests/kestrow/world/WorldFixture.h"

using namespace Kestrow;
using engine::Vec3;

namespace {
// "Isle" with the game loop and a player, "Cove" to travel to.
class AutoSaveTest : public kestrow_test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto scenes = folder_ / "scenes";
        std::filesystem::create_directories(scenes);
        std::ofstream(scenes / "build.json") << R"({"scenes": ["Isle", "Cove"]})";
        for (const char* name : {"Isle", "Cove"})
            std::ofstream(scenes / (std::string(name) + ".json")) << R"({"objects": [
              {"name": "Game", "components": [{"type": "TheGame"}]},
              {"name": "Player", "position": [1, 0, 1], "components": [{"type": "PlayerCharacterCombat"}, {"type": "PlayerCharacter"}]}]})";
        engine::SceneManager::SetRoot(scenes.string());
        // Settings go to the test's own folder, so the changes to the hours key below stay out of
        // any other settings file.
        engine::Settings::Open((folder_ / "settings.json").string());
        AutoSave::Get().ResetForTests();
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Isle"));
        // This name decides the file that Saved and Forget look at, so it has to be set before
        // anything is saved.
        PlayerData::Get()->filename = "auto";
        Frame();
    }
    bool Saved() const { return std::filesystem::exists(folder_ / "auto.kestrow"); }
    void Forget() { std::filesystem::remove(folder_ / "auto.kestrow"); }
};
}  // namespace

TEST_F(AutoSaveTest, PauseBackgroundAndTheGameHourTimerEachSave) {
    AutoSave& a = AutoSave::Get();
    EXPECT_FALSE(Saved());
    TheGame::Get()->Pause();
    Frame();
    EXPECT_TRUE(Saved()) << "pausing saves";
    Frame();
    EXPECT_EQ(a.Count(), 1) << "once per pause, not every paused frame";
    TheGame::Get()->Unpause();
    Frame();

    // Removing the file makes the next Saved speak for a new save and not for the one before.
    Forget();
    // No frame runs between the event and the check, because an application in the background may
    // not get another one.
    engine::AppEvents::willEnterBackground();
    EXPECT_TRUE(Saved()) << "going to the background saves at once";

    Forget();
    engine::Settings::SetFloat(AutoSave::kHoursKey, 2);
    // Time is counted from the last save, which was the one for the background. 1.5 hours stay
    // below the limit of 2, and 0.6 more make 2.1, which passes it.
    PlayerData::Get()->day_time += 1.5f;
    Frame();
    EXPECT_FALSE(Saved());
    PlayerData::Get()->day_time += 0.6f;
    Frame();
    EXPECT_TRUE(Saved()) << "two game hours after the last save";
    EXPECT_TRUE(engine::Log::Contains("autosaved auto"));

    Forget();
    engine::Settings::SetFloat(AutoSave::kHoursKey, 0);
    PlayerData::Get()->day_time += 5;
    Frame();
    EXPECT_FALSE(Saved()) << "0 turns the timer off";
}

TEST_F(AutoSaveTest, LeavingASceneSavesItButTheChangeStillArrivesAtItsEntry) {
    PlayerCharacter::GetFirst()->GetTransform().SetPosition(Vec3(4, 0, 4));
    // The save has to be written before the new scene and entry are set. Written later, the file
    // would send a loaded game to "Cove" with the position the player had on "Isle".
    TheGame::GoToScene("Cove", 2);
    EXPECT_TRUE(Saved());
    PlayerData* data = PlayerData::Get();
    EXPECT_EQ(data->current_scene, "Cove") << "the running game still heads for the new scene";
    EXPECT_EQ(data->current_entry_index, 2);
    // The file holds the scene that was left, where the player stood.
    PlayerData::Unload();
    // The data in memory was dropped first, so these values come from the file: "Isle" and entry
    // -1, not the "Cove" and 2 that the running game held.
    ASSERT_NE(PlayerData::Load("auto"), nullptr);
    EXPECT_EQ(PlayerData::Get()->current_scene, "Isle");
    EXPECT_EQ(PlayerData::Get()->current_entry_index, -1);
}

TEST_F(AutoSaveTest, ADeadPlayerIsNeverSavedOverTheLastGoodSave) {
    ASSERT_TRUE(AutoSave::Get().SaveNow("test"));
    // Taken while the player is alive. The write time still being equal at the end shows that none
    // of the three ways tried below, a direct call, the background event and a pause, wrote the
    // file again.
    auto good = std::filesystem::last_write_time(folder_ / "auto.kestrow");
    PlayerCharacter::GetFirst()->Kill();
    // A refused save returns false and leaves a line in the log, so the caller can tell it from a
    // save that was made.
    EXPECT_FALSE(AutoSave::Get().SaveNow("test"));
    engine::AppEvents::willEnterBackground();
    TheGame::Get()->Pause();
    Frame();
    EXPECT_EQ(std::filesystem::last_write_time(folder_ / "auto.kestrow"), good);
    EXPECT_TRUE(engine::Log::Contains("the player is dead"));
}
