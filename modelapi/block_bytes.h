// Little-endian access to the bytes of a property-set block, for writing into a buffer the
// caller sized and for reading a block that came from another process.
//
// BlockView never reads outside [begin, end): every read says whether the bytes were there, so a
// block whose offsets or counts point beyond its end is refused instead of read past.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/ole/unknwn.h"

namespace modelapi {

inline uint8_t* Put16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
    return at + 2;
}
inline uint8_t* Put32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
    return at + 4;
}
inline uint8_t* PutGuid(uint8_t* at, const GUID& g) {
    at = Put32(at, g.Data1);
    at = Put16(at, g.Data2);
    at = Put16(at, g.Data3);
    std::memcpy(at, g.Data4, 8);
    return at + 8;
}

class BlockView {
  public:
    BlockView(const void* begin, size_t size)
        : begin_(static_cast<const uint8_t*>(begin)), size_(begin ? size : 0) {}

    size_t Size() const { return size_; }
    const uint8_t* At(size_t offset) const { return begin_ + offset; }
    // Whether `count` bytes start at `offset` inside the block.
    bool Has(size_t offset, size_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }
    // A view of the bytes from `offset` to the end; empty when the offset lies outside.
    BlockView From(size_t offset) const {
        return offset <= size_ ? BlockView(begin_ + offset, size_ - offset) : BlockView(nullptr, 0);
    }
    bool U16(size_t offset, uint16_t* out) const {
        if (!Has(offset, 2)) return false;
        *out = static_cast<uint16_t>(begin_[offset] | (begin_[offset + 1] << 8));
        return true;
    }
    bool U32(size_t offset, uint32_t* out) const {
        if (!Has(offset, 4)) return false;
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | begin_[offset + i];
        *out = v;
        return true;
    }
    bool Guid(size_t offset, GUID* out) const {
        if (!Has(offset, 16)) return false;
        uint32_t d1 = 0;
        uint16_t d2 = 0, d3 = 0;
        U32(offset, &d1);
        U16(offset + 4, &d2);
        U16(offset + 6, &d3);
        out->Data1 = d1;
        out->Data2 = d2;
        out->Data3 = d3;
        std::memcpy(out->Data4, begin_ + offset + 8, 8);
        return true;
    }
    // The length of the NUL-terminated text at `offset`, or false when no NUL ends it within
    // `limit` bytes and the block.
    bool TextLength(size_t offset, size_t limit, size_t* length) const {
        if (offset > size_) return false;
        const size_t room = size_ - offset < limit ? size_ - offset : limit;
        const void* nul = std::memchr(begin_ + offset, 0, room);
        if (!nul) return false;
        *length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - (begin_ + offset));
        return true;
    }

  private:
    const uint8_t* begin_;
    size_t size_;
};

} // namespace modelapi
