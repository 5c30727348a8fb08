// Little-endian fields of the exchange files, read from and written into byte arrays, and a
// reader that never goes past the end of the bytes it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace exchange {

inline uint16_t GetU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int16_t GetI16(const uint8_t* p) {
    return static_cast<int16_t>(GetU16(p));
}
inline uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t GetI32(const uint8_t* p) {
    return static_cast<int32_t>(GetU32(p));
}
inline void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Appends fields to a byte vector.
class ByteWriter {
  public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
    void Bytes(const void* data, size_t size) {
        if (size == 0) return;
        const size_t at = out_.size();
        out_.resize(at + size);
        std::memcpy(out_.data() + at, data, size);
    }
    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v) {
        uint8_t b[2];
        PutU16(b, v);
        Bytes(b, 2);
    }
    void U32(uint32_t v) {
        uint8_t b[4];
        PutU32(b, v);
        Bytes(b, 4);
    }

  private:
    std::vector<uint8_t>& out_;
};

// Reads fields from a byte range; every read checks the bytes that are left first, and a read
// that does not fit fails without moving on.
class ByteReader {
  public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t Left() const { return size_ - pos_; }
    bool Bytes(void* out, size_t size) {
        if (size > Left()) return false;
        if (size) std::memcpy(out, data_ + pos_, size);
        pos_ += size;
        return true;
    }
    bool U16(uint16_t* v) {
        uint8_t b[2];
        if (!Bytes(b, 2)) return false;
        *v = GetU16(b);
        return true;
    }
    bool I32(int32_t* v) {
        uint8_t b[4];
        if (!Bytes(b, 4)) return false;
        *v = GetI32(b);
        return true;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace exchange
