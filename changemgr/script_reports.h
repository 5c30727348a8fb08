// The script reports: the review window as a report server of the report browser ("Update Script
// Reports"). The browser asks for the list of reports (the whole script and its top-level
// operations per list, the conflicts and the matches of the two-script window) and runs one by
// name; each report is a row table built from a display list.
//
// The server answers only while a review window is open; every table it makes goes to the
// browser. A report costs one pass over its display list (a popup table per update) or over the
// reviewed object's contents; the progress procedure may stop it after any tenth row.
#pragma once

#include "objmodel/qvtypes.h"
#include "outside/browselib/browselib.h"
#include "rowtable/rowtable.h"

// The report server procedure the review window registers.
int ScriptReportServer(void* context, void* handler, int request, void* first, void* second,
                       HNBROWSEPROGRESSPROC progress);

// What a report run needs to call back: the procedure and its context.
struct ReportProgress {
    HNBROWSEPROGRESSPROC proc = nullptr;
    void* context = nullptr;
    // FALSE when the browser asked to stop.
    BOOL Tell(const char* command, const char* text, long rows) const {
        return !proc || proc(context, command, text, rows) != 0;
    }
};

// The update script report of a display list (all operations, or top-level ones only); 0 and
// *stopped when the progress procedure asked to stop.
HRTM MakeUpdateScriptReport(const QVDISPLAYLIST* list, BOOL topLevelOnly, int rowsInCache,
                            const char* heading, const ReportProgress& progress, BOOL* stopped);
// The conflicts report of the left display list: one row per paired operation.
HRTM MakeConflictsReport(const QVDISPLAYLIST* left, int rowsInCache, const ReportProgress& progress,
                         BOOL* stopped);
// The match report of the reviewed object's contents; 0 when the iterator cannot be made.
HRTM MakeMatchReport(HQVOBJ object, int rowsInCache, const ReportProgress& progress, BOOL* stopped);
// How many objects in the reviewed object's contents have an "Image"; 0 without an iterator.
long CountMatches(HQVOBJ object);
