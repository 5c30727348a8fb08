// Task memory: blocks of the C heap, freed by whichever module holds them; the IMalloc face of
// the same heap.
#include <malloc.h>

#include <cstdlib>

#include "platform/ole/objbase.h"

extern "C" {

LPVOID CoTaskMemAlloc(size_t size) {
    return std::malloc(size ? size : 1);
}

LPVOID CoTaskMemRealloc(LPVOID block, size_t size) {
    return std::realloc(block, size ? size : 1);
}

void CoTaskMemFree(LPVOID block) {
    std::free(block);
}
}

namespace {

class TaskAllocator final : public IMalloc {
  public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IMalloc) {
            *object = static_cast<IMalloc*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The allocator lives as long as the process.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    void* Alloc(size_t cb) override { return CoTaskMemAlloc(cb); }
    void* Realloc(void* pv, size_t cb) override { return CoTaskMemRealloc(pv, cb); }
    void Free(void* pv) override { CoTaskMemFree(pv); }
    size_t GetSize(void* pv) override {
        return pv ? malloc_usable_size(pv) : static_cast<size_t>(-1);
    }
    int DidAlloc(void* pv) override { return pv ? -1 : 0; }
    void HeapMinimize() override {}
};

} // namespace

extern "C" HRESULT CoGetMalloc(DWORD, LPMALLOC* malloc) {
    if (!malloc) return E_INVALIDARG;
    static TaskAllocator allocator;
    *malloc = &allocator;
    return S_OK;
}
