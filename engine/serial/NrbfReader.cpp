/*
 * Turns a .NET binary-formatter stream into a Graph of records, values and class metadata,
 * accepting only class names the schema lists. ReaderParse::Run checks the header and then loops:
 * with no frame open it reads a top-level record, otherwise it gives the innermost frame its next
 * values, so nesting lives in frames_ and not on the call stack. Records are registered by id as
 * they appear. References are noted by position and linked by Resolve after the end record,
 * because an object may come later than a reference to it. A failed read leaves the output graph
 * empty.
 */
#include "engine/serial/NrbfReader.h"

#include <limits>
#include <string>
#include <unordered_map>

#include "engine/serial/NrbfNames.h"

// The reader's inner steps are small and run for every value of the stream: they are forced
// inline, and everything that builds an error message is kept out of line, so the common
// path stays a straight run of loads and stores.
#define KESTROW_HOT [[gnu::always_inline]] inline
#define KESTROW_COLD [[gnu::cold, gnu::noinline]]

namespace engine::nrbf {

namespace {

// Offsets are kept as uint32_t, and this cap holds each position in the stream well inside that
// range.
constexpr size_t kMaxStream = size_t{1} << 30;
constexpr int32_t kMaxRank = 32;
constexpr int64_t kMaxElements = std::numeric_limits<int32_t>::max();

// The index is the record's type byte, so the order of the names must follow the record type
// numbers.
const char* RecordName(uint8_t t) {
    static const char* const names[] = {"SerializedStreamHeader",
                                        "ClassWithId",
                                        "SystemClassWithMembers",
                                        "ClassWithMembers",
                                        "SystemClassWithMembersAndTypes",
                                        "ClassWithMembersAndTypes",
                                        "BinaryObjectString",
                                        "BinaryArray",
                                        "MemberPrimitiveTyped",
                                        "MemberReference",
                                        "ObjectNull",
                                        "MessageEnd",
                                        "BinaryLibrary",
                                        "ObjectNullMultiple256",
                                        "ObjectNullMultiple",
                                        "ArraySinglePrimitive",
                                        "ArraySingleObject",
                                        "ArraySingleString"};
    return t < sizeof(names) / sizeof(names[0]) ? names[t] : "unknown record";
}

// PrimitiveSize as a table, for the inner loop.
struct SizeTable {
    // Codes not set below stay 0. Char and Decimal are among them, since their length varies, and
    // a 0 sends ReadPrimitive to ReadOddPrimitive.
    uint8_t size[32] = {};
    constexpr SizeTable() {
        for (PrimitiveType t : {PrimitiveType::Boolean, PrimitiveType::Byte, PrimitiveType::SByte})
            size[int(t)] = 1;
        for (PrimitiveType t : {PrimitiveType::Int16, PrimitiveType::UInt16}) size[int(t)] = 2;
        for (PrimitiveType t : {PrimitiveType::Int32, PrimitiveType::UInt32, PrimitiveType::Single})
            size[int(t)] = 4;
        for (PrimitiveType t : {PrimitiveType::Int64, PrimitiveType::UInt64, PrimitiveType::Double,
                                PrimitiveType::TimeSpan, PrimitiveType::DateTime})
            size[int(t)] = 8;
    }
};
constexpr SizeTable kSizes;
// A code of 32 or more would index past the table, so it counts as having no fixed size.
KESTROW_HOT size_t FixedSize(PrimitiveType t) { return uint8_t(t) < 32 ? kSizes.size[uint8_t(t)] : 0; }

// A fixed-size value's bytes, little-endian as stored; constant sizes let each copy be one load.
KESTROW_HOT void LoadBits(uint64_t& bits, const uint8_t* at, size_t n) {
    // Callers set bits to 0 first, so a shorter copy leaves the other bytes zero. The default case
    // copies 8 bytes, so n must be 1, 2, 4 or 8.
    switch (n) {
        case 1:
            std::memcpy(&bits, at, 1);
            break;
        case 2:
            std::memcpy(&bits, at, 2);
            break;
        case 4:
            std::memcpy(&bits, at, 4);
            break;
        default:
            std::memcpy(&bits, at, 8);
            break;
    }
}

}  // namespace

// The state of one read; a friend of Graph, which it fills.
class ReaderParse {
public:
    // The schema, graph, error and limits are held by reference and must live until Run returns.
    ReaderParse(std::string_view bytes, const Schema& schema, Graph& g, Error& err, const Reader::Limits& lim)
        : p_(reinterpret_cast<const uint8_t*>(bytes.data())),
          size_(bytes.size()),
          schema_(schema),
          g_(g),
          err_(err),
          lim_(lim) {}

    bool Run();

private:
    // An open class or array whose values are still being read. A class fills places reserved in
    // the graph, while an array collects its entries on stack_ until it ends.
    struct Frame {
        uint32_t record;
        uint32_t first_member;  // classes: index into members_
        uint32_t index;         // members read so far (classes)
        int64_t remaining;      // values still to come
        // For an array this is an index into stack_; for a class it is an index into the graph's
        // values, equal to the record's first.
        uint32_t base;          // where this frame's values start on the value stack
        bool array;
        BinaryType element;
        PrimitiveType element_primitive;
    };
    // What the inner loop needs of a member, packed beside the graph's fuller MemberMeta.
    struct Slot {
        BinaryType type;
        PrimitiveType primitive;
        uint8_t size;  // fixed-size primitives: their size, else 0
    };

