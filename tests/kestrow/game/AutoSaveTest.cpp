/*
 * Runs autosaving against real save files in a temporary folder. The fixture starts a game in slot
 * "auto" and steps frames by hand; a test then pauses, moves the game clock, changes scene, kills
 * the player or blocks writing, and looks at auto.kestrow on disk or at the failure count.
 * AutoSave, PlayerData, Settings and SceneManager are reached through static calls, so their state
 * is set up again before a test starts. The later tests cover copied slots, waiting after failures
 * and what the player is told.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/AppEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "kestrow/game/AutoSave.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/lang/LanguageTexts.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveTool.h"
#include "kestrow/world/actions/PanelRequests.h"
#include "tests/kestrow/world/WorldFixture.h"

using namespace Kestrow;
using engine::Vec3;

namespace {
// "Isle" with the game loop and a player, "Cove" to travel to.
class AutoSaveTest : public kestrow_test::WorldTest {
protected:
    // The order matters: the scene files must exist before SetRoot and LoadSceneNow use them, and
    // the game data is created before the scene's objects wake. One frame then runs, so a test
    // starts with the game loop already going.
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
        engine::Settings::Open((folder_ / "settings.json").string());
        // AutoSave is one shared object, so counts and failures from an earlier test in the same
        // process would otherwise carry into this one.
        AutoSave::Get().ResetForTests();
        PlayerData::NewGame("auto");
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Isle"));
        Frame();
    }
    bool Saved() const { return std::filesystem::exists(folder_ / "auto.kestrow"); }
    // Deleting the file makes the next Saved() prove a new write rather than find the old one.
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
    // Two frames have run while paused, yet the count is 1: the save belongs to the change into
    // pause, not to the paused state.
    EXPECT_EQ(a.Count(), 1) << "once per pause, not every paused frame";
    TheGame::Get()->Unpause();
    Frame();

    Forget();
    // No Frame() follows before the check, so the save has to happen inside the event call itself.
    // An app going to the background may get no further frame.
    engine::AppEvents::willEnterBackground();
    EXPECT_TRUE(Saved()) << "going to the background saves at once";

    Forget();
    // With an interval of 2 hours, 1.5 hours after the background save is too early, and 1.5 + 0.6
    // = 2.1 hours is due. The clock is moved by hand because frames alone would take far too long.
    engine::Settings::SetFloat(AutoSave::kHoursKey, 2);
    PlayerData::Get()->day_time += 1.5f;
    Frame();
    EXPECT_FALSE(Saved());
    PlayerData::Get()->day_time += 0.6f;
    Frame();
    EXPECT_TRUE(Saved()) << "two game hours after the last save";
    EXPECT_TRUE(engine::Log::Contains("autosaved auto"));

    Forget();
    engine::Settings::SetFloat(AutoSave::kHoursKey, 0);
    // Five hours would be well past the earlier interval of 2, so a missing file here shows that
    // the timer is off and not merely early.
    PlayerData::Get()->day_time += 5;
    Frame();
    EXPECT_FALSE(Saved()) << "0 turns the timer off";
}

TEST_F(AutoSaveTest, LeavingASceneSavesItButTheChangeStillArrivesAtItsEntry) {
    PlayerCharacter::GetFirst()->GetTransform().SetPosition(Vec3(4, 0, 4));
    TheGame::GoToScene("Cove", 2);
    // Checked before any frame runs: the save is made within GoToScene, while the old scene is
    // still the one in play.
    EXPECT_TRUE(Saved());
    PlayerData* data = PlayerData::Get();
    EXPECT_EQ(data->current_scene, "Cove") << "the running game still heads for the new scene";
    EXPECT_EQ(data->current_entry_index, 2);
    // The file holds the scene that was left, where the player stood.
    PlayerData::Unload();
    // Unloading first drops the data in memory, which already names "Cove" and entry 2, so the
    // values below come from the file. Entry -1 shows that the pending entry was not written with
    // the old scene.
    ASSERT_NE(PlayerData::Load("auto"), nullptr);
    EXPECT_EQ(PlayerData::Get()->current_scene, "Isle");
    EXPECT_EQ(PlayerData::Get()->current_entry_index, -1);
}

TEST_F(AutoSaveTest, ADeadPlayerIsNeverSavedOverTheLastGoodSave) {
    ASSERT_TRUE(AutoSave::Get().SaveNow("test"));
    // The write time of a good save is the reference. A refused save has to leave the file alone,
    // not just return false.
    auto good = std::filesystem::last_write_time(folder_ / "auto.kestrow");
    PlayerCharacter::GetFirst()->Kill();
    EXPECT_FALSE(AutoSave::Get().SaveNow("test"));
    // After the direct call, the background and pause triggers are tried too, since a check in one
    // route alone would let another overwrite the file.
    engine::AppEvents::willEnterBackground();
    TheGame::Get()->Pause();
    Frame();
    EXPECT_EQ(std::filesystem::last_write_time(folder_ / "auto.kestrow"), good);
    EXPECT_TRUE(engine::Log::Contains("the player is dead"));
}

// The slot is the file the player opened, whatever name the file carries inside.
TEST_F(AutoSaveTest, ACopiedSlotLoadedAndPlayedChangesOnlyTheCopy) {
    namespace fs = std::filesystem;
    PlayerData::Get()->day = 2;
    ASSERT_TRUE(TheGame::Get()->Save("main"));
    // Reads the whole file in binary, so the comparison at the end catches a change of even one
    // byte in main.
    auto bytes = [&](const char* name) {
        std::ifstream in(folder_ / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    const std::string main_before = bytes("main.kestrow");
    fs::copy_file(folder_ / "main.kestrow", folder_ / "branch.kestrow");
    // And a slot whose stored name is no slot name at all.
    PlayerData::Get()->filename = "not/a slot";
    // SaveFile takes the file name separately from the data, which is how a file odd.kestrow can
    // hold the name "not/a slot" inside.
    ASSERT_TRUE(SaveTool::SaveFile("odd.kestrow", *PlayerData::Get()));
    for (const char* slot : {"branch", "odd"}) {
        ASSERT_TRUE(TheGame::Load(slot));
        Frame();
        ASSERT_EQ(PlayerData::FileLoaded(), slot);
        // Main was saved with day 2, so day 9 in a slot tells a new save from the copied content.
        // SaveNow, the pause and Save() without a name must each stay with the loaded slot.
        PlayerData::Get()->day = 9;
        EXPECT_TRUE(AutoSave::Get().SaveNow("test")) << slot;
        TheGame::Get()->Pause();
        Frame();
        TheGame::Get()->Unpause();
        EXPECT_TRUE(TheGame::Get()->Save()) << slot;
        auto back = SaveTool::LoadFile(std::string(slot) + ".kestrow");
        ASSERT_TRUE(back) << slot;
        EXPECT_EQ(back->day, 9) << slot;
        EXPECT_EQ(back->filename, slot);
        EXPECT_EQ(PlayerData::GetLastSave(), slot);
    }
    EXPECT_EQ(bytes("main.kestrow"), main_before) << "the slot copied from is untouched";
    // Using the stored name "not/a slot" as a path would leave a folder "not" behind.
    EXPECT_FALSE(fs::exists(folder_ / "not"));
}

// A save that cannot be written (here: another game holds the folder): the timer waits longer
// after each failure instead of writing every frame, and the player hears it once.
TEST_F(AutoSaveTest, AfterAFailureTheTimerBacksOffAndThePlayerIsToldOnce) {
    int pages = 0;
    PanelRequests::onRead().Add([&](const PanelRequests::Read&) { ++pages; });
    engine::Settings::SetFloat(AutoSave::kHoursKey, 1);
    SaveTool::SetReadOnly("the disk is full");
    AutoSave& a = AutoSave::Get();
    int tries = 0;
    // 251 frames of 0.105 s make about 26 s, and 0.05 game hours per frame reach the 1 hour
    // interval after some 20 frames. Without a wait, nearly every later frame would try again.
    for (int frame = 0; frame < 251; ++frame) {
        PlayerData::Get()->day_time += 0.05f;
        int before = a.Failures();
        Frame(0.105f);
        // Adds 1 for a frame in which the failure count changed, so tries counts failed attempts.
        tries += a.Failures() != before;
    }
    EXPECT_GE(tries, 1);
    EXPECT_LE(tries, 2) << "26 s of frames: the first retry waits " << AutoSave::kFirstRetrySeconds << " s";
    EXPECT_EQ(pages, 1);
    EXPECT_FALSE(Saved());
    // Writes work again: the next try saves and the count starts over.
    SaveTool::SetReadOnly("");
    // Ends at the first save; 400 frames, or 42 s, is the limit, long enough for the pending wait
    // to run out.
    for (int frame = 0; frame < 400 && !Saved(); ++frame) {
        PlayerData::Get()->day_time += 0.05f;
        Frame(0.105f);
    }
    EXPECT_TRUE(Saved());
    EXPECT_EQ(a.Failures(), 0);
    EXPECT_EQ(pages, 1);
}

// The slot is written but the slot to continue from cannot be stored: a save all the same (the
// timer does not back off), and the player hears of it once.
TEST_F(AutoSaveTest, ASaveWhoseLastSlotCannotBeStoredCountsAndIsToldOnce) {
    std::vector<std::string> titles;
    PanelRequests::onRead().Add([&](const PanelRequests::Read& r) { titles.push_back(r.title); });
    std::filesystem::remove_all(folder_ / "settings.json");
    // A folder that is not empty now stands where the settings file belongs, so storing the
    // settings fails while the slot file beside it can still be written.
    std::filesystem::create_directories(folder_ / "settings.json" / "inside");
    EXPECT_TRUE(AutoSave::Get().SaveNow("test"));
    EXPECT_TRUE(Saved());
    // The second save meets the same failure but must add no second title, so the list still holds
    // one.
    EXPECT_TRUE(AutoSave::Get().SaveNow("test"));
    EXPECT_EQ(AutoSave::Get().Failures(), 0);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], LanguageTexts::Get("save.unremembered.title"));
    EXPECT_TRUE(engine::Log::Contains("but the game was saved to slot 'auto'"));
}
