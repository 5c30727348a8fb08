// Resource ids of the base tests' own dialog.
#pragma once

#define IDD_PLACEHOLDERS 100
#define IDC_PH_LABEL 101
#define IDC_PH_EMPTY 102
#define IDC_PH_TWICE 103
#define IDC_PH_PLAIN 104
#define IDC_PH_REPORTS 105
#define IDC_PH_NEAR 106
