/*
 * Translates between key codes and their lowercase names. A table indexed by key code is built on
 * first use, and the reverse map is made from it with extra spellings added. Each key's own name
 * therefore leads back to the same key, while the extra spellings work for lookup alone.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>
#include <string>
#include <unordered_map>

namespace engine {
namespace {

constexpr int kCount = static_cast<int>(Key::Count);

std::array<std::string, kCount> BuildNames() {
    std::array<std::string, kCount> n{};
    // These loops rely on letters, digits, function keys and keypad digits each being consecutive
    // in the enum: Key::A + 2 must be Key::C to get "c". Reordering the enum would give keys wrong
    // names.
    for (int i = 0; i < 26; ++i) n[static_cast<int>(Key::A) + i] = std::string(1, char('a' + i));
    for (int i = 0; i < 10; ++i) n[static_cast<int>(Key::Alpha0) + i] = std::string(1, char('0' + i));
    for (int i = 0; i < 12; ++i) n[static_cast<int>(Key::F1) + i] = "f" + std::to_string(i + 1);
    for (int i = 0; i < 10; ++i) n[static_cast<int>(Key::Keypad0) + i] = "[" + std::to_string(i) + "]";
    auto set = [&](Key k, const char* s) { n[static_cast<int>(k)] = s; };
    set(Key::None, "none");
    set(Key::Space, "space");
    set(Key::Return, "return");
    set(Key::Escape, "escape");
    set(Key::Backspace, "backspace");
    set(Key::Tab, "tab");
    set(Key::Delete, "delete");
    set(Key::Insert, "insert");
    set(Key::Home, "home");
    set(Key::End, "end");
    set(Key::PageUp, "page up");
    set(Key::PageDown, "page down");
    set(Key::LeftShift, "left shift");
    set(Key::RightShift, "right shift");
    set(Key::LeftControl, "left ctrl");
    set(Key::RightControl, "right ctrl");
    set(Key::LeftAlt, "left alt");
    set(Key::RightAlt, "right alt");
    set(Key::UpArrow, "up");
    set(Key::DownArrow, "down");
    set(Key::LeftArrow, "left");
    set(Key::RightArrow, "right");
    set(Key::Minus, "-");
    set(Key::Equals, "=");
    set(Key::LeftBracket, "[");
    set(Key::RightBracket, "]");
    set(Key::Semicolon, ";");
    set(Key::Quote, "'");
    set(Key::Comma, ",");
    set(Key::Period, ".");
    set(Key::Slash, "/");
    set(Key::Backslash, "\\");
    set(Key::BackQuote, "`");
    set(Key::KeypadEnter, "[enter]");
    set(Key::KeypadPlus, "[+]");
    set(Key::KeypadMinus, "[-]");
    return n;
}

const std::array<std::string, kCount>& KeyNames() {
    // The table is built once and then kept, so the views that KeyName returns into it stay valid
    // after the call.
    static const auto names = BuildNames();
    return names;
}

std::string KeyLower(std::string_view s) {
    std::string out(s);
    // The cast matters: passing a negative char to tolower is undefined behaviour.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const std::unordered_map<std::string, Key>& Lookup() {
    static const auto map = [] {
        std::unordered_map<std::string, Key> m;
        const auto& n = KeyNames();
        // Starts at 1, leaving out "none"; looking that up misses and still gives Key::None. A key
        // without a name in BuildNames would be entered here under an empty string.
        for (int i = 1; i < kCount; ++i) m.emplace(n[i], static_cast<Key>(i));
        // Spellings people also use.
        m.emplace("enter", Key::Return);
        // emplace keeps an existing entry, so an extra spelling cannot take over a name already in
        // the map.
        m.emplace("left control", Key::LeftControl);
        m.emplace("right control", Key::RightControl);
        m.emplace("leftshift", Key::LeftShift);
        m.emplace("rightshift", Key::RightShift);
        m.emplace("leftcontrol", Key::LeftControl);
        m.emplace("rightcontrol", Key::RightControl);
        m.emplace("uparrow", Key::UpArrow);
        m.emplace("downarrow", Key::DownArrow);
        m.emplace("leftarrow", Key::LeftArrow);
        m.emplace("rightarrow", Key::RightArrow);
        m.emplace("esc", Key::Escape);
        return m;
    }();
    return map;
}

}  // namespace

std::string_view KeyName(Key key) {
    int i = static_cast<int>(key);
    // A code outside the enum reads as "none" instead of indexing past the table.
    if (i < 0 || i >= kCount) return KeyNames()[0];
    return KeyNames()[i];
}

Key KeyFromName(std::string_view name) {
    const auto& m = Lookup();
    auto it = m.find(KeyLower(name));
    return it == m.end() ? Key::None : it->second;
}

}  // namespace engine
