// The persistence-unit forms of the version and snapshot dialogs.
#include "repoui/punit_dialogs.h"

#include "objmodel/qvapi.h"
#include "objmodel/qvobject.h"
#include "objmodel/qvrepo.h"
#include "repoui/qv_conventions.h"
#include "repoui/save_ids.h"

namespace {

// Fits the version and snapshot dialogs to a persistence unit: the constructors hand the base
// dialogs the handle of the unit's object, while saving goes through the unit itself. The unit is
// kept as a plain pointer and must outlive the dialog. A null unit gives handle 0, and SaveVersion
// then returns 0, its result for failure.
HQVOBJ UnitHandle(CQVPersistenceUnit* unit) {
    CQVObject* object = unit ? unit->GetUnitObject() : nullptr;
    return object ? object->GetHandle() : 0;
}

// A missing step yields 0, and handle 0 yields 0 again, so the snapshot constructor can chain two
// calls without checks.
HQVOBJ ContextHandle(HQVOBJ handle) {
    CQVObject* object = handle ? CQVObject::Deref(handle, QVDEREF_ANY_CLASS) : nullptr;
    CQVObject* context = object ? object->GetContext() : nullptr;
    return context ? context->GetHandle() : 0;
}

} // namespace

// ---- CSavePunitVersionDlg -----------------------------------------------------------------------

CSavePunitVersionDlg::CSavePunitVersionDlg(CWnd* pParentWnd, CQVPersistenceUnit* unit,
                                           uint32_t diagramId)
    : CSaveVersionDlg(pParentWnd, UnitHandle(unit), diagramId), m_pUnit(unit) {
    m_strQuery = "Repository Map To Punit Versions";
}

CSavePunitVersionDlg::~CSavePunitVersionDlg() = default;

int CSavePunitVersionDlg::SaveVersion() {
    uint32_t id = 0;
    if (!m_pUnit || m_pUnit->SaveVersion(m_strVersionName, m_strDescription, id) != 0) return 0;
    // Set only after the unit has reported success, so a failed save leaves the earlier id in
    // place.
    m_savedVersionId = id;
    return 1;
}

// ---- CQVPunitSnapshotDlg ------------------------------------------------------------------------

CQVPunitSnapshotDlg::CQVPunitSnapshotDlg(CWnd* pParentWnd, CQVPersistenceUnit* unit)
    : CSnapshotDlg(pParentWnd), m_pUnit(unit) {
    m_hObject = UnitHandle(unit);
    // Order matters: the library is derived from the object, and the repository from the library.
    m_hLibrary = ContextHandle(m_hObject);
    m_hRepository = ContextHandle(m_hLibrary);
}

CQVPunitSnapshotDlg::~CQVPunitSnapshotDlg() = default;

const char* CQVPunitSnapshotDlg::GetObjectName() {
    return m_pUnit ? m_pUnit->GetName() : "";
}

HRTM CQVPunitSnapshotDlg::GetExistingSnapshots() {
    return QVQueryExecute(m_hRepository, "Punit Get Snapshots", m_hObject, nullptr, 5);
}

int CQVPunitSnapshotDlg::SaveVersion() {
    CString description;
    description.LoadString(IDS_QV_SNAPSHOT_DESCRIPTION);
    uint32_t id = 0;
    // A null unit counts as error 1 and takes the same path as a failed save, with
    // m_snapshotResult 0.
    const KDMRC rc = m_pUnit ? m_pUnit->SaveVersion(m_szSnapshotName, description, id) : 1;
    m_snapshotResult = rc == 0 ? id : 0;
    return rc == 0 ? 1 : 0;
}
