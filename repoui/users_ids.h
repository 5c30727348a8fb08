// Resource ids of the users dialog: which server logins are repository users, and their names.
#pragma once

#define IDD_QV_USERS 20013
#define IDC_QVUSERS_NAME 30021
#define IDC_QVUSERS_LOGINS 30022
#define IDC_QVUSERS_HEADING 30023
#define IDC_QVUSERS_ADD_REMOVE 30024

#define IDS_QV_USERS_ACTIVE 20119
#define IDS_QV_USERS_CAPTION 20179
#define IDS_QV_USERS_INVALID 20182
#define IDS_QV_USERS_LOGIN_HEADING 20216
#define IDS_QV_USERS_USER_HEADING 20217
#define IDS_QV_USERS_REMOVE 20218
#define IDS_QV_USERS_ADD 20219
