/*
 * Checks saved games against real files: PlayerData keeps one current game bound to a slot name,
 * and SaveTool reads, writes, locks and cleans the folder of slot files. A test usually starts a
 * game, saves it, disturbs the files or the process, then loads again or looks at the folder.
 * Other processes are played by forked children, which hold locks, write until they are killed or
 * simply leave a dead process id behind. The current game, the folder, the read-only reason, the
 * settings and the log are shared by the whole process, so the fixture resets them before each
 * test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveTool.h"

using namespace Kestrow;
namespace fs = std::filesystem;

namespace {

// Each test works in an empty folder named after itself, so tests do not see each other's slots.
// The folder is cleared at the start and not at the end, so the files of the last run can still be
// looked at.
class SavedGame : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(KESTROW_BINARY_DIR) / "save_state" /
               testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        SaveTool::SetFolder(dir_.string());
        // A read-only reason set in an earlier test would make the saves of this one fail.
        SaveTool::SetReadOnly("");
        engine::Settings::Open("");
        engine::Settings::DeleteAll();
        engine::Log::Clear();
        // Without this a game from an earlier test could still be current, and loading a slot of
        // the same name would return it without reading the file.
        PlayerData::Unload();
    }
    void TearDown() override {
        PlayerData::Unload();
        SaveTool::SetReadOnly("");
    }

    // Builds the path of a slot file without checking the name, so tests can also put things there
    // that the game would refuse.
    std::string Slot(const std::string& name) { return (dir_ / (name + ".kestrow")).string(); }
    // Counts the lines that contain the text, so a line holding it twice still counts once.
    static int CountLog(std::string_view needle) {
        int n = 0;
        for (const std::string& line : engine::Log::Lines()) n += line.find(needle) != std::string::npos;
        return n;
    }
    void Scribble(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // when the function returns.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    fs::path dir_;
};

}  // namespace

TEST_F(SavedGame, FirstStartWithoutSettingsCreatesTheSlotPlayerInMemoryOnly) {
    PlayerData* d = PlayerData::LoadLast();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->filename, "player");
    EXPECT_EQ(PlayerData::FileLoaded(), "player");
    EXPECT_EQ(d->day, 1);
    EXPECT_EQ(d->day_time, 6.0f);
    EXPECT_TRUE(d->IsNewGame());
    EXPECT_TRUE(PlayerData::IsLoaded());
    // A new game touches the disk at its first save, not when it is created.
    EXPECT_FALSE(fs::exists(Slot("player")));
}

TEST_F(SavedGame, SaveWritesTheSlotAndRemembersItAndLoadOfTheCurrentSlotReadsNothing) {
    PlayerData* d = PlayerData::NewGame("a");
    d->day = 5;
    d->Save();
    EXPECT_TRUE(PlayerData::HasSave("a"));
    EXPECT_EQ(PlayerData::GetLastSave(), "a");
    EXPECT_EQ(engine::Settings::GetString("last_save_kestrow"), "a");
    EXPECT_TRUE(d->IsVersionValid());

    // Spoils the file on purpose: a reload would now fail and log an error, so a clean log shows
    // that the file was not opened.
    Scribble(Slot("a"), "garbage");
    EXPECT_EQ(PlayerData::Load("a"), d);  // already current: the file is not read again
    EXPECT_FALSE(engine::Log::Contains("Error Loading Data"));

    // Writes a good file over the garbage, so that the load after Unload has something to read.
    d->Save();
    PlayerData::Unload();
    PlayerData* again = PlayerData::Load("a");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->day, 5);
    EXPECT_EQ(again->filename, "a");

    // A missing slot leaves no current game, then AutoLoad starts one under that name.
    EXPECT_EQ(PlayerData::Load("b"), nullptr);
    EXPECT_EQ(PlayerData::Get(), nullptr);
    EXPECT_EQ(PlayerData::AutoLoad("b")->filename, "b");
}

TEST_F(SavedGame, DeletingTheCurrentSlotLeavesAFreshGameUnderTheSameName) {
    PlayerData* d = PlayerData::NewGame("a");
    d->day = 9;
    d->day_time = 20;
    d->Save();
    PlayerData::Delete("a");
    EXPECT_FALSE(fs::exists(Slot("a")));
    // Deleting the current slot replaces the game in memory, so the test asks for it again and no
    // longer uses d.
    ASSERT_TRUE(PlayerData::Get());
    // Day 1 and not 9: the game starts over, while the slot name stays bound.
    EXPECT_EQ(PlayerData::Get()->day, 1);
    EXPECT_EQ(PlayerData::Get()->day_time, 6.0f);
    EXPECT_EQ(PlayerData::FileLoaded(), "a");
}

TEST_F(SavedGame, AnUnreadableSlotIsSetAsideBeforeANewGameTakesItsName) {
    Scribble(Slot("player"), "not a save at all");
    PlayerData* d = PlayerData::AutoLoad("player");
    ASSERT_TRUE(d);
    EXPECT_EQ(CountLog("Error Loading Data "), 1);  // read and judged once
    EXPECT_TRUE(engine::Log::Contains("player.kestrow.damaged"));
    EXPECT_FALSE(fs::exists(Slot("player")));
    // The unreadable bytes are kept under another name, so the player's file is not lost when the
    // new game is saved.
    EXPECT_EQ(engine::files::ReadAll(Slot("player") + ".damaged").value_or(""), "not a save at all");
    // A second damaged file does not replace the first one.
    PlayerData::Unload();
    Scribble(Slot("player"), "also broken");
    engine::Log::Clear();
    PlayerData::NewGame("player");
    // Starting a new game also looks at an existing file under its name, though it does not mean
    // to load it.
    EXPECT_EQ(CountLog("Error Loading Data "), 1);
    // The first free number is added, since ".damaged" is already taken.
    EXPECT_EQ(engine::files::ReadAll(Slot("player") + ".damaged.1").value_or(""), "also broken");
    EXPECT_EQ(engine::files::ReadAll(Slot("player") + ".damaged").value_or(""), "not a save at all");
}

// Only bytes that were read and are not a save make a damaged slot; a slot that cannot be
// read (or must not be: not a file, far too large) is reported and stays where it is.
TEST_F(SavedGame, ASlotThatCannotBeReadIsReportedAndLeftWhereItIs) {
    // One thing that can stand where a slot file should be, how to make it, and a part of the
    // error it must cause.
    struct Case {
        const char* name;
        std::function<bool(const std::string& path)> make;  // false: not possible here
        const char* error;
    } cases[] = {
        {"pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; },
         "is not a regular file"},
        {"device", [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; },
         "is not a regular file"},
        {"folder", [](const std::string& p) { return fs::create_directory(p); }, "is not a regular file"},
        {"huge",
         [](const std::string& p) {
             // Sparse: no disk and no memory, just a size past the bound.
             int fd = ::open(p.c_str(), O_WRONLY | O_CREAT, 0644);
             // One byte past the bound is enough. The size must be refused before the content is
             // read.
             bool ok = fd >= 0 && ::ftruncate(fd, off_t(SaveTool::kMaxSaveBytes) + 1) == 0;
             if (fd >= 0) ::close(fd);
             return ok;
         },
         "is larger than 512 MB"},
        {"locked out",
         [](const std::string& p) {
             // Root reads whatever the mode says: then there is no such case to make.
             std::ofstream(p) << "a save we may not read";
             // Some users can read a file whatever its mode, so the case counts as made only if
             // access really fails.
             return ::chmod(p.c_str(), 0) == 0 && ::access(p.c_str(), R_OK) != 0;
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        // The previous case left its fresh game current. Each case starts with none.
        PlayerData::Unload();
        engine::Log::Clear();
        std::string path = Slot(c.name);
        if (!c.make(path)) {
            std::printf("note: the %s case cannot be made here\n", c.name);
            continue;
        }
        // Looks at the entry itself and does not follow a link, so the device case compares the
        // link and not its target.
        fs::file_status before = fs::symlink_status(path);
        // A size is asked for regular files only; for a pipe or a folder it would have no meaning
        // here.
        std::uintmax_t size_before = before.type() == fs::file_type::regular ? fs::file_size(path) : 0;
        std::string error;
        // Open reports the reason to the caller, and the log is checked further down.
        EXPECT_NE(PlayerData::Open(c.name, &error), SaveTool::LoadStatus::Ok) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        // The player still gets a game to play, though the slot itself cannot be used.
        PlayerData* d = PlayerData::AutoLoad(c.name);
        ASSERT_TRUE(d) << c.name;
        EXPECT_TRUE(d->IsNewGame()) << c.name;
        EXPECT_EQ(CountLog("Error Loading Data "), 2) << c.name;  // Open, then AutoLoad: once each
        EXPECT_TRUE(engine::Log::Contains("left it where it is")) << c.name;
        EXPECT_EQ(fs::symlink_status(path).type(), before.type()) << c.name;
        // Not following links here means that even a dangling link under that name would be seen.
        EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".damaged"))) << c.name;
        // The fresh game under its name must not write over it either.
        std::string save_error;
        EXPECT_FALSE(PlayerData::Save(c.name, d, &save_error)) << c.name;
        EXPECT_NE(save_error.find("could not be read"), std::string::npos) << c.name << ": " << save_error;
        EXPECT_EQ(fs::symlink_status(path).type(), before.type()) << c.name;
        // The same type is not enough for a regular file: an overwritten save would have another
        // size.
        if (before.type() == fs::file_type::regular) {
            EXPECT_EQ(fs::file_size(path), size_before) << c.name;
        }
        ::chmod(path.c_str(), 0644);
    }
}

// Saves killed midway leave SLOT.kestrow.tmpPID behind; the next start removes those whose
// writer is gone, and nothing else.
TEST_F(SavedGame, TemporariesOfKilledSavesAreRemovedWhenTheFolderIsNextOpened) {
    // This child exits at once and is waited for, so its id belongs to no running process, like
    // that of a writer killed earlier.
    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    // The live child writes one byte here once it holds the lock. Without that signal the cleanup
    // could run before the lock is taken.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // A live writer, and a file locked by a process whose id means nothing here.
    std::string locked = Slot("held") + ".tmp" + std::to_string(dead);
    Scribble(locked, "held");
    pid_t live = ::fork();
    if (live == 0) {
        // Opened after the fork, so the lock belongs to the child alone and goes when the child
        // dies.
        int fd = ::open(locked.c_str(), O_RDONLY);
        ::flock(fd, LOCK_EX);
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c;
    // Blocks until the child has reported.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    std::string d = std::to_string(dead), l = std::to_string(live);
    std::vector<std::string> stale = {"player.kestrow.tmp" + d, "slot 2.kestrow.tmp" + d};
    // Near misses that must stay: a live writer's file, a locked one, names that are not slot
    // files, an id with a letter after it or a zero before it, a file with no slot name, and files
    // that are not temporaries.
    std::vector<std::string> kept = {
        "live.kestrow.tmp" + l, "held.kestrow.tmp" + d,    "settings.json.tmp" + d,
        "notes.tmp" + d,        "a.kestrow.tmp" + d + "x", "a.kestrow.tmp0" + d,
        ".kestrow.tmp" + d,     "a.kestrow.damaged",       "a.kestrow"};
    for (const std::string& name : stale) Scribble((dir_ / name).string(), "half a save");
    for (const std::string& name : kept)
        if (name != "held.kestrow.tmp" + d) Scribble((dir_ / name).string(), "not ours to remove");
    // Setting the folder again and loading plays the part of the next start.
    SaveTool::SetFolder(dir_.string());
    PlayerData::LoadLast();
    ::kill(live, SIGKILL);
    ::waitpid(live, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(dir_ / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir_ / name)) << name;
    // Two is the length of the stale list, so the message counts what was really removed.
    EXPECT_TRUE(engine::Log::Contains("Removed 2 file(s) of unfinished saves"));
    // Once the writer is gone (it held the lock too), so are its files.
    EXPECT_EQ(SaveTool::RemoveStaleTemporaries(), 2);
    // The two files removed last are this one, now unlocked, and the live child's. Both were kept
    // before only because of that child.
    EXPECT_FALSE(fs::exists(locked));
    EXPECT_FALSE(fs::exists(dir_ / ("live.kestrow.tmp" + l)));
}

TEST_F(SavedGame, InvalidSlotNamesReadAndWriteNothing) {
    PlayerData* d = PlayerData::NewGame("ok");
    // The limit is on the whole file name: 192 bytes plus the 8 of ".kestrow" make 200.
    const std::string longest(192, 'n');  // with ".kestrow", the longest file name taken
    const std::vector<std::string> invalid = {
        "",
        "   ",
        "a/b",
        "..",
        ".",
        "a\\b",
        "x\x01y",
        "a:b",
        "q?",
        "../escape",
        "\u3000",
        "\u00a0\u2003 \u205f",
        "\u2028",  // Unicode white space only
        longest + "x",
        std::string(200, 'n'),  // no room for ".kestrow" and the save's suffixes
        "a\u0085b",             // C1 controls
        "a\u009bb",
        "\u200b",  // invisible, or turning the text around: names that pass for others
        "farm\u200b",
        "\ufefffarm",
        "farm\u202etxt",
        "a\u2066b",
        "farm\xff",  // not UTF-8
        "a\xc0\xaf"
        "b",  // an overlong "/"
        "a\xed\xa0\x80"
        "b",  // a surrogate
    };
    for (const std::string& name : invalid) {
        EXPECT_FALSE(PlayerData::IsValidSlot(name)) << name;
        std::string error;
        EXPECT_FALSE(PlayerData::Save(name, d, &error)) << name;
        // A refusal must say why, so an empty message counts as a failure too.
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_FALSE(PlayerData::HasSave(name)) << name;
        // An invalid name must not be remembered either, which the check after the loop confirms.
        PlayerData::SetLastSave(name);
    }
    EXPECT_EQ(PlayerData::GetLastSave(), "player");
    // Not even a temporary file may be left by the refused saves.
    EXPECT_TRUE(fs::is_empty(dir_));
    // If "../escape" were joined to the folder unchecked, its file would appear one level up.
    EXPECT_FALSE(fs::exists(dir_.parent_path() / "escape.kestrow"));
    for (const std::string& name :
         std::vector<std::string>{"slot 2 (copy)", "a\u3000b", longest, "存档 1", "café", "😀"}) {
        // An ideographic space is fine between letters, while a name of nothing but white space is
        // refused above.
        EXPECT_TRUE(PlayerData::IsValidSlot(name)) << name;
        EXPECT_TRUE(PlayerData::Save(name, d)) << name;
        EXPECT_TRUE(PlayerData::HasSave(name)) << name;
    }
    // The settings file is outside input: a stored name that is no slot is not used.
    for (const std::string& stored :
         std::vector<std::string>{"../x", "/etc/passwd", "\u3000", std::string(193, 'n')}) {
        // Writes the setting directly and so passes by the check in SetLastSave. The name must
        // therefore be judged again when it is read.
        engine::Settings::SetString(PlayerData::kLastSaveKey, stored);
        EXPECT_EQ(PlayerData::GetLastSave(), "player") << stored;
    }
}

TEST_F(SavedGame, AFailedSaveIsAnErrorAndTheLastSaveStaysOnTheGoodSlot) {
    PlayerData* d = PlayerData::NewGame("good");
    d->day = 2;
    // Gives the test a good slot to fall back on, and puts "good" down as the last save.
    ASSERT_TRUE(d->Save());
    // A folder where the slot file should be: the final rename cannot replace it.
    fs::create_directories(dir_ / "a.kestrow" / "inside");
    d->day = 3;
    std::string error;
    EXPECT_FALSE(PlayerData::Save("a", d, &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_TRUE(engine::Log::Contains("Error Saving Data " + error));
    // A failed save must not disturb the game in memory: same object, same day.
    EXPECT_EQ(PlayerData::Get(), d);
    EXPECT_EQ(d->day, 3);
    EXPECT_EQ(PlayerData::GetLastSave(), "good");
    // Still bound to the slot it was saved in: the next plain save goes there.
    EXPECT_EQ(d->filename, "good");
    EXPECT_EQ(PlayerData::FileLoaded(), "good");
    // The second save to this slot, which is why a ".bak1" file of the first one is allowed in the
    // listing below.
    EXPECT_TRUE(d->Save());
    EXPECT_TRUE(fs::is_directory(dir_ / "a.kestrow" / "inside"));
    // Nothing else may be in the folder, above all no temporary file of the failed save.
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_TRUE(e.path().filename() == "a.kestrow" || e.path().filename() == "good.kestrow" ||
                    e.path().filename() == "good.kestrow.bak1")
            << e.path();
    PlayerData::Unload();
    // Day 3 was set after the first save, so it comes from the save made after the failure.
    EXPECT_EQ(PlayerData::LoadLast()->day, 3);
}

// The last slot moves with the save that finished: a kill right after the save must find it
// on disk, not in a flush at the end of the frame.
TEST_F(SavedGame, TheLastSlotIsOnDiskWhenTheSaveReturnsAndAFailureToStoreItIsAnError) {
    const std::string settings = (dir_ / "settings.json").string();
    // The fixture opens no such file, but here the point is what is on disk, so the settings get a
    // real path.
    engine::Settings::Open(settings);
    PlayerData* d = PlayerData::NewGame("farm");
    ASSERT_TRUE(d->Save());
    // Reads the file itself and not the settings in memory, which would show the name even if it
    // were never written. The quotes make it match a whole value.
    auto stored = [&] {
        auto text = engine::files::ReadAll(settings);
        return text && text->find("\"farm\"") != std::string::npos;
    };
    EXPECT_TRUE(stored());
    EXPECT_FALSE(engine::Settings::Dirty());
    // A settings file that cannot be replaced: the slot is written, and the caller hears why
    // it will not be the one to continue from.
    fs::remove(settings);
    // A folder with something in it cannot be replaced by a rename, so storing the settings has to
    // fail.
    fs::create_directories(settings + "/inside");
    std::string error;
    // False although the slot was written: the caller must learn that the next start will not
    // continue from it.
    EXPECT_FALSE(PlayerData::Save("other", d, &error));
    EXPECT_NE(error.find("not remembered"), std::string::npos) << error;
    EXPECT_TRUE(engine::Log::Contains("Error Saving Data the game was saved to slot 'other'"));
    EXPECT_TRUE(fs::exists(Slot("other")));
    // Turns the settings away from the blocked path before the next test.
    engine::Settings::Open("");
}

// A name beside the slot taken by a link (planted, or left over): the save never writes
// through it into the file it points at.
TEST_F(SavedGame, ALinkInPlaceOfTheTemporaryFileIsNeverWrittenThrough) {
    PlayerData* d = PlayerData::NewGame("farm");
    const fs::path victim = dir_ / "victim.txt";
    // The temporary name holds the id of the writing process, here this one, so the link can be
    // put in place before the save.
    const std::string tmp = Slot("farm") + ".tmp" + std::to_string(::getpid());
    // A hard link looks like an ordinary file, so a check for symbolic links would not notice it.
    // Opening it for writing would change the victim, as both names share one file.
    for (bool symbolic : {true, false}) {
        Scribble(victim.string(), "keep me");
        // Clears the name for the second pass, since creating a link fails where something already
        // exists.
        fs::remove(tmp);
        if (symbolic)
            fs::create_symlink(victim, tmp);
        else
            fs::create_hard_link(victim, tmp);
        std::string error;
        // The save must succeed despite the link, not merely refuse.
        EXPECT_TRUE(PlayerData::Save("farm", d, &error)) << error;
        std::ifstream in(victim, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "keep me") << symbolic;
        EXPECT_TRUE(SaveTool::LoadFile("farm.kestrow")) << symbolic;
        // The link is gone as well: the name is free again after the save.
        EXPECT_FALSE(fs::exists(fs::symlink_status(tmp))) << symbolic;
        // The same for every other file the game replaces.
        fs::create_symlink(victim, dir_ / ("settings.json.tmp" + std::to_string(::getpid())));
        // An empty result means success. This is the general file writer, which must treat a link
        // beside its target in the same way.
        EXPECT_EQ(engine::files::WriteAtomic((dir_ / "settings.json").string(), "{}"), "");
        std::ifstream again(victim, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), "keep me") << symbolic;
    }
}

// A second game on the folder: it hears who holds it and writes nothing.
TEST_F(SavedGame, ASecondGameOnTheDataFolderRunsReadOnlyAndNeverWritesASlot) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child plays the first game: it takes the lock and then sleeps, so the lock lasts until
    // it is killed.
    pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        char ok = SaveTool::LockFolder() ? 1 : 0;
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    // Waits for the child's answer. If the parent tried first, it could win the lock itself.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    std::string reason;
    EXPECT_FALSE(SaveTool::LockFolder(&reason));
    EXPECT_NE(reason.find("another Kestrow (process " + std::to_string(first) + ")"), std::string::npos)
        << reason;
    PlayerData* d = PlayerData::NewGame("farm");
    std::string error;
    EXPECT_FALSE(PlayerData::Save("farm", d, &error));
    // The failed lock leaves its reason behind, and later saves fail with that same text, so the
    // player hears who holds the folder.
    EXPECT_EQ(error, reason);
    EXPECT_FALSE(fs::exists(Slot("farm")));
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // Once the first is gone the folder is free again.
    SaveTool::SetReadOnly("");
    // The lock ended with the process that held it; no file had to be cleaned up by hand.
    EXPECT_TRUE(SaveTool::LockFolder());
    EXPECT_TRUE(PlayerData::Save("farm", d));
    // Gives the lock back, so that later tests in this process do not start with it held.
    SaveTool::UnlockFolder();
}

TEST_F(SavedGame, AFileFromBeforeRegrowthExistedLoadsWithAnEmptyRegrowthMap) {
    // Copied into the test folder, so the sample in the source tree is not written to.
    fs::copy_file(fs::path(KESTROW_SOURCE_DIR) / "tests/engine/serial/data/sample.kestrow", Slot("old"));
    PlayerData* d = PlayerData::Load("old");
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->world_regrowth.Empty());
    EXPECT_FALSE(d->HasWorldRegrowth("x"));
    // A known value from the sample shows that the rest of the file was read and not just replaced
    // by defaults.
    EXPECT_EQ(d->world_seed, 12345);
    EXPECT_EQ(SaveTool::GetAllSave(".kestrow"), std::vector<std::string>{"old.kestrow"});
}

TEST_F(SavedGame, RecordOperationsFollowTheirRules) {
    PlayerData* d = PlayerData::NewGame("a");
    // An empty uid gives no inventory and creates no record, while the form with a player number
    // creates one under "player_0".
    EXPECT_EQ(d->GetInventory(InventoryType::Inventory, ""), nullptr);
    EXPECT_TRUE(d->inventories.Empty());
    InventoryData* inv = d->GetInventory(InventoryType::Inventory, 0);
    EXPECT_EQ(inv->uid, "player_0");
    EXPECT_EQ(inv->size, 99);
    EXPECT_EQ(d->GetEquipInventory(InventoryType::Equipment, 0)->uid, "player_equip_0");
    EXPECT_TRUE(d->HasInventory(0) && d->HasEquipInventory(0) && !d->HasInventory(""));

    d->SetCharacterPosition("npc", "Game", Vector3Data(1, 2, 3), QuaternionData(0, 0, 0, 1));
    ASSERT_TRUE(d->GetSceneObject("npc"));
    EXPECT_EQ(d->GetSceneObject("npc")->pos, Vector3Data(1, 2, 3));
    // The same uid updates the existing record: the count stays 1 and the scene changes.
    d->SetCharacterPosition("npc", "Cave", Vector3Data(4, 5, 6), QuaternionData(0, 0, 0, 1));
    EXPECT_EQ(d->scene_objects.Count(), 1);
    EXPECT_EQ(d->GetSceneObject("npc")->scene, "Cave");
    EXPECT_EQ(d->GetOrCreateSceneObject("", "Game"), nullptr);
    TrainedCharacterData* pet = d->AddCharacter("wolf", "Game", Vector3Data(), QuaternionData());
    // A trained character has a record of its own, so its position goes there and scene_objects
    // does not grow.
    d->SetCharacterPosition(pet->uid, "Cave", Vector3Data(7, 7, 7), QuaternionData(0, 1, 0, 0));
    EXPECT_EQ(pet->scene, "Cave");
    EXPECT_EQ(d->scene_objects.Count(), 1);
    EXPECT_GE(pet->uid.size(), 11u);
    EXPECT_LE(pet->uid.size(), 16u);

    d->AddDroppedItem("wood", "Game", Vector3Data(), 1, 0, "u");
    // Dropped items are keyed by uid, so a second one under the same uid replaces the first.
    d->AddDroppedItem("stone", "Game", Vector3Data(), 2, 0, "u");
    EXPECT_EQ(d->dropped_items.Count(), 1);
    EXPECT_EQ(d->GetDroppedItem("u")->item_id, "stone");
    d->AddPlant("berry", "Game", Vector3Data(), QuaternionData(), 0);
    std::string plant = d->sowed_plants.begin()->first;
    d->GrowPlant(plant, 2);
    // Growing a plant that does not exist changes nothing.
    d->GrowPlant("none", 5);
    EXPECT_EQ(d->GetSowedPlant(plant)->growth_stage, 2);

    // Empty uids are ignored by these setters, or unrelated objects without a uid would share one
    // entry.
    d->RemoveObject("");
    d->HideObject("");
    d->SetCustomInt("", 4);
    EXPECT_TRUE(d->removed_objects.Empty() && d->hidden_objects.Empty() && d->unique_ids.Empty());
    d->SetCustomInt("x_fuel", 3);
    d->SetCustomFloat("x_fuel", 1.5f);
    d->SetCustomString("x_fuel", "s");
    // Numbers, floats and strings are kept apart under the same key, and this clears all three.
    d->RemoveAllCustom("x_fuel");
    EXPECT_FALSE(d->HasCustomInt("x_fuel") || d->HasCustomFloat("x_fuel") || d->HasCustomString("x_fuel"));
    EXPECT_EQ(d->GetCustomString("none"), "");

    d->day = 3;
    d->day_time = 7.5f;
    // Day 1 starts at hour 0, so day 3 at 7.5 is 2 * 24 + 7.5 = 55.5 hours.
    EXPECT_EQ(d->GetTotalTime(), 55.5f);
}

TEST_F(SavedGame, CharacterCountersBonusesAndAttributesKeepTheirRules) {
    PlayerCharacterData* pc = PlayerData::NewGame("a")->GetPlayerCharacter(0);
    EXPECT_EQ(PlayerCharacterData::Get(0), pc);
    pc->AddCraftCount("axe", 3);
    EXPECT_TRUE(engine::Log::Contains("else ?????????? axe value 3"));
    // 3 - 5 falls below zero, so the entry is removed and not stored as -2. The count then reads
    // as 0.
    pc->AddCraftCount("axe", -5);
    EXPECT_TRUE(engine::Log::Contains("if ?????????? axe value -5"));
    EXPECT_FALSE(pc->crafted_count.Contains("axe"));
    EXPECT_EQ(pc->GetCraftCount("axe"), 0);
    pc->AddKillCount("wolf", 2);
    pc->AddKillCount("", 2);
    EXPECT_EQ(pc->GetKillCount("wolf"), 2);
    EXPECT_EQ(pc->kill_count.Count(), 1);

    pc->AddTimedBonus(BonusType::SpeedBoost, 2.0f, 10);
    pc->AddTimedBonus(BonusType::SpeedBoost, 9.0f, 5);  // shorter: the old bonus stays
    EXPECT_EQ(pc->GetTotalTimedBonus(BonusType::SpeedBoost), 2.0f);
    pc->AddTimedBonus(BonusType::SpeedBoost, 3.0f, 12);
    // A longer bonus replaces the old one and is not added to it: 3, not 5.
    EXPECT_EQ(pc->GetTotalTimedBonus(BonusType::SpeedBoost), 3.0f);
    // Once its time has run out a bonus counts for nothing, even while its entry is still in the
    // map.
    pc->timed_bonus_effects.Find(BonusType::SpeedBoost)->get()->time = 0;
    EXPECT_EQ(pc->GetTotalTimedBonus(BonusType::SpeedBoost), 0.0f);

    // The last argument is the maximum: 150 is cut to 100, and below a negative sum is stopped at
    // 0.
    pc->SetAttributeValue(AttributeType::Health, 150, 100);
    EXPECT_EQ(pc->GetAttributeValue(AttributeType::Health), 100);
    pc->AddAttributeValue(AttributeType::Hunger, -5, 100);
    EXPECT_EQ(pc->GetAttributeValue(AttributeType::Hunger), 0);
    pc->AddAttributeValue1(AttributeType::Thirst, 12.5f, 100);
    EXPECT_TRUE(engine::Log::Contains("  12.5"));
    EXPECT_FALSE(pc->IsIDUnlocked("bow"));
    pc->UnlockID("bow");
    EXPECT_TRUE(pc->IsIDUnlocked("bow"));
}

// A write that fails partway (here the file size limit) fails the save, leaves no temporary
// file and the old slot as it was.
TEST_F(SavedGame, AFailedWriteKeepsTheOldSlotAndLeavesNoTemporaryFile) {
    PlayerData* d = PlayerData::NewGame("full");
    // A small save first, so there is an old slot that the failed write could damage.
    ASSERT_TRUE(SaveTool::SaveFile("full.kestrow", *d));
    std::ifstream in(Slot("full"), std::ios::binary);
    // The whole file is kept in memory for a comparison byte by byte at the end.
    std::string before((std::istreambuf_iterator<char>(in)), {});
    for (int i = 0; i < 40000; ++i)
        d->AddDroppedItem("wood", "Game", Vector3Data(float(i), 0, 0), i, 0, "drop" + std::to_string(i));
    rlimit old_limit{};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit small = old_limit;
    // 256 KiB is far less than 40000 records need, so the write fails after it has begun and not
    // at the start.
    small.rlim_cur = 256 * 1024;
    // By default this signal ends the process when the limit is passed. Ignored, it lets the write
    // return an error that the save can handle.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool saved = SaveTool::SaveFile("full.kestrow", *d);
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    // Limit and handler hold for the whole process, so both are put back before the checks, which
    // may write output of their own.
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(engine::Log::Contains("Error Saving Data cannot write"));
    std::ifstream again(Slot("full"), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), before);
    for (const auto& e : fs::directory_iterator(dir_)) EXPECT_EQ(e.path().filename(), "full.kestrow");
}

// A writer killed at any moment of a save leaves the old file or the new one, never half.
TEST_F(SavedGame, KillingTheWriterMidSaveAlwaysLeavesALoadableSlot) {
    PlayerData* d = PlayerData::NewGame("crash");
    // Many records make a save long enough for a kill to land inside it.
    for (int i = 0; i < 20000; ++i)
        d->AddDroppedItem("wood", "Game", Vector3Data(float(i), 0, 0), i, 0, "drop" + std::to_string(i));
    // There has to be a good file before the first round, since the first child may die before it
    // finishes any save.
    ASSERT_TRUE(SaveTool::SaveFile("crash.kestrow", *d));
    // A fixed seed gives the same delays on each run, though where in a save the kill falls still
    // depends on the machine.
    std::mt19937 rng(7);
    int killed_mid_write = 0;
    for (int round = 0; round < 25; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves without end and is stopped by the kill alone, so the child never runs on into
            // the parent's part of the test.
            for (int n = 0;; ++n) {
                d->day = n;
                SaveTool::SaveFile("crash.kestrow", *d);
            }
        }
        ::usleep(std::uniform_int_distribution<int>(1000, 40000)(rng));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().string().find(".tmp") != std::string::npos) {
                // A temporary file left over means that the kill came before its save was
                // complete.
                ++killed_mid_write;
                // Removed so that the next round counts its own leftovers and not this one again.
                fs::remove(e.path());
            }
        SaveTool::LoadStatus st;
        auto back = SaveTool::LoadFile("crash.kestrow", &st);
        ASSERT_EQ(st, SaveTool::LoadStatus::Ok) << "round " << round;
        // Both the old and the new save hold 20000 records, so a smaller number would mean a file
        // cut short.
        EXPECT_EQ(back->dropped_items.Count(), 20000);
    }
    // Without this check the test could pass with every kill falling between two saves, and would
    // then prove nothing.
    EXPECT_GT(killed_mid_write, 0);  // the kills did land inside writes
}
