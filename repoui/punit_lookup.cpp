// CQVBaseApp: a stored model found by its name and its library's name, and the unit, library and
// base version to apply a model file's changes to (after the save-using-snapshot question).
// Each attaches one repository map of the current repository (one query).
#include <cstring>

#include "objmodel/qvapi.h"
#include "repoui/merge_dialogs.h"
#include "repoui/qv_base_app.h"
#include "repoui/repository_map.h"

namespace {

bool Is(const char* text, const char* expected) {
    return text && std::strcmp(text, expected) == 0;
}

} // namespace

int CQVBaseApp::FindPunitByName(const char* unitName, const char* libraryName,
                                CQVFactoryContext* unit, CQVFactoryContext* library) {
    const HQVOBJ repository = GetCurrentRepository();
    if (!repository || !unitName || !libraryName) return 0;
    CRepositoryMap map;
    map.SetQuery("Repository Map To Persistence Units");
    if (!map.Attach(repository)) return 0;
    const HRTMROW libraryRow = map.Find(libraryName, 0, 1);
    if (!libraryRow || !Is(map.Class(libraryRow), "Library")) return 0;
    map.InitializeFactoryContext(library, libraryRow);
    const HRTMROW unitRow = map.Find(unitName, map.Id(libraryRow), -1);
    if (!unitRow) return 0;
    map.InitializeFactoryContext(unit, unitRow);
    return 1;
}

KDMRC CQVBaseApp::GetQVPunitMergeInfo(CWnd* parent, const char* fileName, uint32_t unitId,
                                      uint32_t versionId, CQVFactoryContext* unit,
                                      CQVFactoryContext* version, CQVFactoryContext* library) {
    if (unitId == 0) return KDMRC_DECLINED;
    const HQVOBJ repository = GetCurrentRepository();
    CRepositoryMap map;
    map.SetQuery("Repository Map To Punit Versions");
    // A unit that cannot be looked up is a failure, not the user's choice.
    if (!repository || !map.Attach(repository)) return KDMRC_NOT_USABLE;
    const HRTMROW unitRow = map.Find(unitId);
    if (!unitRow ||
        !QVIsPersistenceUnit(repository, static_cast<unsigned short>(map.ClassId(unitRow))))
        return KDMRC_NOT_USABLE;
    const HRTMROW libraryRow = map.Find(map.Container(unitRow));
    if (!libraryRow || !Is(map.Class(libraryRow), "Library")) return KDMRC_NOT_USABLE;

    // The given version counts only when it is one of the unit's.
    HRTMROW versionRow = versionId ? map.Find(versionId) : 0;
    if (versionRow && map.Id(map.Up(versionRow)) != unitId) versionRow = 0;

    CMergeDlg dialog(parent);
    dialog.m_strFileName = fileName ? fileName : "";
    dialog.m_strFileName.MakeUpper();
    dialog.m_strLibraryName = map.Name(libraryRow) ? map.Name(libraryRow) : "";
    dialog.m_strDiagramName = map.Name(unitRow) ? map.Name(unitRow) : "";
    dialog.m_strSnapshotName = versionRow && map.Name(versionRow) ? map.Name(versionRow) : "";
    const char* unitClass = map.Class(unitRow);
    dialog.m_strClassName = unitClass ? unitClass : "";
    for (HRTMROW child = map.Down(unitRow); child; child = map.Over(child))
        if (Is(map.Class(child), unitClass) && Is(map.Type(child), "Snapshot")) {
            dialog.m_snapshotNames.Add(map.Name(child) ? map.Name(child) : "");
            dialog.m_snapshotIds.Add(map.Id(child));
        }
    // The file's own snapshot is the one shown first when it is listed.
    if (versionRow) dialog.m_selectedSnapshotId = versionId;
    const INT_PTR answer = dialog.DoModal();
    if (answer == IDCANCEL) return KDMRC_DECLINED;
    if (answer == IDNO) return KDMRC_NOT_USABLE;
    map.InitializeFactoryContext(unit, unitRow);
    map.InitializeFactoryContext(library, libraryRow);
    // The base is the snapshot the dialog showed when the user answered (the file's own when
    // listed, else the first, unless the user picked another), else, when the unit has no
    // snapshot, the given version of the unit; without either the version context is emptied.
    if (dialog.m_selectedSnapshotId) versionRow = map.Find(dialog.m_selectedSnapshotId);
    if (version) {
        version->Clear();
        if (versionRow) map.InitializeFactoryContext(version, versionRow);
    }
    return KDMRC_OK;
}
