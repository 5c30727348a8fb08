// The report runner: turns a report's option tree into one row table for the report browser.
// Each sub-report's iterator makes related objects current one after another; each selected
// value column gives one text for the current objects; sub-reports nest their rows beside
// their owner's, whose values repeat on every row of the object. Column titles carry the marks
// the browser reads: "+" value column (with "^u" edit markup when editable), "~" hidden
// columns (window, object ids of edits, "~Hidden" object numbers), "{" and "}" around a nested
// sub-report, "|" at the start of an object's row group.
//
// Runs are one at a time: the counters and the level array are module state. The caller owns
// the result and deletes it with rtm_delete (tables are handles of rowtable_alt, returned in a
// short). A run with progress at the top level calls BrowserCallBack after every object; 0
// cancels the run, which then returns 0 having deleted every table it made.
#pragma once

#include "reportdefs/option.h"

REPORTDEFS_API short BuildReportRTM(COption* option, REPORTCONTEXT* context, int level,
                                    int progress);
// Runs a report of the host's lists by its browser path on the current window.
REPORTDEFS_API short BuildReportRTMByName(char* path);
// The table "Report List" of both lists (sets zRootPath and zQVRootPath).
REPORTDEFS_API short BuildReportRTMList(void);
// The title path of an option: the root's label, then " " and the label of each option on the
// way down that takes part in titles.
REPORTDEFS_CLASS void GetOptionTitlePath(COption* option, char* buffer, int size);
