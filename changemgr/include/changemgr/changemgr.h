// The change-control manager: the review window in which the user looks at an update script of the
// repository's object-model library before it is applied, cancels single operations or takes a
// cancellation back, finds operations and then lets the update go ahead or cancels it.
//
// QV_UpdateScripts is the library's one entry point. It runs on the caller's user-interface
// thread and is not reentrant: one review window at a time. It changes nothing itself: toggles go
// through the update-display items and the caller's toggle function.
#pragma once

#include "objmodel/qvtypes.h"
#include "platform/win/types.h"

// Run by the review's "Save local" command: the caller saves the updated model in its own file.
typedef void (*QVSAVELOCALPROC)(void);

// What the host's person calls the objects of a class, for the messages a review shows before its
// window opens ("Changes to <what> '<name>' ..."): the host's word for a class whose name the
// person never sees (a plug-in's unit class), else null or empty for the class's own name.
typedef const char* (*QVCLASSLABELPROC)(const char* className);
// Sets the host's words for classes for every later review (null: the classes' own names).
extern "C" SUITE_EXPORT void QV_SetClassLabels(QVCLASSLABELPROC labels);

// Shows the display lists for review and returns 0 (apply the update; also when nothing was shown)
// or 2 (cancel it).
//
// hwndHost      disabled while the review window is open, and its owner
// repository    kept for the whole library (decode tables, queries, reports)
// sourceObject  the merge source named in the left heading (0 none)
// object        the object whose changes are shown
// localFile     the client file named in the left heading (may be empty)
// helpFile      the help file of every help request of the library
// firstScript   the one list of the one-script window; the left (client) list of the two-script one
// secondScript  the right (server) list; empty or null for the one-script window
// updateScript, opposingUpdateScript  the scripts the lists belong to (opposing 0: one way)
// title         the window title (may be empty)
// reserved12, reserved13  not read
// cancelFlags   low 16 bits: bit 0 new library objects were cancelled for security; any bit:
//               changes were cancelled for security
// dependentObjectsExist, namesExist  changes were cancelled for these reasons
// onScriptToggled  called after toggles with (first, update, second, opposing); may be null
// onSaveLocal   run by the "Save local" command; may be null
//
// When the review window cannot be made, a message box says so and the result is 2: an update is
// never applied unreviewed.

extern "C" SUITE_EXPORT KDMURC QV_UpdateScripts(
    HWND hwndHost, HQVOBJ repository, HQVOBJ sourceObject, HQVOBJ object, const char* localFile,
    const char* helpFile, QVDISPLAYLIST* firstScript, QVDISPLAYLIST* secondScript,
    HQVSCRIPT updateScript, HQVSCRIPT opposingUpdateScript, const char* title, long reserved12,
    long reserved13, unsigned long cancelFlags, int dependentObjectsExist, int namesExist,
    QVTOGGLEPROC onScriptToggled, QVSAVELOCALPROC onSaveLocal);