    // Returns false so that a check can report and leave in one statement. The first failure ends
    // the read, as each caller passes the false on.
    KESTROW_COLD bool Fail(std::string msg, size_t at) {
        err_.message = std::move(msg);
        err_.offset = at;
        return false;
    }
    KESTROW_COLD bool Fail(std::string msg) { return Fail(std::move(msg), pos_); }
    KESTROW_COLD bool FailEnds(const char* what) { return Fail(std::string("stream ends inside ") + what); }
    KESTROW_COLD bool FailNegative(const char* what, size_t at) {
        return Fail(std::string("negative ") + what, at);
    }
    KESTROW_COLD bool FailTooManyValues(size_t at) {
        return Fail("too many values for the size of the stream", at);
    }
    KESTROW_COLD bool FailId(int32_t id, size_t at) {
        if (id == 0) return Fail("object id 0", at);
        return Fail("object id " + std::to_string(id) + " used twice", at);
    }
    // Cannot wrap below zero: pos_ moves only over bytes that a check has found present, so it
    // never passes size_.
    size_t Left() const { return size_ - pos_; }

    KESTROW_HOT bool Need(size_t n, const char* what) {
        if (Left() < n) [[unlikely]]
            return FailEnds(what);
        return true;
    }
    KESTROW_HOT bool U8(uint8_t& v, const char* what) {
        if (!Need(1, what)) return false;
        v = p_[pos_++];
        return true;
    }
    KESTROW_HOT bool I32(int32_t& v, const char* what) {
        if (!Need(4, what)) return false;
        std::memcpy(&v, p_ + pos_, 4);
        pos_ += 4;
        return true;
    }
    KESTROW_HOT bool Count(int32_t& v, const char* what) {
        size_t at = pos_;
        if (!I32(v, what)) return false;
        if (v < 0) [[unlikely]]
            return FailNegative(what, at);
        return true;
    }
    KESTROW_HOT bool Lps(uint32_t& pos, uint32_t& len, const char* what) {
        // One byte of length covers every name and most texts.
        if (pos_ < size_ && p_[pos_] < 0x80) [[likely]] {
            uint32_t n = p_[pos_];
            // The strict comparison leaves room for the prefix byte itself. A prefix of 5 needs 6
            // bytes left; with 5 left the slow path reads it again and builds the error.
            if (n < Left()) [[likely]] {
                pos = static_cast<uint32_t>(pos_ + 1);
                len = n;
                pos_ += 1 + n;
                return true;
            }
        }
        return LpsSlow(pos, len, what);
    }
    bool LpsSlow(uint32_t& pos, uint32_t& len, const char* what);
    KESTROW_HOT bool LpsView(std::string_view& out, const char* what) {
        uint32_t pos, len;
        if (!Lps(pos, len, what)) return false;
        out = std::string_view(reinterpret_cast<const char*>(p_) + pos, len);
        return true;
    }
    KESTROW_HOT bool PrimitiveCode(PrimitiveType& t) {
        size_t at = pos_;
        uint8_t c;
        if (!U8(c, "a primitive type")) return false;
        if (!IsValidPrimitive(c)) [[unlikely]]
            return Fail("invalid primitive type " + std::to_string(c), at);
        t = PrimitiveType(c);
        return true;
    }
    KESTROW_HOT bool ReadPrimitive(PrimitiveType t, Value& v) {
        v.kind = Value::Kind::Primitive;
        v.primitive = t;
        v.offset = static_cast<uint32_t>(pos_);
        v.bits = 0;
        size_t n = FixedSize(t);
        // Char and Decimal end up here and store a position and length in the same union as bits,
        // so Raw has no meaning for them.
        if (n == 0) [[unlikely]]
            return ReadOddPrimitive(t, v);
        if (!Need(n, "a primitive value")) return false;
        LoadBits(v.bits, p_ + pos_, n);
        pos_ += n;
        return true;
    }
    bool ReadOddPrimitive(PrimitiveType t, Value& v);

    // Ids of objects are positive, those of inline values negative: one table for each.
    KESTROW_HOT bool RegisterId(int32_t id, uint32_t record, size_t at) {
        // Unsigned subtraction gives the magnitude even for the lowest int32_t, which has no
        // positive counterpart: -5 becomes 5 and -2147483648 becomes 2147483648.
        uint32_t mag = id < 0 ? 0u - uint32_t(id) : uint32_t(id);
        ZeroedArray<uint32_t>& table = id < 0 ? neg_ids_ : pos_ids_;
        // A table is only as long as the ids met so far have needed. Longer ids and id 0 go to the
        // slow path, which grows the table or reports the error.
        if (id != 0 && mag < table.size()) [[likely]] {
            uint32_t& slot = table[mag];
            // Slots hold the record index plus one, so 0 means unused and record 0 can still be
            // told from a free id.
            if (slot) [[unlikely]]
                return FailId(id, at);
            slot = record + 1;
            return true;
        }
        return RegisterIdSlow(id, record, at);
    }
    bool RegisterIdSlow(int32_t id, uint32_t record, size_t at);
    KESTROW_HOT bool FindId(int32_t id, uint32_t& record) const {
        uint32_t mag = id < 0 ? 0u - uint32_t(id) : uint32_t(id);
        const ZeroedArray<uint32_t>& table = id < 0 ? neg_ids_ : pos_ids_;
        if (id != 0 && mag < table.size()) [[likely]] {
            uint32_t slot = table[mag];
            // An unknown id is no error in itself and leaves record untouched; the caller decides
            // what to report.
            if (!slot) return false;
            record = slot - 1;
            return true;
        }
        return FindIdSlow(id, record);
    }
    bool FindIdSlow(int32_t id, uint32_t& record) const;

