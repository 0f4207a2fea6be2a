#include "kestrow/save/SaveDateTime.h"

#include <time.h>

namespace Kestrow {

SaveDateTime SaveDateTime::Now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    time_t secs = ts.tv_sec;
    localtime_r(&secs, &local);
    // Local times carry the wall-clock reading itself, as the .NET reader expects.
    int64_t wall = static_cast<int64_t>(timegm(&local));
    return {kUnixEpochTicks + wall * 10000000 + ts.tv_nsec / 100, Kind::Local};
}

}  // namespace Kestrow
