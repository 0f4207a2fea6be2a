// The slot's companion file: every slot, and every backup, finds its own save's state or none,
// whatever moment a save is killed at; a damaged or foreign file never stops a load.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveTool.h"
#include "kestrow/save/SlotCompanion.h"

using namespace Kestrow;
namespace fs = std::filesystem;

namespace {

class SlotCompanionTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(KESTROW_BINARY_DIR) / "slot_companion" / std::to_string(::getpid()) /
               testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        SaveTool::SetFolder(dir_.string());
        engine::Settings::Open("");
        engine::Settings::DeleteAll();
        engine::Log::Clear();
        PlayerData::Unload();
        SlotCompanion::Clear();
    }
    void TearDown() override {
        PlayerData::Unload();
        SlotCompanion::Clear();
        if (!HasFailure()) fs::remove_all(dir_.parent_path());
    }
    // The day the companion holds for a slot file, -1 without one of its own.
    int CompanionDay(const std::string& file) {
        auto data = SaveTool::LoadFile(file);
        if (!data) return -2;
        if (!SlotCompanion::Read("late", data->last_save)) return -1;
        const nlohmann::json* probe = SlotCompanion::Find("probe");
        return probe && probe->contains("day") ? (*probe)["day"].get<int>() : -3;
    }
    fs::path dir_;
};

}  // namespace

TEST_F(SlotCompanionTest, EachBackupKeepsItsOwnStateAndAFailedOrForeignFileGivesNone) {
    PlayerData* d = PlayerData::NewGame("late");
    for (int day = 1; day <= 5; ++day) {
        d->day = day;
        SlotCompanion::Set("probe", {{"day", day}});
        ASSERT_TRUE(PlayerData::Save("late", d));
    }
    EXPECT_EQ(CompanionDay("late.kestrow"), 5);
    for (int b = 1; b <= SaveTool::kBackups; ++b)
        EXPECT_EQ(CompanionDay(SaveTool::BackupName("late.kestrow", b)), 5 - b) << "backup " << b;
    // Another slot's file copied over this one's holds no state of these saves.
    fs::copy_file(dir_ / "late.kestrow.extra", dir_ / "other.kestrow.extra");
    std::ofstream(dir_ / "late.kestrow.extra", std::ios::trunc) << R"({"version":1,"saves":[]})";
    EXPECT_EQ(CompanionDay("late.kestrow"), -1);
    // A damaged one is set aside, with a line saying so, and the slot still reads.
    std::ofstream(dir_ / "late.kestrow.extra", std::ios::trunc) << "\x01garbage";
    EXPECT_EQ(CompanionDay("late.kestrow"), -1);
    EXPECT_TRUE(fs::exists(dir_ / "late.kestrow.extra.damaged"));
    EXPECT_TRUE(engine::Log::Contains("damaged"));
}

// The campaign behind tools/save-crash-campaign: saves killed at random moments, then every slot
// and backup is read back with its companion. None may carry another save's state.
TEST_F(SlotCompanionTest, KilledAtRandomMomentsNoSlotFindsAnotherSavesState) {
    int kills = 30;
    if (const char* k = std::getenv("KESTROW_SAVE_KILLS")) kills = std::max(1, std::atoi(k));
    PlayerData* d = PlayerData::NewGame("late");
    for (int i = 0; i < 20000; ++i)
        d->AddDroppedItem("wood", "Game", Vector3Data(float(i % 997), 0, float(i / 997)), 1 + i % 20, 0.5f);
    d->day = 0;
    SlotCompanion::Set("probe", {{"day", 0}});
    ASSERT_TRUE(PlayerData::Save("late", d));
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(PlayerData::Save("late", d));
    int save_us = int(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    std::mt19937 rng(99);
    int day = 1, foreign = 0, own = 0, none = 0, unreadable = 0;
    for (int round = 0; round < kills; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = day;; ++n) {
                d->day = n;
                SlotCompanion::Set("probe", {{"day", n}});
                if (!PlayerData::Save("late", d)) ::_exit(3);
            }
        }
        ::usleep(std::uniform_int_distribution<int>(0, save_us * 3)(rng));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        std::vector<std::string> files{"late.kestrow"};
        for (int b = 1; b <= SaveTool::kBackups; ++b) files.push_back(SaveTool::BackupName("late.kestrow", b));
        for (const std::string& f : files) {
            if (!fs::exists(dir_ / f)) continue;
            auto data = SaveTool::LoadFile(f);
            if (!data) {
                ++unreadable;
                continue;
            }
            int got = CompanionDay(f);
            if (got == -1)
                ++none;
            else if (got == data->day)
                ++own;
            else
                ++foreign;
        }
        day += 1000;  // every round's saves carry days of their own
    }
    std::printf("%d kills (a save takes %d ms): %d slot and backup reads found their own state, %d none, "
                "%d another save's, %d unreadable\n",
                kills, save_us / 1000, own, none, foreign, unreadable);
    EXPECT_EQ(foreign, 0);
    EXPECT_EQ(unreadable, 0);
    EXPECT_GT(own, none) << "most reads find their own state";
}
