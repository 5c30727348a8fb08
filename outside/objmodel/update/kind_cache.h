// What an object's dynamic type alone decides, learned once per type: whether an object is of a
// model class (a subject area, a base object, a property store), or any other value of its type
// (a create's rank). A build tests tens of thousands of objects of a handful of types, and a
// dynamic_cast through the model classes' two bases walks the whole hierarchy every time, most of
// all when it fails. The answer for a type is found the first time the type is met; later objects
// of the type are cast only when the answer was yes.
#pragma once

#include <type_traits>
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

template <class T> class KindCache {
  public:
    // The object as a T, or null when it is not one (or is null).
    T* As(CQVObject* object) {
        if (!object) return nullptr;
        const bool is =
            m_is.Of(object, [](CQVObject* o) { return dynamic_cast<T*>(o) != nullptr; });
        return is ? Cast(object) : nullptr;
    }

  private:
    // A class below CQVObject is reached by a plain downcast, which is what dynamic_cast finds
    // for an object of a type known to derive from it; a class beside it (a mixed-in store) by
    // dynamic_cast.
    static T* Cast(CQVObject* object) {
        if constexpr (std::is_base_of_v<CQVObject, T>)
            return static_cast<T*>(object);
        else
            return dynamic_cast<T*>(object);
    }

    TypeMemo<bool> m_is;
};

} // namespace objmodel
