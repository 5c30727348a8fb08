// Whether an object is of a model class (a subject area, a base object, a property store), learned
// once per dynamic type. A build tests tens of thousands of objects of a handful of types, and a
// dynamic_cast through the model classes' two bases walks the whole hierarchy every time, most of
// all when it fails. The answer for a type is found by a dynamic_cast the first time the type is
// met; later objects of the type are cast only when the answer was yes.
#pragma once

#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "objmodel/qvobject.h"

namespace objmodel {

template <class T> class KindCache {
  public:
    // The object as a T, or null when it is not one (or is null).
    T* As(CQVObject* object) {
        if (!object) return nullptr;
        const std::type_info* type = &typeid(*object);
        for (const auto& [known, is] : m_types)
            if (known == type) return is ? Cast(object) : nullptr;
        T* cast = dynamic_cast<T*>(object);
        m_types.emplace_back(type, cast != nullptr);
        return cast;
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

    std::vector<std::pair<const std::type_info*, bool>> m_types; // a handful of types
};

} // namespace objmodel
