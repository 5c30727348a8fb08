// The entry points through which a host program runs the open, select, close-disposition,
// library-chooser and timing dialogs, and the access question the open dialogs ask. Each builds
// its dialog with the given parent (null allowed), runs it modally, copies the choices back and
// returns the dialog's result unless said otherwise; the dialog is gone when the function returns.
#pragma once

#include <stdint.h>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"

// The open dialog (the single-choice one for the templates-only variant, the multiple-choice one
// otherwise), then the library (OpenLibrary) and the diagram (the host's OpenServerDiagram). 1
// opened; 2 when the library or the diagram could not be opened (no library is left open then,
// and the library out-argument is 0); otherwise the dialog's result, with nothing written.
extern "C" SUITE_EXPORT int QVCllbckDoOpenDiagram(HQVOBJ* repository, HQVOBJ* library,
                                                  DWORD_PTR* diagram, unsigned short* accessMode,
                                                  unsigned short* openFlags, const char* query,
                                                  CWnd* parent);
// The longest server path QVCllbckDoSelectSvrDiagForSync hands out; the caller's buffer holds
// QV_SERVER_PATH_MAX + 1 characters. A path holds three names (library, model, subject area) of at
// most 128 characters each (the repository dialogs' name fields take no more), the repository's
// name (a database, tablespace or file name of the server: at most 255), three ids of at most 11
// characters and nine characters of separators (".." and "^"), so a repository's paths stay below
// 700 characters.
#define QV_SERVER_PATH_MAX 1023

// The diagram chooser with the current repository; 1 with the chosen server path in the buffer
// (of QV_SERVER_PATH_MAX + 1 characters) on OK, 0 otherwise. The buffer holds "" unless a path
// was chosen; a path longer than QV_SERVER_PATH_MAX (names stored by other means than these
// dialogs) is not cut, since a cut path would name another model: the result is 0.
extern "C" SUITE_EXPORT int QVCllbckDoSelectSvrDiagForSync(char* buffer, CWnd* parent);
// The close-disposition dialog; the two out-arguments receive its disposition and lock
// disposition whatever it ends with.
extern "C" SUITE_EXPORT int QVCllbckDoDisposition(unsigned short* disposition,
                                                  unsigned short* lockDisposition,
                                                  const char* fileExtension, HQVOBJ object,
                                                  const char* fileName, int fileWritable,
                                                  int modified, CWnd* parent);
// Switches the server's timing, shows the timing note and hands a non-empty note to QVNote.
extern "C" SUITE_EXPORT void QVCllbckDoTiming(CWnd* parent);
// The library chooser: on OK the library it opened (0 when none was chosen; the caller closes
// and drops it), 0 when cancelled.
extern "C" SUITE_EXPORT HQVOBJ QVCllbckChooseLibrary(CWnd* parent);
// The access mode in which the current session has the object, -1 when it has none or the
// question cannot be answered.
extern "C" SUITE_EXPORT int QVGetAccessType(uint32_t objectId);
