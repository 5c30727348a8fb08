// The record the library keeps for each registered form object of an existing form.
#pragma once

#include "platform/win/types.h"

struct FORMMGROBJDESC {
    HWND formWindow = nullptr; // the window of the form the object belongs to
    WORD version = 0;          // the Visual Basic version of the client that registered it
    DWORD reserved = 0;        // not set by this library
    DWORD callerValue = 0;     // RegisterObj's last argument, kept unchanged
};