    bool Allowed(std::string_view name, const Schema::Entry*& entry, size_t at);
    bool TopRecord();
    KESTROW_HOT bool NextValue(Frame& f);
    KESTROW_HOT bool Members(Frame& f);
    bool ValueRecord(uint8_t type, size_t at, Frame& f);
    bool ClassRecord(uint8_t type, size_t at);
    bool ClassMetadata(RecordType t, size_t at, uint32_t& meta_index);
    bool ArrayRecord(uint8_t type, size_t at);
    KESTROW_HOT bool StringRecord(size_t at, Value* v);
    bool Library(size_t at);
    // Stores the frame's next value: class members go straight to their reserved place,
    // array entries to the stack (null runs make their count unknown up front).
    // References are noted where they land, for Resolve (array entries when the array ends).
    KESTROW_HOT bool PushValue(Frame& f, const Value& v) {
        // Takes off one value even for a null run; ValueRecord subtracts the rest of the run
        // itself.
        --f.remaining;
        if (f.array) {
            // Array entries are counted as they arrive. Class members were counted when
            // ClassRecord reserved their places, so counting them here would charge them twice.
            if (++value_count_ > value_budget_) [[unlikely]]
                return Fail("too many values for the size of the stream");
            stack_.push_back(v);
        } else {
            uint32_t at = f.base + f.index++;
            g_.values_[at] = v;
            if (v.kind == Value::Kind::Reference) references_.push_back(at);
        }
        return true;
    }
    KESTROW_HOT bool PushFrame(const Frame& f, size_t at) {
        if (depth_ >= lim_.max_depth) [[unlikely]]
            return Fail("records nested too deeply", at);
        // A closed frame keeps its slot and is overwritten later, so the vector grows only when a
        // new greatest depth is reached. That growth moves the frames, which ends any Frame
        // reference a caller still holds.
        if (depth_ == frames_.size()) frames_.emplace_back();
        frames_[depth_++] = f;
        return true;
    }
    void FinishFrame();
    bool Resolve();
    KESTROW_COLD bool FailDangling();

    const uint8_t* p_;
    size_t size_;
    size_t pos_ = 0;
    const Schema& schema_;
    Graph& g_;
    Error& err_;
    const Reader::Limits& lim_;

    std::vector<Frame> frames_;  // the first depth_ are open
    size_t depth_ = 0;
    ZeroedArray<Value> stack_;
    ZeroedArray<uint32_t> references_;  // values still naming an object by id
    // Frame::first_member indexes this and the graph's members alike.
    std::vector<Slot> slots_;           // parallel to g_.members_
    size_t value_count_ = 0;
    size_t value_budget_ = 0;

