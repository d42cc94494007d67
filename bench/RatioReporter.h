#pragma once

// The console reporter of Google Benchmark that also keeps each benchmark's
// real time per iteration (the median when repetitions are asked for), so a
// program can print its ratios against the baselines measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") medians_[name] = run.GetAdjustedRealTime();
            } else {
                plain_[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    bool Has(const std::string& name) const { return medians_.count(name) || plain_.count(name); }

    double Time(const std::string& name) const {
        if (auto it = medians_.find(name); it != medians_.end()) return it->second;
        return plain_.at(name);
    }

    // Prints "a / b = r x" when both ran.
    void PrintRatio(const std::string& a, const std::string& b, const char* note = "") const {
        if (!Has(a) || !Has(b)) return;
        std::printf("%-26s / %-26s = %.2fx %s\n", a.c_str(), b.c_str(), Time(a) / Time(b), note);
    }

  private:
    std::map<std::string, double> medians_;
    std::map<std::string, double> plain_;
};
