// What the three memo layouts share: appending whole blocks through a buffer, reading through
// it, and writing the header's next-free-block number on Flush.
#include "outside/codebase/memo_store.h"

#include <cstring>

#include "outside/codebase/codebase.h"

namespace codebase {

MemoStore::MemoStore(MemoKind kind, File file, uint32_t blockSize, uint32_t nextBlock)
    : kind_(kind), file_(std::move(file)), blockSize_(blockSize), nextBlock_(nextBlock),
      pendingStart_(nextBlock) {}

int MemoStore::Write(std::string_view text, uint32_t* block) {
    if (file_.ReadOnly()) return Error::kPermission;
    const std::string stored = Encode(text);
    const uint64_t blocks = (stored.size() + blockSize_ - 1) / blockSize_;
    if (uint64_t(nextBlock_) + blocks > 0xFFFFFFFFull / blockSize_) return Error::kMemo;
    if (pending_.empty()) pendingStart_ = nextBlock_;
    *block = nextBlock_;
    pending_.append(stored);
    pending_.append(blocks * blockSize_ - stored.size(), '\0');
    nextBlock_ += static_cast<uint32_t>(blocks);
    if (pending_.size() >= (1u << 20)) return Flush();
    return 0;
}

int MemoStore::Flush() {
    if (!pending_.empty()) {
        if (!file_.WriteAt(uint64_t(pendingStart_) * blockSize_, pending_.data(), pending_.size()))
            return Error::kWrite;
        pending_.clear();
        pendingStart_ = nextBlock_;
    }
    if (file_.ReadOnly()) return 0;
    uint8_t header[8];
    if (file_.ReadAt(0, header, sizeof header) != long(sizeof header)) return Error::kRead;
    PutNextBlock(header);
    return file_.WriteAt(0, header, sizeof header) ? 0 : Error::kWrite;
}

long MemoStore::ReadBytes(uint64_t offset, void* data, size_t size) {
    const uint64_t pendingOffset = uint64_t(pendingStart_) * blockSize_;
    if (!pending_.empty() && offset >= pendingOffset) {
        const uint64_t at = offset - pendingOffset;
        if (at >= pending_.size()) return 0;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(size, pending_.size() - at));
        std::memcpy(data, pending_.data() + at, n);
        return static_cast<long>(n);
    }
    return file_.ReadAt(offset, data, size);
}

bool MemoStore::Holds(uint64_t offset, uint64_t size) const {
    // The unwritten buffer counts only while it holds blocks: its start is the next free block,
    // which a damaged header may put anywhere.
    uint64_t end = file_.Size();
    if (!pending_.empty())
        end = std::max<uint64_t>(end, uint64_t(pendingStart_) * blockSize_ + pending_.size());
    return offset <= end && size <= end - offset;
}

} // namespace codebase
