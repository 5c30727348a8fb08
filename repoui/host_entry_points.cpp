// The host entry points of the open, select, close-disposition, library-chooser and timing
// dialogs, and the access question of the open dialogs.
#include "repoui/host_entry_points.h"

#include <cstring>
#include <memory>

#include "objmodel/qvapi.h"
#include "repoui/disposition_dialog.h"
#include "repoui/open_dialogs.h"
#include "repoui/qv_base_app.h"
#include "repoui/qv_conventions.h"
#include "repoui/timing_dialog.h"
#include "repoui/use_domains_dialog.h"

namespace {

constexpr const char kTemplatesOnly[] = "Repository Map For Open Dialog - Templates Only";

HQVOBJ CurrentRepository() {
    const CQVBaseApp* app = QVGetBaseApp();
    return app ? app->GetCurrentRepository() : 0;
}

} // namespace

extern "C" int QVCllbckDoOpenDiagram(HQVOBJ* repository, HQVOBJ* library, DWORD_PTR* diagram,
                                     unsigned short* accessMode, unsigned short* openFlags,
                                     const char* query, CWnd* parent) {
    CQVFactoryContext libraryContext, unitContext;
    const bool templatesOnly = query && std::strcmp(query, kTemplatesOnly) == 0;
    std::unique_ptr<CQVOpenDlg> made;
    if (templatesOnly)
        made = std::make_unique<CQVOpenDlg>(parent);
    else
        made = std::make_unique<CQVOpenMultiDlg>(parent);
    CQVOpenDlg& dialog = *made;
    dialog.m_pLibraryContext = &libraryContext;
    dialog.m_pUnitContext = &unitContext;
    if (query) dialog.SetQuery(query);
    dialog.SetForTemplatesOnly(templatesOnly ? 1 : 0);
    const int result = dialog.DoModal();
    if (result != IDOK) return result;

    CQVBaseApp* app = QVGetBaseApp();
    HQVOBJ opened = app ? app->OpenLibrary(libraryContext.m_nId, 0) : 0;
    if (library) *library = opened;
    if (opened == 0) return 2;
    int outcome = 1;
    const DWORD_PTR handle = app->OpenServerDiagram(
        unitContext.m_nId, dialog.m_pSubjectAreaIds, dialog.m_subjectAreaCount, opened,
        dialog.m_accessMode, dialog.m_subjectAreaCount != 0 ? 1 : 0);
    if (handle == 0) {
        QVReleaseObject(opened);
        if (library) *library = 0;
        outcome = 2;
    }
    if (repository) *repository = dialog.m_hRepository;
    if (diagram) *diagram = handle;
    if (accessMode) *accessMode = dialog.m_accessMode;
    if (openFlags) *openFlags = dialog.m_openFlags;
    return outcome;
}

extern "C" int QVCllbckDoSelectSvrDiagForSync(char* buffer, CWnd* parent) {
    if (buffer) buffer[0] = '\0';
    CSelectDgmDlg dialog(parent);
    dialog.m_hRepository = CurrentRepository();
    if (dialog.DoModal() != IDOK) return 0;
    const int length = dialog.m_strSelection.GetLength();
    if (!buffer || length > QV_SERVER_PATH_MAX) return 0;
    std::memcpy(buffer, static_cast<LPCTSTR>(dialog.m_strSelection),
                static_cast<size_t>(length) + 1);
    return 1;
}

extern "C" int QVCllbckDoDisposition(unsigned short* disposition, unsigned short* lockDisposition,
                                     const char* fileExtension, HQVOBJ object, const char* fileName,
                                     int fileWritable, int modified, CWnd* parent) {
    CDispositionDlg dialog(parent);
    dialog.m_strFileExt = fileExtension ? fileExtension : "";
    dialog.m_hObject = object;
    dialog.m_strFileName = fileName ? fileName : "";
    dialog.m_bFileWritable = fileWritable;
    dialog.m_bModified = modified;
    const int result = dialog.DoModal();
    if (disposition) *disposition = dialog.m_disposition;
    if (lockDisposition) *lockDisposition = dialog.m_lockDisposition;
    return result;
}

extern "C" void QVCllbckDoTiming(CWnd* parent) {
    const HQVOBJ repository = CurrentRepository();
    CTimingDlg dialog(parent);
    dialog.m_bTimingStarted = QVSessionTimings(repository);
    dialog.DoModal();
    if (!dialog.m_strNote.IsEmpty()) QVNote(repository, dialog.m_strNote);
}

extern "C" HQVOBJ QVCllbckChooseLibrary(CWnd* parent) {
    CUseDomainsDlg dialog(parent);
    if (dialog.DoModal() != IDOK) return 0;
    return dialog.m_hLibrary;
}

extern "C" int QVGetAccessType(uint32_t objectId) {
    const HQVOBJ repository = CurrentRepository();
    const uint32_t session = repository ? QVSessionId(repository) : 0;
    CRtmHolder table(
        QVQueryExecute(repository, "Object Get Active Sessions", objectId, nullptr, 5));
    const HRTM t = table.Get();
    if (t == 0 || !rtm_col_exists(t, "Id") || !rtm_col_exists(t, "Access_Mode")) return -1;
    const int idColumn = rtm_col_index(t, "Id");
    const int modeColumn = rtm_col_index(t, "Access_Mode");
    const UINT rows = rtm_get_nrows(t);
    for (UINT i = 0; i < rows; ++i) {
        const HRTMROW row = rtm_nth_row(t, i);
        if (rtm_is_null(idColumn, row) ||
            static_cast<uint32_t>(rtm_row_val(idColumn, row)) != session)
            continue;
        return rtm_is_null(modeColumn, row) ? -1 : static_cast<int>(rtm_row_val(modeColumn, row));
    }
    return -1;
}
