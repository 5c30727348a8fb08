// POSITION, the iterator value of lists and maps, and CompareElements, the element comparison
// that CList::Find and CMap use (a type can supply its own version).
#pragma once

#include "platform/win/types.h"

struct POSITION__ {};
typedef POSITION__* POSITION;

// The position GetStartPosition returns for a map that is not empty.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<INT_PTR>(-1)))

template <class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
    return *pElement1 == *pElement2;
}
