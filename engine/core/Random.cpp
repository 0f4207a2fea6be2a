/*
 * Draws every number from one process-wide xorshift state, seeded from the clock on first use
 * unless it is set explicitly. Saving and restoring that state replays the sequence from that
 * point.
 */
#include "engine/core/Random.h"

#include <chrono>

namespace engine {
namespace {
// Xorshift never leaves an all-zero state; the + 1 prevents one, since seed 0 still gives y = 1.
Random::State MakeState(uint32_t seed) {
    Random::State s;
    s.x = seed;
    s.y = s.x * 1812433253u + 1u;
    s.z = s.y * 1812433253u + 1u;
    s.w = s.z * 1812433253u + 1u;
    return s;
}
Random::State& Global() {
    static Random::State s =
        MakeState(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return s;
}
}  // namespace

void Random::InitState(int32_t seed) { Global() = MakeState(static_cast<uint32_t>(seed)); }

uint32_t Random::NextU32() {
    State& s = Global();
    uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

int32_t Random::Range(int32_t min, int32_t max_exclusive) {
    if (max_exclusive == min) return min;
    // Range(5, 2) has span 3 and yields 5, 4 or 3.
    if (max_exclusive < min) {
        // Mirrors the usual engine rule: the range runs downward, still excluding the bound.
        uint32_t span = static_cast<uint32_t>(min) - static_cast<uint32_t>(max_exclusive);
        return static_cast<int32_t>(static_cast<uint32_t>(min) - NextU32() % span);
    }
    // Unsigned subtraction holds spans that overflow int32_t, such as INT32_MIN to INT32_MAX.
    uint32_t span = static_cast<uint32_t>(max_exclusive) - static_cast<uint32_t>(min);
    return static_cast<int32_t>(static_cast<uint32_t>(min) + NextU32() % span);
}

// Keeps 23 bits and divides by their largest value, so 0 and 1 both occur.
float Random::Value() { return static_cast<float>(NextU32() & 0x7FFFFFu) / 8388607.0f; }

float Random::Range(float min, float max_inclusive) {
    float t = Value();
    return min + (max_inclusive - min) * t;
}

Random::State Random::GetState() { return Global(); }
void Random::SetState(State s) { Global() = s; }

}  // namespace engine
