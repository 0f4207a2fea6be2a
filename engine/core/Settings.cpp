/*
 * Keeps typed settings in one process-wide sorted map and mirrors them to a JSON file. Open
 * replaces the map with the file's content, the setters change only memory and mark the store
 * dirty, and Save writes the whole map back and clears the mark. Open therefore comes first, since
 * it discards unsaved values. A failed Save leaves the store dirty, so a later call tries again
 * with the values then held.
 */
#include "engine/core/Settings.h"
#include "engine/core/JsonDepth.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
struct Store {
    std::string path;
    bool dirty = false;
    std::string last_error;  // logged once; the flush retries every frame interval
    std::string unreadable;  // the file could not be read: it is not written over
    std::string read_only;   // set from outside (another process owns the folder)
};
Store& store() {
    static Store s;
    return s;
}
// Unsigned numbers are tested first because reading a huge one as int64_t would wrap:
// 18446744073709551615 would become -1 and pass the range test below.
bool FitsInt(const nlohmann::json& n) {
    if (n.is_number_unsigned()) return n.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max());
    int64_t v = n.get<int64_t>();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}
// The range test matters for finite doubles too: 1e39 is a valid double but beyond the largest
// float, about 3.4e38.
bool FitsFloat(double v) { return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max(); }
}  // namespace

std::map<std::string, Settings::Value>& Settings::Map() {
    static std::map<std::string, Value> m;
    return m;
}

void Settings::Open(const std::string& path) {
    auto& m = Map();
    // Cleared before the early returns, so no value of the previous file survives. The read_only
    // reason is deliberately absent from these resets: it outlasts a change of path.
    m.clear();
    store().path = path;
    store().dirty = false;
    store().last_error.clear();
    store().unreadable.clear();
    if (path.empty() || !files::Exists(path)) return;
    std::string err;
    auto text = files::ReadAll(path, &err, files::kMaxSettingsFileBytes);
    if (!text) {
        // Not damage: the file may be fine once it can be read again (permissions, a lock).
        store().unreadable =
            "settings file " + path + " could not be read (" + err + "); it is kept as it is";
        Log::Error("Settings " + store().unreadable + ", and changes are not saved");
        return;
    }
    try {
        auto j = ParseJson(*text);
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        for (auto& [k, v] : j.items()) {
            // Each value is {"i": 3}, {"f": 1.5} or {"s": "text"} so types survive a round trip.
            if (!v.is_object() || v.size() != 1) throw std::runtime_error("bad value for key " + k);
            // A number the type cannot hold is as bad as a wrong type: narrowing it would
            // store another value (or infinity, which the next write could not keep).
            if (v.contains("i") && v["i"].is_number_integer() && FitsInt(v["i"]))
                m[k] = static_cast<int>(v["i"].get<int64_t>());
            else if (v.contains("f") && v["f"].is_number() && FitsFloat(v["f"].get<double>()))
                m[k] = static_cast<float>(v["f"].get<double>());
            else if (v.contains("s") && v["s"].is_string())
                m[k] = v["s"].get<std::string>();
            else
                throw std::runtime_error("bad value for key " + k);
        }
    } catch (const std::exception& e) {
        // Loading is all or nothing: entries stored before the bad one was reached are dropped
        // too.
        m.clear();
        std::string aside = files::MoveAside(path, ".damaged");
        Log::Error("Settings file " + path + " is damaged (" + e.what() + "); kept as " +
                   (aside.empty() ? std::string("<could not move>") : aside) + ", starting empty");
    }
}

const std::string& Settings::Path() { return store().path; }

int Settings::GetInt(const std::string& key, int def) {
    auto it = Map().find(key);
    if (it == Map().end()) return def;
    // No conversion between types: after SetInt("x", 3), GetFloat("x", 1.5f) returns 1.5. The same
    // holds for the other getters.
    if (auto p = std::get_if<int>(&it->second)) return *p;
    return def;
}
float Settings::GetFloat(const std::string& key, float def) {
    auto it = Map().find(key);
    if (it == Map().end()) return def;
    if (auto p = std::get_if<float>(&it->second)) return *p;
    return def;
}
std::string Settings::GetString(const std::string& key, const std::string& def) {
    auto it = Map().find(key);
    if (it == Map().end()) return def;
    if (auto p = std::get_if<std::string>(&it->second)) return *p;
    return def;
}
void Settings::SetInt(const std::string& key, int v) {
    // Replaces a value of another type as well, so a key has one type at a time.
    Map()[key] = v;
    store().dirty = true;
}
void Settings::SetFloat(const std::string& key, float v) {
    // JSON has no infinity or NaN: written, it would make the whole file unreadable.
    if (!std::isfinite(v)) {
        Log::Error("Settings: value for " + key + " is not a finite number; not stored");
        return;
    }
    Map()[key] = v;
    store().dirty = true;
}
void Settings::SetString(const std::string& key, const std::string& v) {
    Map()[key] = v;
    store().dirty = true;
}
bool Settings::HasKey(const std::string& key) { return Map().count(key) != 0; }
std::vector<std::string> Settings::KeysWithPrefix(const std::string& prefix) {
    std::vector<std::string> keys;
    // The map is sorted, so matching keys are neighbours: with "a", "a.x", "a.y" and "b", prefix
    // "a." starts at "a.x" and stops at "b".
    for (auto it = Map().lower_bound(prefix); it != Map().end() && it->first.starts_with(prefix); ++it)
        keys.push_back(it->first);
    return keys;
}
void Settings::DeleteKey(const std::string& key) {
    // Erasing an absent key changes nothing and causes no write.
    if (Map().erase(key)) store().dirty = true;
}
void Settings::DeleteAll() {
    Map().clear();
    store().dirty = true;
}
bool Settings::Dirty() { return store().dirty; }
const std::string& Settings::LastError() { return store().last_error; }
void Settings::SetReadOnly(const std::string& reason) { store().read_only = reason; }
const std::string& Settings::ReadOnlyReason() {
    // The outside reason takes precedence. Clearing it uncovers an unreadable-file reason, which
    // lasts until the next Open.
    return store().read_only.empty() ? store().unreadable : store().read_only;
}

bool Settings::Save() {
    if (store().path.empty()) {
        store().dirty = false;
        return true;
    }
    if (const std::string& why = ReadOnlyReason(); !why.empty()) {
        // Logged only when the reason differs from the last failure, since flushes repeat while
        // the store is dirty.
        if (why != store().last_error) Log::Error("Settings not saved: " + why);
        store().last_error = why;
        return false;
    }
    // Starts as an object so that an empty map is written as {}; a null would be rejected by Open.
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : Map()) {
        if (auto p = std::get_if<int>(&v))
            j[k] = {{"i", *p}};
        else if (auto f = std::get_if<float>(&v))
            j[k] = {{"f", *f}};
        else
            j[k] = {{"s", std::get<std::string>(v)}};
    }
    // The replace handler substitutes invalid UTF-8 in strings, where the default one would throw.
    std::string err =
        files::WriteAtomic(store().path, j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!err.empty()) {
        if (err != store().last_error) Log::Error("Settings not saved: " + err);
        store().last_error = err;
        return false;
    }
    store().dirty = false;
    store().last_error.clear();
    return true;
}

}  // namespace engine
