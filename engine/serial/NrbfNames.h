#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Type names as the stream spells them: assembly-qualified generic arguments, the names of
// the system classes a dictionary is written with, and the dictionary's bucket counts.
namespace engine::nrbf::names {

inline constexpr std::string_view kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

inline constexpr std::string_view kInt32 = "System.Int32";
inline constexpr std::string_view kSingle = "System.Single";
inline constexpr std::string_view kBoolean = "System.Boolean";
inline constexpr std::string_view kString = "System.String";
inline constexpr std::string_view kInt64 = "System.Int64";
inline constexpr std::string_view kDouble = "System.Double";
inline constexpr std::string_view kDateTime = "System.DateTime";

inline constexpr std::string_view kDictionary = "System.Collections.Generic.Dictionary`2";
inline constexpr std::string_view kKeyValuePair = "System.Collections.Generic.KeyValuePair`2";
inline constexpr std::string_view kGenericComparer = "System.Collections.Generic.GenericEqualityComparer`1";
inline constexpr std::string_view kEnumComparer = "System.Collections.Generic.EnumEqualityComparer`1";
inline constexpr std::string_view kObjectComparer = "System.Collections.Generic.ObjectEqualityComparer`1";

// "type, assembly" (or the system type qualified with mscorlib when assembly is empty).
std::string Qualified(std::string_view type, std::string_view assembly);
// "name[[arg1],[arg2]]" for already qualified arguments; name carries its `N.
std::string Generic(std::string_view name, std::initializer_list<std::string_view> qualified_args);

std::string Dictionary(std::string_view key_qualified, std::string_view value_qualified);
std::string KeyValuePair(std::string_view key_qualified, std::string_view value_qualified);
std::string GenericComparer(std::string_view key_qualified);
std::string EnumComparer(std::string_view key_qualified);

// The name without assembly qualifications: "Dictionary`2[[System.String],[Kestrow.X]]".
// False when the name is malformed or nested too deeply.
bool Canonical(std::string_view name, std::string& out);

// Generic arguments of a canonical generic name, split at the top level:
// "D`2[[A],[B`1[[C]]]]" gives "A" and "B`1[[C]]". Returns how many were found (at most max).
size_t GenericArguments(std::string_view canonical, std::string_view* args, size_t max);
// The name before the argument list ("D`2"), or the whole name.
std::string_view GenericBase(std::string_view canonical);

// Bucket count of a .NET Dictionary filled with `count` inserts and no removals.
int32_t DictionaryHashSize(size_t count);
// The smallest table prime at least min (the dictionary's growth rule).
int32_t DictionaryPrime(int64_t min);

}  // namespace engine::nrbf::names
