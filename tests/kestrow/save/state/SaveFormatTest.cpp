#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveFormat.h"
#include "kestrow/save/SaveJson.h"
#include "tests/engine/serial/GraphTools.h"

using namespace Kestrow;

namespace {

std::string Fixture(const char* name) {
    std::ifstream in(std::string(KESTROW_SOURCE_DIR) + "/tests/engine/serial/data/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Dump(std::string_view bytes) {
    engine::nrbf::Graph g;
    engine::nrbf::Error e;
    if (!engine::nrbf::Reader::Read(bytes, SaveFormat::Schema(), g, e)) return e.Text();
    return engine::nrbf::test::Dumper(g).Root();
}

std::unique_ptr<PlayerData> ReadOk(std::string_view bytes) {
    std::string error;
    auto data = SaveFormat::Read(bytes, error);
    EXPECT_TRUE(data) << error;
    return data;
}

}  // namespace

TEST(SaveFormat, ReadsMonosSampleIntoTheGameRecords) {
    auto d = ReadOk(Fixture("sample.kestrow"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->filename, "player");
    EXPECT_EQ(d->version, "0.1.0");
    EXPECT_EQ(d->last_save.ticks, 638515514011234567);
    EXPECT_EQ(d->last_save.kind, SaveDateTime::Kind::Local);
    EXPECT_EQ(d->world_seed, 12345);
    EXPECT_EQ(d->current_entry_index, -1);
    EXPECT_EQ(d->day_time, 13.5f);
    EXPECT_EQ(d->music_volume, 0.8f);
    PlayerCharacterData* pc = d->player_characters.Find(0)->get();
    EXPECT_EQ(pc->position, Vector3Data(1.5f, 0, -2.25f));
    EXPECT_EQ(pc->gold, 42);
    InventoryData* inv = d->inventories.Find("player_0")->get();
    EXPECT_EQ(inv->type, InventoryType::Inventory);
    EXPECT_EQ(inv->size, 15);
    EXPECT_EQ(inv->uid, "player_0");
    EXPECT_TRUE(d->world_regrowth.Empty());
    // Every map of the file came back with its entries in the file's order.
    std::string again(SaveFormat::Write(*d));
    std::string original = Dump(Fixture("sample.kestrow"));
    size_t null_map = original.find("world_regrowth:null");
    ASSERT_NE(null_map, std::string::npos);
    original.replace(null_map, 19, "world_regrowth:{}");
    EXPECT_EQ(Dump(again), original);
}

TEST(SaveFormat, NewGameFromMonoIsWrittenBackByteForByte) {
    std::string bytes = Fixture("newgame.kestrow");
    auto d = ReadOk(bytes);
    ASSERT_TRUE(d);
    EXPECT_EQ(std::string(SaveFormat::Write(*d)), bytes);
}

TEST(SaveFormat, PopulatedGameRoundTripsWithEveryField) {
    PlayerData d("slot");
    d.last_save = {638515514011234567, SaveDateTime::Kind::Utc};
    d.world_seed = 99;
    d.day = 4;
    d.unique_floats.Set("nan", std::nanf(""));
    d.unique_strings.Set("text", "gr\xc3\xbc\xc3\x9f \xe6\xbc\xa2\xe5\xad\x97");
    d.RemoveObject("gone");
    d.HideObject("hidden");
    d.ShowObject("shown");
    PlayerCharacterData* pc = d.GetPlayerCharacter(2);
    pc->AddAttributeValue(AttributeType::Health, 50, 100);
    pc->AddTimedBonus(BonusType::SpeedBoost, 1.5f, 3);
    pc->GainXP("xp_craft", 20);
    pc->UnlockID("axe");
    pc->AddPet("pet_uid", "wolf");
    pc->crafted_count.Set("campfire", 2);
    InventoryData* inv = d.GetInventory(InventoryType::Storage, "chest");
    inv->AddItemAt("wood", 3, 5, 0, "");
    inv->AddItemAt("axe", 1, 1, 12.5f, "u1");
    inv->items.Remove(3);
    d.AddDroppedItem("wood", "Game", Vector3Data(1, 2, 3), 4, 0.5f, "drop1");
    d.AddConstruction("campfire", "Game", Vector3Data(4, 0, 4), QuaternionData(0, 1, 0, 0), 100);
    d.AddPlant("berry", "Game", Vector3Data(5, 0, 5), QuaternionData(0, 0, 0, 1), 2);
    d.AddCharacter("wolf", "Cave", Vector3Data(6, 0, 6), QuaternionData(0, 0, 0, 1));
    d.AddSpawnedObject("rocks", "Game", Vector3Data(7, 0, 7), QuaternionData(0, 0, 0, 1), 1.25f);
    d.GetOrCreateSceneObject("tree1", "Game");
    RegrowthData r;
    r.data_id = "tree";
    r.uid = "tree2";
    r.layer = 9;
    r.probability = 0.5f;
    d.AddWorldRegrowth("tree2", r);

    std::string bytes(SaveFormat::Write(d));
    auto back = ReadOk(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(SaveFormat::Write(*back)), bytes);
    EXPECT_EQ(back->last_save, d.last_save);
    EXPECT_TRUE(std::isnan(back->GetCustomFloat("nan")));
    EXPECT_EQ(back->GetCustomString("text"), d.GetCustomString("text"));
    EXPECT_TRUE(back->IsObjectRemoved("gone"));
    EXPECT_TRUE(back->IsObjectHidden("hidden"));
    EXPECT_TRUE(back->HasHiddenState("shown"));
    EXPECT_FALSE(back->IsObjectHidden("shown"));
    PlayerCharacterData* bpc = back->GetPlayerCharacter(2);
    EXPECT_EQ(bpc->GetAttributeValue(AttributeType::Health), 50);
    EXPECT_EQ(bpc->GetTotalTimedBonus(BonusType::SpeedBoost), 1.5f);
    EXPECT_EQ(bpc->GetXP("xp_craft"), 20);
    EXPECT_TRUE(bpc->IsIDUnlocked("axe"));
    EXPECT_EQ(bpc->pets.Find("pet_uid")->get()->pet_id, "wolf");
    InventoryData* binv = back->inventories.Find("chest")->get();
    EXPECT_EQ(binv->type, InventoryType::Storage);
    EXPECT_EQ(binv->items.Count(), 1);
    EXPECT_EQ(binv->GetInventoryItem(1)->durability, 12.5f);
    EXPECT_EQ(binv->items.HashSize(), inv->items.HashSize());
    EXPECT_EQ(binv->items.Version(), inv->items.Version());
    EXPECT_EQ(back->GetDroppedItem("drop1")->pos, Vector3Data(1, 2, 3));
    EXPECT_EQ(back->GetWorldRegrowth("tree2")->layer, 9);
    EXPECT_EQ(back->GetSceneObject("tree1")->scene, "Game");
}

TEST(SaveFormat, StreamsThatDoNotFitTheRecordsAreRejectedWithWhereAndWhy) {
    using namespace engine::nrbf;
    std::string lib(SaveFormat::kLibraryName);
    // A PlayerData whose day is text.
    Writer w;
    auto l = w.Library(lib);
    MemberDef bad_day[] = {{"filename", MemberType::Str()}, {"day", MemberType::Str()}};
    auto layout = w.DefineClass("Kestrow.PlayerData", l, bad_day);
    int32_t root = w.Begin();
    w.BeginObject(layout, root);
    w.String("x");
    w.String("3");
    std::string day_text(w.End());

    // A level record as root.
    Writer w2;
    auto l2 = w2.Library(lib);
    MemberDef level[] = {{"id", MemberType::Str()}};
    auto ll = w2.DefineClass("Kestrow.PlayerLevelData", l2, level);
    root = w2.Begin();
    w2.BeginObject(ll, root);
    w2.String("x");
    std::string wrong_root(w2.End());

    // The same key twice: rename "b" to "a" in a two-entry map.
    PlayerData d("s");
    d.SetCustomInt("a", 1);
    d.SetCustomInt("b", 2);
    std::string dup(SaveFormat::Write(d));
    size_t b = dup.find(std::string("\x01" "b", 2));
    ASSERT_NE(b, std::string::npos);
    dup[b + 1] = 'a';

    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"wrong member type", day_text, "day is not an Int32"},
        {"wrong root", wrong_root, "the stream does not hold a saved game"},
        {"duplicate key", dup, "unique_ids has the same key twice"},
        {"garbage", "not a save", "no stream header"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(SaveFormat::Read(c.bytes, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find("(at byte "), std::string::npos) << c.name;
    }
}

TEST(SaveJson, DumpBuildsTheSameGameAndBadFieldsAreNamed) {
    auto d = ReadOk(Fixture("sample.kestrow"));
    ASSERT_TRUE(d);
    d->unique_floats.Set("nan", std::nanf(""));
    std::string error;
    auto back = SaveJson::FromJson(SaveJson::ToJson(*d), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(SaveJson::ToJson(*back).dump(), SaveJson::ToJson(*d).dump());
    EXPECT_TRUE(std::isnan(back->GetCustomFloat("nan")));
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"day": "x"})", "day: expected a whole number"},
        {R"({"day": 9999999999})", "day: number out of range"},
        {R"({"dropped_items": {"a": null}})", "dropped_items.a: a record cannot be null"},
        {R"({"player_characters": {"one": {}}})", "player_characters.one: key is not a number"},
        {R"({"last_save": {"ticks": 1, "kind": "Mars"}})", "last_save.kind: expected Local, Utc or Unspecified"},
        {R"([1, 2])", "the save: expected an object"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(SaveJson::FromJson(nlohmann::ordered_json::parse(c.json), error)) << c.json;
        EXPECT_EQ(error, c.message);
    }
}

TEST(SaveFormat, StreamedPiecesMakeTheSameSaveAndASinkFailureIsReported) {
    auto d = ReadOk(Fixture("sample.kestrow"));
    ASSERT_TRUE(d);
    std::string whole(SaveFormat::Write(*d));
    std::string pieces;
    int calls = 0;
    EXPECT_TRUE(SaveFormat::WriteTo(*d, [&](std::string_view b) {
        pieces += b;
        ++calls;
        return true;
    }, 1024));
    EXPECT_EQ(pieces, whole);
    EXPECT_GT(calls, 10);
    EXPECT_FALSE(SaveFormat::WriteTo(*d, [](std::string_view) { return false; }, 1024));
    EXPECT_EQ(std::string(SaveFormat::Write(*d)), whole);  // the plain form still works after streaming
}
