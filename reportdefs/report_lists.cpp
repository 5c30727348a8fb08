// The report lists, the host globals and the list operations.
#include "reportdefs/report_lists.h"

#include <cstring>

#include "platform/win/msgbox.h"

CMapStringToPtr* pReportList = nullptr;
CMapStringToPtr* pQVReportList = nullptr;
CString zCurrentReportFile;
CString zRootPath;
CString zQVRootPath;
int bQVAdmin = 0;
unsigned long nSessionID = 0;
BROWSERCALLBACK BrowserCallBack = nullptr;

namespace {

bool StartsWith(const char* text, const CString& prefix) {
    return std::strncmp(text, prefix, static_cast<size_t>(prefix.GetLength())) == 0;
}

// The shared prefix is compared from its second character on: the level digit may differ.
bool StartsWithShared(const char* text) {
    if (zQVRootPath.IsEmpty() || !*text) return false;
    return std::strncmp(text + 1, static_cast<LPCTSTR>(zQVRootPath) + 1,
                        static_cast<size_t>(zQVRootPath.GetLength() - 1)) == 0;
}

CMapStringToPtr* ListNumbered(int list) {
    return list == 1 ? pReportList : list == 2 ? pQVReportList : nullptr;
}

} // namespace

void DeleteReportList(CMapStringToPtr* list) {
    if (!list) return;
    POSITION pos = list->GetStartPosition();
    while (pos) {
        CString name;
        void* value = nullptr;
        list->GetNextAssoc(pos, name, value);
        delete static_cast<CReport*>(value);
    }
    list->RemoveAll();
    delete list;
}

const char* RepTrimName(const char* path) {
    if (!path) return nullptr;
    // Within a known prefix the name is all that follows it, "^" included.
    if (!zRootPath.IsEmpty() && StartsWith(path, zRootPath)) return path + zRootPath.GetLength();
    if (StartsWithShared(path)) return path + zQVRootPath.GetLength();
    const char* first = std::strchr(path, '^');
    const char* second = first ? std::strchr(first + 1, '^') : nullptr;
    return second ? second + 1 : nullptr;
}

int RepWhichList(const char* path) {
    if (!path) return 0;
    if (StartsWith(path, zRootPath)) return 1;
    if (StartsWithShared(path)) return 2;
    return 0;
}

int FindReport(const char* path, CReport** report) {
    if (report) *report = nullptr;
    const int which = RepWhichList(path);
    const char* name = RepTrimName(path);
    CMapStringToPtr* list = ListNumbered(which);
    if (!list || !name || !*name) return 0;
    void* value = nullptr;
    if (!list->Lookup(name, value)) return 0;
    if (report) *report = static_cast<CReport*>(value);
    return which;
}

int RepAskOverWrite(CString) {
    return MessageBoxA(nullptr, "Report exists, overwrite?", "Kadmo Reports",
                       MB_YESNO | MB_ICONQUESTION) == IDYES
               ? 1
               : 0;
}

int RepRemove(const char* path) {
    CReport* report = nullptr;
    const int which = FindReport(path, &report);
    if (!which) return 0;
    ListNumbered(which)->RemoveKey(RepTrimName(path));
    delete report;
    return 1;
}

int RepRename(const char* oldPath, const char* newPath) {
    CReport* report = nullptr;
    const int which = FindReport(oldPath, &report);
    const char* oldName = RepTrimName(oldPath);
    const char* newName = RepTrimName(newPath);
    if (!which || !newName || !*newName) return 0;
    CMapStringToPtr* list = ListNumbered(which);
    const CString from(oldName), to(newName);
    // Onto its own name: the report stays as it is.
    if (from == to) return 1;
    void* existing = nullptr;
    if (list->Lookup(to, existing)) {
        if (!RepAskOverWrite(to)) return 0;
        list->RemoveKey(to);
        delete static_cast<CReport*>(existing);
    }
    list->RemoveKey(from);
    (*list)[to] = report;
    return 1;
}

CMapStringToPtr* CopyLocalReportList() {
    auto* copy = new CMapStringToPtr(10);
    POSITION pos = pReportList ? pReportList->GetStartPosition() : nullptr;
    while (pos) {
        CString name;
        void* value = nullptr;
        pReportList->GetNextAssoc(pos, name, value);
        (*copy)[name] = new CReport(*static_cast<CReport*>(value));
    }
    return copy;
}
