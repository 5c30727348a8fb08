// Resource ids of the standard controls, the library and diagram lists, the self-drawn controls,
// the object tree, and the open, select, close-disposition, library-chooser and timing dialogs.
// The standard controls' item ids are fixed: every template that wants one gives its item that id.
#pragma once

// ---- Standard control items ---------------------------------------------------------------------
#define IDC_STD_NAME 30001
#define IDC_STD_CREATE 30002
#define IDC_STD_RENAME 30003
#define IDC_STD_UPDATE 30004
#define IDC_STD_DELETE 30005
#define IDC_STD_OPEN 30006
#define IDC_STD_VERSION 30007
#define IDC_STD_REPOSITORY 30008
#define IDC_STD_DIFF 30009
#define IDC_STD_DETAILS 30011
#define IDC_STD_DESCRIPTION 30012
#define IDC_STD_LIBRARY_LIST 30015
#define IDC_STD_DIAGRAM_LIST 30016
#define IDC_STD_OBJECT_TREE 30017
#define IDC_STD_SESSION_LIST 30025
#define IDC_QV_HELP 20004

// ---- Open and select dialogs --------------------------------------------------------------------
#define IDD_QV_OPEN 20010
#define IDD_QV_OPEN_MULTI 20289
#define IDD_QV_SELECT_DIAGRAM 20290
#define IDC_QVOPEN_READONLY 30058
#define IDC_QVOPEN_UNLOCKED 30059
#define IDC_QVOPEN_LOCKED 30060
#define IDC_QVOPEN_INFO_FRAME 30083
#define IDC_QVOPEN_INFO 30084
#define IDC_QVOPEN_LOCK_GROUP 30113
// Posted by a check-box list to its parent on each toggle, and by the open dialogs to themselves.
#define WM_QV_SETCURSEL 0x2B11

// ---- Close disposition dialog -------------------------------------------------------------------
#define IDD_QV_DISPOSITION 20002
#define IDC_QVDISP_STATUS 30031
#define IDC_QVDISP_SAVE 30046
#define IDC_QVDISP_FILE 30047
#define IDC_QVDISP_SNAPSHOT 30048
#define IDC_QVDISP_CLOSE 30049
#define IDC_QVDISP_KEEP_LOCK 30061

// ---- Library chooser ----------------------------------------------------------------------------
#define IDD_QV_USE_DOMAINS 20292
#define IDC_QVDOMAIN_LIST 30097

// ---- Timing note --------------------------------------------------------------------------------
#define IDD_QV_TIMING 20296
#define IDC_QVTIMING_STATE 30107
#define IDC_QVTIMING_NOTE 30108

// ---- Pictures -----------------------------------------------------------------------------------
#define IDB_QV_OWN_SESSION_MASK 20035 // 12 x 12: the arrow's shape in black
#define IDB_QV_OWN_SESSION_MARK 20036 // 12 x 12: a yellow arrow
#define IDB_QV_LATCHED_FACE 20037     // 16 x 16 checkerboard of white and light grey
#define IDB_QV_BOX_CHECKED 20302      // 11 x 11
#define IDB_QV_BOX_UNCHECKED 20303
#define IDB_QV_BOX_THIRD 20427

// ---- Strings ------------------------------------------------------------------------------------
#define IDS_QV_LOCKED 20101
#define IDS_QV_UNLOCKED 20102
#define IDS_QV_READONLY 20103
#define IDS_QV_DELETE_IN_USE 20116
#define IDS_QV_PARENT_NOT_FOUND 20127
#define IDS_QV_CLOSE_SERVER_CAPTION 20132
#define IDS_QV_CLOSE_CAPTION 20133
#define IDS_QV_DETAILS_ENTITIES 20222
#define IDS_QV_DETAILS_OBJECTS 20223
#define IDS_QV_UNNAMED 20228
#define IDS_QV_TIMING_STARTED 20240
#define IDS_QV_TIMING_STOPPED 20241
#define IDS_QV_MULTIPLE_SELECTED 20404
#define IDS_QV_NOTHING_SELECTED 20405
#define IDS_QV_DEFAULT_EXTENSION 20414
#define IDS_QV_FROM_SERVER 20415
#define IDS_QV_STATE_LOCKED 20416
#define IDS_QV_STATE_UNLOCKED 20417
#define IDS_QV_STATE_READONLY 20418
#define IDS_QV_NEW_DIAGRAM 20419
#define IDS_QV_FROM_LOCAL_FILE 20420
#define IDS_QV_FILE_READONLY 20421
#define IDS_QV_UNSAVED_CHANGES 20422
#define IDS_QV_UP_TO_DATE 20423
#define IDS_QV_LOCKED_BY_USER 20424