    // id -> record + 1, flat for ids up to a bound derived from the stream size.
    ZeroedArray<uint32_t> pos_ids_, neg_ids_;
    // Ids above id_cap_, of either sign. Unlike the tables, this holds the record index itself,
    // not the index plus one.
    std::unordered_map<int64_t, uint32_t> far_ids_;
    size_t id_cap_ = 0;
    // The keys are what matters here: they show a repeated library id, and a class record that
    // names a library not yet met.
    std::unordered_map<int32_t, uint32_t> libraries_;
    // The last name checked, without its assemblies. It is reused so that checks need no new
    // string each time, and ClassMetadata still reads it for its error after Allowed.
    std::string canonical_;
    std::string_view last_array_class_;
    bool ended_ = false;
};

// Reads the length seven bits at a time, lowest group first, until a byte without its top bit. The
// bytes 0xAC 0x02 give 44 + (2 << 7) = 300. Prefixes the fast path turned down are read again from
// their first byte.
bool ReaderParse::LpsSlow(uint32_t& pos, uint32_t& len, const char* what) {
    size_t at = pos_;
    uint32_t n = 0;
    for (int i = 0;; ++i) {
        uint8_t b;
        if (!U8(b, what)) return false;
        // The fifth byte begins at bit 28, so only its low three bits fit a length below 2^31.
        // Refusing its top bit as well means the loop cannot go on to a sixth byte.
        if (i == 4 && (b & 0xf8)) return Fail(std::string("bad length prefix of ") + what, at);
        n |= uint32_t(b & 0x7f) << (7 * i);
        if (!(b & 0x80)) break;
    }
    if (n > Left()) return Fail(std::string("length of ") + what + " exceeds the bytes left", at);
    pos = static_cast<uint32_t>(pos_);
    len = n;
    pos_ += n;
    return true;
}

bool ReaderParse::ReadOddPrimitive(PrimitiveType t, Value& v) {
    // A decimal is stored as length-prefixed text, and the value keeps a view of that text.
    if (t == PrimitiveType::Decimal) return Lps(v.text.pos, v.text.len, "a decimal");
    if (t == PrimitiveType::Char) {
        uint8_t lead;
        if (!Need(1, "a char")) return false;
        lead = p_[pos_];
        // The lead byte tells the UTF-8 length: 0x41 takes 1 byte, 0xC3 takes 2 and 0xE2 takes 3.
        // Leads of four-byte forms are refused because a .NET char is a single UTF-16 unit, and a
        // continuation byte cannot lead.
        size_t n = lead < 0x80 ? 1 : (lead & 0xe0) == 0xc0 ? 2 : (lead & 0xf0) == 0xe0 ? 3 : 0;
        if (n == 0) return Fail("bad char encoding");
        if (!Need(n, "a char")) return false;
        v.text.pos = static_cast<uint32_t>(pos_);
        v.text.len = static_cast<uint32_t>(n);
        pos_ += n;
        return true;
    }
    return Fail("primitive type " + std::to_string(int(t)) + " cannot be a value");
}

bool ReaderParse::RegisterIdSlow(int32_t id, uint32_t record, size_t at) {
    if (id == 0) return FailId(id, at);
    int64_t key = id;
    // Widened to 64 bits before the sign change, so the lowest int32_t can be negated too.
    uint64_t mag = key < 0 ? uint64_t(-key) : uint64_t(key);
    ZeroedArray<uint32_t>& table = key < 0 ? neg_ids_ : pos_ids_;
    // Ids up to the cap belong in a table and larger ones in far_ids_. FindIdSlow makes the same
    // split, so the two must keep the same bound or a registered id would not be found.
    if (mag <= id_cap_) {
        // Grows to at least twice the length, but to no more than id_cap_ + 1 slots. From 100
        // slots, id 150 gives 200 and id 500 gives 501. New slots must be zero to count as unused.
        if (mag >= table.size())
            table.AppendZeroed(std::min<size_t>(id_cap_ + 1, std::max<size_t>(mag + 1, table.size() * 2)) -
                               table.size());
        if (table[mag]) return FailId(id, at);
        table[mag] = record + 1;
        return true;
    }
    // The signed id is the key, so 5000000 and -5000000 stay apart in the one map.
    if (!far_ids_.emplace(key, record).second) return FailId(id, at);
    return true;
}

bool ReaderParse::FindIdSlow(int32_t id, uint32_t& record) const {
    int64_t key = id;
    uint64_t mag = key < 0 ? uint64_t(-key) : uint64_t(key);
    const ZeroedArray<uint32_t>& table = key < 0 ? neg_ids_ : pos_ids_;
    if (mag <= id_cap_) {
        if (mag >= table.size() || !table[mag]) return false;
        record = table[mag] - 1;
        return true;
    }
    auto it = far_ids_.find(key);
    if (it == far_ids_.end()) return false;
    record = it->second;
    return true;
}

// Strips the assemblies before the lookup, so the schema is matched on the type alone, whatever
// version or library the stream names. The result stays in canonical_.
bool ReaderParse::Allowed(std::string_view name, const Schema::Entry*& entry, size_t at) {
    if (!names::Canonical(name, canonical_)) return Fail("malformed type name", at);
    entry = schema_.Find(canonical_);
    if (!entry) return Fail("type " + canonical_ + " is not allowed", at);
    return true;
}

bool ReaderParse::Library(size_t at) {
    int32_t id;
    uint32_t pos, len;
    if (!I32(id, "a library record") || !Lps(pos, len, "a library name")) return false;
    // A repeated id is refused even when the name is the same, so an id stands for one library
    // throughout the stream.
    if (!libraries_.emplace(id, pos).second)
        return Fail("library id " + std::to_string(id) + " used twice", at);
    g_.libraries_.emplace_back(id, std::string_view(reinterpret_cast<const char*>(p_) + pos, len));
    return true;
}

// Makes a record even for a string read in place, because a later reference may name its id. The
// value gets the text position directly and needs no record index. v is null for a string at the
// top level, which belongs to no frame.
bool ReaderParse::StringRecord(size_t at, Value* v) {
    int32_t id;
    if (!I32(id, "a string record")) return false;
    Record r;
    r.kind = Record::Kind::String;
    r.id = id;
    r.offset = static_cast<uint32_t>(at);
    if (!Lps(r.first, r.count, "a string")) return false;
    // The index the record gets from the push_back below, so nothing may add a record in between.
    uint32_t rec = static_cast<uint32_t>(g_.records_.size());
    if (!RegisterId(id, rec, at)) return false;
    g_.records_.push_back(r);
    if (v) {
        v->kind = Value::Kind::String;
        v->offset = static_cast<uint32_t>(at);
        v->text.pos = r.first;
        v->text.len = r.count;
    }
    return true;
}

// The members and types of a class record that carries them; meta_index is the new entry.
bool ReaderParse::ClassMetadata(RecordType t, size_t at, uint32_t& meta_index) {
    ClassMeta m;
    if (!Lps(m.name_pos, m.name_len, "a class name")) return false;
    std::string_view name(reinterpret_cast<const char*>(p_) + m.name_pos, m.name_len);
    // The name is checked before the members are read, because records without types take theirs
    // from the entry found here.
    if (!Allowed(name, m.entry, at)) return false;
    int32_t count;
    size_t count_at = pos_;
    if (!Count(count, "member count")) return false;
    // Every member costs at least one byte of name.
    if (size_t(count) > Left()) return Fail("member count exceeds the bytes left", count_at);
    m.first_member = static_cast<uint32_t>(g_.members_.size());
    m.member_count = static_cast<uint32_t>(count);
    for (int32_t i = 0; i < count; ++i) {
        MemberMeta mm;
        if (!LpsView(mm.name, "a member name")) return false;
        g_.members_.push_back(mm);
    }
    bool typed = t == RecordType::ClassWithMembersAndTypes || t == RecordType::SystemClassWithMembersAndTypes;
    // Taken after the loop, since push_back may move the array. Nothing below adds members, so the
    // pointer holds to the end.
    MemberMeta* mem = g_.members_.data() + m.first_member;
    if (typed) {
        // The type bytes of all members come first, one each, so a single check covers the loop
        // and p_[pos_] can be read directly.
        if (!Need(size_t(count), "member types")) return false;
        for (int32_t i = 0; i < count; ++i) {
            uint8_t bt = p_[pos_];
            if (bt > uint8_t(BinaryType::PrimitiveArray))
                return Fail("invalid member type " + std::to_string(bt));
            mem[i].type = BinaryType(bt);
            ++pos_;
        }
        // The details follow as a second list in member order, with entries only for the kinds
        // that have any. For Primitive, String, Class it holds a primitive code, nothing for the
        // string, then a class name and a library id.
        for (int32_t i = 0; i < count; ++i) {
            switch (mem[i].type) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray: {
                    size_t pat = pos_;
                    if (!PrimitiveCode(mem[i].primitive)) return false;
                    // A size of 0 also belongs to Char and Decimal, which ReadOddPrimitive can
                    // read. Other codes without a size have no value form and are refused here,
                    // before any value is read.
                    if (mem[i].type == BinaryType::Primitive && PrimitiveSize(mem[i].primitive) == 0 &&
                        mem[i].primitive != PrimitiveType::Char && mem[i].primitive != PrimitiveType::Decimal)
                        return Fail("invalid primitive member type", pat);
                    break;
                }
                case BinaryType::SystemClass:
                    if (!LpsView(mem[i].class_name, "a member class name")) return false;
                    break;
                case BinaryType::Class:
                    if (!LpsView(mem[i].class_name, "a member class name") ||
                        !I32(mem[i].library, "a member library id"))
                        return false;
                    break;
                default:
                    break;
            }
        }
    } else {
        // These records carry names only, so the types come from the schema entry. NextValue
        // chooses how to read the bytes by that type, so a member without one could not be read.
        for (int32_t i = 0; i < count; ++i) {
            const Schema::Member* sm = m.entry->Find(mem[i].name);
            if (!sm)
                return Fail("member " + std::string(mem[i].name) + " of " + canonical_ + " has no known type",
                            at);
            mem[i].type = sm->type.type;
            mem[i].primitive = sm->type.primitive;
            mem[i].class_name = sm->type.class_name;
        }
    }
    // System classes carry no library id, and their metadata keeps 0.
    if (t == RecordType::ClassWithMembersAndTypes || t == RecordType::ClassWithMembers) {
        size_t lat = pos_;
        if (!I32(m.library, "a library id")) return false;
        if (!libraries_.count(m.library))
            return Fail(
                "class record names library " + std::to_string(m.library) + " before its library record",
                lat);
    }
    // Adds one slot for each member added above, which keeps slots_ in step with the graph's
    // members. Size stays 0 for Char and Decimal too, and Members leaves those to NextValue.
    for (int32_t i = 0; i < count; ++i) {
        uint8_t size = mem[i].type == BinaryType::Primitive ? uint8_t(FixedSize(mem[i].primitive)) : 0;
        slots_.push_back({mem[i].type, mem[i].primitive, size});
    }
    meta_index = static_cast<uint32_t>(g_.metas_.size());
    g_.metas_.push_back(m);
    return true;
}

