// The short run of a benchmark program, which the test suite makes of every one: with
// BENCH_SHORT=1 in the environment each benchmark runs at its smallest size, one iteration and
// one repetition, so that a crash or a disagreement between the two sides of a pair shows in
// seconds, under the sanitizers too. The sides are compared as in a full run. The figures of a
// short run mean nothing.
//
// Operations: ShortRun says whether this is one; Size picks a size; Short (for Apply) makes a
// benchmark run once; RunSelected runs what the command line selects and fails when a row
// stopped with an error (a disagreement, a side that failed, a server that did not start), full
// run or short, and in a short run also when nothing ran; RunProgram is a main made of those.
// A figure whose two sides disagree counts for nothing, so `make bench` must stop on it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bench {

inline bool ShortRun() {
    static const bool on = [] {
        const char* value = std::getenv("BENCH_SHORT");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return on;
}

// The size of a full run, or of a short one.
template <class T> T Size(T full, T small) {
    return ShortRun() ? small : full;
}

// For Benchmark::Apply: one iteration and one repetition in a short run.
inline void Short(benchmark::internal::Benchmark* b) {
    if (ShortRun()) b->Iterations(1)->Repetitions(1);
}

// Remembers whether a row stopped with an error while showing the rows as usual.
class ErrorWatch : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred) failed = true;
        ConsoleReporter::ReportRuns(runs);
    }
    bool failed = false;
};

// Runs the benchmarks the command line selects (after benchmark::Initialize), shown on the
// console. False when a row stopped with an error, or when a short run ran none.
inline bool RunSelected() {
    ErrorWatch watch;
    if (benchmark::RunSpecifiedBenchmarks(&watch) == 0 && ShortRun()) {
        std::fprintf(stderr, "short run: no benchmark ran\n");
        return false;
    }
    if (watch.failed) std::fprintf(stderr, "a benchmark row stopped with an error\n");
    return !watch.failed;
}

// The whole main of a program that needs nothing before or after its benchmarks: 0, or 1 when
// the command line is wrong or a short run failed.
inline int RunProgram(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const bool ran = RunSelected();
    benchmark::Shutdown();
    return ran ? 0 : 1;
}

} // namespace bench
