#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveFormat.h"
#include "kestrow/save/SaveTool.h"
#include "tests/kestrow/save/state/SaveFolderTest.h"

using namespace Kestrow;
namespace fs = std::filesystem;

namespace {

class SaveBackups : public SaveFolderTest {
protected:
    SaveBackups() : SaveFolderTest("save_backups") {}

    int DayOf(const std::string& filename) {
        auto data = SaveTool::LoadFile(filename);
        return data ? data->day : -1;
    }
    void SaveDay(PlayerData* d, int day) {
        d->day = day;
        ASSERT_TRUE(PlayerData::Save(d->filename, d));
    }
};

}  // namespace

TEST_F(SaveBackups, EverySaveRotatesThePreviousGoodFileIntoThreeBackups) {
    PlayerData* d = PlayerData::NewGame("farm");
    for (int day = 1; day <= 5; ++day) SaveDay(d, day);
    EXPECT_EQ(DayOf("farm.kestrow"), 5);
    EXPECT_EQ(DayOf("farm.kestrow.bak1"), 4);
    EXPECT_EQ(DayOf("farm.kestrow.bak2"), 3);
    EXPECT_EQ(DayOf("farm.kestrow.bak3"), 2);
    EXPECT_FALSE(fs::exists(File("farm.kestrow.bak4")));
    // The slot and its backups are separate files: damage to one leaves the others whole.
    std::ofstream(File("farm.kestrow"), std::ios::binary | std::ios::in) << "garbage";
    EXPECT_EQ(DayOf("farm.kestrow.bak1"), 4);
    // Not listed as slots of their own.
    EXPECT_EQ(SaveTool::GetAllSave(PlayerData::kExtension), std::vector<std::string>{"farm.kestrow"});
}

TEST_F(SaveBackups, AFileThatDoesNotReadIsNeverRotatedIn) {
    PlayerData* d = PlayerData::NewGame("farm");
    SaveDay(d, 1);
    SaveDay(d, 2);
    PlayerData::Unload();
    std::ofstream(File("farm.kestrow"), std::ios::binary | std::ios::trunc) << "not a save";
    PlayerData* fresh = PlayerData::NewGame("other");
    fresh->filename = "farm";
    // Written over from another process's view: the damaged file must not push out a good backup.
    SaveTool::SetFolder(dir_.string());
    ASSERT_TRUE(SaveTool::SaveFile("farm.kestrow", *fresh));
    EXPECT_EQ(DayOf("farm.kestrow.bak1"), 1);
    EXPECT_FALSE(fs::exists(File("farm.kestrow.bak2")));
}

TEST_F(SaveBackups, ADamagedSlotLoadsItsNewestGoodBackupInsteadOfANewGame) {
    PlayerData* d = PlayerData::NewGame("farm");
    for (int day = 1; day <= 3; ++day) SaveDay(d, day);
    PlayerData::Unload();
    std::ofstream(File("farm.kestrow"), std::ios::binary | std::ios::trunc) << "half a save";
    std::ofstream(File("farm.kestrow.bak1"), std::ios::binary | std::ios::trunc) << "also damaged";
    engine::Log::Clear();
    PlayerData* back = PlayerData::AutoLoad("farm");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->day, 1);  // backup 2: backup 1 does not read either
    EXPECT_TRUE(engine::Log::Contains("Save slot farm is damaged (kept as"));
    EXPECT_TRUE(engine::Log::Contains("loaded backup 2 from day 1"));
    // The damaged file is kept, and the next save neither rotates it in nor writes over it.
    std::ifstream kept(File("farm.kestrow.damaged"), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "half a save");
    SaveDay(back, 7);
    EXPECT_EQ(DayOf("farm.kestrow"), 7);
    EXPECT_EQ(DayOf("farm.kestrow.bak2"), 1);
}

namespace {
// Sets or clears the file's immutable attribute; false where the file system or the process
// cannot (it takes the right to change it).
bool SetImmutable(const std::string& path, bool on) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}
}  // namespace

