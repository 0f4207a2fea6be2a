#include "engine/serial/NrbfNames.h"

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
std::string KeyValuePair(std::string_view k, std::string_view v) {
    return Generic(kKeyValuePair, {k, v});
}
std::string GenericComparer(std::string_view k) { return Generic(kGenericComparer, {k}); }
std::string EnumComparer(std::string_view k) { return Generic(kEnumComparer, {k}); }

namespace {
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

namespace {
constexpr int32_t kPrimes[] = {
    3,       7,       11,      17,      23,      29,      37,      47,      59,      71,
    89,      107,     131,     163,     197,     239,     293,     353,     431,     521,
    631,     761,     919,     1103,    1327,    1597,    1931,    2333,    2801,    3371,
    4049,    4861,    5839,    7013,    8419,    10103,   12143,   14591,   17519,   21023,
    25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,   108631,  130363,
    156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
    968897,  1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559,
    5999471, 7199369};

bool IsPrime(int64_t n) {
    if (n % 2 == 0) return n == 2;
    for (int64_t d = 3; d * d <= n; d += 2)
        if (n % d == 0) return false;
    return true;
}
}  // namespace

int32_t DictionaryPrime(int64_t min) {
    for (int32_t p : kPrimes)
        if (p >= min) return p;
    for (int64_t n = min | 1; n < 0x7fffffff; n += 2)
        if (IsPrime(n) && (n - 1) % 101 != 0) return static_cast<int32_t>(n);
    return 0x7fffffff;
}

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
