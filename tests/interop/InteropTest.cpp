/*
 * Saves travel both ways between the C++ code and a Mono program run as a child process, and text
 * dumps of the object graphs show whether both sides saw the same fields. The two sides share one
 * folder and meet only through files there, so the order of steps matters: a file must be spilled
 * or produced by a peer run before it is read. The first test works on the generic object graph
 * with a test schema, while the other two go through the game's own save records.
 */
#include <gtest/gtest.h>

#include "engine/serial/NrbfReader.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveFormat.h"
#include "kestrow/save/SaveTool.h"
#include "tests/engine/serial/GraphTools.h"
#include "tests/engine/serial/TestSchema.h"
#include "tests/interop/MonoPeer.h"

using namespace engine::nrbf;

namespace {

class MonoInterop : public testing::Test {
protected:
    // Runs once for the whole suite and only keeps the error text. SetUp then asserts on it, so a
    // failed build stops each test before its body and shows the reason.
    static void SetUpTestSuite() { build_error_ = interop::BuildPeer(); }
    void SetUp() override { ASSERT_EQ(build_error_, ""); }
    static inline std::string build_error_;
};

std::string Path(const char* name) { return interop::Dir() + "/" + name; }

}  // namespace

TEST_F(MonoInterop, WeReadWhatMonoWritesAndMonoReadsWhatWeWriteWithEveryFieldEqual) {
    ASSERT_EQ(interop::RunPeer({"sample", Path("mono.kestrow"), Path("mono.dump")}), 0);
    std::string bytes = interop::Slurp(Path("mono.kestrow"));
    std::string mono_dump = interop::Slurp(Path("mono.dump"));
    // Slurp returns an empty string for a file it cannot open, so this tells a missing dump apart
    // from a real mismatch below.
    ASSERT_FALSE(mono_dump.empty());
    Schema schema = test::SaveSchema();
    Graph g;
    Error e;
    ASSERT_TRUE(Reader::Read(bytes, schema, g, e)) << e.Text();
    EXPECT_EQ(test::Dumper(g).Root(), mono_dump);

    // Our writer's copy goes back to Mono, which must see the same objects.
    std::string ours = test::Copier(g).Copy();
    // Stricter than comparing dumps, since the same objects could be laid out differently in the
    // file. A mismatch here does not stop the test, so Mono's view of our copy is still checked.
    EXPECT_EQ(ours, bytes);
    interop::Spill(Path("ours.kestrow"), ours);
    ASSERT_EQ(interop::RunPeer({"dump", Path("ours.kestrow"), Path("ours.dump")}), 0);
    EXPECT_EQ(interop::Slurp(Path("ours.dump")), mono_dump);
}

namespace {

// A failed read returns the error text in place of a dump, so the caller's comparison fails and
// prints the cause.
std::string DumpOf(std::string_view bytes) {
    Graph g;
    Error e;
    if (!Reader::Read(bytes, Kestrow::SaveFormat::Schema(), g, e)) return e.Text();
    return test::Dumper(g).Root();
}

std::unique_ptr<Kestrow::PlayerData> PopulatedGame() {
    using namespace Kestrow;
    auto d = std::make_unique<PlayerData>("interop");
    // This odd number is above 2^53, so passing it through a double on either side would round it
    // and the dumps would differ.
    d->last_save = {638515514011234567, SaveDateTime::Kind::Local};
    d->world_seed = 31337;
    d->current_scene = "Game";
    d->play_time = 99.5f;
    d->SetCustomInt("door_open", 1);
    d->SetCustomFloat("fire_fuel", 0.25f);
    // The last letter takes two bytes in UTF-8: four characters but five bytes, so a length
    // counted in characters would be one short.
    d->SetCustomString("sign_text", "caf\xc3\xa9");
    d->RemoveObject("tree_7");
    d->HideObject("rock_2");
    PlayerCharacterData* pc = d->GetPlayerCharacter(0);
    pc->position = Vector3Data(1, 2, 3);
    pc->gold = 12;
    pc->SetAttributeValue(AttributeType::Health, 80, 100);
    pc->SetAttributeValue(AttributeType::Thirst, 20, 100);
    pc->AddTimedBonus(BonusType::ColdResist, 2, 6);
    pc->GainXP("hunting", 40);
    pc->AddCraftCount("campfire", 1);
    pc->AddKillCount("wolf", 3);
    pc->UnlockID("axe");
    pc->AddPet("pet_1", "dog");
    InventoryData* inv = d->GetInventory(InventoryType::Inventory, 0);
    inv->size = 15;
    inv->AddItemAt("wood", 0, 7, 0, "");
    inv->AddItemAt("axe", 2, 1, 40, "stack_uid");
    d->GetEquipInventory(InventoryType::Equipment, 0);
    d->AddDroppedItem("stone", "Game", Vector3Data(4, 0, 4), 2, 0, "drop_1");
    d->AddConstruction("campfire", "Game", Vector3Data(5, 0, 5), QuaternionData(0, 0, 0, 1), 50);
    d->AddPlant("berry", "Game", Vector3Data(6, 0, 6), QuaternionData(0, 0, 0, 1), 1);
    d->AddCharacter("dog", "Game", Vector3Data(7, 0, 7), QuaternionData(0, 1, 0, 0));
    d->AddSpawnedObject("rocks", "Cave", Vector3Data(8, 0, 8), QuaternionData(0, 0, 0, 1), 2);
    d->SetCharacterPosition("npc_1", "Game", Vector3Data(9, 0, 9), QuaternionData(0, 0, 0, 1));
    RegrowthData r;
    r.data_id = "tree";
    r.uid = "tree_7";
    r.scene = "Game";
    r.time = 12;
    d->AddWorldRegrowth("tree_7", r);
    return d;
}

}  // namespace

