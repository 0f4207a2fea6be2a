// Reads a saved game from its stream, checking every value's type against the record it
// belongs to. Missing members keep their defaults and unknown ones are ignored, as the
// .NET reader does; anything else that does not fit is an error with its byte offset.

#include <set>
#include <vector>

#include "engine/serial/NrbfReader.h"
#include "kestrow/save/SaveFormat.h"
#include "kestrow/save/SaveFormatTypes.h"

namespace Kestrow {

namespace {

using engine::nrbf::Graph;
using engine::nrbf::PrimitiveType;
using engine::nrbf::Schema;
using Value = engine::nrbf::Value;
using namespace saveformat;

template <class T>
void AddRecordSchema(Schema& s);

// Adds T (and everything it contains) to the schema.
template <class T>
void AddTypeSchema(Schema& s) {
    constexpr Kind k = Info<T>::kind;
    if constexpr (k == Kind::Enum) {
        s.AddEnum(std::string(Info<T>::name));
    } else if constexpr (k == Kind::Struct) {
        AddRecordSchema<T>(s);
    } else if constexpr (k == Kind::Record) {
        AddRecordSchema<typename Pointee<T>::type>(s);
    } else if constexpr (k == Kind::Map) {
        using K = typename Info<T>::Key;
        using V = typename Info<T>::Value;
        s.AddDictionary(Info<K>::name, Info<V>::name);
        AddTypeSchema<K>(s);
        AddTypeSchema<V>(s);
    }
}

template <class T>
void AddRecordSchema(Schema& s) {
    std::vector<Schema::Member> members;
    T sample{};
    auto collect = [&](const char* name, auto& field) {
        using F = std::decay_t<decltype(field)>;
        members.push_back({name, MemberTypeOf<F>(0, true)});
        AddTypeSchema<F>(s);
    };
    Fields<T>::Visit(collect, sample);
    s.AddClass(std::string(Info<T>::name), std::move(members));
}

const char* SaveFormatReadPrimitiveName(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Int32:
            return "an Int32";
        case PrimitiveType::Single:
            return "a Single";
        case PrimitiveType::Boolean:
            return "a Boolean";
        case PrimitiveType::DateTime:
            return "a DateTime";
        default:
            return "a primitive";
    }
}

class SaveReader {
public:
    SaveReader(const Graph& g, std::string& error) : g_(g), error_(error), used_(g.RecordCount(), false) {}

    std::unique_ptr<PlayerData> Root() {
        auto data = std::make_unique<PlayerData>();
        uint32_t root = g_.Root();
        if (!g_.IsClass(root) || !IsEntry<PlayerData>(root))
            return Fail("the stream does not hold a saved game", g_.Rec(root).offset), nullptr;
        used_[root] = true;
        if (!ReadFields(root, *data)) return nullptr;
        return data;
    }

private:
    bool Fail(const std::string& what, size_t offset) {
        if (error_.empty()) error_ = what + " (at byte " + std::to_string(offset) + ")";
        return false;
    }

    template <class T>
    bool IsEntry(uint32_t r) const {
        const Schema::Entry* e = g_.Entry(r);
        return e && e->name == Info<T>::name;
    }

    template <class T>
    bool ReadFields(uint32_t r, T& obj) {
        bool ok = true;
        uint32_t index = 0;
        auto read = [&](const char* name, auto& field) {
            if (!ok) return;
            const Value* v = g_.Member(r, name, index++);
            if (v) ok = Read(*v, field, name);
        };
        Fields<T>::Visit(read, obj);
        return ok;
    }

    bool Primitive(const Value& v, PrimitiveType t, const char* what) {
        if (v.kind == Value::Kind::Primitive && v.primitive == t) return true;
        return Fail(std::string(what) + " is not " + SaveFormatReadPrimitiveName(t), v.offset);
    }

