/*
 * Keeps one optional fixed second count that replaces the system clock while it is set, and turns
 * times into local text and back. Text passes through sscanf and a range check into mktime, and
 * times pass through localtime_r into strftime, so both directions use the machine's time zone. A
 * fixed time stands still until Set or Advance moves it.
 */
#include "kestrow/meta/MetaClock.h"

#include <cstdio>
#include <ctime>

namespace {
std::optional<int64_t>& Fixed() {
    static std::optional<int64_t> t;
    return t;
}

std::optional<int64_t> FromLocal(int y, int mo, int d, int h, int mi, int s) {
    if (y < 1970 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 ||
        mi > 59 || s < 0 || s > 60)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // A negative value lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<int64_t>(t);
}

std::string Strftime(int64_t t, const char* fmt) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    if (!localtime_r(&tt, &tm)) return "";
    char buf[64];
    size_t n = std::strftime(buf, sizeof buf, fmt, &tm);
    return std::string(buf, n);
}
}  // namespace

int64_t MetaClock::Now() { return Fixed() ? *Fixed() : static_cast<int64_t>(std::time(nullptr)); }
void MetaClock::Set(std::optional<int64_t> seconds) { Fixed() = seconds; }
// Advancing from the real clock also stops it, because the sum is stored as a fixed time.
void MetaClock::Advance(int64_t seconds) { Fixed() = Now() + seconds; }
bool MetaClock::IsSet() { return Fixed().has_value(); }

std::string MetaClock::Format(int64_t t) { return Strftime(t, "%Y-%m-%d %H:%M:%S"); }

std::optional<int64_t> MetaClock::Parse(const std::string& text) {
    int y, mo, d, h, mi, s;
    char tail;
    // The extra %c catches trailing text: "2024-01-02 03:04:05" converts six fields, the same with
    // an "x" behind it converts seven and is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return std::nullopt;
    return FromLocal(y, mo, d, h, mi, s);
}

std::string MetaClock::FormatDate(int64_t t) { return Strftime(t, "%Y-%m-%d"); }

std::optional<int64_t> MetaClock::ParseDate(const std::string& text) {
    int y, mo, d;
    char tail;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &mo, &d, &tail) != 3) return std::nullopt;
    return FromLocal(y, mo, d, 12, 0, 0);
}
