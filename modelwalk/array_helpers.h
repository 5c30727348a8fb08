// Helpers over the framework's arrays of object pointers or 32-bit values (CObArray, CPtrArray,
// CDWordArray, ...) and text arrays: finding, removing, copying and appending, and handing an
// object to an array that owns its elements. Each is linear in the arrays' lengths, except
// RemoveElementsOf, which is their product, and AppendOwned, which is one append.
#pragma once

#include <type_traits>

#include "platform/mfc/mfc.h"

// The index of the first element equal to the value, -1 when there is none.
template <class TYPE, class ARG_TYPE>
int IndexOfElement(const CArray<TYPE, ARG_TYPE>& array, const std::type_identity_t<TYPE>& value) {
    for (int i = 0; i < array.GetSize(); ++i)
        if (array[i] == value) return static_cast<int>(i);
    return -1;
}

// Removes every element equal to the value, keeping the order of the others.
template <class TYPE, class ARG_TYPE>
void RemoveElement(CArray<TYPE, ARG_TYPE>& array, const std::type_identity_t<TYPE>& value) {
    for (int i = array.GetSize(); i-- > 0;)
        if (array[i] == value) array.RemoveAt(i);
}

// Removes from the first array every element that occurs in the second.
template <class TYPE, class ARG_TYPE>
void RemoveElementsOf(CArray<TYPE, ARG_TYPE>& array, const CArray<TYPE, ARG_TYPE>& other) {
    for (int i = array.GetSize(); i-- > 0;)
        if (IndexOfElement(other, array[i]) >= 0) array.RemoveAt(i);
}

// Appends the source's elements to the destination, in order.
template <class TYPE, class ARG_TYPE>
void AppendElements(CArray<TYPE, ARG_TYPE>& destination, const CArray<TYPE, ARG_TYPE>& source) {
    const int count = source.GetSize(); // the source may be the destination
    for (int i = 0; i < count; ++i)
        destination.Add(source[i]);
}

// Makes the destination a copy of the source.
template <class TYPE, class ARG_TYPE>
void CopyElements(CArray<TYPE, ARG_TYPE>& destination, const CArray<TYPE, ARG_TYPE>& source) {
    if (&destination == &source) return;
    destination.RemoveAll();
    AppendElements(destination, source);
}

// Appends the object to an array that owns its elements; when the object is null or the array
// cannot grow, deletes the object and answers FALSE, so the caller owns nothing either way.
BOOL AppendOwned(CObArray& array, CObject* object);

// The index of the first text equal to the given one (exact comparison), -1 when there is none.
SUITE_EXPORT int IndexOfText(const CStringArray& array, const char* text);
