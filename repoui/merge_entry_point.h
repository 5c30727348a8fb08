// QVCllbckDoMergeServerDgm: the host's way into a merge. The merge manager picks the target
// library and diagram of the repository; the library is then opened and the host opens the
// diagram locked, as a merge writes into it. Answers the dialog's result when it was not OK,
// else 1, or 2 when the library or the diagram could not be opened (nothing is left open then
// and *library is 0). One run of the dialog; the rest is two opens.
#pragma once

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"

extern "C" SUITE_EXPORT int QVCllbckDoMergeServerDgm(HQVOBJ repository, HQVOBJ* library,
                                                     DWORD_PTR* diagram, CWnd* parent);
