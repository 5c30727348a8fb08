// A scripted run of the synchronizer: when the environment variable SYNCBRIDGE_DESK_SCRIPT names
// a script file, the desk plays the person at the screen from it. One step a line ('#' starts a
// comment):
//
//   direction zelmo-kadmo | kadmo-zelmo   choose the operation
//   from <library>\<model>                 Browse... on the From side and pick the model
//   to <library>\<model>                   the same on the To side
//   options name | id                      the options dialog's "Match By"
//   snapshot <file.png>                    a picture of the main dialog
//   review accept | cancel [<file.png>]    how the next review window ends (and its picture)
//   sync                                   Sync Now!
//   exit                                   Exit
//
// Every message box is answered with its default button and printed to standard output, so the
// run's outcome can be read there. A step that cannot be done is reported and the run goes on.
#pragma once

// Installs the desk handlers for the script file; false (with a message on standard error) when
// the file cannot be read.
bool SYInstallDeskScript(const char* path);
// Whether a desk script plays the user in this run.
bool SYDeskScriptRuns();
