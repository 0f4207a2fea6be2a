#pragma once
// Wall-clock timing for the bench commands that print their own figures.
#include <algorithm>
#include <chrono>

namespace kestrow_bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The fastest of `runs` calls, in milliseconds.
template <class F>
double Best(int runs, F&& f) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto t = Clock::now();
        f();
        best = std::min(best, Ms(Clock::now() - t));
    }
    return best;
}

}  // namespace kestrow_bench
