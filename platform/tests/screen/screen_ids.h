// Resource ids of the display tests.
#pragma once

#define IDD_TYPING 100
#define IDC_NAME 101
#define IDC_TOWN 102
#define IDC_WHEEL 103

#define IDR_EDITOR_MENU 200
#define IDM_FILE_NEW 201
#define IDM_FILE_SAVE 202
#define IDM_EDIT_COPY 203
