#pragma once

#include <string_view>

#include "engine/serial/NrbfGraph.h"
#include "engine/serial/NrbfSchema.h"
#include "engine/serial/NrbfTypes.h"

namespace engine::nrbf {

// Reads an MS-NRBF stream into a Graph without trusting anything in it: every count and
// length is checked against the bytes left, nesting is bounded and walked without
// recursion, no buffer is sized from a count in the stream, and only class names the
// schema allows are accepted. Any fault gives an Error with the byte offset.
class Reader {
public:
    struct Limits {
        uint32_t max_depth = 64;
        // Stored values per input byte: every value costs a byte or more except null runs,
        // which real streams use only in arrays, where a run stays one entry.
        uint32_t values_per_byte = 2;
    };

    static bool Read(std::string_view bytes, const Schema& schema, Graph& out, Error& error);
    static bool Read(std::string_view bytes, const Schema& schema, Graph& out, Error& error,
                     const Limits& limits);
};

}  // namespace engine::nrbf
