// Resource ids of the display tests.
#pragma once

// Numbers by which the tests load the typing dialog and the editor menu, find controls and
// recognise chosen commands.
#define IDD_TYPING 100
#define IDC_NAME 101
#define IDC_TOWN 102
#define IDC_WHEEL 103

// The arrow-key cases need Save second in the bar's first menu and Copy first in the next.
#define IDR_EDITOR_MENU 200
#define IDM_FILE_NEW 201
#define IDM_FILE_SAVE 202
#define IDM_EDIT_COPY 203

#define IDR_ACCEL_MENU 300
#define IDR_ACCEL_TABLE 301
#define IDM_ACCEL_NEW 302
#define IDM_ACCEL_SAVE 303
#define IDM_ACCEL_EXIT 304
#define IDM_ACCEL_CUT 305
#define IDM_ACCEL_DELETE 306
#define IDM_ACCEL_REFRESH 307
#define IDM_ACCEL_ZOOM 308
