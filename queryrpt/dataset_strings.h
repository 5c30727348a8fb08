// String ids of the dataset messages in the engine's string table, and the loader.
#pragma once

#include "platform/mfc/cstring.h"

#define IDS_FILTER_AGGREGATE 601   // aggregates or special functions in a filter
#define IDS_SORTKEY_NOT_COLUMN 602 // sort key formula: aggregate, special function or no column
#define IDS_FILTER_EVALUATION 603  // a filter result that is not True/False
#define IDS_SORT_FILE_ERROR 604    // no memory or file for the sort's work arrays
#define IDS_FILTER_NOT_BOOLEAN 605 // a filter whose type is not True/False
#define IDS_HND_CANNOT_OPEN 620    // %s: file name
#define IDS_HND_LOAD_ERROR 621     // %s: file name
#define IDS_HND_NOT_REPORT 622     // %s: file name
#define IDS_HND_VERSION 623        // %s, %d, %d: file name, major, minor
#define IDS_HND_CORRUPT 624
#define IDS_DATASET_FILE_ERROR 625 // a saved dataset file that cannot be read

// The text of a string id of this library ("" when it is missing).
CString LoadEngineString(UINT id);
