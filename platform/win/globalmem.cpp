// Global memory blocks in a process-wide handle table (see globalmem.h).
#include "platform/win/globalmem.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/win/handle_table.h"

namespace {

struct Block {
    UINT flags = 0;
    SIZE_T size = 0;
    void* memory = nullptr; // nullptr for a discarded block
    unsigned locks = 0;
    ~Block() { std::free(memory); }
};

// The top bit keeps handles clear of small numbers that share their 32-bit fields.
using BlockTable = platform::HandleTable<Block, 20, true>;

std::mutex& TableLock() {
    static std::mutex lock;
    return lock;
}

BlockTable& Table() {
    static BlockTable* table = new BlockTable; // outlives every module's static destructors
    return *table;
}

uint32_t HandleValue(HGLOBAL block) {
    const auto value = reinterpret_cast<UINT_PTR>(block);
    return value > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(value);
}

Block* Find(HGLOBAL block) {
    const uint32_t value = HandleValue(block);
    return value ? Table().Find(value) : nullptr;
}

} // namespace

extern "C" {

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    if (flags & ~GMEM_VALID_FLAGS) return nullptr;
    auto block = std::make_unique<Block>();
    block->flags = flags;
    block->size = bytes;
    const bool movable = (flags & GMEM_MOVEABLE) != 0;
    if (bytes > 0 || !movable) {
        // A fixed block of size 0 still has an address of its own.
        block->memory = (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1)
                                                : std::malloc(bytes ? bytes : 1);
        if (!block->memory) return nullptr;
    }
    std::lock_guard<std::mutex> guard(TableLock());
    const uint32_t handle = Table().Add(std::move(block));
    return handle ? ULongToHandle(handle) : nullptr;
}

LPVOID GlobalLock(HGLOBAL handle) {
    std::lock_guard<std::mutex> guard(TableLock());
    Block* block = Find(handle);
    if (!block || !block->memory) return nullptr;
    if ((block->flags & GMEM_MOVEABLE) && block->locks < GMEM_LOCKCOUNT) ++block->locks;
    return block->memory;
}

BOOL GlobalUnlock(HGLOBAL handle) {
    std::lock_guard<std::mutex> guard(TableLock());
    Block* block = Find(handle);
    if (!block || !(block->flags & GMEM_MOVEABLE) || block->locks == 0) return FALSE;
    --block->locks;
    return block->locks != 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL handle) {
    std::lock_guard<std::mutex> guard(TableLock());
    const Block* block = Find(handle);
    return block && block->memory ? block->size : 0;
}

UINT GlobalFlags(HGLOBAL handle) {
    std::lock_guard<std::mutex> guard(TableLock());
    const Block* block = Find(handle);
    if (!block) return GMEM_INVALID_HANDLE;
    UINT flags = block->locks & GMEM_LOCKCOUNT;
    flags |= block->flags & (GMEM_DISCARDABLE | GMEM_DDESHARE);
    if (!block->memory) flags |= GMEM_DISCARDED;
    return flags;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    if (!handle) return nullptr;
    std::unique_ptr<Block> block;
    {
        std::lock_guard<std::mutex> guard(TableLock());
        const uint32_t value = HandleValue(handle);
        if (value) block = Table().Remove(value);
    }
    return block ? nullptr : handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags) {
    std::lock_guard<std::mutex> guard(TableLock());
    Block* block = Find(handle);
    if (!block) return nullptr;
    if (flags & GMEM_MODIFY) {
        block->flags = (block->flags & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE);
        return handle;
    }
    const bool movable = (block->flags & GMEM_MOVEABLE) != 0;
    if (bytes == 0 && movable) {
        std::free(block->memory);
        block->memory = nullptr;
        block->size = 0;
        return handle;
    }
    // A fixed block keeps an address of its own even at size 0.
    void* memory = std::realloc(block->memory, bytes ? bytes : 1);
    if (!memory) return nullptr;
    if ((flags & GMEM_ZEROINIT) && bytes > block->size)
        std::memset(static_cast<char*>(memory) + block->size, 0, bytes - block->size);
    block->memory = memory;
    block->size = bytes;
    return handle;
}

HGLOBAL GlobalHandle(LPCVOID address) {
    if (!address) return nullptr;
    std::lock_guard<std::mutex> guard(TableLock());
    uint32_t found = 0;
    Table().ForEach([&](uint32_t handle, const Block& block) {
        if (block.memory == address) found = handle;
    });
    return found ? ULongToHandle(found) : nullptr;
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
    return GlobalAlloc(flags, bytes);
}

HLOCAL LocalReAlloc(HLOCAL block, SIZE_T bytes, UINT flags) {
    return GlobalReAlloc(block, bytes, flags);
}

LPVOID LocalLock(HLOCAL block) {
    return GlobalLock(block);
}

BOOL LocalUnlock(HLOCAL block) {
    return GlobalUnlock(block);
}

SIZE_T LocalSize(HLOCAL block) {
    return GlobalSize(block);
}

HLOCAL LocalFree(HLOCAL block) {
    return GlobalFree(block);
}
}
