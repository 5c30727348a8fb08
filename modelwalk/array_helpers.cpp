// The text array helper (the others are templates in the header).
#include "modelwalk/array_helpers.h"

#include <cstring>

int IndexOfText(const CStringArray& array, const char* text) {
    for (int i = 0; i < array.GetSize(); ++i)
        if (std::strcmp(array.ElementAt(i), text) == 0) return i;
    return -1;
}
