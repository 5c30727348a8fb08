// Resource ids of the library tests' dialog templates.
#pragma once

#define IDD_DUAL 100
#define IDD_DUAL_NO_LINE 101
#define IDD_FOCUS 102

#define IDC_BASIC 1001
#define IDC_ADV_EDIT 1002
#define IDC_ADV_OFF 1003
#define IDC_FIRST 1010
#define IDC_LABEL 1011
#define IDC_MIDDLE 1012
#define IDC_OFF 1013
#define IDC_LABEL2 1014
