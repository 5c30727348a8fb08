// The DataWindow wizard's exported functions. The host fills combo boxes from a PowerBuilder
// library (its DataWindow entries, or the column names of one DataWindow); the wizard's own
// pages import and compile DataWindow source and read an entry's size through an open library
// session. Everything runs on the host's thread inside the call; the library sessions opened on
// the way stay open in the library for later calls. The 16-bit release number selects the
// library-interface module (6 and 5 their own, any other that of release 4).
#pragma once

#include "platform/win/types.h"

class COrcaSession;

extern "C" {
// Fills the combo box with the library's DataWindow entries (as combo-box items with the combo
// flag, else as list-box items), keeping the text it showed: 1 when listed, else 0. An empty
// path leaves the window alone.
SUITE_EXPORT int WINAPI ListDataWindowsInPBL(const char* library, HWND comboBox, int comboFlag,
                                             WORD release);
// Fills the combo box with the column names of the DataWindow entry's retrieve statement, in
// their order: 1 when listed, else 0. An empty path or entry name leaves the window alone.
SUITE_EXPORT int WINAPI ListColumnsInDataWindow(const char* library, const char* entryName,
                                                HWND comboBox, int comboFlag, WORD release);
}

// Imports the source under the entry name, with the comment, into the session's target library
// and compiles it: 1 when compiled, else 0. Refused after a message when the application library
// "DADIVIZI.DOZ" cannot be found.
SUITE_EXPORT int WINAPI CompileDWSyntax(const char* library, const char* entryName,
                                        const char* comment, const char* source, long length,
                                        COrcaSession* session);
// The entry's size (the larger of its object and source) in the session's target library: 1
// when read, else 0.
SUITE_EXPORT int WINAPI GetDataWindowSize(const char* library, const char* entryName, long* size,
                                          COrcaSession* session);
