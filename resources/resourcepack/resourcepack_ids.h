/* Resource ids of the resource pack that code loads by number: the texts other libraries take
   from it, the version-control error texts, the about box, the templates of the common dialogs,
   the data blocks the loaders read, and the commands of the pack's menus and accelerators.
   #define lines only: included by resources.rc and by C++ code. */
#ifndef RESOURCEPACK_IDS_H
#define RESOURCEPACK_IDS_H

/* Menu texts of the moveable edit control's popup. */
#define IDS_EDIT_UNDO 2995
#define IDS_EDIT_CUT 2996
#define IDS_EDIT_COPY 2997
#define IDS_EDIT_PASTE 2998

/* Messages of the SQL grammar loader. */
#define IDS_PARSER_TABLE_TOO_BIG 3003
#define IDS_INTERNAL_ERROR_CAPTION 3004

/* Version-control error texts: IDS_PVCS_ERROR_BASE + code for the codes 1 to
   IDS_PVCS_ERROR_LAST - IDS_PVCS_ERROR_BASE; IDS_PVCS_UNKNOWN ("%d ...") for any other code. */
#define IDS_PVCS_ERROR_BASE 4900
#define IDS_PVCS_ERROR_LAST 4979
#define IDS_PVCS_UNKNOWN 5010

/* Strings of the xBase drivers. */
#define IDS_XBASE_SET_NOT_NUMERIC 8507
#define IDS_XBASE_SET_NOT_TEXT 8508
#define IDS_XBASE_WRONG_COLUMNS 8509
#define IDS_XBASE_GET_NOT_NUMERIC 8510
#define IDS_XBASE_GET_NOT_TEXT 8511
#define IDS_XBASE_EXITING 8512

/* The about box; the two build lines are removed by kadmorc_Build_About. */
#define IDD_ABOUT 330
#define IDC_ABOUT_ICON 331
#define IDC_ABOUT_PRODUCT 332
#define IDC_ABOUT_VERSION 333
#define IDC_ABOUT_COPYRIGHT 334
#define IDC_ABOUT_BUILD 335
#define IDC_ABOUT_BUILD_DATE 336

/* Templates of the common dialogs (hInstance: the pack). The controls carry the ids of
   platform/win/commdlg_ids.h. */
#define IDD_SAVE_AS 4003
#define IDD_OPEN 4010
#define IDD_COLOR 4028
#define IDD_PRINT_SETUP 4029
#define IDD_PRINT_DIAGRAM 4100
#define IDT_FONT "SWCOMMFONT2"
#define IDT_PRINT_REPORT "PRINTREPORT"
/* The modeless box shown while printing, with its text and Cancel. */
#define IDT_PRINTING "PRINTDLGBOX"
#define IDC_PRINTING_DOCUMENT 401
#define IDC_PRINTING_PAGE 402

/* The "Confirm File Overwrite" dialog: its text, its icon and the Yes To All button; the other
   buttons are IDYES, IDNO and IDCANCEL. */
#define IDD_CONFIRM_OVERWRITE 16370
#define IDC_OVERWRITE_YES_TO_ALL 16371
#define IDC_OVERWRITE_TEXT 16372
#define IDC_OVERWRITE_ICON 16373

/* Data blocks: the 16-bit language id of the resources. */
#define IDR_WINDOWS_LANGUAGE 12345
/* The referential action names, zero-terminated, an empty name last: the 24 names of the
   referential-integrity templates in the order of their codes (entry i names template code
   10000 + i), and the six events they answer (entry e names codes 10000 + 4e to 10003 + 4e,
   whose actions are RESTRICT, CASCADE, SET NULL and SET DEFAULT in that order). */
#define IDR_RI_ACTION_NAMES 15190
#define IDR_RI_EVENT_NAMES 16010

/* The host's own dialogs, run with its dialog procedures through kadmorc_DialogBox and
   kadmorc_CreateDialog. Their window classes are the host's: it registers them (DefDlgProc,
   DLGWINDOWEXTRA) before it opens one; the text editors' class gives their system menu the
   editing commands. */
