// Resource ids of the version dialog and the version manager.
#pragma once

#define IDD_QV_SELECT_DIFF 20304
#define IDD_QV_SAVE_VERSION 20305

#define IDC_QVDIFF_HINT 30110

#define IDS_QV_PURGE_ARCHIVE 20046
#define IDS_QV_UPDATE_DESCRIPTION 20075
#define IDS_QV_DESCRIPTION_NOT_STORED 20077
#define IDS_QV_VERSION_EXISTS 20125
