/*
 * Turns a PlayerData into ordered JSON and back, driven in both directions by the same Fields and
 * Info templates, so field names cannot drift apart between writing and reading. Going out,
 * FieldsJson and ToJsonValue call each other down through structures, records and maps. Coming in,
 * Parse feeds the library's event parser into LinearBuilder, and FromJson walks the resulting tree
 * with FromJsonReader into a fresh PlayerData. Parse reports text that is not JSON, FromJson
 * reports values that do not fit their fields, and both answer through the caller's error string.
 */
#include "kestrow/save/SaveJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveFormatTypes.h"

namespace Kestrow {

namespace {

using nlohmann::ordered_json;
using json = nlohmann::ordered_json;
using namespace saveformat;

// Read matches these spellings exactly, so a change here has to be made there too, or dumped saves
// stop loading.
const char* KindName(SaveDateTime::Kind k) {
    switch (k) {
        case SaveDateTime::Kind::Utc:
            return "Utc";
        case SaveDateTime::Kind::Local:
            return "Local";
        default:
            return "Unspecified";
    }
}

ordered_json FloatJson(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // The shortest text that reads back as the same float, kept as that decimal number.
    char buf[32];
    // Widening 0.1f straight to double would print 0.10000000149011612. to_chars gives "0.1"
    // instead, strtod makes that the double printed as 0.1, and Read narrows it back to the same
    // float.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
}

template <class T>
ordered_json ToJsonValue(const T& v);

template <class T>
ordered_json FieldsJson(const T& o) {
    ordered_json j = ordered_json::object();
    auto put = [&](const char* name, const auto& field) { j[name] = ToJsonValue(field); };
    Fields<T>::Visit(put, o);
    return j;
}

template <class K>
std::string KeyText(const K& k) {
    if constexpr (Info<K>::kind == Kind::String)
        return k;
    else
        return std::to_string(static_cast<int64_t>(k));
}

// The branch is picked at compile time from Info<T>::kind. The final else is meant for maps, and a
// new Kind without a branch of its own would land there. Read has the same branches in reverse and
// has to change together with this.
template <class T>
ordered_json ToJsonValue(const T& v) {
    constexpr Kind k = Info<T>::kind;
    if constexpr (k == Kind::Int32 || k == Kind::Boolean) {
        return v;
    } else if constexpr (k == Kind::Single) {
        return FloatJson(v);
    } else if constexpr (k == Kind::String) {
        return v;
    } else if constexpr (k == Kind::DateTime) {
        // Ticks stay a 64-bit integer: present-day counts are around 6.4e17, beyond 2^53 (about
        // 9e15), where a double no longer holds every whole number.
        return ordered_json{{"ticks", v.ticks}, {"kind", KindName(v.kind)}};
    } else if constexpr (k == Kind::Enum) {
        return static_cast<int32_t>(v);
    } else if constexpr (k == Kind::Struct) {
        return FieldsJson(v);
    } else if constexpr (k == Kind::Record) {
        if constexpr (Pointee<T>::pointer) {
            if (!v) return nullptr;
            return FieldsJson(*v);
        } else {
            return FieldsJson(v);
        }
    } else {
        // Appended, not looked up: a map's keys are unique, and the ordered object's own insert
        // searches every key before it (quadratic on a map of 100,000 records).
        ordered_json j = ordered_json::object();
        auto& entries = static_cast<ordered_json::object_t::Container&>(j.get_ref<ordered_json::object_t&>());
        // Sized up front, since growing the vector would relocate subtrees already built.
        entries.reserve(v.Count());
        for (const auto& [key, value] : v) entries.emplace_back(KeyText(key), ToJsonValue(value));
        return j;
    }
}

// Builds the ordered JSON of a text in one pass, appending each key to its object: the ordered
// object's parser looks every key up among those before it. A key given twice is kept twice;
// the reader below refuses it where it matters (in a map).
class LinearBuilder {
public:
    using number_integer_t = ordered_json::number_integer_t;
    using number_unsigned_t = ordered_json::number_unsigned_t;
    using number_float_t = ordered_json::number_float_t;
    using string_t = ordered_json::string_t;
    using binary_t = ordered_json::binary_t;

