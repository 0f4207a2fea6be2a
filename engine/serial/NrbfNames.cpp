/*
 * Builds and takes apart .NET type names as text, and works out the bucket count of a dictionary
 * from its size. Qualified names go into Generic to spell a closed generic type, while Canonical
 * goes the other way and drops the assemblies. GenericBase and GenericArguments expect that
 * stripped form and return views into it, so the text must outlive them.
 */
#include "engine/serial/NrbfNames.h"

#include "engine/core/DotNetDictionary.h"

#include <algorithm>
#include <array>

namespace engine::nrbf::names {

std::string Qualified(std::string_view type, std::string_view assembly) {
    std::string s(type);
    s += ", ";
    s += assembly.empty() ? kMscorlib : assembly;
    return s;
}

std::string Generic(std::string_view name, std::initializer_list<std::string_view> qualified_args) {
    std::string s(name);
    s += '[';
    bool first = true;
    for (std::string_view a : qualified_args) {
        if (!first) s += ',';
        first = false;
        s += '[';
        s += a;
        s += ']';
    }
    s += ']';
    return s;
}

std::string Dictionary(std::string_view k, std::string_view v) { return Generic(kDictionary, {k, v}); }
std::string KeyValuePair(std::string_view k, std::string_view v) { return Generic(kKeyValuePair, {k, v}); }
std::string GenericComparer(std::string_view k) { return Generic(kGenericComparer, {k}); }
std::string EnumComparer(std::string_view k) { return Generic(kEnumComparer, {k}); }

namespace {
// Argument lists and single arguments each take a level, so sixteen allows generics nested eight
// deep.
constexpr size_t kMaxNameDepth = 16;

// Copies an array suffix "[]", "[,]" or "[*]" starting at s[i] == '['; returns the index after it.
bool CopyArraySuffix(std::string_view s, size_t& i, std::string& out) {
    out += '[';
    ++i;
    while (i < s.size() && (s[i] == ',' || s[i] == '*')) out += s[i++];
    if (i >= s.size() || s[i] != ']') return false;
    out += ']';
    ++i;
    return true;
}
}  // namespace

// One pass with a stack of open brackets. "List`1[[A, lib]]" pushes L and A at the two brackets,
// copies A, skips ", lib" and pops both, giving "List`1[[A]]". After a false return, out holds the
// part copied so far.
bool Canonical(std::string_view s, std::string& out) {
    out.clear();
    out.reserve(s.size());
    // L = inside a generic argument list, A = inside one bracketed argument.
    std::array<char, kMaxNameDepth> stack{};
    size_t depth = 0;
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (static_cast<unsigned char>(c) < 0x20) return false;
        char state = depth ? stack[depth - 1] : 0;
        if (state == 'L') {
            if (c == '[') {
                if (depth == kMaxNameDepth) return false;
                stack[depth++] = 'A';
                out += c;
                ++i;
            } else if (c == ',') {
                out += c;
                ++i;
            } else if (c == ']') {
                --depth;
                out += c;
                ++i;
            } else {
                return false;
            }
            continue;
        }
        if (c == '[') {
            // Two brackets in a row open an argument list; a single one must be an array suffix,
            // so "A[]" and "A[,]" pass and "A[B]" fails.
            if (i + 1 < s.size() && s[i + 1] == '[') {
                if (depth == kMaxNameDepth) return false;
                stack[depth++] = 'L';
                out += c;
                ++i;
            } else if (!CopyArraySuffix(s, i, out)) {
                return false;
            }
            continue;
        }
        // Further commas in the assembly part go with it. The closing bracket stays for the next
        // turn, which ends the argument.
        if (state == 'A' && c == ',') {
            // Assembly part of a qualified argument: dropped up to the closing bracket.
            while (i < s.size() && s[i] != ']') {
                if (s[i] == '[') return false;
                ++i;
            }
            if (i >= s.size()) return false;
            continue;
        }
        if (c == ']') {
            if (state != 'A') return false;
            --depth;
            out += c;
            ++i;
            continue;
        }
        if (state == 0 && c == ',') return false;  // a qualified name at the top level
        out += c;
        ++i;
    }
    return depth == 0;
}

std::string_view GenericBase(std::string_view canonical) {
    size_t p = canonical.find("[[");
    return p == std::string_view::npos ? canonical : canonical.substr(0, p);
}

size_t GenericArguments(std::string_view s, std::string_view* args, size_t max) {
    size_t p = s.find("[[");
    if (p == std::string_view::npos) return 0;
    size_t n = 0;
    int depth = 0;
    size_t start = 0;
    // Starts on the second bracket, which opens the first argument at depth 0. Arguments past max
    // are counted but not stored, and the result is cut to max.
    for (size_t i = p + 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '[') {
            if (depth == 0) start = i + 1;
            ++depth;
        } else if (c == ']') {
            if (depth == 0) break;  // end of the list
            --depth;
            if (depth == 0) {
                if (n < max) args[n] = s.substr(start, i - start);
                ++n;
            }
        }
    }
    return std::min(n, max);
}

int32_t DictionaryPrime(int64_t min) { return DotNetPrime(min); }

// Replays the growth from the first size of 3. A full table does not grow, so 3 entries stay at 3,
// while a fourth asks for a prime of at least 6.
int32_t DictionaryHashSize(size_t count) {
    if (count == 0) return 0;
    int64_t size = 3;
    while (static_cast<int64_t>(count) > size) {
        int64_t want = 2 * size;
        // The dictionary stops doubling just below the largest array it can have.
        if (want > 0x7FEFFFFD) return 0x7FEFFFFD;
        size = DictionaryPrime(want);
    }
    return static_cast<int32_t>(size);
}

}  // namespace engine::nrbf::names
