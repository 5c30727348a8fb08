// Report files and report records.
//
// Report file: WORD version (3 when written; 1, 2 and 3 are read), then per report its name
// (archive string) and a report record, then an empty name. Report record: DWORD revision
// (version 3 only), DWORD class (above 47 refused), definition and note (archive strings),
// then the image: version 1 the option records inline, other versions DWORD length and the
// image bytes. Report block (one report in memory): WORD version, then one record.
//
// A list of reports is a CMapStringToPtr (name -> CReport*) that owns its reports; lists from
// LoadReports are freed with DeleteReportList. Every failure is shown to the user in a message
// box captioned "Kadmo Reports" and answered with an empty list or no report; nothing throws
// across these calls. SaveReports writes a temporary file beside the report file and renames
// it over the old one only when everything was written, so a failed save leaves the old file.
#pragma once

#include "platform/mfc/collections.h"
#include "reportdefs/report.h"

REPORTDEFS_CLASS CMapStringToPtr* LoadReports(CString path);
// 1 when written; 0 after the message "Unable to write to report file: ...".
REPORTDEFS_CLASS int SaveReports(CString path, CMapStringToPtr* list);
// Writes one record of the current version (compressing the report).
REPORTDEFS_CLASS void ArchiveReport(CArchive& ar, CReport* report);
// Reads one record of the file version: 1 and the report in out, or 0 (out none).
REPORTDEFS_CLASS int UnArchiveReport(CArchive& ar, CReport*& out, int version);
// A report block in a new crt_malloc block that the caller frees with crt_free.
REPORTDEFS_CLASS void GetImageFromReport(CReport* report, unsigned char*& block, long& length);
// The report of a block (the caller's bytes stay the caller's), or none.
REPORTDEFS_CLASS CReport* GetReportFromImage(unsigned char* block, unsigned length);
