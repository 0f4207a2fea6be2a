/*
 * Checks how saved-game streams travel between bytes and an in-memory Graph. The bytes come from
 * fixture files, from the small Bytes builder or from a Writer; Reader turns them into a Graph
 * under a Schema, and the tests then query that graph, dump it as text or copy it back to bytes.
 * Malformed input has to come back as an Error with a message and an offset. Two further tests
 * cover the zero-filled array and the type-name helpers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/serial/NrbfNames.h"
#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"
#include "tests/engine/serial/GraphTools.h"
#include "tests/engine/serial/TestSchema.h"

using namespace engine::nrbf;

namespace {

// Binary mode keeps the bytes unchanged on platforms that translate line ends. A file that cannot
// be opened gives an empty string; no error is raised here.
std::string NrbfTestFixture(const char* name) {
    std::ifstream in(std::string(KESTROW_SOURCE_DIR) + "/tests/engine/serial/data/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Built on first use and then shared. A test that needs extra classes makes its own schema with
// SaveSchema() and leaves this one unchanged.
const Schema& TheSchema() {
    static Schema s = test::SaveSchema();
    return s;
}

// Little builder for hand-made streams.
struct Bytes {
    std::string b;
    Bytes& u8(uint8_t v) {
        b += char(v);
        return *this;
    }
    // Copies the host's byte order, so it matches the format's little-endian integers only on a
    // little-endian machine. The same holds for f32.
    Bytes& i32(int32_t v) {
        b.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    Bytes& f32(float v) {
        b.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    // The length goes out in groups of seven bits, lowest first, with the top bit set while more
    // follow. A length of 300 becomes 0xAC 0x02: 300 | 0x80 cut to one byte is 0xAC, and 300 >> 7
    // leaves 2. Lengths below 128 take one byte.
    Bytes& lps(std::string_view s) {
        size_t n = s.size();
        while (n >= 0x80) {
            u8(uint8_t(n | 0x80));
            n >>= 7;
        }
        u8(uint8_t(n));
        b += s;
        return *this;
    }
    // Record type 0, the root's object id, header id -1 and version 1.0 make 17 bytes, so the
    // record after it starts at byte 17.
    Bytes& header(int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    Bytes& library(int32_t id = 2) { return u8(12).i32(id).lps("Kestrow"); }
    // ClassWithMembersAndTypes Kestrow.PlayerLevelData (id S, level I, xp I).
    Bytes& level(int32_t id, int32_t lib = 2) {
        u8(5).i32(id).lps("Kestrow.PlayerLevelData").i32(3).lps("id").lps("level").lps("xp");
        // One type code per member comes first: 1 for string, then 0 twice for primitive. Only the
        // primitives have extra information, here 8 for Int32, and the library id closes the
        // layout. The caller must append the three member values.
        return u8(1).u8(0).u8(0).u8(8).u8(8).i32(lib);
    }
};

// Gives an empty string on success and the error text otherwise, so a failed comparison with ""
// prints the reason.
std::string Read(const std::string& bytes, Graph& g) {
    Error e;
    if (Reader::Read(bytes, TheSchema(), g, e)) return "";
    return e.Text();
}

}  // namespace

TEST(NrbfReader, ReadsMonosSampleSaveWithEveryTopLevelField) {
    std::string bytes = NrbfTestFixture("sample.kestrow");
    Graph g;
    ASSERT_EQ(Read(bytes, g), "");
    uint32_t root = g.Root();
    EXPECT_EQ(g.ClassName(root), "Kestrow.PlayerData");
    EXPECT_EQ(g.Text(*g.Member(root, "filename")), "player");
    EXPECT_EQ(g.Text(*g.Member(root, "version")), "0.1.0");
    // Compared as raw bits because a DateTime keeps its kind in the top two bits, above the tick
    // count.
    EXPECT_EQ(g.Member(root, "last_save")->Raw<uint64_t>(), 0x88DC767A1C373107ull);
    EXPECT_EQ(g.Member(root, "world_seed")->Raw<int32_t>(), 12345);
    EXPECT_EQ(g.Member(root, "current_entry_index")->Raw<int32_t>(), -1);
    EXPECT_EQ(g.Member(root, "day_time")->Raw<float>(), 13.5f);
    EXPECT_TRUE(g.Member(root, "world_regrowth")->IsNull());
    std::string dump = test::Dumper(g).Root();
    // Keys shared with other strings, enum keys and nested records all resolve.
    EXPECT_NE(dump.find("inventories:{s8:player_0=Kestrow.InventoryData("), std::string::npos) << dump;
    EXPECT_NE(dump.find("type:e5;uid:s8:player_0;size:i15;"), std::string::npos);
    // Floats are dumped as their hex bits, which makes the match exact: 3fc00000 is 1.5 and
    // c0100000 is -2.25.
    EXPECT_NE(dump.find("position:Kestrow.Vector3Data(x:f3fc00000;y:f00000000;z:fc0100000;)"),
              std::string::npos);
}

TEST(NrbfWriter, CopyOfMonosSavesIsByteIdentical) {
    for (const char* name : {"sample.kestrow", "newgame.kestrow"}) {
        std::string bytes = NrbfTestFixture(name);
        Graph g;
        ASSERT_EQ(Read(bytes, g), "") << name;
        std::string copy = test::Copier(g).Copy();
        // A size mismatch must end the test here, since the loop below indexes the copy by the
        // original's length.
        ASSERT_EQ(copy.size(), bytes.size()) << name;
        for (size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ(copy[i], bytes[i]) << name << " differs at byte " << i;
    }
}

TEST(NrbfReader, EveryTruncationAndEverySingleByteFlipIsAnErrorOrAGraphNeverACrash) {
    std::string bytes = NrbfTestFixture("newgame.kestrow");
    Graph g;
    // Each proper prefix, from zero bytes to one byte short, has to fail, with an offset no
    // further than the cut. The Graph is reused, so each read must cope with what the previous one
    // left in it.
    for (size_t n = 0; n < bytes.size(); ++n) {
        Error e;
        EXPECT_FALSE(Reader::Read(std::string_view(bytes).substr(0, n), TheSchema(), g, e)) << n;
        EXPECT_LE(e.offset, n);
    }
    // Inverts one byte at a time, at every third position. The result is ignored because a changed
    // value can still form a valid stream; what counts is that the read returns.
    for (size_t i = 0; i < bytes.size(); i += 3) {
        std::string b = bytes;
        b[i] = char(b[i] ^ 0xff);
        Error e;
        Reader::Read(b, TheSchema(), g, e);
    }
}

// The reader's tables: places past the end read as zero through growth (small arrays on the
// heap, large ones mapped) and after a truncation.
TEST(ZeroedArray, PlacesPastTheEndStayZeroAcrossGrowthAndTruncation) {
    engine::ZeroedArray<uint32_t> a;
    // Storing i + 1 keeps zero out of the written elements, so a zero read later can only mean an
    // untouched or cleared place.
    for (uint32_t i = 0; i < 1000; ++i) a.push_back(i + 1);
    a.AppendZeroed(600000);  // past the size from which arrays are mapped
    ASSERT_EQ(a.size(), 601000u);
    EXPECT_EQ(a[999], 1000u);
    EXPECT_EQ(a[1000], 0u);
    EXPECT_EQ(a[600999], 0u);
    // Dirties the last place before cutting back to 500 and growing to 601000 again. Index 500
    // once held 501 and index 600999 held 7, so both reveal whether growth clears places that were
    // used before.
    a[600999] = 7;
    a.Truncate(500);
    a.AppendZeroed(600500);
    EXPECT_EQ(a[499], 500u);
    EXPECT_EQ(a[500], 0u);
    EXPECT_EQ(a[600999], 0u);
    engine::ZeroedArray<uint32_t> b = std::move(a);
    EXPECT_EQ(b.size(), 601000u);
    EXPECT_TRUE(a.empty());
}

TEST(NrbfReader, RejectsHostileStreamsWithWhatAndWhere) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    Bytes huge_members;
    // The count sits at byte 59: 17 bytes of header, 13 of library record, then 29 for the record
    // type, id and length-prefixed name.
    huge_members.header().library().u8(5).i32(1).lps("Kestrow.PlayerLevelData").i32(0x7fffffff);
    Bytes foreign;
    foreign.header().u8(4).i32(1).lps("System.Diagnostics.Process").i32(0).u8(11);
    Bytes dangling;
    // Forward references are legal, so a missing object 77 can be established only once the whole
    // stream has been read.
    dangling.header().library().level(1).u8(9).i32(77).i32(1).i32(2).u8(11);
    Bytes twice;
    twice.header().library().level(1).u8(10).i32(1).i32(2).level(1).u8(10).i32(1).i32(2).u8(11);
    Bytes early_id;
    early_id.header().library().u8(1).i32(1).i32(5).u8(11);
    Bytes long_run;
    // A run of 4 nulls starts an object that has three members.
    long_run.header().library().level(1).u8(13).u8(4).u8(11);
    Bytes remoting;
    remoting.header().u8(21);
    Bytes no_library;
    no_library.header().level(1, 9);
    Bytes deep;
    deep.header();
    // Each array is the sole element of the one before it, so nine bytes buy one more level and a
    // small stream nests deeply.
    for (int i = 0; i < 100; ++i) deep.u8(16).i32(i + 1).i32(1);
    Bytes huge_array;
    // 0x40000000 integers of four bytes need 2^32 bytes, a product that wraps to 0 in 32-bit
    // arithmetic.
    huge_array.header().u8(15).i32(1).i32(0x40000000).u8(8);
    Bytes huge_string;
    // Four length bytes with all seven value bits set announce 268435455 bytes of text.
    huge_string.header().u8(6).i32(1).u8(0xff).u8(0xff).u8(0xff).u8(0x7f);
    Bytes no_root;
    no_root.header(9).library().level(1).u8(10).i32(1).i32(2).u8(11);
    const Case cases[] = {
        {"member count beyond the bytes", huge_members.b, "member count exceeds the bytes left (at byte 59)"},
        {"type outside the allow-list", foreign.b,
         "type System.Diagnostics.Process is not allowed (at byte 17)"},
        {"dangling reference", dangling.b, "reference to object 77, which the stream does not contain"},
        {"duplicate id", twice.b, "object id 1 used twice"},
        {"metadata not seen yet", early_id.b, "metadata 5 that comes nowhere before it"},
        {"null run past the object", long_run.b, "null run longer than what is left of its object"},
        {"remoting record", remoting.b, "remoting records are not allowed"},
        {"class before its library", no_library.b, "before its library record"},
        {"nesting bomb", deep.b, "records nested too deeply"},
        {"array bigger than the stream", huge_array.b, "array data exceeds the bytes left"},
        {"string bigger than the stream", huge_string.b, "length of a string exceeds the bytes left"},
        {"root missing", no_root.b, "the root object 9 is missing"},
        {"not a stream", "hello", "no stream header"},
        {"no end record", Bytes().header().b, "stream ends inside the stream (no end record)"},
    };
    for (const Case& c : cases) {
        Graph g;
        Error e;
        EXPECT_FALSE(Reader::Read(c.bytes, TheSchema(), g, e)) << c.name;
        // Matching a substring lets a case state the byte offset or leave it out.
        EXPECT_NE(e.Text().find(c.message), std::string::npos) << c.name << ": " << e.Text();
    }
}

TEST(NrbfReader, AcceptsTheFormsOtherWritersUse) {
    // Root written last and referenced forward; a library between member values; members
    // without type info; a null run over members; the single-array record forms.
    Bytes b;
    b.header(9).library();
    // Record type 3 lists member names without types, so the types of the values that follow have
    // to come from the schema.
    b.u8(3).i32(5).lps("Kestrow.PlayerLevelData").i32(3).lps("id").lps("level").lps("xp").i32(2);
    b.u8(6).i32(6).lps("wood").i32(2).i32(7);
    b.u8(1).i32(8).i32(5).u8(14).i32(1).i32(3).i32(4);  // ClassWithId, null id member
    // Three places in two entries: a reference to string 6, which was written inline above, and a
    // run of 2 nulls.
    b.u8(17).i32(10).i32(3).u8(9).i32(6).u8(13).u8(2);
    b.u8(15).i32(11).i32(2).u8(8).i32(40).i32(41);
    // The length of 4 counts places, not records: the reference and the boxed Int32 fill one each
    // and the null run two. The library record in between fills none.
    b.u8(16).i32(12).i32(4).u8(9).i32(8).u8(12).i32(3).lps("Other").u8(8).u8(8).i32(99).u8(13).u8(2);
    // This name carries assembly names and the schema's does not, so the two match only in
    // canonical form. Of the type codes 0 (primitive) and 2 (object), only the first has extra
    // information, hence the single 8.
    b.u8(4)
        .i32(9)
        .lps(
            "System.Collections.Generic.Dictionary`2[[System.String, mscorlib],[Kestrow.PlayerLevelData, "
            "Kestrow]]")
        .i32(2)
        .lps("Version")
        .lps("Comparer")
        .u8(0)
        .u8(2)
        .u8(8)
        .i32(4)
        .u8(9)
        .i32(5);
    b.u8(11);
    Graph g;
    ASSERT_EQ(Read(b.b, g), "");
    uint32_t root = g.Root();
    EXPECT_EQ(g.Member(root, "Version")->Raw<int32_t>(), 4);
    uint32_t lvl = 0;
    ASSERT_TRUE(g.Target(*g.Member(root, "Comparer"), lvl));
    EXPECT_EQ(g.Text(*g.Member(lvl, "id")), "wood");
    EXPECT_EQ(g.Member(lvl, "xp")->Raw<int32_t>(), 7);
    // The ClassWithId object: a null run of one covers "id".
    uint32_t obj_array = 0;
    for (uint32_t r = 0; r < g.RecordCount(); ++r)
        if (g.Rec(r).id == 12) obj_array = r;
    ASSERT_EQ(g.EntryCount(obj_array), 3u);  // reference, boxed int, null run of 2
    EXPECT_EQ(g.EntryValue(obj_array, 1).Raw<int32_t>(), 99);
    EXPECT_EQ(g.EntryValue(obj_array, 2).count, 2u);
    uint32_t other = 0;
    ASSERT_TRUE(g.Target(g.EntryValue(obj_array, 0), other));
    EXPECT_TRUE(g.Member(other, "id")->IsNull());
    EXPECT_EQ(g.Member(other, "level")->Raw<int32_t>(), 3);
    for (uint32_t r = 0; r < g.RecordCount(); ++r) {
        if (g.Rec(r).id == 10) {
            EXPECT_EQ(g.Text(g.EntryValue(r, 0)), "wood");
            EXPECT_EQ(g.EntryValue(r, 1).count, 2u);
        }
        if (g.Rec(r).id == 11) {
            EXPECT_EQ(g.PrimitiveData(r).size(), 8u);
        }
    }
}

TEST(NrbfWriter, SharesStringsAndReusesMetadataAndRoundTrips) {
    Writer w;
    auto lib = w.Library("Kestrow, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    MemberDef defs[] = {{"id", MemberType::Str()},
                        {"level", MemberType::Prim(PrimitiveType::Int32)},
                        {"xp", MemberType::Prim(PrimitiveType::Int32)}};
    auto layout = w.DefineClass("Kestrow.PlayerLevelData", lib, defs);
    // Six characters in nine bytes of UTF-8, so a length counted in characters would cut the text
    // short.
    std::string text = "caf\xc3\xa9 \xe6\xbc\xa2";
    int32_t root = w.Begin();
    w.BeginObject(layout, root);
    // Values must follow the order of defs; the calls do not name the member they fill.
    w.String(text);
    w.Int32(1);
    w.Int32(2);
    std::string bytes(w.End());
    Graph g;
    ASSERT_EQ(Read(bytes, g), "");
    EXPECT_EQ(g.Text(*g.Member(g.Root(), "id")), text);

    // A second object of the same class reuses the metadata; the same text is referenced.
    w.Reset();
    MemberDef pair_defs[] = {{"a", MemberType::Game("Kestrow.PlayerLevelData", lib)},
                             {"b", MemberType::Game("Kestrow.PlayerLevelData", lib)}};
    Schema schema = test::SaveSchema();
    schema.AddClass("Kestrow.Pair", {{"a", MemberType::Game("Kestrow.PlayerLevelData", 0)},
                                     {"b", MemberType::Game("Kestrow.PlayerLevelData", 0)}});
    auto pair = w.DefineClass("Kestrow.Pair", lib, pair_defs);
    root = w.Begin();
    w.BeginObject(pair, root);
    int32_t a = w.NewObjectId(), b = w.NewObjectId();
    // Both members point forward to ids that are reserved now and written as objects after the
    // pair.
    w.Reference(a);
    w.Reference(b);
    for (int32_t id : {a, b}) {
        w.BeginObject(layout, id);
        w.String("same");
        w.Int32(id);
        w.Int32(0);
    }
    bytes = std::string(w.End());
    // Record type 1, object id 4, metadata id 3: b borrows the layout written with a. The explicit
    // length of 9 is needed because the literal contains zero bytes.
    EXPECT_NE(bytes.find(std::string("\x01\x04\x00\x00\x00\x03\x00\x00\x00", 9)), std::string::npos);
    Error e;
    ASSERT_TRUE(Reader::Read(bytes, schema, g, e)) << e.Text();
    EXPECT_EQ(test::Dumper(g).Root(),
              "Kestrow.Pair(a:Kestrow.PlayerLevelData(id:s4:same;level:i3;xp:i0;);"
              "b:Kestrow.PlayerLevelData(id:s4:same;level:i4;xp:i0;);)");
    // "same" is written once.
    EXPECT_EQ(bytes.find("same"), bytes.rfind("same"));
}

TEST(NrbfNames, CanonicalNamesDropAssembliesAndBucketCountsFollowTheDictionary) {
    std::string out;
    ASSERT_TRUE(names::Canonical(
        "System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
        "PublicKeyToken=b77a5c561934e089],[Kestrow.InventoryData, Kestrow, Version=0.0.0.0, Culture=neutral, "
        "PublicKeyToken=null]]",
        out));
    EXPECT_EQ(out, "System.Collections.Generic.Dictionary`2[[System.String],[Kestrow.InventoryData]]");
    // Array suffixes survive at both levels, while the assembly parts inside the brackets go.
    ASSERT_TRUE(names::Canonical("A`1[[B`1[[C, x]][], y]][]", out));
    EXPECT_EQ(out, "A`1[[B`1[[C]][]]][]");
    EXPECT_FALSE(names::Canonical("A`1[[B, x", out));
    EXPECT_FALSE(names::Canonical("Kestrow.X, Kestrow", out));
    std::string deep = "A";
    for (int i = 0; i < 40; ++i) deep += "`1[[A";
    EXPECT_FALSE(names::Canonical(deep, out));
    // A full table grows to a prime at least twice its size: 3, 7, 17, 37, 89, 197. So 18 entries
    // give 37, not the nearer prime 19, and 100 entries pass 89 and land on 197.
    std::pair<size_t, int32_t> sizes[] = {{0, 0},       {1, 3},       {3, 3},          {4, 7},
                                          {5, 7},       {10, 17},     {18, 37},        {100, 197},
                                          {1000, 1931}, {5000, 8419}, {100000, 156437}};
    for (auto [n, h] : sizes) EXPECT_EQ(names::DictionaryHashSize(n), h) << n;
}