TEST_F(MonoInterop, MonoReadsTheGamesSavesAndTheGameReadsMonosWithEveryFieldEqual) {
    // The game's own save, read by Mono.
    auto game = PopulatedGame();
    std::string ours(Kestrow::SaveFormat::Write(*game));
    interop::Spill(Path("game.kestrow"), ours);
    ASSERT_EQ(interop::RunPeer({"dump", Path("game.kestrow"), Path("game.dump")}), 0);
    EXPECT_EQ(interop::Slurp(Path("game.dump")), DumpOf(ours));

    // Mono writes it again; the game reads that back into the same records.
    ASSERT_EQ(interop::RunPeer({"resave", Path("game.kestrow"), Path("game_mono.kestrow")}), 0);
    std::string error;
    auto back = Kestrow::SaveFormat::Read(interop::Slurp(Path("game_mono.kestrow")), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(std::string(Kestrow::SaveFormat::Write(*back)), ours);

    // Mono's own sample (a null map, enum keys, odd floats) through the game's records.
    ASSERT_EQ(interop::RunPeer({"sample", Path("sample.kestrow"), Path("sample.dump")}), 0);
    auto sample = Kestrow::SaveFormat::Read(interop::Slurp(Path("sample.kestrow")), error);
    ASSERT_TRUE(sample) << error;
    interop::Spill(Path("sample_game.kestrow"), Kestrow::SaveFormat::Write(*sample));
    ASSERT_EQ(interop::RunPeer({"dump", Path("sample_game.kestrow"), Path("sample_game.dump")}), 0);
    std::string expected = interop::Slurp(Path("sample.dump"));
    // The game's records hold an empty map where the sample has null, so that one difference is
    // patched into the expected text. The 19 is the length of "world_regrowth:null" (14 + 1 + 4).
    // The assert matters because replace throws when given npos.
    size_t null_map = expected.find("world_regrowth:null");
    ASSERT_NE(null_map, std::string::npos);
    expected.replace(null_map, 19, "world_regrowth:{}");
    EXPECT_EQ(interop::Slurp(Path("sample_game.dump")), expected);
}

// A slot saved with a companion file beside it: Mono reads the slot alone, field for field, and
// the slot Mono writes back loads in the game, with the companion only when its bytes are ours.
TEST_F(MonoInterop, APeerReadsTheSlotOfASaveWithACompanionAndTheGameReadsItsRewrite) {
    // The save tool must use the same folder as Path, or the files checked below would not be the
    // ones it wrote.
    Kestrow::SaveTool::SetFolder(interop::Dir());
    auto game = PopulatedGame();
    game->companion.Set("slot_locks", {{"player_0", {1, 4}}});
    ASSERT_TRUE(Kestrow::SaveTool::SaveFile("companion.kestrow", *game));
    ASSERT_FALSE(interop::Slurp(Path("companion.kestrow.json")).empty());
    const std::string ours = interop::Slurp(Path("companion.kestrow"));
    EXPECT_EQ(ours, std::string(Kestrow::SaveFormat::Write(*game)));
    ASSERT_EQ(interop::RunPeer({"dump", Path("companion.kestrow"), Path("companion.dump")}), 0);
    EXPECT_EQ(interop::Slurp(Path("companion.dump")), DumpOf(ours));

    auto back = Kestrow::SaveTool::LoadFile("companion.kestrow");
    ASSERT_TRUE(back);
    EXPECT_NE(back->companion.Find("slot_locks"), nullptr);
    ASSERT_EQ(interop::RunPeer({"resave", Path("companion.kestrow"), Path("companion_mono.kestrow")}), 0);
    const std::string theirs = interop::Slurp(Path("companion_mono.kestrow"));
    // Only the slot is overwritten. The companion file from the earlier save stays beside it, now
    // possibly paired with bytes it was not saved with.
    interop::Spill(Path("companion.kestrow"), theirs);
    back = Kestrow::SaveTool::LoadFile("companion.kestrow");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->day, game->day);
    // Whether Mono reproduces our bytes exactly is left open. Either result passes, as long as the
    // companion data is present exactly when the bytes match.
    EXPECT_EQ(back->companion.Find("slot_locks") != nullptr, theirs == ours);
}
