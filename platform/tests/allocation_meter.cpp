// Counts every allocation of operator new by the size the allocator gives it.
#include "platform/tests/allocation_meter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Bytes live now, counted from the program's start and not from Start, so that freeing an older
// block still balances.
std::atomic<std::size_t> g_held{0};
std::atomic<std::size_t> g_peak{0};
std::atomic<std::size_t> g_allocated{0};
std::atomic<std::size_t> g_base{0};

void* Allocate(std::size_t size) {
    // operator new has to give a real pointer for zero bytes, while malloc(0) may give null, which
    // would read as a failure here.
    void* p = std::malloc(size ? size : 1);
    if (!p) return nullptr;
    // The usable size, not the requested one: Free can ask the allocator for the same figure
    // again, so both sides of g_held agree.
    const std::size_t n = malloc_usable_size(p);
    const std::size_t held = g_held.fetch_add(n) + n;
    g_allocated.fetch_add(n);
    std::size_t peak = g_peak.load();
    // A failed exchange loads the current peak into `peak`. With held at 300 and a peak of 200
    // that another thread raises to 400 first, the loop ends and leaves 400.
    while (held > peak && !g_peak.compare_exchange_weak(peak, held)) {
    }
    return p;
}

void Free(void* p) {
    if (!p) return;
    g_held.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

} // namespace

namespace allocation_meter {

// The peak starts at the base and only rises, so PeakSinceStart does not go below zero when older
// memory is freed. Freeing an old 100 bytes and then taking 60 gives a peak of 0 but 60 allocated.
void Start() {
    g_base = g_held.load();
    g_peak = g_base.load();
    g_allocated = 0;
}

std::size_t PeakSinceStart() {
    return g_peak.load() - g_base.load();
}

std::size_t AllocatedSinceStart() {
    return g_allocated.load();
}

} // namespace allocation_meter

void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Free(p);
}
void operator delete[](void* p) noexcept {
    Free(p);
}
// The size the compiler passes is ignored, as it is the requested one and may be less than what
// Allocate counted.
void operator delete(void* p, std::size_t) noexcept {
    Free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Free(p);
}