    // The class record a value stands for, read at most once: records are never shared in a
    // saved game, and reading a shared one again would let a small file build a huge game.
    template <class T>
    bool Object(const Value& v, const char* what, uint32_t& r) {
        if (!g_.Target(v, r) || !g_.IsClass(r) || !IsEntry<T>(r))
            return Fail(std::string(what) + " is not a " + std::string(Info<T>::name), v.offset);
        if (used_[r]) return Fail(std::string(what) + " refers to a record that is already used", v.offset);
        used_[r] = true;
        return true;
    }

    template <class T>
    bool Read(const Value& v, T& out, const char* what) {
        constexpr Kind k = Info<T>::kind;
        if constexpr (k == Kind::Int32) {
            if (!Primitive(v, PrimitiveType::Int32, what)) return false;
            out = v.Raw<int32_t>();
        } else if constexpr (k == Kind::Single) {
            if (!Primitive(v, PrimitiveType::Single, what)) return false;
            out = v.Raw<float>();
        } else if constexpr (k == Kind::Boolean) {
            if (!Primitive(v, PrimitiveType::Boolean, what)) return false;
            out = v.Raw<uint8_t>() != 0;
        } else if constexpr (k == Kind::DateTime) {
            if (!Primitive(v, PrimitiveType::DateTime, what)) return false;
            uint64_t raw = v.Raw<uint64_t>();
            uint64_t ticks = raw & engine::nrbf::kDateTimeTicksMask;
            if (ticks > engine::nrbf::kMaxDateTimeTicks)
                return Fail(std::string(what) + " is out of range", v.offset);
            out.ticks = static_cast<int64_t>(ticks);
            unsigned kind = unsigned(raw >> 62);
            // Kind 3 is .NET's "local, in the repeated hour": still local time.
            out.kind = kind == 0   ? SaveDateTime::Kind::Unspecified
                       : kind == 1 ? SaveDateTime::Kind::Utc
                                   : SaveDateTime::Kind::Local;
        } else if constexpr (k == Kind::String) {
            if (v.kind == Value::Kind::Null) {
                out.clear();
            } else if (v.kind == Value::Kind::String) {
                out.assign(g_.Text(v));
            } else {
                return Fail(std::string(what) + " is not a string", v.offset);
            }
        } else if constexpr (k == Kind::Enum) {
            uint32_t r;
            if (!Object<T>(v, what, r)) return false;
            const Value* inner = g_.Member(r, "value__", 0);
            if (!inner) return Fail(std::string(what) + " has no value", v.offset);
            if (!Primitive(*inner, PrimitiveType::Int32, what)) return false;
            out = static_cast<T>(inner->Raw<int32_t>());
        } else if constexpr (k == Kind::Struct) {
            uint32_t r;
            if (!Object<T>(v, what, r)) return false;
            return ReadFields(r, out);
        } else if constexpr (k == Kind::Record) {
            using R = typename Pointee<T>::type;
            if (v.kind == Value::Kind::Null)
                return Fail(std::string(what) + " is a missing record", v.offset);
            uint32_t r;
            if (!Object<R>(v, what, r)) return false;
            if constexpr (Pointee<T>::pointer) {
                out = std::make_unique<R>();
                return ReadFields(r, *out);
            } else {
                return ReadFields(r, out);
            }
        } else {
            return ReadMap(v, out, what);
        }
        return true;
    }

