// One review of update scripts, as the library's entry point runs it: the decisions taken before
// a window opens (the early messages), the choice of window, the modal loop with its idle timer,
// and the result. The library's module state must be current.
#pragma once

#include "changemgr/changemgr.h"

struct ReviewArguments {
    HWND hwndHost = nullptr;
    HQVOBJ repository = 0;
    HQVOBJ sourceObject = 0;
    HQVOBJ object = 0;
    const char* localFile = nullptr;
    const char* helpFile = nullptr;
    QVDISPLAYLIST* firstScript = nullptr;
    QVDISPLAYLIST* secondScript = nullptr;
    HQVSCRIPT updateScript = 0;
    HQVSCRIPT opposingUpdateScript = 0;
    const char* title = nullptr;
    unsigned long cancelFlags = 0;
    int dependentObjectsExist = 0;
    int namesExist = 0;
    QVTOGGLEPROC onScriptToggled = nullptr;
    QVSAVELOCALPROC onSaveLocal = nullptr;
};

// 0 apply, 2 cancel.
KDMURC RunScriptReview(const ReviewArguments& arguments);

// The id of the timer that keeps the review window's commands current, and its period.
#define CM_IDLE_TIMER 867
#define CM_IDLE_PERIOD 300
