// What an object's dynamic type alone decides, learned once per type: whether and where an object
// has a part of a class (a subject area, a base object, a property store), or any other value of
// its type (a create's rank). A build and its comparisons test tens of thousands of objects of a
// handful of types, and a dynamic_cast through the model classes' two bases walks the whole
// hierarchy every time, most of all when it fails or crosses to a mixed-in base. The answer for
// a type is found the first time the type is met.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <typeinfo>

#include "objmodel/qvobject.h"

namespace objmodel {

// A value that depends on an object's dynamic type alone, computed the first time the type is met.
// The memo holds what it learned in place and needs no destruction, so that one kept for the
// program's life answers alike while other objects are destroyed at its end; past its room a
// type's value is computed at each call.
template <class V> class TypeMemo {
  public:
    template <class Compute> V Of(CQVObject* object, Compute compute) {
        const std::type_info* type = &typeid(*object);
        for (size_t i = 0; i < m_count; ++i)
            if (m_types[i] == type) return m_values[i];
        const V value = compute(object);
        if (m_count < kRoom) {
            m_types[m_count] = type;
            m_values[m_count] = value;
            ++m_count;
        }
        return value;
    }

  private:
    static constexpr size_t kRoom = 32; // a handful of types
    const std::type_info* m_types[kRoom] = {};
    V m_values[kRoom] = {};
    size_t m_count = 0;
};

// The T part of an object: what dynamic_cast<T*> answers, learned once for each vtable the
// pointed-at part carries and answered afterwards by the offset found then. The vtable pointer
// of a part names both the most derived type and which of its parts it is (each base part has a
// vtable of its own, a part under construction or destruction one of the class being built), so
// where the T part lies relative to the pointer, or that there is none, is the same for every
// pointer that carries it; a host's class derived further gets answers of its own. The vtable
// pointer lies at the start of every part of a polymorphic class under the C++ ABI this
// platform's compilers follow.
template <class T> class KindCache {
  public:
    // The object as a T, or null when it is not one (or is null).
    template <class From> T* As(From* object) {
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
    // A handful of vtables; past the room a part is found by dynamic_cast at each call. What is
    // learned lies in place, so a cache kept for the program's life needs no destruction.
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

// The object as a T, through one cache of each class for the library's walks (which all run on
// the thread that uses the library).
template <class T, class From> T* AsKind(From* object) {
    static KindCache<T> kinds;
    return kinds.As(object);
}

} // namespace objmodel
