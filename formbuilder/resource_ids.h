// The ids of the forms generator library's texts.
#pragma once

// Reading the model.
#define IDS_RELATION_IDS_FAILED 51021 // building a relationship's attribute id list failed
#define IDS_WIZARD_ERROR 51022        // caption of the model readers' failures
#define IDS_READ_ATTRIBUTES_FAILED 51030
#define IDS_READ_ENTITY_PROPERTIES_FAILED 51032
#define IDS_READ_ENTITIES_FAILED 51034
#define IDS_READ_RELATIONS_FAILED 51035

// The form-information dialog.
#define IDS_SPECIFY_FILE_FORM 51041
#define IDS_SPECIFY_CLIENT_FORM 51042

// Generation.
#define IDS_ATTRIBUTE_FAILED 51050
#define IDS_ATTRIBUTE_FAILED_CAPTION 51051
#define IDS_ENTITY_FAILED 51052
#define IDS_ENTITY_FAILED_CAPTION 51053
#define IDS_NO_ENTITIES 51054
#define IDS_NO_ENTITIES_CAPTION 51055

// Reverse engineering.
#define IDS_REVERSE_ENGINEERING 51056

// Form names and files.
#define IDS_SAVE_FORM_FILE_AS 51057
#define IDS_FORM_NAME_MISSING 51058
#define IDS_PARAMETER_ENTRY_ERROR 51059
#define IDS_FORM_NAME_REQUIRED 51060
#define IDS_FORM_NAME_DIGIT 51061

// A form larger than the screen.
#define IDS_FORM_TOO_WIDE 51062
#define IDS_FORM_TOO_HIGH 51063

// A key a child takes from its parent without an attribute of the key's name in the parent.
#define IDS_PARENT_KEY_MISSING 51064

// The generated form could not be written (its file, or inside the client).
#define IDS_FORM_NOT_WRITTEN 51065

// The form-information dialog.
#define IDD_FORM_INFO 201
#define IDC_FI_BROWSE 3
#define IDC_FI_CONNECT_LABEL 1000
#define IDC_FI_DATABASE_LABEL 1001
#define IDC_FI_NAME_LABEL 1002
#define IDC_FI_CAPTION_LABEL 1003
#define IDC_FI_GROUP 1004
#define IDC_FI_FILE_LABEL 1005
#define IDC_FI_CONNECT 1014
#define IDC_FI_DATABASE 1015
#define IDC_FI_PROMPT 1016
#define IDC_FI_NAME 1017
#define IDC_FI_CAPTION 1018
#define IDC_FI_HEADING 1019
#define IDC_FI_FILE 1020

// The reverse-engineering dialog ("KADMODLG").
#define IDC_RE_GENERATE 3
#define IDC_RE_SMART 4
#define IDC_RE_CONTROLS 1000
#define IDC_RE_PROPERTIES 1001
#define IDC_RE_PROPERTIES_LABEL 1002
#define IDC_RE_CONTROLS_LABEL 1003
#define IDC_RE_VALUE 1004
#define IDC_RE_FORMS 1005
#define IDC_RE_FORMS_LABEL 1006
#define IDC_RE_FIELDS 1007
#define IDC_RE_FIELDS_LABEL 1008
#define IDC_RE_FIELD_HEADING 1009
#define IDC_RE_TABLE_HEADING 1010
#define IDC_RE_VALUE_LABEL 1012
