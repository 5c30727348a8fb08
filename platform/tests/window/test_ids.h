/* Resource and control ids of the window tests. */
#define IDD_LOGIN 100
#define IDD_TABS 101
#define IDD_CLASSIC 102
#define IDD_NOCLASS 103
#define IDD_DAMAGED 104
#define IDD_PLAIN 105
#define IDD_RADIOS 106

#define IDR_MENU 200
#define IDR_MENUEX 201
/* LoadMenuA must return null for this one. */
#define IDR_DAMAGED_MENU 202
/* The cursor test in window_test.cpp loads this resource by the literal 210, so the two must
   change together. It expects a hot spot of (5, 7). */
#define IDC_TESTCURSOR 210

#define IDC_NAME_LABEL 1000
#define IDC_NAME 1001
#define IDC_APPLY 1002
#define IDC_FIRST 1010
#define IDC_LABEL 1011
#define IDC_DISABLED 1012
#define IDC_HIDDEN 1013
#define IDC_RADIO1 1014
#define IDC_RADIO2 1015
#define IDC_RADIO3 1016
#define IDC_BOX 1020

#define ID_FILE_OPEN 40001
#define ID_FILE_EXIT 40002
#define ID_VIEW_STATUS 40003
#define ID_EDIT_COPY 40004
#define ID_EDIT_PASTE 40005
