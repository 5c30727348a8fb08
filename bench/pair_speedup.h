// The speed-up counter of a benchmark pair: our side's row records its time per item under the
// case's name, and the peer's row, which runs right after it in the same run, shows the peer's time
// per item divided by ours (above 1: ours is faster). Google Benchmark calls a benchmark function
// several times while it settles the iteration count and reports the last call, so each call
// overwrites the record and the peer reads the one that was reported.
//
// Operations: a PairTimer started just before the timed loop gives the seconds per item after it
// (one clock read each, nothing inside the loop); RecordOurs stores them; ShowSpeedup sets the
// counter when our side has run, and nothing otherwise (a filter that ran only the peer).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

namespace bench {

class PairTimer {
  public:
    PairTimer() : start_(std::chrono::steady_clock::now()) {}
    double SecondsPerItem(int64_t items) const {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
        return items > 0 ? elapsed.count() / double(items) : 0.0;
    }

  private:
    std::chrono::steady_clock::time_point start_;
};

inline std::map<std::string, double>& OurSecondsPerItem() {
    static std::map<std::string, double> figures;
    return figures;
}

inline void RecordOurs(const std::string& pair, double secondsPerItem) {
    OurSecondsPerItem()[pair] = secondsPerItem;
}

inline void ShowSpeedup(benchmark::State& state, const char* counter, const std::string& pair,
                        double peerSecondsPerItem) {
    const auto found = OurSecondsPerItem().find(pair);
    if (found == OurSecondsPerItem().end() || found->second <= 0.0) return;
    state.counters[counter] = peerSecondsPerItem / found->second;
}

} // namespace bench
