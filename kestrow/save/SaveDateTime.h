#pragma once
#include <cstdint>

namespace Kestrow {

// A saved date-time as .NET keeps it: 100 ns ticks since 0001-01-01 on the clock named by kind.
struct SaveDateTime {
    enum class Kind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };
    int64_t ticks = 0;
    Kind kind = Kind::Unspecified;

    // Local wall-clock time now.
    static SaveDateTime Now();
    // Ticks of 1970-01-01 00:00:00.
    static constexpr int64_t kUnixEpochTicks = 621355968000000000;
    bool operator==(const SaveDateTime&) const = default;
};

}  // namespace Kestrow
