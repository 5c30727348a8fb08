// Resource ids of the dialogs around saving a model into the repository: the snapshot dialog
// and the confirmation before a save.
#pragma once

#define IDD_QV_CONFIRM_SERVER_SAVE 20008
#define IDD_QV_SNAPSHOT 20413

#define IDC_QVSAVE_ARCHIVE 30056
#define IDC_QVSAVE_REVIEW 30057
#define IDC_QVSNAPSHOT_QUESTION 30111
#define IDC_QVSNAPSHOT_NAME 30112

#define IDS_QV_SNAPSHOT_QUESTION 20229
#define IDS_QV_SNAPSHOT_DESCRIPTION 20230
