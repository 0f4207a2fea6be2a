#pragma once
// Keeps each benchmark's real time so a program can print its figures against the baselines
// measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kestrow_bench {

class TimesReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints "numerator / denominator = ratio" when both ran.
    void Ratio(const char* numerator, const char* denominator) const {
        auto a = ns.find(numerator), b = ns.find(denominator);
        if (a != ns.end() && b != ns.end() && b->second > 0)
            std::printf("%s / %s = %.2f\n", numerator, denominator, a->second / b->second);
    }
};

}  // namespace kestrow_bench
