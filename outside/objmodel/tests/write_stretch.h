// A stretch of the write points that a kill or fault loop visits (the process ended, or the write
// failed, at its 1st, 2nd, ... write). A loop over hundreds of points is cut into stretches, each
// a test of its own, so that each ends in reasonable time on a busy machine and ctest runs them
// side by side; the last stretch is open and runs until the operation gets through, so that
// together they visit every point however many writes the operation comes to.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace omtest {

struct WriteStretch {
    long first = 1;
    long last = 0; // 0: open, until the operation gets through

    bool Open() const { return last == 0; }
    // Whether the loop goes on to point n.
    bool Covers(long n) const { return n >= first && (Open() || n <= last); }
    // "writes1to60", "writes181on": a part of a test name.
    std::string Name() const {
        return "writes" + std::to_string(first) +
               (Open() ? std::string("on") : "to" + std::to_string(last));
    }
};

// Test messages show a stretch by its name.
inline void PrintTo(const WriteStretch& stretch, std::ostream* out) {
    *out << stretch.Name();
}

// What a loop over a stretch did, for the test's output: the points it visited (first to n - 1)
// and whether the run at n then got through.
inline std::string Visited(const WriteStretch& stretch, long n, bool through) {
    std::string out = n > stretch.first ? "writes " + std::to_string(stretch.first) + " to " +
                                              std::to_string(n - 1)
                                        : std::string("no write");
    if (through) out += ", then the run with write " + std::to_string(n) + " got through";
    return out;
}

// count stretches of width points each from the first write on, the last one open.
inline std::vector<WriteStretch> Stretches(long width, int count) {
    std::vector<WriteStretch> out;
    for (int i = 0; i < count; ++i)
        out.push_back({1 + i * width, i + 1 < count ? (i + 1) * width : 0});
    return out;
}

// Stretches of about equal cost, where the run at point n costs its n writes and `around` more
// for the starts and looks around it: each takes the points from where the last ended for as long
// as their costs add up to no more than work (one point at least), through point last; then an
// open one. Equal widths made the late stretches of a long operation many times dearer than the
// early ones.
inline std::vector<WriteStretch> StretchesOfEqualWork(long work, long around, long last) {
    std::vector<WriteStretch> out;
    long first = 1;
    while (first <= last) {
        long end = first, sum = first + around;
        while (end < last && sum + end + 1 + around <= work)
            sum += ++end + around;
        out.push_back({first, end});
        first = end + 1;
    }
    out.push_back({first, 0});
    return out;
}

} // namespace omtest
