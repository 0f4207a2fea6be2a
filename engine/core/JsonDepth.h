#pragma once
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// nlohmann parses and frees any depth without recursion, but copying, comparing and dumping a
// value recurse once per level: a content file of 70,000 '[' would overflow the stack the
// first time any of them touched it. Content is refused above this depth before it is parsed;
// real files nest a dozen levels.
inline constexpr int kMaxJsonDepth = 200;

// "" when text nests no deeper than max_depth, else the reason. Strings are skipped, so brackets
// inside them do not count; malformed text is left to the parser.
inline std::string JsonDepthError(std::string_view text, int max_depth = kMaxJsonDepth) {
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth)
                return "nested deeper than " + std::to_string(max_depth) + " levels (at byte " +
                       std::to_string(i) + ")";
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return "";
}

// Parses outside JSON, refusing over-deep text first. Throws on either fault (std::exception).
inline nlohmann::json ParseJson(std::string_view text) {
    if (std::string deep = JsonDepthError(text); !deep.empty()) throw std::runtime_error(deep);
    return nlohmann::json::parse(text);
}

}  // namespace engine
