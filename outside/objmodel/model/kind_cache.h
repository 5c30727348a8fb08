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
#include <utility>
#include <vector>

#include "objmodel/qvobject.h"

namespace objmodel {

// A value that depends on an object's dynamic type alone, computed the first time the type is met.
template <class V> class TypeMemo {
  public:
    template <class Compute> V Of(CQVObject* object, Compute compute) {
        const std::type_info* type = &typeid(*object);
        for (const auto& [known, value] : m_values)
            if (known == type) return value;
        const V value = compute(object);
        m_values.emplace_back(type, value);
        return value;
    }

  private:
    std::vector<std::pair<const std::type_info*, V>> m_values; // a handful of types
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
        if (m_last < m_answers.size() && m_answers[m_last].vtable == vtable)
            return At(object, m_answers[m_last].offset);
        for (size_t i = 0; i < m_answers.size(); ++i)
            if (m_answers[i].vtable == vtable) {
                m_last = i;
                return At(object, m_answers[i].offset);
            }
        T* found = dynamic_cast<T*>(object);
        m_answers.push_back(
            {vtable, found ? static_cast<ptrdiff_t>(reinterpret_cast<uintptr_t>(found) -
                                                    reinterpret_cast<uintptr_t>(object))
                           : kNone});
        m_last = m_answers.size() - 1;
        return found;
    }

  private:
    static constexpr ptrdiff_t kNone = PTRDIFF_MIN;
    struct Answer {
        const void* vtable;
        ptrdiff_t offset; // from the pointer to its T part; kNone: not a T
    };
    template <class From> static T* At(From* object, ptrdiff_t offset) {
        return offset == kNone ? nullptr
                               : reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(object) + offset);
    }

    std::vector<Answer> m_answers; // a handful of vtables
    size_t m_last = 0;             // the objects of a walk come in runs of one type
};

// The object as a T, through one cache of each class for the library's walks (which all run on
// the thread that uses the library).
template <class T, class From> T* AsKind(From* object) {
    static KindCache<T> kinds;
    return kinds.As(object);
}

} // namespace objmodel
