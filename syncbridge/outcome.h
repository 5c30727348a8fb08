// How a run of the program ended, as the person sees it and as a script that runs the program
// reads it: the exit status, one for each kind of ending (see README.md).
//
// Every ending the program reaches is noted as it happens (the "-m" items rejected, the automatic
// connection made or failed, each Sync Now's result); the last one noted is the exit status, so a
// person who connects by hand after a failed automatic connection and synchronizes ends with the
// synchronization's status. A run that notes nothing (no "-m", no Sync Now) ends with
// SY_EXIT_NOTHING_RUN.
#pragma once

#include "objmodel/qvtypes.h"

enum SYExitStatus : int {
    SY_EXIT_SYNCHRONIZED = 0,  // the last synchronization applied its changes or had none
    SY_EXIT_NO_SCREEN = 2,     // no display to show windows on, or the desk script unreadable
    SY_EXIT_BAD_ITEMS = 3,     // the "-m" items were rejected or name an unknown server type
    SY_EXIT_LOGIN_REFUSED = 4, // the server refused the login (a wrong or missing password)
    SY_EXIT_NOT_CONNECTED = 5, // the connection failed otherwise (server, database, session)
    SY_EXIT_CANCELLED = 6,     // the person cancelled (the review, a warning, a question)
    SY_EXIT_NO_RIGHTS = 7,     // the login lacks the rights for the synchronization's changes
    SY_EXIT_IN_USE = 8,        // a model is held or was changed by another session
    SY_EXIT_FAILED = 9,        // the synchronization failed (a model unreadable, a write failed)
    SY_EXIT_NOTHING_RUN = 10,  // no synchronization was run
};

// Notes an ending; the last one noted becomes the exit status.
SUITE_EXPORT void SYNoteEnding(SYExitStatus status);
// The exit status of the run so far.
SUITE_EXPORT int SYProgramExitStatus();
// The ending of a synchronization with that result (0, or the library's or the driver's code).
SUITE_EXPORT SYExitStatus SYSyncEnding(KDMRC result);
