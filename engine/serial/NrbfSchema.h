#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/NrbfTypes.h"

namespace engine::nrbf {

// The allow-list of a reader: the only class names a stream may contain, with the member
// types needed to decode records written without type information. Names are canonical
// (namespace-qualified, no assembly part: see names::Canonical).
class Schema {
public:
    enum class Kind { Class, Enum, Dictionary, KeyValuePair, Comparer, ArrayElement };
    struct Member {
        std::string name;
        MemberType type;  // class names canonical, no library
    };
    struct Entry {
        Kind kind = Kind::Class;
        std::string name;
        std::vector<Member> members;
        std::string key, value;  // Dictionary and KeyValuePair: canonical argument types
        const Member* Find(std::string_view member) const;
    };

    // A record class (or value type) with its members in declared order.
    void AddClass(std::string name, std::vector<Member> members);
    // An enumeration written as its class with one int32 member "value__".
    void AddEnum(std::string name);
    // Dictionary<key, value> and the system classes it is written with: its pair type, the
    // pair array's element type and the default comparers of the key type.
    void AddDictionary(std::string_view key, std::string_view value);

    const Entry* Find(std::string_view canonical) const;
    // The member type a value of the canonical type name has inside a record.
    static MemberType TypeOf(std::string_view canonical);

private:
    void Add(Entry e);
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine::nrbf
