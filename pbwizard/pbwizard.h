// The DataWindow wizard's exported functions. The host runs the wizard that makes one DataWindow
// of a table of a diagram, or the dialog that makes one DataWindow for each of several tables, and
// fills combo boxes from a PowerBuilder library (its DataWindow entries, or the column names of
// one DataWindow); the wizard's own
// pages import and compile DataWindow source and read an entry's size through an open library
// session. Everything runs on the host's thread inside the call; the library sessions opened on
// the way stay open in the library for later calls. The 16-bit release number selects the
// library-interface module (6 and 5 their own, any other that of release 4).
#pragma once

#include "platform/win/types.h"

class COrcaSession;

// The longest DataWindow name prefix CreateSeveralDataWindows writes back: the caller's prefix
// buffer must hold this many characters and a terminating zero.
#define PBWIZARD_MAX_PREFIX_LENGTH 32
// The result of a completed bulk run, and of either wizard when the diagram cannot be read.
#define DW_BULK_RUN_ENDED 7

extern "C" {
// Runs the two-page wizard over the diagram (the first one for an empty name), starting with
// the table of that id (0: the user picks it), and makes the DataWindow in the library. Returns
// 1 when it was created -- its name is then copied into the buffer when it has at most
// maximumLength characters --, 2 when the user cancelled, 7 when nothing was created.
SUITE_EXPORT int WINAPI CreateNewDataWindow(const char* library, const char* diagramName,
                                            int tableId, const char* namePrefix, char* nameBuffer,
                                            int maximumLength, HWND parent, WORD release);
// Runs the bulk dialog over the diagram: 2 when the user cancelled it, 7 after a completed run
// or when the diagram cannot be read. Unless cancelled, the prefix the user left in the dialog
// (at most PBWIZARD_MAX_PREFIX_LENGTH characters) is written back into the prefix buffer.
SUITE_EXPORT int WINAPI CreateSeveralDataWindows(const char* library, const char* diagramName,
                                                 char* namePrefix, HWND parent, WORD release);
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