    ordered_json root;
    std::string error;

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(number_integer_t v) { return Put(v); }
    bool number_unsigned(number_unsigned_t v) { return Put(v); }
    bool number_float(number_float_t v, const string_t&) { return Put(v); }
    bool string(string_t& v) { return Put(std::move(v)); }
    bool binary(binary_t&) { return Fail("binary values are not JSON"); }
    bool start_object(std::size_t) { return Open(ordered_json::object()); }
    // Held until the next Put takes it. One string is enough for nested objects, because opening
    // the inner object has already used up the outer key.
    bool key(string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(ordered_json::array()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        return Fail("not valid JSON at byte " + std::to_string(position) + ": " + e.what());
    }

private:
    bool Fail(const std::string& what) {
        if (error.empty()) error = what;
        return false;
    }
    ordered_json* Put(ordered_json v) {
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        ordered_json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.get_ref<ordered_json::array_t&>().push_back(std::move(v));
            return &parent.get_ref<ordered_json::array_t&>().back();
        }
        auto& entries =
            static_cast<ordered_json::object_t::Container&>(parent.get_ref<ordered_json::object_t&>());
        entries.emplace_back(std::move(key_), std::move(v));
        return &entries.back().second;
    }
    bool Open(ordered_json v) {
        stack_.push_back(Put(std::move(v)));
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }

    // The containers still open, outermost first. The addresses stay valid although the vectors
    // reallocate: an open container is the last element of its parent, and nothing is appended to
    // the parent until it has closed. In {"a":{"b":1},"c":2} adding "c" may move "a", but "a" has
    // been popped by then.
    std::vector<ordered_json*> stack_;
    std::string key_;
};

// Reading: every mismatch names the field's path.
class FromJsonReader {
public:
    explicit FromJsonReader(std::string& error) : error_(error) {}

    // Looks up the names that Visit supplies, so a JSON member that no field claims is passed over
    // silently, and of a field given twice the first one counts. On failure o is left partly
    // filled.
    template <class T>
    bool Fields(const json& j, T& o, const std::string& path) {
        if (!j.is_object()) return Fail(path, "expected an object");
        bool ok = true;
        auto read = [&](const char* name, auto& field) {
            // The callback has no result with which to stop Visit, so after the first failure each
            // remaining field is skipped here.
            if (!ok) return;
            auto it = j.find(name);
            if (it == j.end()) return;  // missing fields keep their defaults
            ok = Read(*it, field, path.empty() ? name : path + "." + name);
        };
        saveformat::Fields<T>::Visit(read, o);
        return ok;
    }

private:
    bool Fail(const std::string& path, const std::string& what) {
        if (error_.empty()) error_ = (path.empty() ? std::string("the save") : path) + ": " + what;
        return false;
    }

    bool Int(const json& j, int64_t lo, int64_t hi, int64_t& out, const std::string& path) {
        if (!j.is_number_integer()) return Fail(path, "expected a whole number");
        // Unsigned values are compared as unsigned: one above the int64 maximum would turn
        // negative when read as signed and slip under hi. For them lo is not tested, which needs
        // lo to be zero or less, as it is in the calls below. In an Int32 field 3000000000 exceeds
        // 2147483647 and is refused.
        if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t(hi)
                                   : (j.get<int64_t>() < lo || j.get<int64_t>() > hi))
            return Fail(path, "number out of range");
        out = j.is_number_unsigned() ? static_cast<int64_t>(j.get<uint64_t>()) : j.get<int64_t>();
        return true;
    }

    template <class K>
    bool Key(const std::string& text, K& key, const std::string& path) {
        if constexpr (Info<K>::kind == Kind::String) {
            key = text;
            return true;
        } else {
            int32_t v = 0;
            // The whole text has to be consumed, so "5x", " 5" and "+5" fail, as does
            // "2147483648", which does not fit 32 bits. "07" passes as 7.
            auto res = std::from_chars(text.data(), text.data() + text.size(), v);
            if (res.ec != std::errc() || res.ptr != text.data() + text.size())
                return Fail(path, "key is not a number");
            key = static_cast<K>(v);
            return true;
        }
    }

