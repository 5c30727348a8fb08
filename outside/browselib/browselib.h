// The report browser: a window that shows row tables as reports. Report servers register under a
// report class name; while the browser is open it asks each of them for its list of reports,
// runs the report the user picks and shows its table. The window that opened the browser drives
// the browser's idle work with a 100 ms timer and stays disabled until browsing ends.
//
// Tables handed to the browser (report lists, report results) become the browser's: it deletes
// them when they are replaced, when browsing ends and when the library is cleared.
//
// Report server procedure: (context, handler, request, first, second, progress) → result.
//   request 1 (list): the server stores the HRTM (low 16 bits) of a report-list table with the
//     columns "Name" and "Path" (folder path such as "1^Script Reports^2^" followed by the name)
//     through `first`;
//   request 2 (run): `first` is the report's path (const char*), whose name follows the last '^';
//     the server stores the HRTM of the report's table through `second`;
//   request 11: the browser is about to close; request 13: the browser has closed;
//   results: 0 done, 3 refused or unknown, 4 stopped through the progress procedure, 8 not served.
// The progress procedure (context, command text or null, text or null, rows) returns 0 to ask
// the server to stop.
//
// Everything runs on the user-interface thread. Procedures are only ever called when they were
// registered: a procedure that is not in the browser's registry is never called.
#pragma once

#include <stdint.h>

#include "platform/win/types.h"
#include "rowtable/rowtable.h"

#define BROWSE_API extern "C" SUITE_EXPORT

// Requests of the report-server protocol.
#define HNBROWSE_REQ_LIST 1
#define HNBROWSE_REQ_RUN 2
#define HNBROWSE_REQ_CLOSING 11
#define HNBROWSE_REQ_CLOSED 13

// Results of a report server procedure.
#define HNBROWSE_DONE 0
#define HNBROWSE_REFUSED 3
#define HNBROWSE_STOPPED 4
#define HNBROWSE_NOT_SERVED 8

// The flags argument of HnBrowse that the repository windows pass.
#define HNBROWSE_FLAG_REPORTS 16

// The period of the owner's idle timer.
#define HNBROWSE_IDLE_PERIOD 100

// Fills the record of three 32-bit words (current repository handle, 0, 0) and returns 1; called
// with null when browsing ends.
typedef int (*HNBROWSECONTEXTPROC)(uint32_t* record);
// Called once with 0 when browsing ends; does nothing in the repository windows.
typedef void (*HNBROWSERELEASEPROC)(uint32_t value);
typedef int (*HNBROWSEPROGRESSPROC)(void* context, const char* command, const char* text,
                                    long rows);
typedef int (*HNREPORTSERVERPROC)(void* context, void* handler, int request, void* first,
                                  void* second, HNBROWSEPROGRESSPROC progress);

// Once when the application starts: records the application's help file (may be null).
BROWSE_API void HnBrowseInitDll(const char* helpFile);
// The repository changed: ends an open browsing and deletes every table the browser keeps.
// Registrations stay (they belong to the windows that made them).
BROWSE_API void HnBrowseClearDll(void);
// Opens the browser window owned by `owner`. Nonzero when it opened; 0 when a browser is already
// open, when `owner` is not a window or when the context procedure refuses the record.
BROWSE_API int HnBrowse(HWND owner, HNBROWSECONTEXTPROC context, HNBROWSERELEASEPROC release,
                        uint32_t reserved1, uint32_t reserved2, uint32_t flags);
// Registers a report server under a class name (one registration per class name and handler).
// While the browser is open its reports are asked for at once. Nonzero when registered.
BROWSE_API int HnBrowseRegisterReportServer(const char* reportClass, uint32_t reserved,
                                            const char* helpFile, void* handler,
                                            HNREPORTSERVERPROC server);
// Removes the registration of (class name, handler) and the reports it listed.
BROWSE_API void HnBrowseUnregisterReportServer(const char* reportClass, void* handler);
// The browser's idle work: runs a requested report, fills the table view a slice at a time and
// ends browsing when the user closed the window.
BROWSE_API void HnBrowseProcessIdle(void);

// ---- The window, for scripted users -----------------------------------------------------
// The browser window has a list of the reports ("Path" order of listing), a Run button, a Stop
// button, a Close button, a status line and a table view (a list view in report style with one
// column per visible table column). Pressing Run or Close takes effect at the next idle call.

#define IDC_HNBROWSE_REPORTS 1001 // list box: one line per report, its "Name"
#define IDC_HNBROWSE_RUN 1002     // button "&Run"
#define IDC_HNBROWSE_STOP 1003    // button "&Stop": the next progress call answers 0
#define IDC_HNBROWSE_CLOSE 1004   // button "&Close"
#define IDC_HNBROWSE_STATUS 1005  // static: status line
#define IDC_HNBROWSE_TABLE 1006   // list view: the report's table

// The browser window while browsing is open, else null.
BROWSE_API HWND HnBrowseWindow(void);
// Selects the first report with this name and presses Run. Zero when no listed report has it.
BROWSE_API int HnBrowseSelectReport(const char* name);
// The table of the last report run (still the browser's), 0 when none.
BROWSE_API HRTM HnBrowseCurrentTable(void);
// The number of report servers registered.
BROWSE_API int HnBrowseServerCount(void);
