/*
 * Exercises the save format in both directions: fixture files and hand-built streams go through
 * SaveFormat::Read, and the resulting records go back out through Write, WriteTo or SaveJson for
 * comparison. Two views of the result are used: exact bytes where the writer must reproduce a
 * stream, and a text dump of the object graph where the bytes may differ. Malformed input is made
 * either by driving the nrbf Writer directly or by altering good bytes, and is then judged by the
 * error text. SaveFormat::Check runs beside Read on the same input, because the two must agree on
 * the verdict and on the message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/serial/NrbfNames.h"
#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveFormat.h"
#include "kestrow/save/SaveJson.h"
#include "tests/engine/serial/GraphTools.h"

using namespace Kestrow;

namespace {

// Opened in binary mode so that no byte is translated on the way in. A file that cannot be opened
// gives an empty string, not an error here, so the problem shows up in the caller's read.
std::string SaveFormatTestFixture(const char* name) {
    std::ifstream in(std::string(KESTROW_SOURCE_DIR) + "/tests/engine/serial/data/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Turns a stream into text through the generic graph reader, without building a PlayerData. If the
// bytes do not parse, the error text is returned in place of the dump, so a failed comparison
// prints the reason.
std::string Dump(std::string_view bytes) {
    engine::nrbf::Graph g;
    engine::nrbf::Error e;
    if (!engine::nrbf::Reader::Read(bytes, SaveFormat::Schema(), g, e)) return e.Text();
    return engine::nrbf::test::Dumper(g).Root();
}

// EXPECT is used because gtest's ASSERT macros need a void function. The pointer can therefore
// come back null, and callers assert on it before using it.
std::unique_ptr<PlayerData> ReadOk(std::string_view bytes) {
    std::string error;
    auto data = SaveFormat::Read(bytes, error);
    EXPECT_TRUE(data) << error;
    return data;
}

}  // namespace

// Compares dumps instead of bytes, since the sample holds a null map that the writer puts out as
// an empty one. The field checks pin down known values first, so an error made the same way in
// reading and writing cannot cancel itself out.
TEST(SaveFormat, ReadsMonosSampleIntoTheGameRecords) {
    auto d = ReadOk(SaveFormatTestFixture("sample.kestrow"));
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
    std::string original = Dump(SaveFormatTestFixture("sample.kestrow"));
    // The records have no null state for this map: it reads as empty and is written as {}. The
    // expected dump is patched to match, and 19 is the length of "world_regrowth:null", so exactly
    // that text is replaced. The assert before it stops replace from throwing on npos.
    size_t null_map = original.find("world_regrowth:null");
    ASSERT_NE(null_map, std::string::npos);
    original.replace(null_map, 19, "world_regrowth:{}");
    EXPECT_EQ(Dump(again), original);
}

// Stricter than the dump comparison: object ids, record order and class layouts must match too, as
// any difference in them changes the bytes.
TEST(SaveFormat, NewGameFromMonoIsWrittenBackByteForByte) {
    std::string bytes = SaveFormatTestFixture("newgame.kestrow");
    auto d = ReadOk(bytes);
    ASSERT_TRUE(d);
    EXPECT_EQ(std::string(SaveFormat::Write(*d)), bytes);
}

// Puts at least one entry into many kinds of map, with values unlike the defaults, then checks the
// copy twice. Writing it again must give identical bytes, which covers fields that are not named
// below, and the single checks show that the values are reachable through the normal accessors.
TEST(SaveFormat, PopulatedGameRoundTripsWithEveryField) {
    PlayerData d("slot");
    // Utc here complements the Local date in the sample fixture, so both kinds go through the
    // stream.
    d.last_save = {638515514011234567, SaveDateTime::Kind::Utc};
    d.world_seed = 99;
    d.day = 4;
    d.unique_floats.Set("nan", std::nanf(""));
    // UTF-8 text of two- and three-byte characters, where the length in bytes differs from the
    // length in characters.
    d.unique_strings.Set("text", "gr\xc3\xbc\xc3\x9f \xe6\xbc\xa2\xe5\xad\x97");
    d.RemoveObject("gone");
    d.HideObject("hidden");
    // Showing an object stores an explicit "not hidden" state, which differs from having no state.
    // After loading, HasHiddenState must be true while IsObjectHidden is false.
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
    // Slot 3 is emptied again so that the map's bookkeeping no longer follows from its contents:
    // one entry is left, the axe in slot 1, after two inserts and a removal. HashSize and Version
    // are compared later to show that they are carried over and not recomputed from the count.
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
    // NaN is unequal to itself, so EXPECT_EQ would fail even on a correct round trip.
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
    // The text written for day is "3", which could be converted to a number. It must still be
    // refused, because the declared member type decides and not the content.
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
    // A well-formed stream from the right library whose root is a different game class, so the
    // refusal must come from the root's type and not from a parsing error.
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
    // A string is stored as its length followed by its characters, so the key "b" is the two bytes
    // 01 62. The literal is split because "\x01b" would be read as a single hex escape.
    // Overwriting the byte at b + 1 keeps the length valid, which leaves the repeated key as the
    // only thing wrong with the stream.
    size_t b =
        dup.find(std::string("\x01"
                             "b",
                             2));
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
    // The message is matched as a substring because the full error also carries a byte position,
    // which is checked separately. Check must then fail with the identical string, position
    // included.
    for (const Case& c : cases) {
        std::string error, checked;
        EXPECT_FALSE(SaveFormat::Read(c.bytes, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find("(at byte "), std::string::npos) << c.name;
        EXPECT_FALSE(SaveFormat::Check(c.bytes, checked)) << c.name;
        EXPECT_EQ(checked, error) << c.name;
    }
}

// A check keeps only the game's own fields, but accepts and refuses exactly what a whole
// read does, with the same error: on real saves, every truncation and damaged bytes.
TEST(SaveFormat, ACheckAcceptsAndRefusesWhatAWholeReadDoes) {
    std::string sample = SaveFormatTestFixture("sample.kestrow");
    std::string error;
    auto whole = SaveFormat::Read(sample, error);
    auto top = SaveFormat::Check(sample, error);
    ASSERT_TRUE(whole && top) << error;
    EXPECT_EQ(top->filename, whole->filename);
    EXPECT_EQ(top->version, whole->version);
    EXPECT_EQ(top->day, whole->day);
    EXPECT_EQ(top->play_time, whole->play_time);
    EXPECT_EQ(top->last_save.ticks, whole->last_save.ticks);
    // The visible difference between the two calls: Check returns the top-level fields with these
    // maps left empty, while Read fills them. Code that needs inventories or characters must use
    // Read.
    EXPECT_TRUE(top->inventories.Empty() && top->player_characters.Empty());
    EXPECT_FALSE(whole->inventories.Empty());

    // Counts the altered inputs that Read still accepts. Without it the loops could pass on
    // refusals alone and say nothing about agreement on readable saves.
    size_t reads = 0;
    for (const char* name : {"sample.kestrow", "newgame.kestrow"}) {
        std::string bytes = SaveFormatTestFixture(name);
        // Compares the verdict and the error text for one input. On success both strings are
        // expected to match as well, so neither call may leave a message behind that the other
        // does not.
        auto same = [&](std::string_view b, const std::string& what) {
            std::string read_error, check_error;
            bool read = SaveFormat::Read(b, read_error) != nullptr;
            bool checked = SaveFormat::Check(b, check_error) != nullptr;
            reads += read;
            EXPECT_EQ(checked, read) << what;
            EXPECT_EQ(check_error, read_error) << what;
        };
        // Steps of 7 bytes keep the run short while cutting at varied places within records. The
        // first cut, at 0, is the empty stream.
        for (size_t n = 0; n < bytes.size(); n += 7)
            same(std::string_view(bytes).substr(0, n), "cut at " + std::to_string(n));
        // Samples one byte in three with three kinds of damage: the lowest bit, the highest bit
        // and all bits. A stored 'b' (0x62), for instance, becomes 'c' (0x63) under 0x01, while
        // 0x80 takes it out of ASCII.
        for (size_t i = 0; i < bytes.size(); i += 3) {
            for (uint8_t flip : {0x01, 0x80, 0xff}) {
                std::string b = bytes;
                b[i] = char(b[i] ^ flip);
                same(b, std::string(name) + " byte " + std::to_string(i) + " ^ " + std::to_string(flip));
            }
        }
    }
    EXPECT_GT(reads, 0u);  // some damage leaves a readable save: those agree too
}

// An empty slot is no entry on both sides: our writer leaves it out, and a null record from
// another writer reads as an empty slot instead of refusing the whole file.
TEST(SaveFormat, AnEmptySlotIsNoEntryWrittenOrRead) {
    PlayerData d("s");
    InventoryData* inv = d.GetInventory(InventoryType::Inventory, 0);
    inv->AddItemAt("wood", 0, 2, 0, "");
    // The null sits between two real slots, 0 and 2. After loading, the count is 2 and the stone
    // is still in slot 2, so leaving out the empty slot must not renumber the ones after it.
    inv->items.Set(1, nullptr);
    inv->AddItemAt("stone", 2, 3, 0, "");
    d.dropped_items.Set("gone", nullptr);
    std::string bytes(SaveFormat::Write(d));
    EXPECT_EQ(Dump(bytes).find("null"), std::string::npos) << Dump(bytes);
    std::string error;
    auto back = SaveFormat::Read(bytes, error);
    ASSERT_TRUE(back) << error;
    const InventoryData* binv = back->inventories.Find("player_0")->get();
    EXPECT_EQ(binv->items.Count(), 2);
    EXPECT_FALSE(binv->items.Contains(1));
    EXPECT_EQ(binv->GetInventoryItem(2)->item_id, "stone");
    EXPECT_TRUE(back->dropped_items.Empty());

    // Another writer's map of dropped items: "gone" has a null record, "kept" a real one.
    using namespace engine::nrbf;
    namespace names = engine::nrbf::names;
    std::string lib(SaveFormat::kLibraryName);
    std::string key = names::Qualified(names::kString, "");
    std::string value = names::Qualified("Kestrow.DroppedItemData", lib);
    std::string pair_name = names::KeyValuePair(key, value);
    // The third pair's key decides whether the file is sound.
    auto foreign = [&](const char* third_key) {
        // Builds a save whose root has dropped_items as its one member, which the reader must
        // accept with the other fields absent. The map holds three pairs, two of them with null
        // records.
        Writer w;
        auto l = w.Library(lib);
        MemberDef root_members[] = {{"dropped_items", MemberType::System(names::Dictionary(key, value))}};
        MemberDef map_members[] = {{"Version", MemberType::Prim(PrimitiveType::Int32)},
                                   {"Comparer", MemberType::System(names::GenericComparer(key))},
                                   {"HashSize", MemberType::Prim(PrimitiveType::Int32)},
                                   {"KeyValuePairs", MemberType::System(pair_name + "[]")}};
        MemberDef pair_members[] = {{"key", MemberType::Str()},
                                    {"value", MemberType::Game("Kestrow.DroppedItemData", l)}};
        MemberDef item_members[] = {{"uid", MemberType::Str()}, {"item_id", MemberType::Str()}};
        auto root_layout = w.DefineClass("Kestrow.PlayerData", l, root_members);
        auto map_layout = w.DefineClass(names::Dictionary(key, value), Writer::kSystem, map_members);
        auto comparer_layout = w.DefineClass(names::GenericComparer(key), Writer::kSystem, {});
        auto pair_layout = w.DefineClass(pair_name, Writer::kSystem, pair_members);
        auto item_layout = w.DefineClass("Kestrow.DroppedItemData", l, item_members);
        int32_t root = w.Begin();
        // Ids are reserved before anything is written because the references point forward: the
        // root names the map, the map names its comparer and pair array, and the second pair names
        // the item. The objects then follow in that order.
        int32_t map = w.NewObjectId(), comparer = w.NewObjectId(), pairs = w.NewObjectId();
        int32_t item = w.NewObjectId();
        w.BeginObject(root_layout, root);
        w.Reference(map);
        w.BeginObject(map_layout, map);
        // Version, the first of the map's four members; values must be written in the order
        // map_members declares them. This 3 is expected back unchanged after loading, even though
        // one entry of three survives.
        w.Int32(3);
        w.Reference(comparer);
        w.Int32(3);
        w.Reference(pairs);
        w.BeginObject(comparer_layout, comparer);
        w.BeginBinaryArray(pairs, 3, MemberType::System(pair_name));
        w.BeginInline(pair_layout);
        w.String("gone");
        w.Null();
        w.BeginInline(pair_layout);
        w.String("kept");
        w.Reference(item);
        w.BeginInline(pair_layout);
        w.String(third_key);
        w.Null();
        w.BeginObject(item_layout, item);
        w.String("kept");
        w.String("wood");
        return std::string(w.End());
    };
    auto read = SaveFormat::Read(foreign("also gone"), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->dropped_items.Count(), 1);
    EXPECT_EQ(read->GetDroppedItem("kept")->item_id, "wood");
    EXPECT_FALSE(read->dropped_items.Contains("gone"));
    EXPECT_EQ(read->dropped_items.Version(), 3);
    // An empty slot still holds its key: the same key twice is still refused.
    EXPECT_FALSE(SaveFormat::Read(foreign("gone"), error));
    EXPECT_NE(error.find("dropped_items has the same key twice"), std::string::npos) << error;
    // A check, which keeps no map, finds both the same.
    std::string checked;
    // Check has no map to look keys up in afterwards, yet it must still notice the repeat, so key
    // tracking cannot depend on entries being stored.
    EXPECT_TRUE(SaveFormat::Check(foreign("also gone"), checked)) << checked;
    EXPECT_FALSE(SaveFormat::Check(foreign("gone"), checked));
    EXPECT_EQ(checked, error);
}

TEST(SaveJson, DumpBuildsTheSameGameAndBadFieldsAreNamed) {
    auto d = ReadOk(SaveFormatTestFixture("sample.kestrow"));
    ASSERT_TRUE(d);
    // JSON has no NaN literal, so this value needs its own handling on the way out and back. The
    // games are compared as dumped text, and a separate isnan check confirms that the value itself
    // returned.
    d->unique_floats.Set("nan", std::nanf(""));
    std::string error;
    auto back = SaveJson::FromJson(SaveJson::ToJson(*d), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(SaveJson::ToJson(*back).dump(), SaveJson::ToJson(*d).dump());
    EXPECT_TRUE(std::isnan(back->GetCustomFloat("nan")));
    // Expected messages start with the path to the bad field, such as dropped_items.a, and are
    // compared whole. 9999999999 is a whole number but exceeds the 32-bit maximum of 2147483647,
    // so it gets the range message. A kind of 4 is likewise a number out of range, while [2] is
    // neither a name nor a number and gets the list of accepted forms.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"day": "x"})", "day: expected a whole number"},
        {R"({"day": 9999999999})", "day: number out of range"},
        {R"({"dropped_items": {"a": null}})", "dropped_items.a: a record cannot be null"},
        {R"({"player_characters": {"one": {}}})", "player_characters.one: key is not a number"},
        {R"({"last_save": {"ticks": 1, "kind": "Mars"}})",
         "last_save.kind: expected Local, Utc, Unspecified or 0 to 3"},
        {R"({"last_save": {"ticks": 1, "kind": 4}})", "last_save.kind: number out of range"},
        {R"({"last_save": {"ticks": 1, "kind": [2]}})",
         "last_save.kind: expected Local, Utc, Unspecified or 0 to 3"},
        {R"([1, 2])", "the save: expected an object"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(SaveJson::FromJson(nlohmann::ordered_json::parse(c.json), error)) << c.json;
        EXPECT_EQ(error, c.message);
    }
    // The date's kind by number, as the stream stores it.
    struct Kind {
        const char* json;
        SaveDateTime::Kind kind;
    } kinds[] = {{R"({"last_save": {"ticks": 5, "kind": 0}})", SaveDateTime::Kind::Unspecified},
                 {R"({"last_save": {"ticks": 5, "kind": 1}})", SaveDateTime::Kind::Utc},
                 {R"({"last_save": {"ticks": 5, "kind": 2}})", SaveDateTime::Kind::Local},
                 {R"({"last_save": {"ticks": 5, "kind": 3}})", SaveDateTime::Kind::Local},
                 {R"({"last_save": {"ticks": 5}})", SaveDateTime::Kind::Unspecified}};
    // Both 2 and 3 must load as Local, and a missing kind must load as Unspecified, the same as 0.
    for (const Kind& k : kinds) {
        auto d = SaveJson::FromJson(nlohmann::ordered_json::parse(k.json), error);
        ASSERT_TRUE(d) << k.json << ": " << error;
        EXPECT_EQ(d->last_save.kind, k.kind) << k.json;
        EXPECT_EQ(d->last_save.ticks, 5) << k.json;
    }
}

TEST(SaveFormat, StreamedPiecesMakeTheSameSaveAndASinkFailureIsReported) {
    auto d = ReadOk(SaveFormatTestFixture("sample.kestrow"));
    ASSERT_TRUE(d);
    std::string whole(SaveFormat::Write(*d));
    std::string pieces;
    int calls = 0;
    // The sink's pieces, joined in the order received, must equal the save written in one go. More
    // than ten calls with a size of 1024 show that the data really arrives in parts and not as one
    // block.
    EXPECT_TRUE(SaveFormat::WriteTo(
        *d,
        [&](std::string_view b) {
            pieces += b;
            ++calls;
            return true;
        },
        1024));
    EXPECT_EQ(pieces, whole);
    EXPECT_GT(calls, 10);
    // A sink that returns false stands for a failed write, such as a full disk. WriteTo must pass
    // that on as its own result, or a caller would take a partial file for a finished save.
    EXPECT_FALSE(SaveFormat::WriteTo(
        *d, [](std::string_view) { return false; }, 1024));
    EXPECT_EQ(std::string(SaveFormat::Write(*d)), whole);  // the plain form still works after streaming
}