bool ReaderParse::ClassRecord(uint8_t type, size_t at) {
    RecordType t = RecordType(type);
    int32_t id;
    if (!I32(id, "a class record")) return false;
    uint32_t meta_index;
    // A ClassWithId record holds only its own id and that of an earlier record of the same class.
    // An array of 1000 items of one class thus spells its members once, and the other 999 share
    // that metadata.
    if (t == RecordType::ClassWithId) {
        int32_t meta_id;
        if (!I32(meta_id, "a class record")) return false;
        uint32_t mr;
        // The kind must be checked because meta means something else in an array record, where it
        // is an index into the element class names.
        if (!FindId(meta_id, mr) || g_.records_[mr].kind != Record::Kind::Class) [[unlikely]]
            return Fail("class record refers to metadata " + std::to_string(meta_id) +
                            " that comes nowhere before it",
                        at);
        meta_index = g_.records_[mr].meta;
    } else if (!ClassMetadata(t, at, meta_index)) {
        return false;
    }
    const ClassMeta& m = g_.metas_[meta_index];
    Record r;
    r.kind = Record::Kind::Class;
    r.id = id;
    r.offset = static_cast<uint32_t>(at);
    r.meta = meta_index;
    // The members' places are reserved now, so nested records never interleave with them.
    value_count_ += m.member_count;
    // Checked before the places are made. A ClassWithId record takes 9 bytes before its values
    // however many members its class has, so the budget, not the record's size, limits what is
    // allocated here.
    if (value_count_ > value_budget_) [[unlikely]]
        return FailTooManyValues(at);
    r.first = static_cast<uint32_t>(g_.values_.size());
    r.count = m.member_count;
    // Null is the first value kind, so a zeroed place already reads as null.
    g_.values_.AppendZeroed(m.member_count);
    uint32_t rec = static_cast<uint32_t>(g_.records_.size());
    // The record is registered and stored before its members are read. A nested record of the same
    // class, such as the next node of a list, may name this id for its metadata while this one is
    // still open.
    if (!RegisterId(id, rec, at)) return false;
    g_.records_.push_back(r);
    // A class without members gets a frame with nothing remaining, which Run closes on its next
    // turn.
    Frame f{rec, m.first_member, 0, m.member_count, r.first, false, BinaryType::Object, PrimitiveType::None};
    return PushFrame(f, at);
}

