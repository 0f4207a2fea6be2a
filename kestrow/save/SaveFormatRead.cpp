// Reads a saved game from its stream, checking every value's type against the record it
// belongs to. Missing members keep their defaults and unknown ones are ignored, as the
// .NET reader does; anything else that does not fit is an error with its byte offset.

#include <atomic>
#include <limits>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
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

const char* PrimitiveName(PrimitiveType t) {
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

// Keys of one map seen so far, for a check that keeps no map: the same duplicates are found
// as by the map itself. Strings are views of the stream.
template <class K>
class KeySet {
public:
    explicit KeySet(size_t count) {
        if (count <= kInline) return;
        keys_.reserve(count);
        size_t n = 16;
        while (n < count * 2) n *= 2;
        table_.assign(n, 0);
    }
    // False when the key was there already.
    bool Insert(const K& key) {
        if (table_.empty()) {
            for (size_t i = 0; i < small_count_; ++i)
                if (small_[i] == key) return false;
            small_[small_count_++] = key;
            return true;
        }
        size_t mask = table_.size() - 1;
        for (size_t i = std::hash<K>{}(key)&mask;; i = (i + 1) & mask) {
            uint32_t at = table_[i];
            if (at == 0) {
                keys_.push_back(key);
                table_[i] = static_cast<uint32_t>(keys_.size());
                return true;
            }
            if (keys_[at - 1] == key) return false;
        }
    }

private:
    static constexpr size_t kInline = 16;
    K small_[kInline]{};
    size_t small_count_ = 0;
    std::vector<K> keys_;
    std::vector<uint32_t> table_;  // index + 1 into keys_, 0 when free
};

// A type's slot in the per-type tables below, given on first use.
inline std::atomic<size_t> next_type_slot{0};
template <class T>
size_t TypeSlot() {
    static const size_t slot = next_type_slot++;
    return slot;
}

// The schema entry of a saved type: names are unique in a schema, so entries compare by address.
template <class T>
const Schema::Entry* EntryOf() {
    static const Schema::Entry* entry = SaveFormat::Schema().Find(Info<T>::name);
    return entry;
}

class SaveReader {
public:
    // keep: false for a check, which reads and checks everything but keeps no map's contents.
    SaveReader(const Graph& g, std::string& error, bool keep)
        : g_(g), error_(error), used_(g.RecordCount(), false), keep_(keep) {}

    std::unique_ptr<PlayerData> Root() {
        auto data = std::make_unique<PlayerData>();
        uint32_t root = g_.Root();
        if (!g_.IsClass(root) || !IsEntry<PlayerData>(root))
            return Fail(g_.Rec(root).offset, "the stream does not hold a saved game"), nullptr;
        used_[root] = true;
        if (!ReadFields(root, *data)) return nullptr;
        return data;
    }

private:
    // The first error is kept, with where it is. Out of line: it runs once, if ever.
    template <class... Parts>
    [[gnu::cold, gnu::noinline]] bool Fail(size_t offset, const Parts&... parts) {
        if (error_.empty()) {
            (error_ += ... += std::string_view(parts));
            error_ += " (at byte " + std::to_string(offset) + ")";
        }
        return false;
    }

    template <class T>
    bool IsEntry(uint32_t r) const {
        const Schema::Entry* e = g_.Entry(r);
        return e && e == EntryOf<T>();
    }

    // Where each field of T is among the members of records laid out as r is: the member of
    // that name, looked for first at the field's own position (what Graph::Member does).
    // Records of one class share their layout, so this is worked out once per layout. (No
    // record holds one of its own type, so the answer is not replaced while it is used.)
    template <class T>
    const int32_t* Places(uint32_t r, T& obj) {
        size_t slot = TypeSlot<T>();
        if (slot >= places_.size()) places_.resize(slot + 1);
        FieldPlaces& p = places_[slot];
        uint32_t meta = g_.Rec(r).meta;
        if (p.meta != meta || p.at.empty()) {
            p.meta = meta;
            p.at.clear();
            uint32_t count = g_.MemberCount(r);
            auto place = [&](const char* name, auto&) {
                std::string_view n(name);
                uint32_t hint = static_cast<uint32_t>(p.at.size());
                int32_t at = -1;
                if (hint < count && g_.MemberInfo(r, hint).name == n) {
                    at = static_cast<int32_t>(hint);
                } else {
                    for (uint32_t i = 0; i < count && at < 0; ++i)
                        if (g_.MemberInfo(r, i).name == n) at = static_cast<int32_t>(i);
                }
                p.at.push_back(at);
            };
            Fields<T>::Visit(place, obj);
            p.at.push_back(-1);  // never empty, even for a type without fields
        }
        return p.at.data();  // stays where it is when places_ grows
    }

    template <class T>
    bool ReadFields(uint32_t r, T& obj) {
        const int32_t* at = Places(r, obj);
        bool ok = true;
        uint32_t index = 0;
        auto read = [&](const char* name, auto& field) {
            if (!ok) return;
            int32_t m = at[index++];
            if (m >= 0) ok = Read(g_.MemberValue(r, static_cast<uint32_t>(m)), field, name);
        };
        Fields<T>::Visit(read, obj);
        return ok;
    }

    bool Primitive(const Value& v, PrimitiveType t, const char* what) {
        if (v.kind == Value::Kind::Primitive && v.primitive == t) return true;
        return Fail(v.offset, what, " is not ", PrimitiveName(t));
    }

    // The class record a value stands for, read at most once: records are never shared in a
    // saved game, and reading a shared one again would let a small file build a huge game.
    template <class T>
    bool Object(const Value& v, const char* what, uint32_t& r) {
        if (!g_.Target(v, r) || !g_.IsClass(r) || !IsEntry<T>(r))
            return Fail(v.offset, what, " is not a ", Info<T>::name);
        if (used_[r]) return Fail(v.offset, what, " refers to a record that is already used");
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
            if (ticks > engine::nrbf::kMaxDateTimeTicks) return Fail(v.offset, what, " is out of range");
            out.ticks = static_cast<int64_t>(ticks);
            unsigned kind = unsigned(raw >> 62);
            // Kind 3 is .NET's "local, in the repeated hour": still local time.
            out.kind = kind == 0   ? SaveDateTime::Kind::Unspecified
                       : kind == 1 ? SaveDateTime::Kind::Utc
                                   : SaveDateTime::Kind::Local;
        } else if constexpr (k == Kind::String) {
            std::string_view text;
            if (!Text(v, text, what)) return false;
            if (!discard_) out.assign(text);
        } else if constexpr (k == Kind::Enum) {
            uint32_t r = 0;
            if (!Object<T>(v, what, r)) return false;
            const Value* inner = g_.Member(r, "value__", 0);
            if (!inner) return Fail(v.offset, what, " has no value");
            if (!Primitive(*inner, PrimitiveType::Int32, what)) return false;
            out = static_cast<T>(inner->Raw<int32_t>());
        } else if constexpr (k == Kind::Struct) {
            uint32_t r = 0;
            if (!Object<T>(v, what, r)) return false;
            return ReadFields(r, out);
        } else if constexpr (k == Kind::Record) {
            using R = typename Pointee<T>::type;
            if (v.kind == Value::Kind::Null) return Fail(v.offset, what, " is a missing record");
            uint32_t r = 0;
            if (!Object<R>(v, what, r)) return false;
            if constexpr (Pointee<T>::pointer) {
                if (!keep_) {
                    // Checked as it would be kept, into a record thrown away, texts not copied.
                    R scratch{};
                    bool was = std::exchange(discard_, true);
                    bool ok = ReadFields(r, scratch);
                    discard_ = was;
                    return ok;
                }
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

    // A string value's text: null reads as empty.
    bool Text(const Value& v, std::string_view& text, const char* what) {
        if (v.kind == Value::Kind::Null) {
            text = {};
        } else if (v.kind == Value::Kind::String) {
            text = g_.Text(v);
        } else {
            return Fail(v.offset, what, " is not a string");
        }
        return true;
    }

    template <class K, class V>
    bool ReadMap(const Value& v, engine::DotNetDictionary<K, V>& out, const char* what) {
        // Files of older versions lack some maps: they load empty.
        if (v.kind == Value::Kind::Null) return true;
        uint32_t r = 0;
        const Schema::Entry* entry = nullptr;
        if (g_.Target(v, r) && g_.IsClass(r)) entry = g_.Entry(r);
        static const Schema::Entry* const dictionary = SaveFormat::Schema().Find(DictionaryCanonical<K, V>());
        if (!entry || entry->kind != Schema::Kind::Dictionary || entry != dictionary)
            return Fail(v.offset, what, " is not a map of the saved types");
        if (used_[r]) return Fail(v.offset, what, " refers to a map that is already used");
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
                return Fail(pairs->offset, what, " has no pair array");
            count = g_.EntryCount(array);
        }
        // The saved bucket count comes back (it decides nothing but what a later save writes),
        // within reason: a hostile one must not reach the .NET side either.
        if (keep_ && hash_size > 0 && hash_size <= (1 << 24) && static_cast<int64_t>(hash_size) >= count)
            out.InitHashSize(hash_size);
        static const std::string pair_name = "System.Collections.Generic.KeyValuePair`2[[" +
                                             std::string(Info<K>::name) + "],[" + std::string(Info<V>::name) +
                                             "]]";
        const Schema::Entry* pair_entry = nullptr;  // pairs share one schema entry: compare names once
        uint32_t pair_meta = std::numeric_limits<uint32_t>::max();
        int32_t key_at = -1, value_at = -1;
        std::set<K> skipped;  // keys of empty slots, still unique
        // A check keeps the keys only, string keys as views of the stream.
        constexpr bool kText = Info<K>::kind == Kind::String;
        using SeenKey = std::conditional_t<kText, std::string_view, K>;
        std::optional<KeySet<SeenKey>> seen;
        if (keep_)
            out.ReserveEntries(count);  // count is of entries read, not a claim
        else
            seen.emplace(count);
        for (uint32_t i = 0; i < count; ++i) {
            const Value& e = g_.EntryValue(array, i);
            uint32_t pr = 0;
            if (!g_.Target(e, pr) || !g_.IsClass(pr) || !g_.Entry(pr))
                return Fail(e.offset, what, " holds something that is not one of its pairs");
            if (g_.Entry(pr) != pair_entry) {
                if (g_.Entry(pr)->kind != Schema::Kind::KeyValuePair || g_.Entry(pr)->name != pair_name)
                    return Fail(e.offset, what, " holds something that is not one of its pairs");
                pair_entry = g_.Entry(pr);
            }
            // Pairs share their layout: where key and value are is worked out once for it.
            if (g_.Rec(pr).meta != pair_meta) {
                pair_meta = g_.Rec(pr).meta;
                const Value* k = g_.Member(pr, "key", 0);
                const Value* val = g_.Member(pr, "value", 1);
                key_at = k ? static_cast<int32_t>(k - &g_.MemberValue(pr, 0)) : -1;
                value_at = val ? static_cast<int32_t>(val - &g_.MemberValue(pr, 0)) : -1;
            }
            const Value* kv = key_at < 0 ? nullptr : &g_.MemberValue(pr, static_cast<uint32_t>(key_at));
            const Value* vv = value_at < 0 ? nullptr : &g_.MemberValue(pr, static_cast<uint32_t>(value_at));
            if (!kv || !vv) return Fail(e.offset, what, " has an incomplete pair");
            if constexpr (kText) {
                if (kv->kind == Value::Kind::Null) return Fail(kv->offset, what, " has a null key");
            }
            if constexpr (kText) {
                // The next pair's key, looked up soon: its part of the map's index is loaded now.
                if (keep_ && i + 1 < count && key_at >= 0) {
                    uint32_t next = 0;
                    const Value& ne = g_.EntryValue(array, i + 1);
                    if (g_.Target(ne, next) && g_.IsClass(next) && g_.Rec(next).meta == pair_meta) {
                        const Value& nk = g_.MemberValue(next, static_cast<uint32_t>(key_at));
                        if (nk.kind == Value::Kind::String) out.Prefetch(g_.Text(nk));
                    }
                }
            }
            K key{};
            if (keep_) {
                if (!Read(*kv, key, what)) return false;
                if (out.Contains(key) || skipped.count(key))
                    return Fail(kv->offset, what, " has the same key twice");
            } else {
                SeenKey seen_key{};
                if constexpr (kText) {
                    if (!Text(*kv, seen_key, what)) return false;
                } else {
                    if (!Read(*kv, seen_key, what)) return false;
                }
                if (!seen->Insert(seen_key)) return Fail(kv->offset, what, " has the same key twice");
            }
            // A pair without its record (another writer's empty slot) is an empty slot here.
            if constexpr (Info<V>::kind == Kind::Record && Pointee<V>::pointer) {
                if (vv->kind == Value::Kind::Null) {
                    if (keep_) skipped.insert(key);
                    continue;
                }
            }
            V value{};
            if (!Read(*vv, value, what)) return false;
            if (keep_) out.AddAbsent(key, std::move(value));
        }
        if (version && keep_) out.SetVersion(version_value);
        return true;
    }

    struct FieldPlaces {
        uint32_t meta = 0;
        std::vector<int32_t> at;  // member index of each field, -1 where the record has none
    };

    const Graph& g_;
    std::string& error_;
    std::vector<uint8_t> used_;  // by record: read already
    bool keep_;
    bool discard_ = false;  // reading into a record a check throws away
    std::vector<FieldPlaces> places_;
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

namespace {
std::unique_ptr<PlayerData> ReadSave(std::string_view bytes, std::string& error, bool keep_maps) {
    error.clear();
    Graph g;
    engine::nrbf::Error e;
    if (!engine::nrbf::Reader::Read(bytes, SaveFormat::Schema(), g, e)) {
        error = e.Text();
        return nullptr;
    }
    return SaveReader(g, error, keep_maps).Root();
}
}  // namespace

std::unique_ptr<PlayerData> SaveFormat::Read(std::string_view bytes, std::string& error) {
    return ReadSave(bytes, error, true);
}

std::unique_ptr<PlayerData> SaveFormat::Check(std::string_view bytes, std::string& error) {
    return ReadSave(bytes, error, false);
}

}  // namespace Kestrow
