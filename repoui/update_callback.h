// The update callback of the object-model library: called with an update script that the library
// built, before it applies it. It opens the change-control manager's review window for the script
// and returns the review's verdict: 0 apply, 2 cancel.
#pragma once

#include "objmodel/qvtypes.h"

// The arguments are those of QVUPDATECALLBACK; the sixth has no use here.
extern "C" SUITE_EXPORT KDMURC
QVCllbckUpdateCallback(HQVOBJ object, QVDISPLAYLIST* firstScript, QVDISPLAYLIST* secondScript,
                       HQVSCRIPT updateScript, HQVSCRIPT opposingUpdateScript, void* unused,
                       const char* title, int reserved, unsigned short cancelFlags,
                       int dependentObjectsExist, int namesExist, QVTOGGLEPROC onScriptToggled);