// A slot that cannot be replaced: each save fails, and nothing on disk changes, backups included.
TEST_F(SaveBackups, FailedSavesOfAnImmutableSlotLeaveEveryBackup) {
    PlayerData* d = PlayerData::NewGame("farm");
    for (int day = 1; day <= 4; ++day) SaveDay(d, day);
    if (!SetImmutable(File("farm.kestrow"), true))
        GTEST_SKIP() << "this file system or process cannot make a file immutable";
    for (int attempt = 0; attempt < 3; ++attempt) {
        d->day = 10 + attempt;
        std::string error;
        EXPECT_FALSE(PlayerData::Save("farm", d, &error));
        EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    }
    SetImmutable(File("farm.kestrow"), false);
    EXPECT_EQ(DayOf("farm.kestrow"), 4);
    EXPECT_EQ(DayOf("farm.kestrow.bak1"), 3);
    EXPECT_EQ(DayOf("farm.kestrow.bak2"), 2);
    EXPECT_EQ(DayOf("farm.kestrow.bak3"), 1);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names.size(), 4u) << testing::PrintToString(names);
    // And the next save that works rotates as always.
    SaveDay(d, 5);
    EXPECT_EQ(DayOf("farm.kestrow.bak1"), 4);
    EXPECT_EQ(DayOf("farm.kestrow.bak3"), 2);
}

// A save killed between its rename and the rotation leaves the slot's previous file as
// ".bak0": the next save moves it in, so no backup is skipped.
TEST_F(SaveBackups, ARotationCutShortByAKillIsFinishedByTheNextSave) {
    PlayerData* d = PlayerData::NewGame("farm");
    for (int day = 1; day <= 3; ++day) SaveDay(d, day);
    // As the killed save of day 4 left it: day 3 under ".bak0", day 4 in place.
    fs::copy_file(File("farm.kestrow"), File("farm.kestrow.bak0"));
    d->day = 4;
    ASSERT_EQ(engine::files::WriteAtomic(File("farm.kestrow"), SaveFormat::Write(*d)), "");
    SaveDay(d, 5);
    EXPECT_EQ(DayOf("farm.kestrow"), 5);
    EXPECT_EQ(DayOf("farm.kestrow.bak1"), 4);
    EXPECT_EQ(DayOf("farm.kestrow.bak2"), 3);
    EXPECT_EQ(DayOf("farm.kestrow.bak3"), 2);
    EXPECT_FALSE(fs::exists(File("farm.kestrow.bak0")));
}

TEST_F(SaveBackups, RestorePutsABackupBackAndKeepsTheSlotsOwnFile) {
    PlayerData* d = PlayerData::NewGame("farm");
    for (int day = 1; day <= 4; ++day) SaveDay(d, day);
    std::string error;
    ASSERT_TRUE(SaveTool::RestoreBackup("farm.kestrow", 3, &error)) << error;
    EXPECT_EQ(DayOf("farm.kestrow"), 1);
    EXPECT_EQ(DayOf("farm.kestrow.replaced"), 4);
    EXPECT_EQ(DayOf("farm.kestrow.bak3"), 1);
    ASSERT_TRUE(SaveTool::RestoreBackup("farm.kestrow", 1, &error)) << error;
    EXPECT_EQ(DayOf("farm.kestrow.replaced.1"), 1);
    // Names and numbers from outside: nothing outside the folder, no file touched on refusal.
    struct Case {
        std::string file;
        int n;
    };
    for (const Case& c : {Case{"farm.kestrow", 0}, Case{"farm.kestrow", 4}, Case{"../farm.kestrow", 1},
                          Case{"/etc/passwd", 1}, Case{"", 1}, Case{"none.kestrow", 1}}) {
        EXPECT_FALSE(SaveTool::RestoreBackup(c.file, c.n, &error)) << c.file << " " << c.n;
        EXPECT_FALSE(error.empty());
    }
    std::ofstream(File("farm.kestrow.bak2"), std::ios::binary | std::ios::trunc) << "damaged";
    EXPECT_FALSE(SaveTool::RestoreBackup("farm.kestrow", 2, &error));
    EXPECT_EQ(DayOf("farm.kestrow"), 3);
}

