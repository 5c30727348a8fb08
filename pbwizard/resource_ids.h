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
