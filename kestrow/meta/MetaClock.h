#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The wall clock of the meta-game (stamina, sign-in): real local time, or a time a test sets.
class MetaClock {
public:
    // Seconds since the epoch.
    static int64_t Now();
    static void Set(std::optional<int64_t> seconds);
    static void Advance(int64_t seconds);
    static bool IsSet();

    // Local date-time text "YYYY-MM-DD HH:MM:SS" and back; nothing for text that is not one.
    static std::string Format(int64_t t);
    static std::optional<int64_t> Parse(const std::string& text);
    // Local short date "YYYY-MM-DD" and back (midday of that date, so a day count never
    // depends on the hour).
    static std::string FormatDate(int64_t t);
    static std::optional<int64_t> ParseDate(const std::string& text);
};
