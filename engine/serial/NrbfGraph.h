#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/serial/NrbfSchema.h"
#include "engine/serial/NrbfTypes.h"
#include "engine/serial/ZeroedArray.h"

namespace engine::nrbf {

class ReaderParse;

// One member value or array element. Strings and raw bytes are views into the stream.
struct Value {
    enum class Kind : uint8_t {
        Null,
        Primitive,  // raw value: bits (Char and Decimal: pos/len of their bytes)
        String,     // pos/len of the UTF-8 text
        Object,     // a record written inline here (value types, or any record in place)
        Reference,  // a record written elsewhere, by id
        NullRun,    // `count` null array elements
    };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::None;
    uint32_t offset = 0;  // where the value starts in the stream
    union {
        uint64_t bits;
        struct {
            uint32_t pos, len;
        } text;
        struct {
            int32_t id;
            uint32_t record;  // resolved after reading
        } ref;
        uint32_t count;
    };
    Value() : bits(0) {}

    bool IsNull() const { return kind == Kind::Null; }
    template <class T>
    T Raw() const {
        T v;
        std::memcpy(&v, &bits, sizeof(T));
        return v;
    }
};

struct ClassMeta {
    uint32_t name_pos = 0, name_len = 0;
    int32_t library = 0;  // library record id, 0 for system classes
    uint32_t first_member = 0, member_count = 0;
    const Schema::Entry* entry = nullptr;  // the allow-list entry the name matched
};

struct MemberMeta {
    std::string_view name;
    BinaryType type = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;
    std::string_view class_name;  // as in the stream (or the schema, for untyped records)
    int32_t library = 0;
};

struct Record {
    enum class Kind : uint8_t { Class, Array, String, PrimitiveArray };
    Kind kind = Kind::Class;
    BinaryType element = BinaryType::Object;  // arrays
    PrimitiveType primitive = PrimitiveType::None;
    int32_t id = 0;
    uint32_t offset = 0;
    uint32_t meta = 0;    // Class: ClassMeta index; Array: element class name index in texts
    uint32_t first = 0;   // Class/Array: first value; String/PrimitiveArray: byte position
    uint32_t count = 0;   // values (Class/Array), bytes (String) or elements (PrimitiveArray)
    uint32_t length = 0;  // arrays: element count
};

// The records of one stream, read by Reader. Views point into the bytes that were read and
// into the schema: keep both alive as long as the graph is used.
class Graph {
public:
    std::string_view Bytes() const { return bytes_; }
    uint32_t Root() const { return root_; }
    size_t RecordCount() const { return records_.size(); }
    const Record& Rec(uint32_t r) const { return records_[r]; }

    // Classes.
    bool IsClass(uint32_t r) const { return records_[r].kind == Record::Kind::Class; }
    const ClassMeta& Meta(uint32_t r) const { return metas_[records_[r].meta]; }
    std::string_view ClassName(uint32_t r) const;
    const Schema::Entry* Entry(uint32_t r) const { return Meta(r).entry; }
    uint32_t MemberCount(uint32_t r) const { return records_[r].count; }
    const MemberMeta& MemberInfo(uint32_t r, uint32_t i) const { return members_[Meta(r).first_member + i]; }
    const Value& MemberValue(uint32_t r, uint32_t i) const { return values_[records_[r].first + i]; }
    // The value of a member by name; `hint` is where it is expected (checked first).
    // Inline: readers ask it for every field of every record, and the hint is nearly always right.
    const Value* Member(uint32_t r, std::string_view name, uint32_t hint = 0) const {
        const Record& rec = records_[r];
        if (rec.kind == Record::Kind::Class && hint < rec.count) {
            std::string_view m = members_[metas_[rec.meta].first_member + hint].name;
            bool same = m.size() == name.size();
            for (size_t i = 0; same && i < m.size(); ++i) same = m[i] == name[i];
            if (same) return &values_[rec.first + hint];
        }
        return MemberByName(r, name);
    }

    // Arrays: value entries (a NullRun entry stands for several elements).
    uint32_t EntryCount(uint32_t r) const { return records_[r].count; }
    const Value& EntryValue(uint32_t r, uint32_t i) const { return values_[records_[r].first + i]; }
    std::string_view ArrayElementClass(uint32_t r) const;
    // Raw element bytes of an ArraySinglePrimitive record.
    std::string_view PrimitiveData(uint32_t r) const;

    // Name of a library record by id ("" when there is none).
    std::string_view LibraryName(int32_t id) const;

    // Values.
    std::string_view Text(const Value& v) const { return bytes_.substr(v.text.pos, v.text.len); }
    std::string_view StringText(uint32_t r) const {
        return bytes_.substr(records_[r].first, records_[r].count);
    }
    // The record an Object or Reference value stands for.
    bool Target(const Value& v, uint32_t& r) const {
        if (v.kind == Value::Kind::Object || v.kind == Value::Kind::Reference) {
            r = v.ref.record;
            return true;
        }
        return false;
    }

private:
    friend class Reader;
    friend class ReaderParse;
    std::string_view bytes_;
    uint32_t root_ = 0;
    const Value* MemberByName(uint32_t r, std::string_view name) const;
    ZeroedArray<Record> records_;
    ZeroedArray<Value> values_;
    std::vector<ClassMeta> metas_;
    std::vector<MemberMeta> members_;
    std::vector<std::string_view> array_classes_;
    std::vector<std::pair<int32_t, std::string_view>> libraries_;
};

}  // namespace engine::nrbf
