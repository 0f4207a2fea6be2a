#pragma once
#include <string>

namespace Kestrow {

// One fault found in a content folder: where it is and what is wrong.
struct ContentProblem {
    std::string file;
    std::string record;  // e.g. "item 'wood'"; empty for a fault of the whole file
    std::string field;   // empty when the fault is not in one field
    std::string message;
    // Already reported at load by its own log line (duplicate item ids); the checker still lists it.
    bool quiet = false;

    std::string ToString() const {
        std::string s = file;
        if (!record.empty()) s += ": " + record;
        if (!field.empty()) s += ": field '" + field + "'";
        return s + ": " + message;
    }
};

}  // namespace Kestrow
