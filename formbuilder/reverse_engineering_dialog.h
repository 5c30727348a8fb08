// The reverse-engineering dialog ("Kadmo Reverse Engineering"): what the generator knows of the
// forms a client has registered. It lists the registered forms of one Visual Basic version, the
// controls and data controls of the chosen form as read back from the client, the properties of
// a control with the value of one, and the fields and source tables of a data control's record
// source. "Generate" builds the chosen form again inside the client; "Smart RE" prepares empty
// data descriptions of the listed forms and runs the client's project, and the record sources
// collected into them meanwhile go to the forms' data controls when the dialog opens next.
//
// DoReverseEngineering (formbuilder.h) opens it modally over the environment's window; while it
// is open, a second call sends it KADMO_SHOW_FORM, which shows that form instead.
#pragma once

#include "platform/win/types.h"

// Shows the form of lParam (a CFormDesc*) with the forms of its version.
#define KADMO_SHOW_FORM 5024

extern "C" {
// The dialog procedure of the template "KADMODLG"; WM_INITDIALOG's lParam is a registered form
// object, whose version the dialog shows. Ends with 1 after OK or "Smart RE", 0 after Cancel.
// (A BOOL in the 32-bit interface; as wide as a dialog procedure's result here.)
SUITE_EXPORT INT_PTR WINAPI KadmoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}
