/* Resource ids of the resource pack that other libraries load by number: the xBase drivers'
   messages and their overwrite confirmation. Included by resources.rc and by C++ code. */
#pragma once

/* Strings of the xBase drivers. */
#define IDS_XBASE_SET_NOT_NUMERIC 8507
#define IDS_XBASE_SET_NOT_TEXT 8508
#define IDS_XBASE_WRONG_COLUMNS 8509
#define IDS_XBASE_GET_NOT_NUMERIC 8510
#define IDS_XBASE_GET_NOT_TEXT 8511
#define IDS_XBASE_EXITING 8512

/* The "Confirm File Overwrite" dialog: its text, its icon and the Yes To All button; the other
   buttons are IDYES, IDNO and IDCANCEL. */
#define IDD_CONFIRM_OVERWRITE 16370
#define IDC_OVERWRITE_YES_TO_ALL 16371
#define IDC_OVERWRITE_TEXT 16372
#define IDC_OVERWRITE_ICON 16373