bool ReaderParse::ArrayRecord(uint8_t type, size_t at) {
    RecordType t = RecordType(type);
    Record r;
    r.kind = Record::Kind::Array;
    r.offset = static_cast<uint32_t>(at);
    // Stands for no element class until a name is stored below; it lies outside any index into
    // array_classes_.
    r.meta = std::numeric_limits<uint32_t>::max();
    if (!I32(r.id, "an array record")) return false;
    int64_t length = 0;
    BinaryType element = BinaryType::Object;
    PrimitiveType prim = PrimitiveType::None;
    if (t == RecordType::BinaryArray) {
        uint8_t shape;
        size_t sat = pos_;
        if (!U8(shape, "an array record")) return false;
        if (shape > uint8_t(ArrayShape::RectangularOffset)) return Fail("invalid array shape", sat);
        int32_t rank;
        size_t rat = pos_;
        if (!I32(rank, "an array record")) return false;
        if (rank < 1 || rank > kMaxRank) return Fail("invalid array rank", rat);
        length = 1;
        for (int32_t i = 0; i < rank; ++i) {
            int32_t n;
            if (!Count(n, "array length")) return false;
            // A 3 by 4 array gives 12 values in one row. Both factors are at most 2^31 - 1, so the
            // product fits in int64_t and can be checked after the multiplication.
            length *= n;
            if (length > kMaxElements) return Fail("array too large", rat);
        }
        // The offset shapes come last in the numbering and carry one int32_t for each dimension.
        // They are stepped over: the graph keeps the total length, not the bounds or the shape.
        if (shape >= uint8_t(ArrayShape::SingleOffset)) {
            if (!Need(size_t(rank) * 4, "array lower bounds")) return false;
            pos_ += size_t(rank) * 4;
        }
        uint8_t bt;
        size_t bat = pos_;
        if (!U8(bt, "an array record")) return false;
        if (bt > uint8_t(BinaryType::PrimitiveArray)) return Fail("invalid array element type", bat);
        element = BinaryType(bt);
        // Primitive elements of a BinaryArray are read one by one as values; only
        // ArraySinglePrimitive becomes a view of the stream.
        if (element == BinaryType::Primitive || element == BinaryType::PrimitiveArray) {
            if (!PrimitiveCode(prim)) return false;
        } else if (element == BinaryType::SystemClass || element == BinaryType::Class) {
            std::string_view cls;
            size_t cat = pos_;
            if (!LpsView(cls, "an array element class")) return false;
            if (element == BinaryType::Class) {
                int32_t lib;
                if (!I32(lib, "an array element library")) return false;
            }
            // Element classes must be allowed too (arrays of arrays carry a [] suffix). Pair
            // arrays repeat one name many times: the last answer is kept.
            if (cls != last_array_class_) {
                std::string_view base = cls;
                while (base.ends_with("[]")) base.remove_suffix(2);
                if (!names::Canonical(base, canonical_)) return Fail("malformed type name", cat);
                // TypeOf sorts the name: only one that counts as a class needs a schema entry, so
                // arrays of built-in types pass without one.
                BinaryType bt = Schema::TypeOf(canonical_).type;
                if ((bt == BinaryType::SystemClass || bt == BinaryType::Class) && !schema_.Find(canonical_))
                    return Fail("type " + canonical_ + " is not allowed", cat);
                last_array_class_ = cls;
            }
            r.meta = static_cast<uint32_t>(g_.array_classes_.size());
            g_.array_classes_.push_back(cls);
        }
    } else {
        int32_t n;
        if (!Count(n, "array length")) return false;
        length = n;
        if (t == RecordType::ArraySinglePrimitive) {
            element = BinaryType::Primitive;
            if (!PrimitiveCode(prim)) return false;
            size_t es = PrimitiveSize(prim);
            if (es != 0) {
                // Fixed-size elements stay a view of the stream.
                if (size_t(n) * es > Left()) return Fail("array data exceeds the bytes left", at);
                // No frame is opened, as there is nothing to read one by one. A million Int32
                // elements become one record over 4,000,000 bytes, with count in elements and
                // first a byte position.
                r.kind = Record::Kind::PrimitiveArray;
                r.primitive = prim;
                r.first = static_cast<uint32_t>(pos_);
                r.count = static_cast<uint32_t>(n);
                r.length = n;
                pos_ += size_t(n) * es;
                uint32_t rec = static_cast<uint32_t>(g_.records_.size());
                if (!RegisterId(r.id, rec, at)) return false;
                g_.records_.push_back(r);
                return true;
            }
            // Char and Decimal elements differ in length, so they go through a frame like the
            // elements of an object array.
            if (prim != PrimitiveType::Char && prim != PrimitiveType::Decimal)
                return Fail("invalid primitive array type", at);
        } else {
            element = t == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
        }
    }
    r.element = element;
    r.primitive = prim;
    // Nothing is allocated from this length. Entries are counted against the budget as they
    // arrive, so a large length with no bytes behind it ends in an error, not in a large array.
    r.length = static_cast<uint32_t>(length);
    uint32_t rec = static_cast<uint32_t>(g_.records_.size());
    if (!RegisterId(r.id, rec, at)) return false;
    g_.records_.push_back(r);
    // The entries start at the present top of the stack. Arrays nested in this one put theirs
    // above and remove them when they end.
    Frame f{rec, 0, 0, length, static_cast<uint32_t>(stack_.size()), true, element, prim};
    return PushFrame(f, at);
}

void ReaderParse::FinishFrame() {
    // The frame stays readable after depth_ drops, because frames_ is not shrunk.
    const Frame& f = frames_[--depth_];
    // The members of a class are already in their final places, and their references have been
    // noted.
    if (!f.array) return;
    Record& r = g_.records_[f.record];
    // Nested records add values of their own while an array is open, so its entries wait on the
    // stack and move over in one block. EntryValue relies on them lying side by side from first.
    r.first = static_cast<uint32_t>(g_.values_.size());
    r.count = static_cast<uint32_t>(stack_.size() - f.base);
    // Only now is the final place of an entry known: with first at 40, a reference in entry 2 is
    // noted as 42.
    for (uint32_t i = 0; i < r.count; ++i)
        if (stack_[f.base + i].kind == Value::Kind::Reference) references_.push_back(r.first + i);
    g_.values_.Append(stack_.data() + f.base, stack_.size() - f.base);
    // Inner frames close before outer ones, so the entries from base up are all this array's own
    // and the enclosing array's entries lie below.
    stack_.Truncate(f.base);
}

bool ReaderParse::TopRecord() {
    size_t at = pos_;
    uint8_t type;
    if (!U8(type, "the stream (no end record)")) return false;
    switch (RecordType(type)) {
        case RecordType::MessageEnd:
            // The end record is taken only with no frame open; inside an object ValueRecord
            // refuses it, so a stream cannot end with values missing.
            ended_ = true;
            return true;
        case RecordType::BinaryLibrary:
            return Library(at);
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
            return ClassRecord(type, at);
        case RecordType::BinaryObjectString:
            return StringRecord(at, nullptr);
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            return ArrayRecord(type, at);
        default:
            if (type == 21 || type == 22) return Fail("remoting records are not allowed", at);
            if (type <= uint8_t(RecordType::ArraySingleString))
                return Fail(std::string(RecordName(type)) + " record outside an object", at);
            return Fail("unknown record type " + std::to_string(type), at);
    }
}

