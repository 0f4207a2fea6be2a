#pragma once
#include <string>

namespace Kestrow {

// Base of every catalog record. `name` is the asset's own name in the content (how records
// without an id of their own, such as loot entries, are referred to); it is not saved anywhere.
class DataAsset {
public:
    virtual ~DataAsset() = default;
    std::string name;
};

}  // namespace Kestrow