    template <class K, class V>
    bool ReadMap(const Value& v, engine::DotNetDictionary<K, V>& out, const char* what) {
        // Files of older versions lack some maps: they load empty.
        if (v.kind == Value::Kind::Null) return true;
        uint32_t r;
        const Schema::Entry* entry = nullptr;
        if (g_.Target(v, r) && g_.IsClass(r)) entry = g_.Entry(r);
        if (!entry || entry->kind != Schema::Kind::Dictionary || entry->name != DictionaryCanonical<K, V>())
            return Fail(std::string(what) + " is not a map of the saved types", v.offset);
        if (used_[r]) return Fail(std::string(what) + " refers to a map that is already used", v.offset);
        used_[r] = true;
        const Value* hash = g_.Member(r, "HashSize", 2);
        const Value* version = g_.Member(r, "Version", 0);
        const Value* pairs = g_.Member(r, "KeyValuePairs", 3);
        int32_t hash_size = 0, version_value = 0;
        if (hash && !Read(*hash, hash_size, what)) return false;
        if (version && !Read(*version, version_value, what)) return false;
        uint32_t count = 0;
        uint32_t array = 0;
        if (pairs && pairs->kind != Value::Kind::Null) {
            if (!g_.Target(*pairs, array) || g_.Rec(array).kind != engine::nrbf::Record::Kind::Array)
                return Fail(std::string(what) + " has no pair array", pairs->offset);
            count = g_.EntryCount(array);
        }
        // The saved bucket count comes back (it decides nothing but what a later save writes),
        // within reason: a hostile one must not reach the .NET side either.
        if (hash_size > 0 && hash_size <= (1 << 24) && static_cast<int64_t>(hash_size) >= count)
            out.InitHashSize(hash_size);
        static const std::string pair_name = "System.Collections.Generic.KeyValuePair`2[[" +
                                             std::string(Info<K>::name) + "],[" + std::string(Info<V>::name) +
                                             "]]";
        const Schema::Entry* pair_entry = nullptr;  // pairs share one schema entry: compare names once
        std::set<K> skipped;                        // keys of empty slots, still unique
        out.ReserveEntries(count);                  // count is of entries read, not a claim
        for (uint32_t i = 0; i < count; ++i) {
            const Value& e = g_.EntryValue(array, i);
            uint32_t pr;
            if (!g_.Target(e, pr) || !g_.IsClass(pr) || !g_.Entry(pr))
                return Fail(std::string(what) + " holds something that is not one of its pairs", e.offset);
            if (g_.Entry(pr) != pair_entry) {
                if (g_.Entry(pr)->kind != Schema::Kind::KeyValuePair || g_.Entry(pr)->name != pair_name)
                    return Fail(std::string(what) + " holds something that is not one of its pairs",
                                e.offset);
                pair_entry = g_.Entry(pr);
            }
            const Value* kv = g_.Member(pr, "key", 0);
            const Value* vv = g_.Member(pr, "value", 1);
            if (!kv || !vv) return Fail(std::string(what) + " has an incomplete pair", e.offset);
            K key{};
            if constexpr (Info<K>::kind == Kind::String) {
                if (kv->kind == Value::Kind::Null)
                    return Fail(std::string(what) + " has a null key", kv->offset);
            }
            if (!Read(*kv, key, what)) return false;
            if (out.Contains(key) || skipped.count(key))
                return Fail(std::string(what) + " has the same key twice", kv->offset);
            // A pair without its record (another writer's empty slot) is an empty slot here.
            if constexpr (Info<V>::kind == Kind::Record && Pointee<V>::pointer) {
                if (vv->kind == Value::Kind::Null) {
                    skipped.insert(key);
                    continue;
                }
            }
            V value{};
            if (!Read(*vv, value, what)) return false;
            out.Add(key, std::move(value));
        }
        if (version) out.SetVersion(version_value);
        return true;
    }

    const Graph& g_;
    std::string& error_;
    std::vector<bool> used_;
};

}  // namespace

const Schema& SaveFormat::Schema() {
    static const engine::nrbf::Schema schema = [] {
        engine::nrbf::Schema s;
        AddRecordSchema<PlayerData>(s);
        return s;
    }();
    return schema;
}

std::unique_ptr<PlayerData> SaveFormat::Read(std::string_view bytes, std::string& error) {
    error.clear();
    Graph g;
    engine::nrbf::Error e;
    if (!engine::nrbf::Reader::Read(bytes, Schema(), g, e)) {
        error = e.Text();
        return nullptr;
    }
    return SaveReader(g, error).Root();
}

}  // namespace Kestrow
