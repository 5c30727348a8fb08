// What an object's dynamic type alone decides, learned once per type: whether and where an object
// has a part of a class (a subject area, a base object, a property store), or any other value of
// its type (a create's rank). A build and its comparisons test tens of thousands of objects of a
// handful of types, and a dynamic_cast through the model classes' two bases walks the whole
// hierarchy every time, most of all when it fails or crosses to a mixed-in base. The answer for
// a type is found the first time the type is met.
#pragma once

#include <stddef.h>

#include <typeinfo>

#include "objmodel/qvobject.h"
#include "platform/win/cast_memo.h"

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

// The T part of an object, learned once per vtable (platform/win/cast_memo.h).
template <class T> using KindCache = platform::CastMemo<T>;

// The object as a T, through one cache of each class for the library's walks (which all run on
// the thread that uses the library).
template <class T, class From> T* AsKind(From* object) {
    static KindCache<T> kinds;
    return kinds.As(object);
}

} // namespace objmodel
