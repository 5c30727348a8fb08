// Edit write-back: the report browser hands back an edit table (columns "Numbers", "Strings",
// "Parameter Id", "Changed"; row 0 holds the diagram window) and RepEditObject writes every
// changed value into the model through the core library, then redraws the diagram once when a
// visible text changed. Rows of value ids 5, 9, 13, 15 and 16 are followed by one more row (the
// property's name, or the column property's id); a changed value whose extra row is missing is
// skipped. An object that is gone is reported ("Couldn't find Entity.") and its row skipped.
#pragma once

#include "reportdefs/option.h"

// 0 when the diagram window is gone, else 1. The table stays the caller's.
REPORTDEFS_API int RepEditObject(short table);
