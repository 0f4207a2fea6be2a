#pragma once
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// The persistent key-value store of ints, floats and strings. Kept in one JSON file in the
// data folder, replaced atomically on flush. A file whose bytes do not parse is set aside and
// the store starts empty; one that cannot be opened or read is left alone, and then nothing
// is written over it.
class Settings {
public:
    // Opens (or creates) the store at path; an empty path keeps it in memory only.
    static void Open(const std::string& path);
    static const std::string& Path();

    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetInt(const std::string& key, int v);
    static void SetFloat(const std::string& key, float v);
    static void SetString(const std::string& key, const std::string& v);
    static bool HasKey(const std::string& key);
    // Every key that starts with prefix, in order.
    static std::vector<std::string> KeysWithPrefix(const std::string& prefix);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes pending changes now. The engine also flushes at the end of each frame with changes.
    static bool Save();
    static bool Dirty();
    // Why the last flush failed ("" after one that worked).
    static const std::string& LastError();
    // While a reason is set (another process owns the data folder, the file could not be
    // read), values change in memory only and every flush fails with the reason; "" clears it.
    static void SetReadOnly(const std::string& reason);
    static const std::string& ReadOnlyReason();

private:
    using Value = std::variant<int, float, std::string>;
    static std::map<std::string, Value>& Map();
};

}  // namespace engine