bool ReaderParse::ValueRecord(uint8_t type, size_t at, Frame& f) {
    Value v;
    v.offset = static_cast<uint32_t>(at);
    switch (RecordType(type)) {
        case RecordType::BinaryObjectString: {
            if (!StringRecord(at, &v)) return false;
            return PushValue(f, v);
        }
        case RecordType::MemberReference: {
            int32_t id;
            if (!I32(id, "a reference")) return false;
            v.kind = Value::Kind::Reference;
            v.ref.id = id;
            v.ref.record = 0;
            return PushValue(f, v);
        }
        case RecordType::ObjectNull:
            return PushValue(f, v);
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
            int32_t n;
            if (RecordType(type) == RecordType::ObjectNullMultiple256) {
                uint8_t b;
                if (!U8(b, "a null run")) return false;
                n = b;
            } else if (!I32(n, "a null run")) {
                return false;
            }
            // remaining counts values not yet stored, so a run may fill the object but not pass
            // its end. An empty run is refused as well.
            if (n < 1 || n > f.remaining) return Fail("null run longer than what is left of its object", at);
            if (f.array) {
                v.kind = Value::Kind::NullRun;
                v.count = static_cast<uint32_t>(n);
                if (!PushValue(f, v)) return false;
                f.remaining -= n - 1;
                return true;
            }
            // In a class each member keeps its own value, so the run is stored one by one to move
            // the frame's index along. The check above keeps n within the members left.
            for (int32_t i = 0; i < n; ++i)
                if (!PushValue(f, v)) return false;  // the places are null already
            return true;
        }
        case RecordType::MemberPrimitiveTyped: {
            PrimitiveType t = PrimitiveType::None;
            if (!PrimitiveCode(t) || !ReadPrimitive(t, v)) return false;
            // ReadPrimitive set the offset of the raw bytes. The value starts at its record type
            // byte, two bytes earlier.
            v.offset = static_cast<uint32_t>(at);
            return PushValue(f, v);
        }
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: {
            // An object in place: the value names the record about to be made.
            v.kind = Value::Kind::Object;
            // This forecast of the index holds because ClassRecord and ArrayRecord each add
            // exactly one record, before any nested one is read. Adding another record ahead of it
            // would make the value point at the wrong one.
            v.ref.record = static_cast<uint32_t>(g_.records_.size());
            if (!PushValue(f, v)) return false;
            // Among the cases listed here the class records have the lower type numbers, so one
            // comparison separates them from the arrays.
            bool is_class = type <= uint8_t(RecordType::ClassWithMembersAndTypes);
            // f may move when a frame is pushed: it is not used after this point.
            return is_class ? ClassRecord(type, at) : ArrayRecord(type, at);
        }
        default:
            if (type == 21 || type == 22) return Fail("remoting records are not allowed", at);
            if (type <= uint8_t(RecordType::ArraySingleString))
                return Fail(std::string(RecordName(type)) + " record where a value belongs", at);
            return Fail("unknown record type " + std::to_string(type), at);
    }
}

// Reads one value of the frame. If that value is a class or array, this only opens its frame, and
// Run goes on with the new frame before returning to this one.
bool ReaderParse::NextValue(Frame& f) {
    BinaryType type;
    PrimitiveType prim;
    if (f.array) {
        type = f.element;
        prim = f.element_primitive;
    } else {
        Slot s = slots_[f.first_member + f.index];
        type = s.type;
        prim = s.primitive;
    }
    // A declared primitive is stored bare, with no record type byte before it, so its type alone
    // says how many bytes to take.
    if (type == BinaryType::Primitive) {
        Value v;
        if (!ReadPrimitive(prim, v)) return false;
        return PushValue(f, v);
    }
    for (;;) {
        size_t at = pos_;
        uint8_t rt;
        if (!U8(rt, "an object")) return false;
        if (RecordType(rt) == RecordType::BinaryLibrary) [[unlikely]] {
            // Libraries may stand anywhere a record starts; they are not values.
            if (!Library(at)) return false;
            continue;
        }
        // The two kinds nearly every member is: handled here, the rest in ValueRecord.
        if (RecordType(rt) == RecordType::MemberReference) {
            Value v;
            v.offset = static_cast<uint32_t>(at);
            int32_t id;
            if (!I32(id, "a reference")) return false;
            v.kind = Value::Kind::Reference;
            v.ref.id = id;
            v.ref.record = 0;
            return PushValue(f, v);
        }
        if (RecordType(rt) == RecordType::BinaryObjectString) {
            Value v;
            v.offset = static_cast<uint32_t>(at);
            if (!StringRecord(at, &v)) return false;
            return PushValue(f, v);
        }
        return ValueRecord(rt, at, f);
    }
}

// The members of a class, in one run as long as they are primitives, strings, references or
// nulls (nearly all are); anything else, or anything that does not fit the bytes left, goes
// one value at a time through NextValue, which also reports the errors.
bool ReaderParse::Members(Frame& f) {
    const Slot* slots = slots_.data() + f.first_member;
    // Nothing here adds values, so the members' places stay where they are.
    Value* out = g_.values_.data() + f.base;
    uint32_t i = f.index;
    // One past the last member: index and remaining together always span the whole class, wherever
    // the last call stopped.
    const uint32_t n = i + static_cast<uint32_t>(f.remaining);
    while (i < n) {
        Slot s = slots[i];
        Value& v = out[i];
        if (s.size != 0) {
            if (Left() < s.size) [[unlikely]]
                break;
            v.kind = Value::Kind::Primitive;
            v.primitive = s.primitive;
            v.offset = static_cast<uint32_t>(pos_);
            v.bits = 0;
            LoadBits(v.bits, p_ + pos_, s.size);
            pos_ += s.size;
            ++i;
            continue;
        }
        // A reference takes 5 bytes, a type byte and an id, so one check up front covers the reads
        // below. A shorter record this near the end of the stream still works, through NextValue.
        // Primitives with no fixed size leave here too.
        if (s.type == BinaryType::Primitive || Left() < 5) [[unlikely]]
            break;
        size_t at = pos_;
        uint8_t rt = p_[pos_];
        if (RecordType(rt) == RecordType::MemberReference) {
            v.kind = Value::Kind::Reference;
            v.primitive = PrimitiveType::None;
            v.offset = static_cast<uint32_t>(at);
            std::memcpy(&v.ref.id, p_ + pos_ + 1, 4);
            v.ref.record = 0;
            pos_ += 5;
            // The same position PushValue would note. This loop writes values directly, so it must
            // note references itself.
            references_.push_back(f.base + i);
            ++i;
            continue;
        }
        if (RecordType(rt) == RecordType::ObjectNull) {
            v = Value{};
            v.offset = static_cast<uint32_t>(at);
            pos_ += 1;
            ++i;
            continue;
        }
        if (RecordType(rt) == RecordType::BinaryObjectString) {
            // StringRecord expects the type byte to have been read, while at still points to it
            // for the offsets.
            ++pos_;
            Value sv;
            sv.offset = static_cast<uint32_t>(at);
            if (!StringRecord(at, &sv)) return false;
            v = sv;
            ++i;
            continue;
        }
        break;
    }
    // The progress must be in the frame before NextValue, which picks the member by f.index.
    // Stopping at 3 of 5 leaves index 3 and remaining 2; NextValue takes one more, and Run calls
    // this again for the rest.
    f.remaining -= i - f.index;
    f.index = i;
    if (i == n) return true;
    return NextValue(f);
}