#define KADMO_DIALOG_CLASS "KadmoDialog"
#define KADMO_EDITOR_DIALOG_CLASS "KadmoEditSysMenuDlg"
/* Choosing the target server and client, and connecting to a database. */
#define IDD_TARGET_SERVER 169
#define IDD_TARGET_CLIENT 208
#define IDD_CHANGE_TARGET_SERVER 209
#define IDD_DATABASE_CONNECTION 16110
/* Schema generation reports, one per database system; one dialog procedure serves them all. */
#define IDD_SCHEMA_SQLSERVER 5998
#define IDD_SCHEMA_SYBASE 5999
#define IDD_SCHEMA_SQLANYWHERE 6000
#define IDD_SCHEMA_DB2 16440
#define IDD_SCHEMA_INFORMIX 16540
#define IDD_SCHEMA_ODBC 16550
#define IDD_SCHEMA_SQLBASE 16570
#define IDD_SCHEMA_PARADOX 16670
#define IDD_SCHEMA_AS400 21860
#define IDD_SCHEMA_TERADATA 21990
#define IDD_SCHEMA_ORACLE 22060
#define IDD_SCHEMA_REDBRICK 22080
#define IDD_SCHEMA_DB2CS 22170
#define IDD_SCHEMA_INTERBASE 22200
#define IDD_SCHEMA_INGRES 23710
#define IDD_SCHEMA_PROGRESS 23820
/* Entity trigger editors: statement triggers, and the systems with timing and row triggers. */
#define IDD_TRIGGER_EDITOR 15030
#define IDD_TRIGGER_ORACLE 15061
#define IDD_TRIGGER_INFORMIX 15062
#define IDD_TRIGGER_SQLANYWHERE 15063
#define IDD_TRIGGER_INTERBASE 22250
/* Template editors. */
#define IDD_RI_TEMPLATES 15180
#define IDD_RELATIONSHIP_TEMPLATES 16000
#define IDD_MACROS 16040
#define IDD_EXPANDED_TEMPLATE 16050
#define IDD_PHYSICAL_TEMPLATES 22780
#define IDD_PROCEDURE_TEMPLATES 22790
/* Physical parameter editors. */
#define IDD_ORACLE_TABLESPACE 16400
#define IDD_ORACLE_ROLLBACK_SEGMENT 16401
#define IDD_ORACLE_CLUSTER 16405
#define IDD_ORACLE_DATABASE 16472
#define IDD_DB2_DATABASE 16800
#define IDD_DB2_STOGROUP 17500
#define IDD_DB2_TABLESPACE 22220
#define IDD_REDBRICK_SEGMENT 22260
#define IDD_SQLANYWHERE_DBSPACE 22290
#define IDD_INFORMIX_TABLE_STORAGE 23670
#define IDT_ORACLE_STORAGE "IDD_ORACLE_STORAGE_EDITOR"
#define IDT_REDBRICK_SEGMENT_RANGES "REDBRICK_TABLE_SEG_RANGE_EDITOR"
/* Validation rules, default values and referential integrity. */
#define IDD_VALIDATION_RULES 15050
#define IDD_DEFAULT_VALUES 15090
#define IDD_RELATIONSHIP_INTEGRITY 15120
#define IDD_INTEGRITY_DEFAULTS 16070
#define IDD_ATTACH_VALIDATION 23850
#define IDD_ATTACH_DEFAULT 23860
/* Synchronizing the model with PowerBuilder's extended attributes. */
#define IDD_PB_SYNCHRONIZE 16080
/* PowerBuilder edit styles and display formats. */
#define IDD_EDIT_STYLES 16210
#define IDD_EDIT_STYLE_EDIT 16830
#define IDD_EDIT_STYLE_CHECKBOX 16850
#define IDD_EDIT_STYLE_CODE_TABLE 16860
#define IDD_EDIT_STYLE_EDITMASK 22800
#define IDD_DISPLAY_FORMATS 22810
/* Checking models in and out of the repository, and its reports. */
#define IDD_CHECK_IN 16529
#define IDD_CHECK_OUT 16532
#define IDD_REPOSITORY_REPORT 17001
#define IDD_UNDO_CHECK_OUT 22270
#define IDD_MODEL_DIFFERENCES 22280
/* Printing and files: the diagram's page setup, and the folder of an export (a template of the
   open dialog). */
#define IDD_PAGE_SETUP 400
#define IDD_CHOOSE_FOLDER 800
/* Choosing the diagram of a model file to import. */
#define IDT_IMPORT_DIAGRAM "DIAG_SEL_IMP_DLG"

/* Commands of the menus and the accelerator table "KADMOCSX". */
#define ID_FILE_SAVE 32801
#define ID_FILE_PRINT 32802
#define ID_FILE_CLOSE 32803
#define ID_EDIT_UNDO 32810
#define ID_EDIT_CUT 32811
#define ID_EDIT_COPY 32812
#define ID_EDIT_PASTE 32813
#define ID_EDIT_DELETE 32814
#define ID_EDIT_SELECT_ALL 32815
#define ID_EDIT_FIND 32816
#define ID_EDIT_FIND_NEXT 32817
#define ID_EDIT_REPLACE 32818
#define ID_EDIT_GOTO_LINE 32819
#define ID_EDIT_INSERT_MACRO 32820
#define ID_HELP_CONTENTS 32830
#define ID_HELP_ABOUT 32831
#define ID_DISPLAY_ENTITY 32840
#define ID_DISPLAY_PRIMARY_KEY 32841
#define ID_DISPLAY_ATTRIBUTE 32842
#define ID_DISPLAY_DEFINITION 32843
#define ID_DISPLAY_ICON 32844
#define ID_DISPLAY_DATATYPES 32845
#define ID_DISPLAY_NULL_OPTION 32846
#define ID_DISPLAY_KEY_MARKS 32847
#define ID_DISPLAY_RELATIONSHIP_NAMES 32848
#define ID_FONT_CHOOSE 32860
#define ID_FONT_COLOR 32861
#define ID_FONT_DEFAULT 32862
#define ID_FONT_ENTITY 32863
#define ID_FONT_ATTRIBUTE 32864
#define ID_FONT_RELATIONSHIP 32865
#define ID_FONT_TEXT_BLOCK 32866
#define ID_FONT_SUBJECT_AREA 32867

#endif
