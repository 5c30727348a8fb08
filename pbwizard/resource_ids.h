// The string-table entries of the DataWindow wizard library: the pieces of DataWindow source it
// writes, the names of the library-interface modules, the border names and its messages.
#pragma once

#define IDS_COLUMN_ITEM 22003       // "column=(type=%s "
#define IDS_RETRIEVE_START 22004    // retrieve="PBSELECT(TABLE(NAME=~"
#define IDS_RETRIEVE_COLUMN 22005   // COLUMN(NAME=~"
#define IDS_UPDATE_SPEC 22006       // " update="%s" updatewhere=1 updatekeyinplace=no )"
#define IDS_TEXT_OBJECT 22007       // the text object's position and look
#define IDS_COLUMN_OBJECT 22008     // the column object's position and look
#define IDS_COLUMN_BACKGROUND 22009 // " background.mode= "1")"
#define IDS_UPDATE_YES 22010        // "update=yes "
#define IDS_COLUMN_ITEM_END 22011   // "   )"
#define IDS_COLUMN_FORMAT 22012     // "  format= "%s""
#define IDS_COLUMN_NAME 22013       // " name=%s  "
#define IDS_ORCA_MODULE_4 22014     // the library-interface module of release 4 (the default)
#define IDS_ORCA_MODULE_5 22015     // ... of release 5
#define IDS_ORCA_MODULE_6 22016     // ... of release 6
#define IDS_COLUMN_DBNAME 22023     // "name=%s dbname="%s" "
#define IDS_ORCA_NOT_LOADED 22029   // the module named by %1 does not load
#define IDS_GENERATION_ERROR 22030  // "Error Generating DataWindows"
#define IDS_QUOTED_NAME_END 22031   // ~")
#define IDS_TEXT_BACKGROUND 22034   // " background.mode="1")"
#define IDS_NO_APPLICATION_LIBRARY 22035
#define IDS_OUT_OF_MEMORY 22045
#define IDS_READ_ATTRIBUTES_FAILED 22047 // with the failure's code
#define IDS_READ_ERROR_CAPTION 22048
#define IDS_SESSION_ALREADY_OPEN 22049
#define IDS_COMPILE_ERROR 22050 // line, column, message number, message text
#define IDS_COMPILE_ERROR_CAPTION 22051
#define IDS_ENTRY_STAMP 22052          // put before every entry's comment
#define IDS_LIBRARY_COMMENT 22053      // the comment of a library the wizard creates
#define IDS_MISSING_NAME_OR_TYPE 22054 // a table or column without a physical name or type
#define IDS_DEFAULT_FACE 22056         // "Arial"
#define IDS_GENERAL_FORMAT 22057       // "[general]"
#define IDS_BORDER_FIRST 22058         // the border names, 22058 to 22067
#define IDS_BORDER_LAST 22067

// The overwrite question (%1 the DataWindow's name, %2 the library) and the wizard's and the
// bulk run's texts.
#define IDS_OVERWRITE_QUESTION 22024
#define IDS_CREATED_COUNT 22032 // "%d DataWindows Created"
#define IDS_IGNORED_COUNT 22033 // "%d DataWindow creation requests ignored."
#define IDS_SUCCESS_CAPTION 22036
#define IDS_WAS_CREATED 22037
#define IDS_WAS_NOT_CREATED 22038
#define IDS_LOG_CREATED 22039
#define IDS_LOG_IGNORED 22040
#define IDS_STATUS_CREATING 22041
#define IDS_STATUS_COMPLETED 22042
#define IDS_LOG_CANCELED 22046
#define IDS_DATAWINDOW_WORD 22055
#define IDS_LOG_NAME_TOO_LONG 22068 // a composed name longer than a library entry's

// The dialog templates; the overwrite question's is named "OverWriteDialog".
#define IDD_DW_NAME_STYLE 22002
#define IDD_DW_BULK 22003
#define IDD_DW_COLUMNS 22009
#define IDD_DW_PROGRESS 22011
#define IDD_DW_OVERWRITE "OverWriteDialog"

// The arrow buttons' bitmaps: 20 x 13, black triangles on white.
#define IDB_DW_REMOVE 22004
#define IDB_DW_ADD 22105
#define IDB_DW_REMOVE_ALL 22006
#define IDB_DW_ADD_ALL 22007

// The controls of the dialogs.
#define IDC_DW_BACK 1000
#define IDC_DW_NEXT 1001
#define IDC_DW_NAME 1005
#define IDC_DW_COMMENT 1006
#define IDC_DW_FREEFORM 1007
#define IDC_DW_GRID 1008
#define IDC_DW_TABULAR 1009
#define IDC_DW_AVAILABLE_COLUMNS 1016
#define IDC_DW_SELECTED_COLUMNS 1017
#define IDC_DW_TABLE_COMBO 1019
#define IDC_DW_ADD 1020
#define IDC_DW_REMOVE 1021
#define IDC_DW_ADD_ALL 1023
#define IDC_DW_REMOVE_ALL 1024
#define IDC_DW_COLUMNS_HELP 1028
#define IDC_DW_TABLE_LABEL 1029
#define IDC_DW_AVAILABLE_TABLES 1030
#define IDC_DW_SELECTED_TABLES 1031
#define IDC_DW_SCRATCH 1032
#define IDC_OW_MESSAGE 1033
#define IDC_OW_YES 1034
#define IDC_OW_NO 1035
#define IDC_OW_YES_TO_ALL 1036
#define IDC_OW_NO_TO_ALL 1037
#define IDC_PG_STATUS 1038
#define IDC_PG_LOG 1039
#define IDC_DW_PREFIX 1040
#define IDC_PG_GO 1041
#define IDC_DW_AVAILABLE_LABEL 1043
#define IDC_DW_TABLE_NAME 1047
#define IDC_DW_COLUMN_NAME 1048

// The help context of the wizard's pages and the bulk dialog.
#define DW_HELP_ID 4142
