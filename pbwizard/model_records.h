// One entry of a property list of the model access library, walked with HN_GetFirstProperty and
// HN_GetNextProperty, and its value as a VARIANT of the model descriptors.
#pragma once

#include "modelapi/modelapi.h"
#include "platform/ole/oleauto.h"

namespace pbwizard {

struct ModelRecord {
    int cursor = 0;
    char* group = nullptr;
    char* name = nullptr;
    char letter = 0;
    int value = 0;
    char* text = nullptr;

    bool First(CHNPropertyList* list) {
        return HN_GetFirstProperty(list, &cursor, &group, &name, &letter, &value, &text) == HN_OK;
    }
    bool Next(CHNPropertyList* list) {
        return HN_GetNextProperty(list, &cursor, &group, &name, &letter, &value, &text) == HN_OK;
    }
    bool IsText() const { return letter == 'S'; }
    // A text entry as VT_BSTR (a single blank for an entry without text; the descriptors copy
    // it), any other as VT_I4 holding the number.
    VARIANT AsVariant() const {
        static char blank[] = " ";
        VARIANT v{};
        if (IsText()) {
            v.vt = VT_BSTR;
            v.byref = text ? text : blank;
        } else {
            v.vt = VT_I4;
            v.lVal = value;
        }
        return v;
    }
};

} // namespace pbwizard
