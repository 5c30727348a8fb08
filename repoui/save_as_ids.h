// Resource ids of the save-as dialog.
#pragma once

#define IDD_QV_SAVE_AS 20011

#define IDC_QVSAVEAS_TEMPLATE 30069
#define IDC_QVSAVEAS_LIBRARIES 30071

#define IDS_QV_SAVE_AS_IN_USE 20136
