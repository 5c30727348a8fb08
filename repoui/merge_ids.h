// Resource ids of the merge dialogs: the merge manager, the merge options and the question
// before a model file is saved to the repository using a snapshot.
#pragma once

#define IDD_QV_MERGE_SERVER 20291
#define IDD_QV_MERGE_OPTIONS 20293
#define IDD_QV_MERGE_SNAPSHOT 20294
#define IDB_QV_MERGE_PICTURE 20297

#define IDC_QVMERGE_OPTIONS 30096
#define IDC_QVMERGE_NEW_DIAGRAM 30098
#define IDC_QVMERGE_TARGET_DIAGRAM 30099
#define IDC_QVMERGE_CLASS_LABEL 30100
#define IDC_QVMERGE_OPTION_COMBO 30101 // the pattern; a class's combo is 30101 + class id
#define IDC_QVMERGE_PHYSICAL_NAME 30115
#define IDC_QVMERGE_PICTURE 30102
#define IDC_QVMERGE_CREATED_FROM 30103
#define IDC_QVMERGE_TARGET 30104
#define IDC_QVMERGE_QUESTION 30105
#define IDC_QVMERGE_SNAPSHOT 30116

#define IDS_QV_MERGE_CREATED_FROM 20049
#define IDS_QV_MERGE_USING_SNAPSHOT 20050
#define IDS_QV_MERGE_NO_SNAPSHOT 20051
