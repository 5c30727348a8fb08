/* Ids of the exchange libraries' texts and cursor, shared by their resource scripts and code
   (#define lines only, so the resource compiler can read it). Both libraries number their texts
   alike; each has its own caption (10000) and its own 10015. */
#ifndef EXCHANGE_MESSAGE_IDS_H
#define EXCHANGE_MESSAGE_IDS_H

#define IDS_CAPTION 10000
#define IDS_NOT_ZLX_FILE 10001
#define IDS_CANNOT_OPEN 10002
#define IDS_NEWER_REVISION 10003
#define IDS_OLDER_REVISION 10004
#define IDS_CANNOT_OPEN_TEMPORARY 10005
#define IDS_CANNOT_OPEN_TARGET 10006
#define IDS_READ_ERROR 10007
#define IDS_WRITE_ERROR 10008
#define IDS_SAVED_AS 10009
#define IDS_CANNOT_DELETE 10010
#define IDS_REASON_NOT_FOUND 10011
#define IDS_REASON_PERMISSION 10012
#define IDS_REASON_OTHER_DEVICE 10013
#define IDS_CANNOT_RENAME 10014
#define IDS_NOT_SAVED 10015
#define IDS_PARTIALLY_WRITTEN 10016
#define IDS_NOT_ZELMO_FILE 10017
#define IDS_FILE_READ_ERROR 10018
#define IDS_ALREADY_PROCESSED 10019
#define IDS_NO_ACTIVITY 10020

#define IDC_BUSY 101

#endif
