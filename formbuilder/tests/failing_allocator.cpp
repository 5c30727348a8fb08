// The replaced operator new and delete of a test binary, with the allocation that fails.
#include "formbuilder/tests/failing_allocator.h"

#include <cstdlib>
#include <new>

namespace {

// Lets a test make one chosen allocation fail. Arming sets a countdown that the replaced operator
// new forms lower; the allocation that brings it to 0 fails, and later ones succeed again because
// 0 means not armed. The new forms take memory from malloc and the delete forms return it with
// free, so they must be replaced together.
std::size_t g_countdown = 0; // 0: not armed
bool g_reached = false;

// Whether this allocation is the one that fails.
bool Fails() {
    if (g_countdown == 0) return false;
    // Armed with 3, the count goes to 2, then 1, and the third allocation reaches 0 and fails.
    if (--g_countdown != 0) return false;
    g_reached = true;
    return true;
}

void* Allocate(std::size_t size) {
    if (Fails()) return nullptr;
    // malloc(0) may answer null, which would look like a failure, so one byte is asked for.
    return std::malloc(size ? size : 1);
}

} // namespace

namespace formbuilder_test {

void FailAllocation(std::size_t n) {
    // Cleared so that an earlier run's failure is not reported for this one.
    g_reached = false;
    g_countdown = n;
}

bool StopFailing() {
    g_countdown = 0;
    return g_reached;
}

} // namespace formbuilder_test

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
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
