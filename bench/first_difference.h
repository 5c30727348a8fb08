// The first line where two texts differ, for saying where two dumps of a repository part ways:
// "line N: <first's> / <second's>" ("(none)" for a text that has ended), or "" when they are
// the same. Costs one pass over the lines they share.
#pragma once

#include <sstream>
#include <string>

namespace syncbench {

inline std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool ha = bool(std::getline(ia, la)), hb = bool(std::getline(ib, lb));
        if (!ha && !hb) return "";
        if (!ha || !hb || la != lb)
            return "line " + std::to_string(n) + ": " + (ha ? la : "(none)") + " / " +
                   (hb ? lb : "(none)");
    }
}

} // namespace syncbench
