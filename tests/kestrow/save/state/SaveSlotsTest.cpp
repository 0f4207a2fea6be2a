/*
 * Tests copying, renaming, deleting, undeleting and restoring save slots, plus the slot list and
 * the companion thumbnail, on real files in a fresh folder. Slots are built by saving day after
 * day with the same number in the companion, so a file's day tells which save it holds and a
 * differing marker points to a foreign companion. The results are then read back from disk. The
 * kill test forks a child that dies at a chosen step, and the parent checks and recovers the
 * folder it left.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/ui/UiSprite.h"
#include "kestrow/game/SaveThumbnail.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveCompanion.h"
#include "kestrow/save/SaveSlots.h"
#include "kestrow/save/SaveTool.h"
#include "tests/kestrow/save/state/SaveFolderTest.h"

using namespace Kestrow;
namespace fs = std::filesystem;

namespace {

// Adds slot building and reading to the folder setup. It also clears SaveSlots::step_hook around
// each test, since a hook left set would outlive the test whose locals it may refer to.
class SaveSlotsTest : public SaveFolderTest {
protected:
    SaveSlotsTest() : SaveFolderTest("save_slots") {}

    void SetUp() override {
        SaveFolderTest::SetUp();
        SaveSlots::step_hook = nullptr;
    }
    void TearDown() override {
        SaveSlots::step_hook = nullptr;
        SaveFolderTest::TearDown();
    }

    // A slot saved on days 1..days: the slot holds the last, its backups the three before.
    void MakeSlot(const std::string& slot, int days) {
        // With days = 5 the slot ends at day 5 and backups 1 to 3 hold days 4, 3 and 2. With days
        // = 2 there is only backup 1, with day 1.
        PlayerData* d = PlayerData::NewGame(slot);
        d->world_seed = 4242;
        d->current_scene = "Island";
        for (int day = 1; day <= days; ++day) {
            d->day = day;
            d->day_time = 6.0f + static_cast<float>(day);
            d->companion.Set("marker", day);
            ASSERT_TRUE(PlayerData::Save(slot, d));
        }
        PlayerData::Unload();
    }

    // Day and companion value of every readable slot file; -1 for one that does not read.
    std::map<std::string, std::pair<int, int>> Slots() {
        std::map<std::string, std::pair<int, int>> out;
        for (const SaveSlots::Slot& s : SaveSlots::List()) {
            auto data = SaveTool::LoadFile(s.slot + PlayerData::kExtension);
            // A slot read without a companion gives marker 0, which matches no saved day because
            // days start at 1.
            out[s.slot] = data ? std::pair(data->day, data->companion.Get("marker", 0)) : std::pair(-1, -1);
        }
        return out;
    }
};

}  // namespace

TEST_F(SaveSlotsTest, CopyRenameDeleteUndeleteAndRestoreKeepEverySlotWhole) {
    MakeSlot("farm", 5);
    MakeSlot("other", 2);
    std::string error;

    ASSERT_TRUE(SaveSlots::Copy("farm", "copy", &error)) << error;
    EXPECT_FALSE(SaveSlots::Copy("farm", "other", &error));
    EXPECT_EQ(error, "slot 'other' exists");
    EXPECT_FALSE(SaveSlots::Copy("farm", "../escape", &error));
    auto copy = PlayerData::Load("copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->day, 5);
    EXPECT_EQ(copy->companion.Get("marker", 0), 5);
    // The copy plays on its own.
    copy->day = 9;
    ASSERT_TRUE(PlayerData::Save("copy", copy));
    PlayerData::Unload();
    EXPECT_EQ(Slots()["farm"], std::pair(5, 5));
    // Only the day was changed before that save, so the marker is still the 5 that came with the
    // copied companion.
    EXPECT_EQ(Slots()["copy"], std::pair(9, 5));
    // The copy brought its backups along: 4, 3 and 2 behind day 5. Saving day 9 pushed 5 into
    // backup 1 and 4 into backup 2.
    EXPECT_EQ(SaveTool::LoadFile("copy.kestrow.bak2")->day, 4);  // its own save rotated them

    EXPECT_FALSE(SaveSlots::Rename("copy", "farm", &error));
    ASSERT_TRUE(SaveSlots::Rename("copy", "renamed", &error)) << error;
    EXPECT_FALSE(fs::exists(dir_ / "copy.kestrow"));
    EXPECT_FALSE(fs::exists(dir_ / "copy.kestrow.bak1"));
    EXPECT_EQ(Slots()["renamed"], std::pair(9, 5));
    EXPECT_EQ(SaveTool::LoadFile("renamed.kestrow.bak1")->day, 5);

    ASSERT_TRUE(SaveSlots::Delete("renamed", &error)) << error;
    EXPECT_EQ(Slots().count("renamed"), 0u);
    ASSERT_EQ(SaveSlots::Trash().size(), 1u);
    EXPECT_EQ(SaveSlots::Trash()[0].file.day, 9);
    // A new slot takes the name while the deleted one, at day 9, is still in the trash, so
    // undelete has to refuse rather than replace it.
    MakeSlot("renamed", 1);
    EXPECT_FALSE(SaveSlots::Undelete("renamed", &error));
    EXPECT_EQ(error, "slot 'renamed' exists");
    ASSERT_TRUE(SaveSlots::Delete("renamed", &error));
    ASSERT_TRUE(SaveSlots::Undelete("renamed", &error)) << error;
    EXPECT_EQ(Slots()["renamed"], std::pair(1, 1));  // the latest deletion comes back
    // The earlier deletion is still there once the name is free.
    ASSERT_TRUE(SaveSlots::Rename("renamed", "fresh", &error));
    ASSERT_TRUE(SaveSlots::Undelete("renamed", &error)) << error;
    EXPECT_TRUE(SaveSlots::Trash().empty());
    EXPECT_EQ(Slots()["renamed"], std::pair(9, 5));
    EXPECT_EQ(SaveTool::LoadFile("renamed.kestrow.bak1")->day, 5);

    // The slot farm still has day 5 with backups 4, 3 and 2, so backup 2 is day 3, with day_time 6
    // + 3 = 9.
    ASSERT_TRUE(SaveSlots::Restore("farm", 2, &error)) << error;
    auto farm = SaveTool::LoadFile("farm.kestrow");
    ASSERT_NE(farm, nullptr);
    EXPECT_EQ(farm->day, 3);
    EXPECT_FLOAT_EQ(farm->day_time, 9.0f);
    EXPECT_EQ(farm->companion.Get("marker", 0), 3);
    EXPECT_EQ(Slots()["other"], std::pair(2, 2));
}

TEST_F(SaveSlotsTest, ListShowsDetailsAndADamagedSlotWithItsBackups) {
    MakeSlot("farm", 3);
    // Cuts the slot file alone; its backups stay whole. Three saves left day 2 in backup 1, day 1
    // in backup 2 and no backup 3. The list counts from 0, so backups[2] is the absent one.
    fs::resize_file(dir_ / "farm.kestrow", 40);
    auto list = SaveSlots::List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].file.damaged);
    EXPECT_FALSE(list[0].backups[0].damaged);
    EXPECT_EQ(list[0].backups[0].day, 2);
    EXPECT_EQ(list[0].backups[0].seed, 4242);
    EXPECT_EQ(list[0].backups[0].scene, "Island");
    EXPECT_FALSE(list[0].backups[2].present);
    std::string error;
    ASSERT_TRUE(SaveSlots::Restore("farm", 1, &error)) << error;
    EXPECT_EQ(SaveSlots::List()[0].file.day, 2);
}

TEST_F(SaveSlotsTest, AReadOnlyFolderRefusesEveryOperation) {
    MakeSlot("farm", 2);
    SaveTool::SetReadOnly("another game uses the folder");
    std::string error;
    EXPECT_FALSE(SaveSlots::Copy("farm", "x", &error));
    EXPECT_EQ(error, "another game uses the folder");
    EXPECT_FALSE(SaveSlots::Rename("farm", "x", &error));
    EXPECT_FALSE(SaveSlots::Delete("farm", &error));
    EXPECT_FALSE(SaveSlots::Restore("farm", 1, &error));
    SaveTool::SetReadOnly("");
    EXPECT_EQ(Slots().size(), 1u);
}

// A process killed at each step of each operation leaves every slot readable with its own
// companion, and the next operation finishes or undoes what was started.
TEST_F(SaveSlotsTest, AKillAtEveryStepOfEveryOperationLeavesEverySlotReadable) {
    struct Op {
        const char* name;
        std::function<bool()> run;
    };
    const std::vector<Op> ops = {
        {"copy", [] { return SaveSlots::Copy("farm", "copy"); }},
        {"rename", [] { return SaveSlots::Rename("farm", "renamed"); }},
        {"delete", [] { return SaveSlots::Delete("farm"); }},
        {"undelete", [] { return SaveSlots::Undelete("gone"); }},
        {"restore", [] { return SaveSlots::Restore("farm", 2); }},
    };
    for (const Op& op : ops) {
        // A stop of 0 kills at the first hook call, 1 at the second, and so on. The loop ends at
        // the first stop the operation never reaches, so its number of steps need not be known
        // here.
        for (int stop = 0;; ++stop) {
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            MakeSlot("farm", 5);
            MakeSlot("gone", 4);
            // Runs in the parent, where the hook is null, so the deletion completes and undelete
            // has something to bring back.
            ASSERT_TRUE(SaveSlots::Delete("gone"));
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                int steps = 0;
                // Set only in the child's copy of memory, so the parent's hook stays null. SIGKILL
                // cannot be caught, so no destructor or other cleanup runs after the chosen step.
                SaveSlots::step_hook = [&](std::string_view) {
                    if (steps++ == stop) ::kill(::getpid(), SIGKILL);
                };
                ::_exit(op.run() ? 0 : 1);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            // A child that was not killed ran its operation to the end, so the full result is
            // checked below.
            const bool killed = WIFSIGNALED(status);
            SCOPED_TRACE(std::string(op.name) + " killed at step " + std::to_string(stop));
            for (const auto& [slot, state] : Slots()) {
                // An unreadable slot is (-1, -1), which would pass the equality check, so the day
                // needs its own test.
                EXPECT_GT(state.first, 0) << slot;
                EXPECT_EQ(state.first, state.second) << slot << ": a companion of another save";
            }
            auto slots = Slots();
            const std::string op_name = op.name;
            // Copy, undelete and restore must keep farm listed whatever the step; rename and
            // delete may already have taken the name away.
            if (op_name != "rename" && op_name != "delete") {
                EXPECT_TRUE(slots.count("farm"));
            }
            if (op_name == "rename") {
                EXPECT_TRUE(slots.count("farm") || slots.count("renamed"));
            }
            if (!killed) {
                EXPECT_EQ(WEXITSTATUS(status), 0);
                if (op_name == "copy") {
                    EXPECT_EQ(slots["copy"], std::pair(5, 5));
                }
                if (op_name == "rename") {
                    EXPECT_EQ(slots["renamed"], std::pair(5, 5));
                }
                if (op_name == "delete") {
                    EXPECT_EQ(slots.count("farm"), 0u);
                }
                if (op_name == "undelete") {
                    EXPECT_EQ(slots["gone"], std::pair(4, 4));
                }
                if (op_name == "restore") {
                    EXPECT_EQ(slots["farm"], std::pair(3, 3));
                }
                break;
            }
            // What a killed deletion left is finished: the slot comes back whole.
            if (op_name == "delete" && !slots.count("farm")) {
                ASSERT_TRUE(SaveSlots::Undelete("farm"));
                EXPECT_EQ(Slots()["farm"], std::pair(5, 5));
                EXPECT_EQ(SaveTool::LoadFile("farm.kestrow.bak1")->day, 4);
            }
            if (op_name == "undelete" && !slots.count("gone")) {
                ASSERT_TRUE(SaveSlots::Undelete("gone"));
                EXPECT_EQ(Slots()["gone"], std::pair(4, 4));
            }
            if (op_name == "undelete") {
                // The slot gone was saved on four days, so day 3 in backup 1 shows that its
                // backups came back too, whether through the killed run or the second undelete.
                EXPECT_EQ(SaveTool::LoadFile("gone.kestrow.bak1")->day, 3);
            }
            // Only killed runs get here, so an operation still being killed at stop 40 fails the
            // test instead of looping forever.
            ASSERT_LT(stop, 40);
        }
    }
}

// Without a window there is no picture (an old one goes); a stored one decodes to its size, and
// a damaged one is no picture rather than an error.
TEST_F(SaveSlotsTest, AThumbnailIsTakenOnlyWithAFrameAndABadOneIsIgnored) {
    PlayerData* d = PlayerData::NewGame("farm");
    d->companion.Set("thumbnail", {{"w", 1}, {"h", 1}, {"rgb", "AAAA"}});
    SaveThumbnail::Take(*d);
    EXPECT_EQ(d->companion.Find("thumbnail"), nullptr);

    const size_t n = size_t(SaveThumbnail::kWidth) * SaveThumbnail::kHeight * 3;
    // Base64 takes four characters for every three bytes, rounded up: 3 bytes need 4 characters, 4
    // bytes need 8.
    std::string rgb((n + 2) / 3 * 4, 'A');
    SaveCompanion c;
    c.Set("thumbnail", {{"w", SaveThumbnail::kWidth}, {"h", SaveThumbnail::kHeight}, {"rgb", rgb}});
    const engine::UiSprite* s = SaveThumbnail::Sprite(c, "farm");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, SaveThumbnail::kWidth);
    // Slot name and size stay those of the good picture, so a sprite remembered from the call
    // above would fail the check.
    for (const char* bad : {"A", "!!!!", ""}) {
        c.Set("thumbnail", {{"w", SaveThumbnail::kWidth}, {"h", SaveThumbnail::kHeight}, {"rgb", bad}});
        EXPECT_EQ(SaveThumbnail::Sprite(c, "farm"), nullptr) << bad;
    }
    c.Set("thumbnail", "not an object");
    EXPECT_EQ(SaveThumbnail::Sprite(c, "farm"), nullptr);

    d->companion.Set("marker", 1);
    ASSERT_TRUE(PlayerData::Save("farm", d));
    SaveCompanion read;
    // Takes the path of the slot file, not of its companion, and fills the object passed in.
    ASSERT_TRUE(SaveThumbnail::ReadCompanion((dir_ / "farm.kestrow").string(), read));
    EXPECT_EQ(read.Get("marker", 0), 1);
}
