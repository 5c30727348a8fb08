// Reads the little-endian fields of a resource template (dialog, menu) one by one, never past
// the end of the resource: every read answers false instead.
#pragma once

#include <string>
#include <vector>

#include "platform/win/codepage.h"
#include "platform/win/types.h"

namespace platform::res {

// Walks a borrowed byte range with a single cursor; the bytes must outlive the reader. PeekWord
// checks the bounds and assembles the bytes for the word-based reads, and the other methods test
// the range themselves. Callers take fields in template order and stop at the first false.
class TemplateReader {
  public:
    TemplateReader(const BYTE* data, size_t size) : data_(data), size_(size) {}

    bool PeekWord(WORD* v) const {
        // Comparing the remainder avoids overflow in pos_ + 2, and the first test keeps the
        // unsigned subtraction from wrapping.
        if (pos_ > size_ || size_ - pos_ < 2) return false;
        *v = static_cast<WORD>(data_[pos_] | (data_[pos_ + 1] << 8));
        return true;
    }
    bool Word(WORD* v) {
        if (!PeekWord(v)) return false;
        pos_ += 2;
        return true;
    }
    bool Dword(DWORD* v) {
        WORD lo, hi;
        // Low word first: bytes 78 56 34 12 give 0x12345678. If only the low word fits, the cursor
        // has already passed it, but *v is unchanged.
        if (!Word(&lo) || !Word(&hi)) return false;
        *v = lo | (static_cast<DWORD>(hi) << 16);
        return true;
    }
    bool Short(short* v) {
        WORD w;
        if (!Word(&w)) return false;
        *v = static_cast<short>(w);
        return true;
    }
    bool Byte(BYTE* v) {
        if (pos_ >= size_) return false;
        *v = data_[pos_++];
        return true;
    }
    // A NUL-terminated UTF-16 string, converted to code page 1252.
    bool String(std::string* out) {
        std::u16string wide;
        for (;;) {
            WORD w;
            if (!Word(&w)) return false;
            if (w == 0) break;
            wide.push_back(static_cast<char16_t>(w));
        }
        *out = WideToAnsi(wide);
        return true;
    }
    bool Bytes(size_t n, std::vector<BYTE>* out) {
        if (pos_ > size_ || size_ - pos_ < n) return false;
        out->assign(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return true;
    }
    bool Skip(size_t n) {
        if (pos_ > size_ || size_ - pos_ < n) return false;
        pos_ += n;
        return true;
    }
    bool AlignDword() {
        // Rounds the offset from the start of the data, not the address: 5 becomes 8, 8 stays.
        // Padding that would pass the end fails without moving the cursor.
        const size_t aligned = (pos_ + 3) & ~static_cast<size_t>(3);
        if (aligned > size_) return false;
        pos_ = aligned;
        return true;
    }

  private:
    const BYTE* data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace platform::res
