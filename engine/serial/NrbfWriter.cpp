/*
 * Turns a caller's walk over an object graph into NRBF records in one buffer, which End returns
 * whole or a sink receives piece by piece. Declared layouts and libraries last across streams,
 * while ids, written libraries, built blobs and interned strings belong to one stream, so Reset
 * has to come before the next Begin. Objects, strings and libraries draw their ids from the same
 * counter, so the order of calls decides the numbers in the output. The put helpers make room
 * through Ensure, and Grow then flushes or enlarges the buffer.
 */
#include "engine/serial/NrbfWriter.h"

#include <cassert>
#include <stdexcept>
#include <unordered_map>

namespace engine::nrbf {

// A declared class with its cached metadata. The blob contains library ids, which are handed out
// anew in each stream, so Reset clears built while name, members and needs stay.
struct Writer::LayoutInfo {
    std::string name;
    LibraryHandle library = kSystem;
    std::vector<MemberDef> members;
    std::vector<LibraryHandle> needs;  // libraries the record names, own first
    std::string blob;                  // the record after its object id
    bool built = false;
    uint32_t group = 0;
};

struct Writer::LibraryInfo {
    std::string name;
    int32_t id = 0;  // 0 until written in this stream
};

namespace {
uint64_t HashBytes(std::string_view s) {
    // FNV-1a over 8-byte words, then a final mix: cheap for short ids and scene names.
    uint64_t h = 0xcbf29ce484222325ull ^ s.size();
    size_t i = 0;
    // A 19-byte text gives two words here and three single bytes in the next loop.
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        h = (h ^ w) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    for (; i < s.size(); ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 0x100000001b3ull;
    // InternFind takes the start slot from the high half and the tag from the low half, so both
    // halves have to depend on the whole text.
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ull;
    h ^= h >> 32;
    return h;
}
}  // namespace

Writer::Writer() { Reserve(64 * 1024); }
// Defined here because LayoutInfo and LibraryInfo are incomplete in the header, and the vectors
// need the full types to destroy their elements.
Writer::~Writer() = default;

void Writer::Reserve(size_t bytes) {
    if (bytes > cap_) {
        std::unique_ptr<char[]> nb(new char[bytes]);
        if (size_) std::memcpy(nb.get(), buf_.get(), size_);
        buf_ = std::move(nb);
        cap_ = bytes;
    }
}

void Writer::SetSink(Sink sink, size_t chunk) {
    // Called between streams: whatever the buffer held belongs to the last one.
    size_ = 0;
    sink_ = std::move(sink);
    sink_failed_ = false;
    // The capacity decides how much gathers before a flush, so the buffer is made exactly chunk
    // bytes, even if that shrinks it.
    if (sink_ && cap_ != chunk) {
        buf_.reset(new char[chunk]);
        cap_ = chunk;
    }
}

// Reached when fewer than n bytes are free. With a sink, the buffered bytes go out first and the
// buffer is kept if n now fits. After a sink failure the bytes are dropped, but size_ still
// returns to 0 so that writing can go on.
void Writer::Grow(size_t n) {
    if (sink_ && !building_ && size_ > 0) {
        if (!sink_failed_ && !sink_(std::string_view(buf_.get(), size_))) sink_failed_ = true;
        size_ = 0;
        if (cap_ >= n) return;
    }
    Reserve(std::max(cap_ * 2, size_ + n + 4096));
}

void Writer::Reset() {
    size_ = 0;
    sink_failed_ = false;
    next_ = 1;
    last_kind_ = 0;
    last_key_ = 0;
    for (auto& l : libraries_) l.id = 0;
    for (auto& l : layouts_) l.built = false;
    std::fill(reuse_.begin(), reuse_.end(), 0);
    std::fill(group_first_layout_.begin(), group_first_layout_.end(), -1);
    std::fill(group_first_id_.begin(), group_first_id_.end(), 0);
    // The short_ slots index intern_entries_, so they must be cleared with it. With no entries
    // both tables are already empty and the fills can be skipped.
    if (!intern_entries_.empty()) {
        std::fill(intern_.begin(), intern_.end(), InternSlot{0, 0});
        intern_entries_.clear();
        std::fill(std::begin(short_), std::end(short_), ShortSlot{0, 0, 0});
    }
    shared_.clear();
}

// A handle is the index + 1, which leaves 0 for kSystem. EnsureLibrary and LibraryId subtract the
// 1 again.
Writer::LibraryHandle Writer::Library(std::string_view name) {
    for (size_t i = 0; i < libraries_.size(); ++i)
        if (libraries_[i].name == name) return static_cast<LibraryHandle>(i + 1);
    libraries_.push_back({std::string(name), 0});
    return static_cast<LibraryHandle>(libraries_.size());
}

Writer::Layout Writer::DefineClass(std::string_view name, LibraryHandle library,
                                   std::span<const MemberDef> members) {
    // Same name, library and members: the same layout, so metadata reuse spans both callers.
    for (size_t i = 0; i < layouts_.size(); ++i) {
        const LayoutInfo& o = layouts_[i];
        if (o.name != name || o.library != library || o.members.size() != members.size()) continue;
        bool same = true;
        for (size_t m = 0; m < members.size() && same; ++m)
            same = o.members[m].name == members[m].name && o.members[m].type == members[m].type;
        if (same) return static_cast<Layout>(i);
    }
    LayoutInfo l;
    l.name = name;
    l.library = library;
    l.members.assign(members.begin(), members.end());
    // Each library is listed once, in order of first use, which is also the order in which
    // BeginObjectSlow gives them ids.
    if (library != kSystem) l.needs.push_back(library);
    for (const auto& m : l.members)
        if (m.type.type == BinaryType::Class && m.type.library != kSystem) {
            bool have = false;
            for (auto h : l.needs) have |= h == m.type.library;
            if (!have) l.needs.push_back(m.type.library);
        }
    // Layouts with the same name but another library or other members share a group, and
    // WriteRecord lets one layout per group be reused.
    uint32_t g = 0;
    for (; g < group_names_.size(); ++g)
        if (group_names_[g] == name) break;
    if (g == group_names_.size()) {
        group_names_.emplace_back(name);
        group_first_layout_.push_back(-1);
        group_first_id_.push_back(0);
    }
    l.group = g;
    layouts_.push_back(std::move(l));
    reuse_.push_back(0);
    return static_cast<Layout>(layouts_.size() - 1);
}

size_t Writer::MemberCount(Layout layout) const { return layouts_.at(layout).members.size(); }

int32_t Writer::Begin() {
    int32_t root = next_++;
    PutByte(uint8_t(RecordType::SerializedStreamHeader));
    Put<int32_t>(root);
    Put<int32_t>(-1);
    Put<int32_t>(1);
    Put<int32_t>(0);
    return root;
}

int32_t Writer::NewObjectId() {
    // A new object becomes the memo, so the next lookup of any other object takes a number.
    last_kind_ = 2;
    last_key_ = 0;
    return next_++;
}

// A lookup spends a number even when the object is known, unless it repeats the last lookup. With
// next_ at 2, looking up X, Y, X returns 2, 3, 2, and the next new object gets 5 because the
// second X used up 4.
int32_t Writer::SharedObjectId(const void* key, bool& is_new) {
    uintptr_t k = reinterpret_cast<uintptr_t>(key);
    if (last_kind_ == 2 && last_key_ == k && k != 0) {
        is_new = false;
        return shared_.at(key);
    }
    int32_t n = next_++;
    last_kind_ = 2;
    last_key_ = k;
    auto [it, inserted] = shared_.try_emplace(key, n);
    is_new = inserted;
    return it->second;
}

// Writes seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes
// 0xAC 0x02.
void Writer::PutLength(size_t n) {
    Ensure(5);
    while (n >= 0x80) {
        buf_[size_++] = static_cast<char>((n & 0x7f) | 0x80);
        n >>= 7;
    }
    buf_[size_++] = static_cast<char>(n);
}

void Writer::PutLps(std::string_view s) {
    PutLength(s.size());
    PutBytes(s.data(), s.size());
}

int32_t Writer::LibraryId(LibraryHandle h) const { return libraries_.at(size_t(h) - 1).id; }

// Puts a complete record at the current position, so it must run before the record that needs the
// library is begun. It also replaces the memo, so looking up the previous string or object again
// takes a new number.
void Writer::EnsureLibrary(LibraryHandle h) {
    auto& lib = libraries_.at(size_t(h) - 1);
    if (lib.id != 0) return;
    lib.id = next_++;
    last_kind_ = 3;
    last_key_ = uintptr_t(h);
    PutByte(uint8_t(RecordType::BinaryLibrary));
    Put<int32_t>(lib.id);
    PutLps(lib.name);
}

void Writer::PutMemberTypeInfo(const MemberType& t) {
    switch (t.type) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            PutByte(uint8_t(t.primitive));
            break;
        case BinaryType::SystemClass:
            PutLps(t.class_name);
            break;
        case BinaryType::Class:
            PutLps(t.class_name);
            Put<int32_t>(LibraryId(t.library));
            break;
        default:
            break;
    }
}

void Writer::BuildBlob(LayoutInfo& l) {
    // Assembled in the stream buffer's tail and moved out, to reuse the put helpers. A streamed
    // buffer is handed on first, so the blob fits in the chunk it has.
    if (sink_ && size_ > 0) {
        if (!sink_failed_ && !sink_(std::string_view(buf_.get(), size_))) sink_failed_ = true;
        size_ = 0;
    }
    // Stops Grow from flushing during assembly, which would send half a blob to the sink and make
    // start wrong.
    building_ = true;
    size_t start = size_;
    PutLps(l.name);
    Put<int32_t>(static_cast<int32_t>(l.members.size()));
    // The format wants all names, then all type bytes, then all additional infos, hence three
    // passes over the members.
    for (const auto& m : l.members) PutLps(m.name);
    for (const auto& m : l.members) PutByte(uint8_t(m.type.type));
    for (const auto& m : l.members) PutMemberTypeInfo(m.type);
    if (l.library != kSystem) Put<int32_t>(LibraryId(l.library));
    l.blob.assign(buf_.get() + start, size_ - start);
    size_ = start;
    l.built = true;
    building_ = false;
}

void Writer::WriteRecord(Layout layout, int32_t id) {
    LayoutInfo& l = layouts_[layout];
    if (!l.built) BuildBlob(l);
    // The system record carries no library id, matching BuildBlob, which leaves it out for
    // kSystem.
    PutByte(uint8_t(l.library != kSystem ? RecordType::ClassWithMembersAndTypes
                                         : RecordType::SystemClassWithMembersAndTypes));
    Put<int32_t>(id);
    PutBytes(l.blob.data(), l.blob.size());
    // The first full record of a class name is the one later records of that name reuse.
    int32_t& first = group_first_layout_[l.group];
    // If layouts A and B share a name and A is written first, later A records shrink to
    // ClassWithId. The reuse_ entry of B stays 0, so each B record is written in full from its
    // blob.
    if (first < 0) {
        first = static_cast<int32_t>(layout);
        group_first_id_[l.group] = id;
        reuse_[layout] = id;
    }
}

void Writer::BeginObjectSlow(Layout layout, int32_t id) {
    // BuildBlob copies the library ids into the blob, so they must be assigned by now.
    for (LibraryHandle h : layouts_[layout].needs) EnsureLibrary(h);
    WriteRecord(layout, id);
}

// Sizes are powers of two so that the mask can replace a modulo. Rehashing reads the texts again
// through the stored views, so these must still be alive.
void Writer::InternGrow() {
    size_t n = std::max<size_t>(4096, intern_.size() * 2);
    intern_.assign(n, InternSlot{0, 0});
    size_t mask = n - 1;
    for (size_t e = 0; e < intern_entries_.size(); ++e) {
        const InternEntry& entry = intern_entries_[e];
        uint64_t h = HashBytes(std::string_view(entry.data, entry.size));
        size_t i = (h >> 32) & mask;
        while (intern_[i].entry) i = (i + 1) & mask;
        intern_[i] = {uint32_t(h), uint32_t(e + 1)};
    }
}

uint32_t Writer::InternFind(std::string_view s, uint64_t hash, bool& inserted) {
    // Keeps the table at most half full, so probing always meets an empty slot. The 2049th entry
    // makes 4096 slots grow to 8192.
    if ((intern_entries_.size() + 1) * 2 > intern_.size()) InternGrow();
    size_t mask = intern_.size() - 1;
    size_t i = (hash >> 32) & mask;
    uint32_t tag = uint32_t(hash);
    for (;;) {
        InternSlot& slot = intern_[i];
        if (!slot.entry) {
            // The id stays 0 here; String fills it in when it sees inserted.
            intern_entries_.push_back({s.data(), static_cast<uint32_t>(s.size()), 0});
            slot = {tag, static_cast<uint32_t>(intern_entries_.size())};
            inserted = true;
            return static_cast<uint32_t>(intern_entries_.size() - 1);
        }
        if (slot.tag == tag) {
            InternEntry& e = intern_entries_[slot.entry - 1];
            if (e.size == s.size() && (s.empty() || std::memcmp(e.data, s.data(), s.size()) == 0)) {
                inserted = false;
                return slot.entry - 1;
            }
        }
        i = (i + 1) & mask;
    }
}

void Writer::String(std::string_view s) {
    bool inserted = false;
    uint32_t entry;
    if (s.size() <= 8) {
        // Every byte of the text lands in the word; with the size that identifies the text.
        uint64_t word = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        size_t n = s.size();
        // The two halves overlap below 8 bytes: "abcde" gives "abcd" and "bcde". For one to three
        // bytes, the first, middle and last cover the whole text.
        if (n >= 4) {
            uint32_t lo, hi;
            std::memcpy(&lo, p, 4);
            std::memcpy(&hi, p + n - 4, 4);
            word = lo | (uint64_t(hi) << 32);
        } else if (n > 0) {
            word = p[0] | (uint64_t(p[n / 2]) << 8) | (uint64_t(p[n - 1]) << 16);
        }
        ShortSlot& slot = short_[((word * 0x9E3779B97F4A7C15ull) ^ (s.size() * 0xff51afd7ed558ccdull)) >> 56];
        if (slot.entry && slot.word == word && slot.size == s.size()) {
            entry = slot.entry - 1;
        } else {
            entry = InternFind(s, HashBytes(s), inserted);
            // A colliding text simply takes over the slot; the intern table still knows the old
            // one.
            slot = {word, static_cast<uint32_t>(s.size()), entry + 1};
        }
    } else {
        entry = InternFind(s, HashBytes(s), inserted);
    }
    int32_t* id = &intern_entries_[entry].id;
    // A string repeated directly after itself takes no number. A later repeat spends one, yet
    // still refers to the first id.
    if (!inserted && last_kind_ == 1 && last_key_ == uintptr_t(*id)) {
        Reference(*id);
        return;
    }
    int32_t n = next_++;
    if (inserted) *id = n;
    last_kind_ = 1;
    last_key_ = uintptr_t(*id);
    if (!inserted) {
        Reference(*id);
        return;
    }
    // Room for the type byte, the 4-byte id and up to 5 length bytes, plus the text.
    Ensure(10 + s.size());
    buf_[size_++] = char(RecordType::BinaryObjectString);
    std::memcpy(buf_.get() + size_, &n, 4);
    size_ += 4;
    PutLps(s);
}

// One null takes 1 byte, 2 to 255 take 2 bytes, and longer runs take 5. Zero or negative counts
// write nothing.
void Writer::Nulls(int32_t count) {
    if (count <= 0) return;
    if (count == 1) {
        Null();
    } else if (count < 256) {
        PutByte(uint8_t(RecordType::ObjectNullMultiple256));
        PutByte(static_cast<uint8_t>(count));
    } else {
        PutByte(uint8_t(RecordType::ObjectNullMultiple));
        Put<int32_t>(count);
    }
}

void Writer::BoxedPrimitive(PrimitiveType type, std::string_view raw_bytes) {
    PutByte(uint8_t(RecordType::MemberPrimitiveTyped));
    PutByte(uint8_t(type));
    PutBytes(raw_bytes.data(), raw_bytes.size());
}

void Writer::BeginBinaryArray(int32_t id, int32_t length, const MemberType& element) {
    // The library record has to precede the array record, whose type info holds its id.
    if (element.type == BinaryType::Class && element.library != kSystem) EnsureLibrary(element.library);
    PutByte(uint8_t(RecordType::BinaryArray));
    Put<int32_t>(id);
    PutByte(uint8_t(ArrayShape::Single));
    Put<int32_t>(1);
    Put<int32_t>(length);
    PutByte(uint8_t(element.type));
    PutMemberTypeInfo(element);
}

void Writer::BeginArraySinglePrimitive(int32_t id, int32_t length, PrimitiveType element) {
    PutByte(uint8_t(RecordType::ArraySinglePrimitive));
    Put<int32_t>(id);
    Put<int32_t>(length);
    PutByte(uint8_t(element));
}

void Writer::BeginArraySingleObject(int32_t id, int32_t length) {
    PutByte(uint8_t(RecordType::ArraySingleObject));
    Put<int32_t>(id);
    Put<int32_t>(length);
}

void Writer::BeginArraySingleString(int32_t id, int32_t length) {
    PutByte(uint8_t(RecordType::ArraySingleString));
    Put<int32_t>(id);
    Put<int32_t>(length);
}

std::string_view Writer::End() {
    PutByte(uint8_t(RecordType::MessageEnd));
    if (!sink_) return Bytes();
    // The last part seldom fills the buffer, so it is handed over here; a failure shows in
    // SinkFailed.
    if (!sink_failed_ && size_ && !sink_(std::string_view(buf_.get(), size_))) sink_failed_ = true;
    size_ = 0;
    return {};
}

}  // namespace engine::nrbf