    template <class T>
    bool Read(const json& j, T& out, const std::string& path) {
        constexpr Kind k = Info<T>::kind;
        if constexpr (k == Kind::Int32 || k == Kind::Enum) {
            int64_t v;
            if (!Int(j, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v, path))
                return false;
            out = static_cast<T>(v);
        } else if constexpr (k == Kind::Boolean) {
            if (!j.is_boolean()) return Fail(path, "expected true or false");
            out = j.get<bool>();
        } else if constexpr (k == Kind::Single) {
            if (j.is_string()) {
                const std::string& s = j.get_ref<const std::string&>();
                if (s == "NaN")
                    out = std::numeric_limits<float>::quiet_NaN();
                else if (s == "Infinity")
                    out = std::numeric_limits<float>::infinity();
                else if (s == "-Infinity")
                    out = -std::numeric_limits<float>::infinity();
                else
                    return Fail(path, "expected a number");
            } else if (j.is_number()) {
                out = static_cast<float>(j.get<double>());
            } else {
                return Fail(path, "expected a number");
            }
        } else if constexpr (k == Kind::String) {
            if (!j.is_string()) return Fail(path, "expected text");
            out = j.get<std::string>();
        } else if constexpr (k == Kind::DateTime) {
            if (!j.is_object()) return Fail(path, "expected ticks and kind");
            // Missing ticks count as 0 and a missing kind as Unspecified, so {} reads as a
            // date-time.
            int64_t ticks = 0;
            if (auto t = j.find("ticks");
                t != j.end() && !Int(*t, 0, int64_t(engine::nrbf::kMaxDateTimeTicks), ticks, path + ".ticks"))
                return false;
            out.ticks = ticks;
            out.kind = SaveDateTime::Kind::Unspecified;
            auto kind = j.find("kind");
            if (kind == j.end()) return true;
            // By name, or by number as the stream stores it (3 is .NET's other local kind).
            int64_t number = -1;
            if (kind->is_number_integer()) {
                if (!Int(*kind, 0, 3, number, path + ".kind")) return false;
                out.kind = number == 0   ? SaveDateTime::Kind::Unspecified
                           : number == 1 ? SaveDateTime::Kind::Utc
                                         : SaveDateTime::Kind::Local;
            } else if (*kind == "Local") {
                out.kind = SaveDateTime::Kind::Local;
            } else if (*kind == "Utc") {
                out.kind = SaveDateTime::Kind::Utc;
            } else if (*kind != "Unspecified") {
                return Fail(path + ".kind", "expected Local, Utc, Unspecified or 0 to 3");
            }
        } else if constexpr (k == Kind::Struct) {
            return Fields(j, out, path);
        } else if constexpr (k == Kind::Record) {
            using R = typename Pointee<T>::type;
            if (j.is_null()) return Fail(path, "a record cannot be null");
            if constexpr (Pointee<T>::pointer) {
                // A new record starts from its own defaults, and fields missing in the JSON take
                // those, not what out held before.
                out = std::make_unique<R>();
                return Fields(j, *out, path);
            } else {
                return Fields(j, out, path);
            }
        } else {
            using K = typename Info<T>::Key;
            using V = typename Info<T>::Value;
            // A null map adds nothing, the same as an empty object.
            if (j.is_null()) return true;
            if (!j.is_object()) return Fail(path, "expected an object of entries");
            for (auto it = j.begin(); it != j.end(); ++it) {
                std::string entry = path + "." + it.key();
                K key{};
                if (!Key(it.key(), key, entry)) return false;
                // Compared after conversion, so "7" and "07" collide in a map with number keys
                // although their texts differ. A repeated key that LinearBuilder kept is caught
                // here too.
                if (out.Contains(key)) return Fail(entry, "the same key twice");
                V value{};
                if (!Read(it.value(), value, entry)) return false;
                out.Add(key, std::move(value));
            }
        }
        return true;
    }

    // Owned by the caller. Fail writes it only while it is empty, so the first reason found is the
    // one reported.
    std::string& error_;
};

}  // namespace

ordered_json SaveJson::ToJson(const PlayerData& data) { return FieldsJson(data); }

std::string SaveJson::DumpText(const PlayerData& data) {
    // The replace handler puts U+FFFD where bytes are not valid UTF-8. The library's default would
    // throw, and such a save could not be dumped at all. Other non-ASCII text is written
    // unescaped.
    return ToJson(data).dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

ordered_json SaveJson::Parse(std::string_view text, std::string& error) {
    LinearBuilder builder;
    bool ok = ordered_json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, true);
    error = builder.error;
    if (!ok && error.empty()) error = "not valid JSON";
    // Discarded is distinct from null, which is the proper result for the text "null".
    return ok ? std::move(builder.root) : ordered_json(ordered_json::value_t::discarded);
}

// Clears error first, so a caller that passes the same string to Parse has to look at that result
// before coming here. A discarded tree fails as "the save: expected an object".
std::unique_ptr<PlayerData> SaveJson::FromJson(const ordered_json& j, std::string& error) {
    error.clear();
    auto data = std::make_unique<PlayerData>();
    FromJsonReader reader(error);
    // A failure drops the half-read data with its pointer; FixData runs only after reading has
    // succeeded.
    if (!reader.Fields(j, *data, "")) return nullptr;
    data->FixData();
    return data;
}

}  // namespace Kestrow
