// The ids of the form wizard library's resources.
#pragma once

// Names of links and display styles.
#define IDS_NO_RELATIONSHIP 104      // "<no relationship>"
#define IDS_NO_RELATION_SELECTED 105 // "<no relation selected>"
#define IDS_STYLE_DBGRID 106         // "DBGrid"
#define IDS_STYLE_GRID 107           // "Grid"
#define IDS_STYLE_FREEFORM 108       // "Free-form"

// Connecting to the modeller.
#define IDS_FUNCTION_NOT_FOUND 5001
#define IDS_MODELLER_NOT_RUNNING 5002
#define IDS_UNABLE_TO_LOAD_DLL 5003
#define IDS_NO_DIAGRAMS 5004
#define IDS_ERROR 5005
#define IDS_CONNECTION_REFUSED 5006
