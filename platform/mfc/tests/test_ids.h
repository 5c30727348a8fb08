/* String ids of the class library tests: the test program's table and the two extension
   libraries' tables. */
#define IDS_GREETING 1
#define IDS_FORMAT_ONE 2
#define IDS_FORMAT_TWO 3
#define IDS_LONG 4
#define IDS_NUMBER_FORMAT 5
#define IDS_QUESTION 6
#define IDS_HOST_AND_LIBS 16
#define IDS_LIB_ONE_ONLY 17
#define IDS_BOTH_LIBS 18
#define IDS_LIB_TWO_ONLY 40
#define IDS_NOWHERE 99
#define IDS_APP_TITLE 0xE000
/* Dialogs, controls, menus and bitmaps of the window tests. */
#define IDD_OPTIONS 100
#define IDD_SMALL 101
#define IDD_MISSING 199
#define IDC_NAME 1001
#define IDC_LOCKED 1002
#define IDC_COUNT 1003
#define IDC_APPLY 1004
#define IDC_DRAWN 1005
#define IDC_LIST 1006
#define IDB_CHAIN 300
