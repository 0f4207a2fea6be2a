#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/serial/NrbfTypes.h"

namespace engine::nrbf {

// One member of a class layout. For Class members, MemberType::library is a handle
// returned by Writer::Library.
struct MemberDef {
    std::string name;
    MemberType type;
};

// Streams an object graph as MS-NRBF records into a memory buffer. The caller walks its
// own graph (breadth first, as BinaryFormatter does) and writes each object's record and
// member values in order; the writer keeps ids, library records, metadata reuse and
// string sharing right. Ids follow BinaryFormatter's numbering, so a caller that visits
// objects in BinaryFormatter's order gets the same bytes.
//
// Strings passed to String() are kept as views until End(): they must stay alive and
// unchanged while the stream is written.
class Writer {
public:
    using Layout = uint32_t;
    using LibraryHandle = int32_t;
    static constexpr LibraryHandle kSystem = 0;

    Writer();
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Forgets the stream (layouts and libraries stay declared), keeps the buffer's memory.
    void Reset();
    void Reserve(size_t bytes);

    // Streams the output: whenever about `chunk` bytes are buffered they go to the sink, so a
    // file can be written (and its writeback started) while the rest is serialized. Returns
    // false from the sink to record a failure; later chunks are then dropped. Null stops.
    // Set it between streams.
    using Sink = std::function<bool(std::string_view)>;
    void SetSink(Sink sink, size_t chunk);
    bool SinkFailed() const { return sink_failed_; }

    // Declarations; cheap to keep across streams.
    LibraryHandle Library(std::string_view name);
    Layout DefineClass(std::string_view name, LibraryHandle library, std::span<const MemberDef> members);
    size_t MemberCount(Layout layout) const;

    // Writes the header; returns the root object's id.
    int32_t Begin();
    // Id for an object that has not been seen before (the caller queues it).
    int32_t NewObjectId();
    // Id for an object that may be shared; `is_new` tells the caller to queue it.
    int32_t SharedObjectId(const void* key, bool& is_new);

    // Record of a queued object with its id, or of an inline value type (negative id).
    void BeginObject(Layout layout, int32_t id) {
        if (int32_t meta = reuse_[layout])
            PutClassWithId(id, meta);
        else
            BeginObjectSlow(layout, id);
    }
    void BeginInline(Layout layout) {
        int32_t id = -(next_++);
        if (int32_t meta = reuse_[layout])
            PutClassWithId(id, meta);
        else
            BeginObjectSlow(layout, id);
    }

    // Member values and array elements.
    void Int32(int32_t v) { Put(v); }
    void Single(float v) { Put(v); }
    void Double(double v) { Put(v); }
    void Int64(int64_t v) { Put(v); }
    void Byte(uint8_t v) { PutByte(v); }
    void Boolean(bool v) { PutByte(v ? 1 : 0); }
    void DateTime(uint64_t raw) { Put(raw); }
    // Raw bytes of a primitive already in stream form (Char as UTF-8, Decimal as its LPS).
    void RawPrimitive(std::string_view bytes) { PutBytes(bytes.data(), bytes.size()); }
    void String(std::string_view s);
    void Null() { PutByte(uint8_t(RecordType::ObjectNull)); }
    // A run of null array elements in the shortest form.
    void Nulls(int32_t count);
    void Reference(int32_t id) {
        Ensure(5);
        buf_[size_] = char(RecordType::MemberReference);
        std::memcpy(buf_.get() + size_ + 1, &id, 4);
        size_ += 5;
    }
    // A boxed primitive in an Object member.
    void BoxedPrimitive(PrimitiveType type, std::string_view raw_bytes);

    // Array records. Element values follow. For Class elements, `element.library` is a handle.
    void BeginBinaryArray(int32_t id, int32_t length, const MemberType& element);
    void BeginArraySinglePrimitive(int32_t id, int32_t length, PrimitiveType element);
    void BeginArraySingleObject(int32_t id, int32_t length);
    void BeginArraySingleString(int32_t id, int32_t length);

    // Writes the end record and returns the whole stream (valid until the next Reset); with a
    // sink, hands it the rest and returns an empty view.
    std::string_view End();
    std::string_view Bytes() const { return {buf_.get(), size_}; }

private:
    struct LayoutInfo;
    struct LibraryInfo;
    // The intern table holds only a hash tag and an index, so it stays small enough for
    // the cache; texts are compared only when tags match.
    struct InternSlot {
        uint32_t tag;
        uint32_t entry;  // index + 1 into intern_entries_, 0 = empty
    };
    struct InternEntry {
        const char* data;
        uint32_t size;
        int32_t id;
    };

    void Ensure(size_t n) {
        if (cap_ - size_ < n) Grow(n);
    }
    void Grow(size_t n);
    void PutByte(uint8_t b) {
        Ensure(1);
        buf_[size_++] = static_cast<char>(b);
    }
    template <class T>
    void Put(T v) {
        Ensure(sizeof(T));
        std::memcpy(buf_.get() + size_, &v, sizeof(T));
        size_ += sizeof(T);
    }
    void PutBytes(const void* p, size_t n) {
        Ensure(n);
        std::memcpy(buf_.get() + size_, p, n);
        size_ += n;
    }
    void PutLength(size_t n);
    void PutLps(std::string_view s);
    void EnsureLibrary(LibraryHandle h);
    void BeginObjectSlow(Layout layout, int32_t id);
    void PutClassWithId(int32_t id, int32_t meta) {
        Ensure(9);
        buf_[size_] = char(RecordType::ClassWithId);
        std::memcpy(buf_.get() + size_ + 1, &id, 4);
        std::memcpy(buf_.get() + size_ + 5, &meta, 4);
        size_ += 9;
    }
    int32_t LibraryId(LibraryHandle h) const;
    void PutMemberTypeInfo(const MemberType& t);
    void BuildBlob(LayoutInfo& l);
    void WriteRecord(Layout layout, int32_t id);
    uint32_t InternFind(std::string_view s, uint64_t hash, bool& inserted);  // entry index
    void InternGrow();

    std::unique_ptr<char[]> buf_;
    size_t size_ = 0;
    size_t cap_ = 0;
    Sink sink_;
    bool sink_failed_ = false;
    bool building_ = false;  // a layout's blob is being assembled in the buffer's tail

    int32_t next_ = 1;
    // Last object looked up (BinaryFormatter's memo): a repeated lookup of it takes no id.
    uint8_t last_kind_ = 0;  // 0 none, 1 string id, 2 shared object, 3 library
    uintptr_t last_key_ = 0;

    std::vector<LayoutInfo> layouts_;
    // Per layout: the metadata id its records reuse in this stream (0 until one is written in
    // full), which also means its libraries are written.
    std::vector<int32_t> reuse_;
    std::vector<LibraryInfo> libraries_;
    std::vector<int32_t> group_first_layout_;  // per class name: the first layout written, or -1
    std::vector<int32_t> group_first_id_;
    std::vector<std::string> group_names_;

    std::vector<InternSlot> intern_;
    std::vector<InternEntry> intern_entries_;
    // Short texts (item ids, scene names, "") repeat most: a small direct-mapped cache in front
    // of the table answers them from the text's bytes alone.
    struct ShortSlot {
        uint64_t word;
        uint32_t size;
        uint32_t entry;  // index + 1, 0 = empty
    };
    ShortSlot short_[256] = {};
    std::unordered_map<const void*, int32_t> shared_;
};

}  // namespace engine::nrbf
