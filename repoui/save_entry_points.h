// The host entry points of the confirmation before a save to the repository: the dialog itself,
// and the callback form the object-model library calls with an object id.
#pragma once

#include <stdint.h>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"

// The confirm-save dialog for the object: 30056 (OK with the archive box checked), IDOK or
// IDCANCEL.
extern "C" SUITE_EXPORT int QVCllbckDoConfirmSaveDlg(HQVOBJ object, CWnd* parent);
// Asks for the library of the object (no parent): 1 when the user confirmed with OK, 2 for
// anything else (Cancel, a dialog that could not run, an object without a library).
extern "C" SUITE_EXPORT int QVCllbckConfirmSaveCallback(uint32_t objectId, HWND window);
