#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveCompanion.h"
#include "kestrow/save/SaveFormat.h"
#include "kestrow/save/SaveTool.h"
#include "tests/kestrow/save/state/SaveFolderTest.h"

using namespace Kestrow;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

class Companion : public SaveFolderTest {
protected:
    Companion() : SaveFolderTest("save_companion") {}

    // The day a save file holds and the day its companion says it was saved on (-1: none).
    std::pair<int, int> DayAndCompanion(const std::string& filename) {
        auto data = SaveTool::LoadFile(filename);
        return data ? std::pair{data->day, data->companion.Get<int>("day", -1)} : std::pair{-1, -1};
    }
    void SaveDay(PlayerData* d, int day) {
        d->day = day;
        d->companion.Set("day", day);
        ASSERT_TRUE(PlayerData::Save(d->filename, d));
    }
};

}  // namespace

TEST_F(Companion, SectionsComeBackWithTheirSlotAndTypedReadsFallBack) {
    PlayerData* d = PlayerData::NewGame("farm");
    d->companion.Set("markers", Json::array({{{"x", 1.5}, {"z", -2}, {"label", "camp"}}}));
    d->companion.Set("hints", Json{{"seen", {"craft", "swim"}}});
    SaveDay(d, 3);
    PlayerData::Unload();
    PlayerData* back = PlayerData::Load("farm");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->companion.Find("markers"), nullptr);
    EXPECT_EQ((*back->companion.Find("markers"))[0]["label"], "camp");
    EXPECT_EQ(back->companion.Get<int>("day", -1), 3);
    EXPECT_EQ(back->companion.Get<int>("hints", -1), -1) << "another shape reads the fallback";
    EXPECT_EQ(back->companion.Get<std::string>("none", "x"), "x");
    back->companion.Remove("hints");
    EXPECT_EQ(back->companion.Find("hints"), nullptr);
    // The slot file itself is what it always was: the same bytes with or without a companion.
    PlayerData plain("farm");
    std::string bytes = std::string(SaveFormat::Write(*back));
    back->companion = SaveCompanion();
    EXPECT_EQ(std::string(SaveFormat::Write(*back)), bytes);
}

TEST_F(Companion, RotatesWithTheBackupsAndIsRestoredWithItsSlot) {
    PlayerData* d = PlayerData::NewGame("farm");
    for (int day = 1; day <= 5; ++day) SaveDay(d, day);
    EXPECT_EQ(DayAndCompanion("farm.kestrow"), std::pair(5, 5));
    EXPECT_EQ(DayAndCompanion("farm.kestrow.bak1"), std::pair(4, 4));
    EXPECT_EQ(DayAndCompanion("farm.kestrow.bak2"), std::pair(3, 3));
    EXPECT_EQ(DayAndCompanion("farm.kestrow.bak3"), std::pair(2, 2));
    EXPECT_FALSE(fs::exists(File("farm.kestrow.bak4.json")));
    std::string error;
    ASSERT_TRUE(SaveTool::RestoreBackup("farm.kestrow", 2, &error)) << error;
    EXPECT_EQ(DayAndCompanion("farm.kestrow"), std::pair(3, 3));
    EXPECT_EQ(DayAndCompanion("farm.kestrow.replaced"), std::pair(5, 5));
    // A slot moved aside takes its companion along; a deleted one too.
    EXPECT_FALSE(SaveTool::MoveAside("farm.kestrow").empty());
    EXPECT_TRUE(fs::exists(File("farm.kestrow.damaged.json")));
    EXPECT_FALSE(fs::exists(File("farm.kestrow.json")));
    SaveDay(d, 6);
    PlayerData::Delete("farm");
    EXPECT_FALSE(fs::exists(File("farm.kestrow.json")));
}

// Damage, a companion of another save (a .NET peer rewrote the slot), and a save killed
// between its two renames: the slot always loads, and never with a companion not its own.
TEST_F(Companion, OnlyTheCompanionOfTheseSlotBytesIsEverRead) {
    PlayerData* d = PlayerData::NewGame("farm");
    SaveDay(d, 1);
    // Damaged: kept aside, the slot loads without it.
    std::ofstream(File("farm.kestrow.json"), std::ios::trunc) << "{ half";
    EXPECT_EQ(DayAndCompanion("farm.kestrow"), std::pair(1, -1));
    EXPECT_TRUE(fs::exists(File("farm.kestrow.json.damaged")));
    EXPECT_TRUE(engine::Log::Contains("the save loads without it"));

    // Another writer's slot beside our companion: not read, and kept aside.
    SaveDay(d, 2);
    d->day = 3;
    ASSERT_EQ(engine::files::WriteAtomic(File("farm.kestrow"), SaveFormat::Write(*d)), "");
    EXPECT_EQ(DayAndCompanion("farm.kestrow"), std::pair(3, -1));
    EXPECT_TRUE(fs::exists(File("farm.kestrow.json.other")));

    // Killed after the companion went in, before the slot did: the old slot reads with the old
    // companion, kept as .bak0.json; the next save puts things right.
    SaveDay(d, 4);
    ASSERT_EQ(::link(File("farm.kestrow").c_str(), File("farm.kestrow.bak0").c_str()), 0);
    ASSERT_EQ(::link(File("farm.kestrow.json").c_str(), File("farm.kestrow.bak0.json").c_str()), 0);
    SaveCompanion newer;
    newer.Set("day", 5);
    ASSERT_EQ(engine::files::WriteAtomic(File("farm.kestrow.json"), newer.Text(123, 456)), "");
    EXPECT_EQ(DayAndCompanion("farm.kestrow"), std::pair(4, 4));
    SaveDay(d, 6);
    EXPECT_EQ(DayAndCompanion("farm.kestrow"), std::pair(6, 6));
    EXPECT_EQ(DayAndCompanion("farm.kestrow.bak1"), std::pair(4, 4));
    EXPECT_FALSE(fs::exists(File("farm.kestrow.bak0")));
    EXPECT_FALSE(fs::exists(File("farm.kestrow.bak0.json")));
}

TEST_F(Companion, TheHashOfABytesStreamDoesNotDependOnHowItIsCut) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i * 37));
    const uint64_t whole = SaveCompanion::Hash(bytes);
    for (size_t cut : {1u, 3u, 7u, 8u, 9u, 64u, 999u}) {
        SaveCompanion::Hasher h;
        for (size_t i = 0; i < bytes.size(); i += cut) h.Add(std::string_view(bytes).substr(i, cut));
        EXPECT_EQ(h.Value(), whole) << cut;
    }
    std::string other = bytes;
    other[500] ^= 1;
    EXPECT_NE(SaveCompanion::Hash(other), whole);
    EXPECT_NE(SaveCompanion::Hash(bytes.substr(0, 999)), whole);
}
