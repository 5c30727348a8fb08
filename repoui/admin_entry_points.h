// Host entry points of the administration dialogs: each builds its dialog with the given parent,
// runs it modally and returns its result.
#pragma once

#include "platform/mfc/mfc.h"

// The connect dialog (CQVServerConnectDlg); its modal result (IDOK once connected).
extern "C" SUITE_EXPORT int QVCllbckDoConnect(CWnd* parent, int reserved);
