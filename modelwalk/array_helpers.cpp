// The helpers that are not templates: the text search and handing an object to an owning array.
#include "modelwalk/array_helpers.h"

#include <cstring>

int IndexOfText(const CStringArray& array, const char* text) {
    for (int i = 0; i < array.GetSize(); ++i)
        if (std::strcmp(array.ElementAt(i), text) == 0) return i;
    return -1;
}

BOOL AppendOwned(CObArray& array, CObject* object) {
    if (!object) return FALSE;
    try {
        array.Add(object);
    } catch (CException* e) {
        e->Delete();
        delete object;
        return FALSE;
    }
    return TRUE;
}
