#pragma once
#include <cstdint>

namespace engine {

// The one global seeded generator (xorshift128). Same seed, same sequence.
// Integer ranges exclude the maximum; float ranges include both ends.
class Random {
public:
    static void InitState(int32_t seed);
    static int32_t Range(int32_t min, int32_t max_exclusive);
    static float Range(float min, float max_inclusive);
    // A float in [0, 1], both ends reachable.
    static float Value();
    static uint32_t NextU32();

    struct State {
        uint32_t x, y, z, w;
    };
    static State GetState();
    static void SetState(State s);
};

}  // namespace engine
