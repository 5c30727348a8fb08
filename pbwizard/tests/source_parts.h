// Pieces of a generated DataWindow source picked out for the tests: its lines, the positions of
// its text and column objects and its band heights.
#pragma once

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace pbwizard_test {

inline std::vector<std::string> Lines(const std::string& source) {
    std::vector<std::string> lines;
    std::istringstream in(source);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct Placement {
    int x, y, height, width;
};

// The placements of the objects whose lines begin with the kind ("text(" or "column("), in order.
inline std::vector<Placement> Placements(const std::string& source, const std::string& kind) {
    static const std::regex place(
        R"re(x= "(-?\d+)" y= "(-?\d+)" height= "(-?\d+)" width= "(-?\d+)")re");
    std::vector<Placement> out;
    for (const std::string& line : Lines(source)) {
        if (line.rfind(kind, 0) != 0) continue;
        std::smatch m;
        if (std::regex_search(line, m, place))
            out.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])});
    }
    return out;
}

// The height of the band line ("detail" or "header"), -1 without one.
inline int BandHeight(const std::string& source, const std::string& band) {
    const std::regex line("^" + band + R"( \(height= (-?\d+)\)$)");
    for (const std::string& l : Lines(source)) {
        std::smatch m;
        if (std::regex_match(l, m, line)) return std::stoi(m[1]);
    }
    return -1;
}

// The values of `key= N` (tabsequence, id) in the column objects, in order.
inline std::vector<int> ColumnNumbers(const std::string& source, const std::string& key) {
    const std::regex number(" " + key + R"(= (-?\d+) )");
    std::vector<int> out;
    for (const std::string& line : Lines(source)) {
        if (line.rfind("column(", 0) != 0) continue;
        std::smatch m;
        if (std::regex_search(line, m, number)) out.push_back(std::stoi(m[1]));
    }
    return out;
}

} // namespace pbwizard_test
