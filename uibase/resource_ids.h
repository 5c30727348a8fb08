// Resource ids of the library's own resources.
#pragma once

#define IDD_HN_RTM_VIEWER 19033
#define IDC_HN_RTM_TOP 19000
#define IDC_HN_RTM_LIST 19001
