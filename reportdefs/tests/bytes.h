// Building expected byte images in tests: little-endian words and archive strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace reports_test {

struct Bytes {
    std::vector<uint8_t> data;
    Bytes& D(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& W(uint16_t v) {
        data.push_back(static_cast<uint8_t>(v));
        data.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    Bytes& S(const std::string& s) {
        if (s.size() < 255) {
            data.push_back(static_cast<uint8_t>(s.size()));
        } else {
            data.push_back(0xFF);
            W(static_cast<uint16_t>(s.size()));
        }
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Raw(const std::vector<uint8_t>& more) {
        data.insert(data.end(), more.begin(), more.end());
        return *this;
    }
    // Records: a flag, a column, a choice, the head of a group.
    Bytes& Flag(uint32_t id, bool on) { return D(4).D(id).D(0).W(on ? 1 : 0); }
    Bytes& Column(uint32_t id) { return D(1).D(id).D(0); }
    Bytes& Choice(uint32_t id) { return D(5).D(id).D(0); }
    Bytes& Group(uint32_t kind, uint32_t id, bool withInstance = true) {
        D(kind).D(id);
        if (withInstance) D(0);
        return *this;
    }
    Bytes& End() { return D(0); }
};

} // namespace reports_test
