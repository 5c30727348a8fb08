// SYCast<T>(object): what dynamic_cast<T*>(object) answers, learned once for each vtable the
// pointed-at part carries (platform/win/cast_memo.h).
//
// The synchronizer asks what each object of a model is (an entity, a mirror, a CRUD link, a
// property store) at every step of its preparation and trimming, tens of thousands of objects of
// a dozen types, through hierarchies that are deep and mix in several bases. Each pair of asked
// and given class keeps its own memo for each thread.
#pragma once

#include "platform/win/cast_memo.h"

template <class T, class From> T* SYCast(From* object) {
    thread_local platform::CastMemo<T> memo;
    return memo.As(object);
}
