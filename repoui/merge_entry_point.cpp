// The merge entry point: the merge manager, then the target opened locked.
#include "repoui/merge_entry_point.h"

#include "objmodel/qvapi.h"
#include "repoui/merge_dialogs.h"
#include "repoui/qv_base_app.h"
#include "repoui/qv_conventions.h"

extern "C" int QVCllbckDoMergeServerDgm(HQVOBJ repository, HQVOBJ* library, DWORD_PTR* diagram,
                                        CWnd* parent) {
    if (library) *library = 0;
    if (diagram) *diagram = 0;
    CQVFactoryContext libraryContext, unitContext;
    CMergeServerDgmDlg dialog(parent);
    dialog.m_pLibraryContext = &libraryContext;
    dialog.m_pUnitContext = &unitContext;
    if (repository) dialog.m_hRepository = repository;
    const int result = dialog.DoModal();
    if (result != IDOK) return result;

    CQVBaseApp* app = QVGetBaseApp();
    HQVOBJ opened = app ? app->OpenLibrary(libraryContext.m_nId, 0) : 0;
    if (opened == 0) return 2;
    // The target of a merge is written: always locked.
    const unsigned short locked = 3;
    const DWORD_PTR handle = app->OpenServerDiagram(unitContext.m_nId, dialog.m_pSubjectAreaIds,
                                                    dialog.m_subjectAreaCount, opened, locked,
                                                    dialog.m_subjectAreaCount != 0 ? 1 : 0);
    if (handle == 0) {
        QVReleaseObject(opened);
        return 2;
    }
    if (library) *library = opened;
    if (diagram) *diagram = handle;
    return 1;
}