// Saves of a late-game world killed at random moments: every slot reads afterwards, never older
// than the save before the last one that finished, and the next open of the folder removes the
// killed saves' temporary files and nothing else. KESTROW_SAVE_KILLS sets the number of kills.
TEST_F(SaveBackups, KilledAtRandomMomentsOfLargeSavesEverySlotReads) {
    int kills = 30;
    if (const char* k = std::getenv("KESTROW_SAVE_KILLS")) kills = std::max(1, std::atoi(k));
    PlayerData* d = PlayerData::NewGame("late");
    for (int i = 0; i < 100000; ++i)
        d->AddDroppedItem("wood", "Game", Vector3Data(float(i % 997), 0, float(i / 997)), 1 + i % 20, 0.5f);
    for (int i = 0; i < 2000; ++i) {
        d->AddConstruction("wall", "Game", Vector3Data(float(i), 1, 0), QuaternionData(), 100);
        d->AddPlant("berry", "Game", Vector3Data(0, 1, float(i)), QuaternionData(), i % 4);
    }
    d->companion.Set("save", 0);
    SaveDay(d, 0);
    auto start = std::chrono::steady_clock::now();
    SaveDay(d, 0);
    int save_us =
        int(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                .count());
    std::ofstream(File("late.kestrow.tmpnotes"), std::ios::binary) << "not the game's";
    std::mt19937 rng(1234);
    // day: the next save's number; last: the newest save known to have finished.
    int day = 1, last = 0, mid_write = 0, unreadable = 0, too_old = 0, left_behind = 0, at_last = 0;
    // Slots (and backups) read with a companion of another save, or with none.
    int foreign_companion = 0;
    for (int round = 0; round < kills; ++round) {
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(done[0]);
            for (int n = day;; ++n) {
                d->day = n;
                d->companion.Set("save", n);
                if (!SaveTool::SaveFile("late.kestrow", *d)) ::_exit(3);
                (void)!::write(done[1], &n, sizeof n);
            }
        }
        ::close(done[1]);
        // Anywhere from before the first save ends to inside the third.
        ::usleep(std::uniform_int_distribution<int>(0, save_us * 3)(rng));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        int n = 0;
        while (::read(done[0], &n, sizeof n) == sizeof n) last = n;
        ::close(done[0]);
        for (const auto& e : fs::directory_iterator(dir_))
            mid_write += (e.path().filename().string().find(".kestrow.tmp") != std::string::npos ||
                          e.path().filename().string().find(".kestrow.json.tmp") != std::string::npos) &&
                         e.path().filename() != "late.kestrow.tmpnotes";
        // The game opening the folder again.
        SaveTool::SetFolder(dir_.string());
        SaveTool::LoadStatus st;
        auto back = SaveTool::LoadFile("late.kestrow", &st);
        if (!back) {
            ++unreadable;
        } else {
            too_old += back->day < last - 1;
            at_last += back->day >= last;
            EXPECT_EQ(back->dropped_items.Count(), 100000);
            foreign_companion += back->companion.Get<int>("save", -1) != back->day;
        }
        for (const auto& e : fs::directory_iterator(dir_))
            left_behind += (e.path().filename().string().find(".kestrow.tmp") != std::string::npos ||
                            e.path().filename().string().find(".kestrow.json.tmp") != std::string::npos) &&
                           e.path().filename() != "late.kestrow.tmpnotes";
        for (int b = 1; b <= SaveTool::kBackups; ++b)
            if (fs::exists(File(SaveTool::BackupName("late.kestrow", b)))) {
                auto backup = SaveTool::LoadFile(SaveTool::BackupName("late.kestrow", b));
                unreadable += !backup;
                if (backup) foreign_companion += backup->companion.Get<int>("save", -1) != backup->day;
            }
        // The save in flight may have finished unreported: the next numbers stay above it.
        day = std::max(day, last + 1) + 1;
    }
    std::printf(
        "%d kills (a save takes %d ms): %d inside a write, %d unreadable, %d older than allowed, "
        "%d at the last finished save or newer, %d temporary files left after the next open, %d slots "
        "or backups read with a companion of another save\n",
        kills, save_us / 1000, mid_write, unreadable, too_old, at_last, left_behind, foreign_companion);
    EXPECT_EQ(unreadable, 0);
    EXPECT_EQ(too_old, 0);
    EXPECT_EQ(left_behind, 0);
    EXPECT_EQ(foreign_companion, 0);
    EXPECT_GT(mid_write, 0);
    EXPECT_TRUE(fs::exists(File("late.kestrow.tmpnotes")));
}
