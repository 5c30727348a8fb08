// Helpers for tests that build property-set blocks by hand: little-endian words and texts
// appended to a byte vector, a set written into a vector of its exact size, and the shared block
// read back as another client sees it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modelapi/modelapi.h"
#include "modelapi/property_set.h"
#include "platform/win/filemapping.h"

namespace modelapi_test {

struct Bytes {
    std::vector<uint8_t> data;
    Bytes& U16(uint16_t v) {
        data.push_back(static_cast<uint8_t>(v));
        data.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    Bytes& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& Raw(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        data.insert(data.end(), b, b + n);
        return *this;
    }
    // The text and its NUL.
    Bytes& Text(const std::string& s) { return Raw(s.c_str(), s.size() + 1); }
    Bytes& Guid(const GUID& g) {
        U32(g.Data1).U16(g.Data2).U16(g.Data3);
        return Raw(g.Data4, 8);
    }
    size_t Size() const { return data.size(); }
};

inline std::vector<uint8_t> Written(const CHNPropertySet& set) {
    std::vector<uint8_t> out(set.GetBlockSize(), 0xCD);
    set.WriteToBlock(out.data());
    return out;
}

inline uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

constexpr FMTID Fmt(uint8_t last) {
    return FMTID{0xFC9DEBE0u, 0xF357, 0x101B, {0x81, 0xD4, 0x00, 0x00, 0xC0, 0x1C, 0xA9, last}};
}

inline LONG_PTR Slot(const char* text) {
    return reinterpret_cast<LONG_PTR>(text);
}

// The first `count` bytes of the shared block as another client of it sees them.
inline std::vector<uint8_t> SharedBlockBytes(size_t count) {
    HANDLE h = OpenFileMappingA(FILE_MAP_READ, FALSE, HN_SHARED_BLOCK_NAME);
    EXPECT_NE(h, nullptr);
    if (!h) return {};
    const auto* view = static_cast<const uint8_t*>(MapViewOfFile(h, FILE_MAP_READ, 0, 0, 0));
    std::vector<uint8_t> out(view, view + count);
    UnmapViewOfFile(view);
    CloseHandle(h);
    return out;
}

} // namespace modelapi_test
