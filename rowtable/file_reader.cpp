#include "rowtable/file_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace rtm {

namespace {
constexpr size_t kFirstCapacity = 64 * 1024;
constexpr size_t kLargestCapacity = 256 * 1024;
} // namespace

FileReader::FileReader(HFILE file) : file_(file), base_(_llseek(file, 0, FILE_CURRENT)) {}

LONG FileReader::Tell() const {
    return base_ == HFILE_ERROR ? HFILE_ERROR : base_ + static_cast<LONG>(pos_);
}

bool FileReader::Seek(int64_t position) {
    if (base_ == HFILE_ERROR || position < 0 || position > INT32_MAX) return false;
    if (position >= base_ && position <= base_ + static_cast<int64_t>(length_)) {
        pos_ = static_cast<size_t>(position - base_);
    } else {
        base_ = static_cast<LONG>(position);
        pos_ = length_ = 0;
    }
    return true;
}

bool FileReader::Ensure(size_t n) {
    if (Buffered() >= n) return true;
    if (base_ == HFILE_ERROR) return false;
    // The unread bytes move to the front; the buffer grows once a file needs a second refill.
    const size_t kept = Buffered();
    const size_t want = std::max(n, capacity_ == 0                 ? kFirstCapacity
                                    : capacity_ < kLargestCapacity ? kLargestCapacity
                                                                   : capacity_);
    if (want > capacity_) {
        std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[want]);
        if (!grown) return false;
        if (kept) std::memcpy(grown.get(), buffer_.get() + pos_, kept);
        buffer_ = std::move(grown);
        capacity_ = want;
    } else if (kept) {
        std::memmove(buffer_.get(), buffer_.get() + pos_, kept);
    }
    base_ += static_cast<LONG>(pos_);
    pos_ = 0;
    length_ = kept;

    const int64_t end = int64_t(base_) + static_cast<int64_t>(length_);
    if (end > INT32_MAX || _llseek(file_, static_cast<LONG>(end), FILE_BEGIN) == HFILE_ERROR)
        return false;
    while (length_ < n) {
        const UINT got =
            _lread(file_, buffer_.get() + length_, static_cast<UINT>(capacity_ - length_));
        if (got == static_cast<UINT>(HFILE_ERROR) || got == 0) return false;
        length_ += got;
    }
    return true;
}

void FileReader::Sync() const {
    if (base_ != HFILE_ERROR) _llseek(file_, Tell(), FILE_BEGIN);
}

} // namespace rtm
