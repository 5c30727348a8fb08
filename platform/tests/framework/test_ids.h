/* Ids of the framework tests: the frame's menu and commands (their strings carry the tool
   tips), the property pages and their controls. */
#define IDR_TESTFRAME 200
#define IDD_PAGE_KIND 300
#define IDD_PAGE_NAME 301
#define IDD_PAGE_MISSING 399
#define IDC_PAGE_LIST 1001
#define IDC_PAGE_CHECK 1002
#define IDC_PAGE_EDIT 1003
#define IDC_PAGE_CLEAR 1004
#define IDS_PAGE_NAME_CAPTION 500
#define ID_CMD_CONTINUE 8035
#define ID_CMD_CANCEL 8109
#define ID_CMD_SAVE 8036
#define ID_CMD_TOGGLE 8034
#define ID_CMD_DETAILS 8042
#define ID_CMD_INFO 8009
#define ID_CMD_EXIT 8045
#define ID_CMD_CONTENTS 8122
#define ID_CMD_UNHANDLED 8050
#define ID_CMD_VIEWONLY 8051
