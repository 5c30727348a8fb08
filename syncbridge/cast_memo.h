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
#include <vector>

namespace sycast {

struct Answer {
    const void* vtable;
    ptrdiff_t offset; // from the pointer to its T part; kNone: not a T
};
inline constexpr ptrdiff_t kNone = PTRDIFF_MIN;

inline const void* VtableOf(const void* part) {
    const void* vtable = nullptr;
    memcpy(&vtable, part, sizeof vtable); // the bytes of the part's first member, its vtable
    return vtable;
}

} // namespace sycast

template <class T, class From> T* SYCast(From* object) {
    static_assert(std::is_polymorphic_v<From>, "a dynamic type is needed to cast from");
    if (!object) return nullptr;
    // A handful of vtables per asked class; the last one found is looked at first, as the
    // objects of a walk come in runs of one type.
    thread_local std::vector<sycast::Answer> answers;
    thread_local size_t last = 0;
    const void* vtable = sycast::VtableOf(object);
    auto answer = [object](ptrdiff_t offset) {
        return offset == sycast::kNone
                   ? nullptr
                   : reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(object) + offset);
    };
    if (last < answers.size() && answers[last].vtable == vtable)
        return answer(answers[last].offset);
    for (size_t i = 0; i < answers.size(); ++i)
        if (answers[i].vtable == vtable) {
            last = i;
            return answer(answers[i].offset);
        }
    T* found = dynamic_cast<T*>(object);
    const ptrdiff_t offset = found ? static_cast<ptrdiff_t>(reinterpret_cast<uintptr_t>(found) -
                                                            reinterpret_cast<uintptr_t>(object))
                                   : sycast::kNone;
    answers.push_back({vtable, offset});
    last = answers.size() - 1;
    return found;
}
