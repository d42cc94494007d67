#pragma once

// Benchmarks whose times the disk or a busy machine may sway run several
// times in shuffled order by default, reporting only the aggregates; any
// option given on the command line replaces these defaults.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// Initialises Google Benchmark with `repetitions` shuffled runs of each
// benchmark unless the command line gives options of its own. False (and
// reported) when the command line holds an option Google Benchmark does not
// know.
inline bool InitializeWithShuffledRepetitions(int argc, char** argv, int repetitions) {
    std::vector<char*> args(argv, argv + argc);
    std::string repeat = "--benchmark_repetitions=" + std::to_string(repetitions);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    if (argc == 1) {
        args.push_back(repeat.data());
        args.push_back(interleave.data());
        args.push_back(aggregates.data());
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

// Initialises Google Benchmark with the repetitions interleaved in shuffled
// order unless the command line says otherwise: a load that comes and goes
// then weighs on all sides alike.
inline void InitializeInterleaved(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    bool told = false;
    for (int i = 1; i < argc; ++i) {
        told = told || std::string(argv[i]).starts_with("--benchmark_enable_random_interleaving");
    }
    if (!told) args.push_back(interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
}
