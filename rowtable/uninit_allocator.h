// UninitAllocator: a vector allocator whose resize() leaves new elements of a trivial type
// uninitialised, for stores that write every new element once themselves (a file reader filling
// rows straight from its buffer) instead of zero-filling them first and overwriting them after.
// resize(n, value) and every other way of constructing an element work as with std::allocator.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace rtm {

template <typename T> struct UninitAllocator : std::allocator<T> {
    static_assert(std::is_trivially_copyable_v<T>);
    template <typename U> struct rebind { using other = UninitAllocator<U>; };
    UninitAllocator() = default;
    template <typename U> UninitAllocator(const UninitAllocator<U>&) noexcept {}

    // Default-initialisation: no value is written.
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

} // namespace rtm
