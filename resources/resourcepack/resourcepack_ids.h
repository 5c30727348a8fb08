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
