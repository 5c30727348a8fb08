// The save dialog through which the user names the file of a generated form: "VB Form Files
// (*.frm)", overwrite prompt, no read-only files, an existing folder, extension "frm". The path
// and the file's title come back whole, however long they are.
#pragma once

#include "platform/mfc/mfc.h"

// Shows the save dialog with the title, owned by the window (none: no owner). Nonzero when the
// user picked a file: path and title then hold the chosen path and the file's name; 0 when he
// cancelled or the dialog failed (both stay as they were).
SUITE_EXPORT int AskForFormFile(CString& path, CString& title, const char* dialogTitle, HWND owner);

// The flags of the form file's save dialog: overwrite prompt, no read-only check box, the folder
// must exist, no read-only file.
#define FORM_FILE_DIALOG_FLAGS 0x8806
