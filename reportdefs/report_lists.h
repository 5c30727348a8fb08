// The host's report lists and the globals it sets and reads.
//
// The data modeller keeps two lists in the library: the local reports of the current report
// file (pReportList) and the shared reports of the repository (pQVReportList, may be none). A
// report is addressed by a browser path: a level digit, "^", the list caption, "^", the report
// name ("1^Kadmo Reports[<file>]^name" local, "6^Shared Kadmo Reports^name" shared). The
// prefixes are zRootPath and zQVRootPath, set when the report list table is built; a name (or a
// file path) may itself contain "^": names are taken after the list's whole prefix.
#pragma once

#include "platform/mfc/collections.h"
#include "platform/mfc/cstring.h"
#include "reportdefs/option.h"
#include "reportdefs/report.h"
#include "outside/modelcore/model/kdmmodel.h"

typedef int(CALLBACK* BROWSERCALLBACK)(unsigned long session, const char* command, char* text,
                                       int rows);

extern "C" {
REPORTDEFS_CLASS extern CMapStringToPtr* pReportList;
REPORTDEFS_CLASS extern CMapStringToPtr* pQVReportList;
REPORTDEFS_CLASS extern CString zCurrentReportFile;
REPORTDEFS_CLASS extern CString zRootPath;
REPORTDEFS_CLASS extern CString zQVRootPath;
REPORTDEFS_CLASS extern int bQVAdmin;
REPORTDEFS_CLASS extern unsigned long nSessionID;
REPORTDEFS_CLASS extern BROWSERCALLBACK BrowserCallBack;
}

// Removes and deletes every report of the list, then the list; null is ignored.
REPORTDEFS_API void DeleteReportList(CMapStringToPtr* list);
// The report name of a browser path (a pointer into it), or none without one.
REPORTDEFS_API const char* RepTrimName(const char* path);
// 1 local, 2 shared, 0 neither.
REPORTDEFS_API int RepWhichList(const char* path);
// The list number (1, 2) where the path's report is found, else 0; *report gets it or none.
REPORTDEFS_API int FindReport(const char* path, CReport** report);
// "Report exists, overwrite?" (Yes/No): 1 for Yes.
REPORTDEFS_API int RepAskOverWrite(CString name);
// Removes and deletes the report; 1 when it was found.
REPORTDEFS_API int RepRemove(const char* path);
// Renames a report within its list (asking before replacing another); 1 when renamed.
REPORTDEFS_API int RepRename(const char* oldPath, const char* newPath);
// A deep copy of the local list.
REPORTDEFS_CLASS CMapStringToPtr* CopyLocalReportList();

// One DDL command array of the core library, for the host.
class REPORTDEFS_CLASS hn_script {
  public:
    hn_script() { SchemaCommandsInit(&m_commands); }
    hn_script(const hn_script& other) {
        SchemaCommandsInit(&m_commands);
        SchemaCommandsCopy(&m_commands, &other.m_commands);
    }
    // Copies the commands (each script owns its own array).
    hn_script& operator=(const hn_script& other) {
        SchemaCommandsCopy(&m_commands, &other.m_commands);
        return *this;
    }
    ~hn_script() { SchemaCommandsDelete(&m_commands); }
    SchemaCommands* GetSchemaCommandsArray() { return &m_commands; }

  private:
    SchemaCommands m_commands;
};
