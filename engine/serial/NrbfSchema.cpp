/*
 * Builds a map from canonical type names to entries describing how each type's members are
 * decoded, and answers lookups in it. The Add functions assemble an entry and pass it to one
 * shared insert, while TypeOf turns a type name into a member type by name alone, without
 * consulting the map. Registering a dictionary adds its companion system types too, but not the
 * key or value type's own class.
 */
#include "engine/serial/NrbfSchema.h"

#include "engine/serial/NrbfNames.h"

namespace engine::nrbf {

namespace {
struct NrbfSchemaPrimitiveName {
    std::string_view name;
    PrimitiveType type;
};
constexpr NrbfSchemaPrimitiveName kPrimitiveNames[] = {
    {"System.Boolean", PrimitiveType::Boolean},   {"System.Byte", PrimitiveType::Byte},
    {"System.Char", PrimitiveType::Char},         {"System.Decimal", PrimitiveType::Decimal},
    {"System.Double", PrimitiveType::Double},     {"System.Int16", PrimitiveType::Int16},
    {"System.Int32", PrimitiveType::Int32},       {"System.Int64", PrimitiveType::Int64},
    {"System.SByte", PrimitiveType::SByte},       {"System.Single", PrimitiveType::Single},
    {"System.TimeSpan", PrimitiveType::TimeSpan}, {"System.DateTime", PrimitiveType::DateTime},
    {"System.UInt16", PrimitiveType::UInt16},     {"System.UInt32", PrimitiveType::UInt32},
    {"System.UInt64", PrimitiveType::UInt64},
};

std::string Bracketed(std::string_view a) { return std::string("[") + std::string(a) + "]"; }

// Each argument gets its own brackets inside an outer pair: base B with arguments K and V gives
// B[[K],[V]], and an empty b gives B[[K]]. Lookups match the whole string, so this spelling must
// agree exactly with the names being looked up.
std::string GenericCanonical(std::string_view base, std::string_view a, std::string_view b = {}) {
    std::string s(base);
    s += '[';
    s += Bracketed(a);
    if (!b.empty()) {
        s += ',';
        s += Bracketed(b);
    }
    s += ']';
    return s;
}
}  // namespace

const Schema::Member* Schema::Entry::Find(std::string_view member) const {
    for (const auto& m : members)
        if (m.name == member) return &m;
    return nullptr;
}

// The exact matches must come before the prefix test: System.Int32 would otherwise become a system
// class instead of a primitive. Names without the prefix become game types with library id 0.
MemberType Schema::TypeOf(std::string_view canonical) {
    if (canonical == names::kString) return MemberType::Str();
    for (const auto& p : kPrimitiveNames)
        if (p.name == canonical) return MemberType::Prim(p.type);
    if (canonical.starts_with("System.")) return MemberType::System(std::string(canonical));
    return MemberType::Game(std::string(canonical), 0);
}

void Schema::Add(Entry e) {
    // The key is copied first because moving the entry also moves its name. Adding the same name
    // again replaces the earlier entry.
    std::string key = e.name;
    entries_.insert_or_assign(std::move(key), std::move(e));
}

void Schema::AddClass(std::string name, std::vector<Member> members) {
    Entry e;
    e.kind = Kind::Class;
    e.name = std::move(name);
    e.members = std::move(members);
    Add(std::move(e));
}

void Schema::AddEnum(std::string name) {
    Entry e;
    e.kind = Kind::Enum;
    e.name = std::move(name);
    e.members.push_back({"value__", MemberType::Prim(PrimitiveType::Int32)});
    Add(std::move(e));
}

void Schema::AddDictionary(std::string_view key, std::string_view value) {
    std::string pair = GenericCanonical(names::kKeyValuePair, key, value);
    Entry d;
    d.kind = Kind::Dictionary;
    d.name = GenericCanonical(names::kDictionary, key, value);
    d.key = key;
    d.value = value;
    d.members = {{"Version", MemberType::Prim(PrimitiveType::Int32)},
                 {"Comparer", MemberType::System(GenericCanonical(names::kGenericComparer, key))},
                 {"HashSize", MemberType::Prim(PrimitiveType::Int32)},
                 {"KeyValuePairs", MemberType::System(pair + "[]")}};
    Add(d);

    Entry p;
    p.kind = Kind::KeyValuePair;
    p.name = pair;
    p.key = key;
    p.value = value;
    p.members = {{"key", TypeOf(key)}, {"value", TypeOf(value)}};
    Add(p);

    // These depend on the key type alone, so dictionaries sharing a key type simply rewrite
    // identical entries. Their member lists stay empty.
    for (std::string_view c : {names::kGenericComparer, names::kEnumComparer, names::kObjectComparer}) {
        Entry e;
        e.kind = Kind::Comparer;
        e.name = GenericCanonical(c, key);
        Add(std::move(e));
    }
}

// Returns null for an unregistered name. The pointer stays valid as other names are added, since
// map nodes do not move.
const Schema::Entry* Schema::Find(std::string_view canonical) const {
    auto it = entries_.find(canonical);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace engine::nrbf
