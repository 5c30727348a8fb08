// FileReader: reads a table file from the caller's file position through a buffer of its own.
//
// The reader's position runs ahead of nothing but its own bookkeeping: the file is positioned
// where the reader stands only by Sync, once the read is over. Ensure makes bytes at the position
// contiguous in the buffer; pointers from Data stay valid until the next Ensure or Seek. The buffer
// starts at 64 KiB and grows to 256 KiB for large files; each refill costs one seek and one read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/win/files.h"

namespace rtm {

class FileReader {
  public:
    explicit FileReader(HFILE file);

    // The position of the next byte to read, or HFILE_ERROR when the file has none.
    LONG Tell() const;
    // Moves the position; false for a position a LONG cannot hold or a file without positions.
    bool Seek(int64_t position);

    // Bytes at the position already in the buffer.
    size_t Buffered() const { return length_ - pos_; }
    // Makes at least n bytes at the position buffered (reading more when needed); false when the
    // file ends or fails first.
    bool Ensure(size_t n);
    const uint8_t* Data() const { return buffer_.get() + pos_; }
    // Moves the position over n buffered bytes.
    void Skip(size_t n) { pos_ += n; }

    // Puts the file at the reader's position.
    void Sync() const;

  private:
    HFILE file_;
    LONG base_; // file offset of the buffer's first byte
    std::unique_ptr<uint8_t[]> buffer_;
    size_t capacity_ = 0;
    size_t pos_ = 0, length_ = 0;
};

} // namespace rtm