// Runs once all records are registered, so references to objects further on, and cycles, need no
// special care.
bool ReaderParse::Resolve() {
    for (uint32_t at : references_) {
        Value& v = g_.values_[at];
        uint32_t rec;
        if (!FindId(v.ref.id, rec)) [[unlikely]]
            return FailDangling();
        const Record& r = g_.records_[rec];
        // A reference to a string becomes a String value, so shared text and text read in place
        // look the same to users of the graph. The text position takes the place of the id in the
        // union.
        if (r.kind == Record::Kind::String) {
            uint32_t offset = v.offset;
            v.kind = Value::Kind::String;
            v.offset = offset;
            v.text.pos = r.first;
            v.text.len = r.count;
        } else {
            // The kind stays Reference and the id is kept; Graph::Target returns this index.
            v.ref.record = rec;
        }
    }
    return true;
}

// The error names the first reference in the graph's order that has no object.
bool ReaderParse::FailDangling() {
    // references_ follows the order of storing, not the graph's order. When a class with values 0
    // and 1 starts with a nested class whose values begin at 2, place 2 is noted before place 1.
    // Values already linked still hold their id and pass this test again.
    for (const Value& v : g_.values_) {
        uint32_t rec;
        if (v.kind == Value::Kind::Reference && !FindId(v.ref.id, rec))
            return Fail(
                "reference to object " + std::to_string(v.ref.id) + ", which the stream does not contain",
                v.offset);
    }
    return Fail("reference to an object the stream does not contain", 0);
}

bool ReaderParse::Run() {
    if (size_ > kMaxStream) return Fail("stream too large", 0);
    // With 100 bytes and a values_per_byte of 2, the budget is 264 values. The added 64 leaves
    // room for very short streams.
    value_budget_ = size_ * lim_.values_per_byte + 64;
    // One large id in a short stream must not create a large table. For 1000 bytes the cap is
    // 3024, and higher ids go to far_ids_.
    id_cap_ = size_ * 2 + 1024;
    // Sized from the stream's length, never from a count in it: the smallest records are
    // 5 bytes or more and a value costs at least a byte, so growth copies are rare.
    g_.records_.reserve(size_ / 12 + 16);
    g_.values_.reserve(size_ / 6 + 16);
    pos_ids_.reserve(size_ / 6 + 16);
    neg_ids_.reserve(size_ / 6 + 16);
    references_.reserve(size_ / 5 + 16);  // a reference takes 5 bytes
    // Only a starting size: PushFrame adds frames past 256 when max_depth allows more.
    frames_.reserve(std::min<size_t>(lim_.max_depth, 256));
    uint8_t type;
    if (!U8(type, "the header")) return false;
    if (type != uint8_t(RecordType::SerializedStreamHeader)) return Fail("no stream header", 0);
    int32_t root, header, major, minor;
    if (!I32(root, "the header") || !I32(header, "the header") || !I32(major, "the header") ||
        !I32(minor, "the header"))
        return false;
    // Offset 9 is where the major version stands, after the type byte, the root id and the header
    // id. The header id is read but not used.
    if (major != 1 || minor != 0) return Fail("unsupported stream version", 9);
    // Each turn reads at least one byte or closes a frame, so the loop ends for any input.
    while (!ended_) {
        if (depth_ == 0) {
            if (!TopRecord()) return false;
            continue;
        }
        // Taken anew on each turn, since opening a frame may move the others.
        Frame& f = frames_[depth_ - 1];
        // Empty arrays and classes come here straight after they are opened. Closing takes a turn
        // of its own, so the enclosing frame is looked at afresh.
        if (f.remaining <= 0) {
            FinishFrame();
            continue;
        }
        if (!(f.array ? NextValue(f) : Members(f))) return false;
    }
    if (!Resolve()) return false;
    // The root is looked up last because its record may stand anywhere in the stream. Offset 1 is
    // where its id was read.
    if (!FindId(root, g_.root_)) return Fail("the root object " + std::to_string(root) + " is missing", 1);
    return true;
}

bool Reader::Read(std::string_view bytes, const Schema& schema, Graph& out, Error& error) {
    return Read(bytes, schema, out, error, Limits{});
}

bool Reader::Read(std::string_view bytes, const Schema& schema, Graph& out, Error& error,
                  const Limits& limits) {
    // The graph must start empty: slots_ starts empty too and is indexed like the graph's members,
    // so members left from an earlier read would put the two out of step.
    out = Graph{};
    out.bytes_ = bytes;
    ReaderParse p(bytes, schema, out, error, limits);
    if (p.Run()) return true;
    // Drops what was read before the failure, so the caller gets an empty graph along with the
    // error.
    out = Graph{};
    return false;
}

}  // namespace engine::nrbf
