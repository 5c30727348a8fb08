// SYCast<T>(object): what dynamic_cast<T*>(object) answers, learned once for each vtable the
// pointed-at part carries and answered afterwards by the offset found then.
//
// The synchronizer asks what each object of a model is (an entity, a mirror, a CRUD link, a
// property store) at every step of its preparation and trimming, tens of thousands of objects of
// a dozen types; a dynamic_cast walks the class hierarchy of the object at every call, and the
// hierarchies here are deep and mix in several bases, so most of those walks (the failing ones
// most of all) cost hundreds of instructions each.
//
// The vtable pointer of the part a pointer points at names both the most derived type and which
// of its parts it is (each base part of a type has a vtable of its own, and a part under
// construction or destruction one of the class being built), so where dynamic_cast finds the
// T part relative to the pointer, or that there is none, is the same for every pointer that
// carries that vtable. Every class derived further by a host gets answers of its own, found by
// a real dynamic_cast the first time. The vtable pointer lies at the start of every part of a
// polymorphic class under the C++ ABI this platform's compilers follow.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <type_traits>

namespace sycast {

inline constexpr ptrdiff_t kNone = PTRDIFF_MIN;
// Vtables remembered for each asked class and thread: a handful of types meet a walk; past the
// room an object is cast at each call. What is learned lies in place, needing no destruction, so
// that objects destroyed at the program's end are answered alike.
inline constexpr size_t kRoom = 32;

template <class T, class From> struct Answers {
    const void* vtables[kRoom];
    ptrdiff_t offsets[kRoom]; // from the pointer to its T part; kNone: not a T
    size_t count;
    size_t last; // the objects of a walk come in runs of one type
};

inline const void* VtableOf(const void* part) {
    const void* vtable = nullptr;
    memcpy(&vtable, part, sizeof vtable); // the bytes of the part's first member, its vtable
    return vtable;
}

template <class T, class From> T* At(From* object, ptrdiff_t offset) {
    return offset == kNone ? nullptr
                           : reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(object) + offset);
}

} // namespace sycast

template <class T, class From> T* SYCast(From* object) {
    static_assert(std::is_polymorphic_v<From>, "a dynamic type is needed to cast from");
    if (!object) return nullptr;
    thread_local sycast::Answers<T, From> answers{};
    const void* vtable = sycast::VtableOf(object);
    if (answers.last < answers.count && answers.vtables[answers.last] == vtable)
        return sycast::At<T>(object, answers.offsets[answers.last]);
    for (size_t i = 0; i < answers.count; ++i)
        if (answers.vtables[i] == vtable) {
            answers.last = i;
            return sycast::At<T>(object, answers.offsets[i]);
        }
    T* found = dynamic_cast<T*>(object);
    if (answers.count < sycast::kRoom) {
        answers.vtables[answers.count] = vtable;
        answers.offsets[answers.count] =
            found ? static_cast<ptrdiff_t>(reinterpret_cast<uintptr_t>(found) -
                                           reinterpret_cast<uintptr_t>(object))
                  : sycast::kNone;
        answers.last = answers.count++;
    }
    return found;
}
