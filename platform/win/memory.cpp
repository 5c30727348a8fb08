// Global and local memory blocks: movable blocks in a handle table, fixed blocks by address.
#include "platform/win/memory.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/win/handle_table.h"

namespace platform::win {
namespace {

struct Block {
    std::unique_ptr<BYTE[]> data;
    size_t size = 0;
    unsigned locks = 0;
};

struct Store {
    std::mutex mutex;
    HandleTable<Block, 20> movable;
    std::map<const void*, std::unique_ptr<Block>> fixed; // by address
};

Store& S() {
    static auto* store = new Store; // lives for the whole process
    return *store;
}

// The block a handle names (a fixed block's address or a movable block's handle).
Block* Lookup(Store& s, HGLOBAL handle) {
    if (!handle) return nullptr;
    if (auto it = s.fixed.find(handle); it != s.fixed.end()) return it->second.get();
    const uintptr_t v = reinterpret_cast<uintptr_t>(handle);
    if (v > 0xFFFFFFFFu) return nullptr;
    return s.movable.Find(static_cast<uint32_t>(v));
}

std::unique_ptr<BYTE[]> NewBytes(size_t size, bool zero) {
    if (size == 0) return nullptr;
    auto bytes = std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[size]);
    if (bytes && zero) std::memset(bytes.get(), 0, size);
    return bytes;
}

} // namespace
} // namespace platform::win

using namespace platform::win;

extern "C" {

HGLOBAL GlobalAlloc(UINT flags, size_t size) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    auto block = std::make_unique<Block>();
    block->data = NewBytes(size, (flags & GMEM_ZEROINIT) != 0);
    if (size && !block->data) return nullptr;
    block->size = size;
    if (!(flags & GMEM_MOVEABLE)) {
        if (!size) block->data = NewBytes(1, true); // a fixed block always has an address
        if (!block->data) return nullptr;
        void* address = block->data.get();
        s.fixed.emplace(address, std::move(block));
        return address;
    }
    const uint32_t h = s.movable.Add(std::move(block));
    return h ? reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(h)) : nullptr;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, size_t size, UINT flags) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Block* b = Lookup(s, handle);
    if (!b) return nullptr;
    if (flags & GMEM_MODIFY) return handle; // only attributes change; we keep none
    const bool isFixed = s.fixed.count(handle) != 0;
    if (isFixed && size > b->size && !(flags & GMEM_MOVEABLE)) return nullptr;
    std::unique_ptr<BYTE[]> bytes = NewBytes(isFixed ? std::max<size_t>(size, 1) : size, false);
    if (size && !bytes) return nullptr;
    if (bytes) {
        const size_t kept = std::min(size, b->size);
        if (kept) std::memcpy(bytes.get(), b->data.get(), kept);
        const size_t room = isFixed ? std::max<size_t>(size, 1) : size;
        if (room > kept) {
            if (flags & GMEM_ZEROINIT)
                std::memset(bytes.get() + kept, 0, room - kept);
            else
                std::memset(bytes.get() + kept, 0xCD, room - kept); // like fresh heap memory
        }
    }
    b->data = std::move(bytes);
    b->size = size;
    if (!isFixed) return handle;
    // A fixed block is named by its address, which may have changed.
    auto node = s.fixed.extract(handle);
    void* address = node.mapped()->data.get();
    node.key() = address;
    s.fixed.insert(std::move(node));
    return address;
}

LPVOID GlobalLock(HGLOBAL handle) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Block* b = Lookup(s, handle);
    if (!b || !b->data) return nullptr;
    if (b->locks < GMEM_LOCKCOUNT) ++b->locks;
    return b->data.get();
}

BOOL GlobalUnlock(HGLOBAL handle) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Block* b = Lookup(s, handle);
    if (!b || b->locks == 0) return FALSE;
    --b->locks;
    return b->locks != 0;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    if (!handle) return nullptr;
    if (s.fixed.erase(handle)) return nullptr;
    const uintptr_t v = reinterpret_cast<uintptr_t>(handle);
    if (v <= 0xFFFFFFFFu && s.movable.Remove(static_cast<uint32_t>(v))) return nullptr;
    return handle;
}

size_t GlobalSize(HGLOBAL handle) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Block* b = Lookup(s, handle);
    return b ? b->size : 0;
}

UINT GlobalFlags(HGLOBAL handle) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Block* b = Lookup(s, handle);
    return b ? b->locks : GMEM_INVALID_HANDLE;
}

HGLOBAL GlobalHandle(LPCVOID address) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    if (!address) return nullptr;
    if (auto it = s.fixed.find(address); it != s.fixed.end()) return const_cast<void*>(address);
    HGLOBAL found = nullptr;
    s.movable.ForEach([&](uint32_t h, const Block& b) {
        if (b.data.get() == address) found = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(h));
    });
    return found;
}

HLOCAL LocalAlloc(UINT flags, size_t size) {
    return GlobalAlloc(flags, size);
}
HLOCAL LocalReAlloc(HLOCAL block, size_t size, UINT flags) {
    return GlobalReAlloc(block, size, flags);
}
LPVOID LocalLock(HLOCAL block) {
    return GlobalLock(block);
}
BOOL LocalUnlock(HLOCAL block) {
    return GlobalUnlock(block);
}
HLOCAL LocalFree(HLOCAL block) {
    return GlobalFree(block);
}
size_t LocalSize(HLOCAL block) {
    return GlobalSize(block);
}
}
