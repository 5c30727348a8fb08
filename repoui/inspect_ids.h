// Resource ids of the inspection dialogs: the object list, the row-table list and the contents
// window.
#pragma once

#define IDD_QV_OBJECT_LIST 30131
#define IDD_QV_RTM_LIST 30140
#define IDD_QV_LIST_CONTENTS 20295

#define IDC_QVOBJL_COUNT 30132
#define IDC_QVOBJL_SELECTED 30133
#define IDC_QVOBJL_CLASS 30134
#define IDC_QVOBJL_OBJECTS 30135
#define IDC_QVOBJL_RTMS 30136
#define IDC_QVRTM_LIST 30141
#define IDC_QVCONT_LIST 30106

#define IDS_QV_ALL_CLASSES 20207
