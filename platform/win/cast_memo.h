// CastMemo<T>: what dynamic_cast<T*> answers for an object, learned once for each vtable the
// pointed-at part carries and answered afterwards by the offset found then.
//
// Walks over a model test tens of thousands of objects of a handful of types, and a dynamic_cast
// through deep hierarchies with mixed-in bases walks the whole hierarchy at every call, most of
// all when it fails or crosses to a mixed-in base. The vtable pointer of a part names both the
// most derived type and which of its parts it is (each base part has a vtable of its own, a part
// under construction or destruction one of the class being built), so where the T part lies
// relative to the pointer, or that there is none, is the same for every pointer that carries it;
// a class derived further gets answers of its own, found by a real dynamic_cast the first time.
// The vtable pointer lies at the start of every part of a polymorphic class under the C++ ABI
// this platform's compilers follow.
//
// A memo holds a handful of vtables; past its room a part is found by dynamic_cast at each call.
// What is learned lies in place and needs no destruction, so a memo kept for the program's life
// answers alike while objects are destroyed at its end. A memo is not shared between threads.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <type_traits>

namespace platform {

template <class T> class CastMemo {
  public:
    // The object as a T, or null when it is not one (or is null).
    template <class From> T* As(From* object) {
        static_assert(std::is_polymorphic_v<From>, "a dynamic type is needed to cast from");
        if (!object) return nullptr;
        const void* vtable = nullptr;
        memcpy(&vtable, static_cast<const void*>(object), sizeof vtable);
        if (m_last < m_count && m_vtables[m_last] == vtable) return At(object, m_offsets[m_last]);
        for (size_t i = 0; i < m_count; ++i)
            if (m_vtables[i] == vtable) {
                m_last = i;
                return At(object, m_offsets[i]);
            }
        T* found = dynamic_cast<T*>(object);
        if (m_count < kRoom) {
            m_vtables[m_count] = vtable;
            m_offsets[m_count] = found ? static_cast<ptrdiff_t>(reinterpret_cast<uintptr_t>(found) -
                                                                reinterpret_cast<uintptr_t>(object))
                                       : kNone;
            m_last = m_count++;
        }
        return found;
    }

  private:
    static constexpr ptrdiff_t kNone = PTRDIFF_MIN;
    static constexpr size_t kRoom = 32;
    template <class From> static T* At(From* object, ptrdiff_t offset) {
        return offset == kNone ? nullptr
                               : reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(object) + offset);
    }

    const void* m_vtables[kRoom] = {};
    ptrdiff_t m_offsets[kRoom] = {}; // from the pointer to its T part; kNone: not a T
    size_t m_count = 0;
    size_t m_last = 0; // the objects of a walk come in runs of one type
};

} // namespace platform
