// The persistence-unit forms of the version and snapshot dialogs, for a plug-in host's model
// (a CQVPersistenceUnit the host opened through CQVPluginRepository): CSavePunitVersionDlg lists
// the unit's versions (map variant "Repository Map To Punit Versions") and saves a version
// through the unit; CQVPunitSnapshotDlg names the snapshot after the unit, numbers it after the
// unit's snapshots ("Punit Get Snapshots") and saves it through the unit. The unit is lent: the
// dialogs neither close nor drop it. Costs as their bases'.
#pragma once

#include <stdint.h>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/snapshot_dialog.h"
#include "repoui/version_dialog.h"

class CQVPersistenceUnit;

class SUITE_EXPORT CSavePunitVersionDlg : public CSaveVersionDlg {
  public:
    CSavePunitVersionDlg(CWnd* pParentWnd, CQVPersistenceUnit* unit, uint32_t diagramId);
    ~CSavePunitVersionDlg() override;

    // 1 when the unit saved the version.
    int SaveVersion() override;

    CQVPersistenceUnit* m_pUnit;
};

class SUITE_EXPORT CQVPunitSnapshotDlg : public CSnapshotDlg {
  public:
    // The library is the unit object's context, the repository the library's.
    CQVPunitSnapshotDlg(CWnd* pParentWnd, CQVPersistenceUnit* unit);
    ~CQVPunitSnapshotDlg() override;

    int SaveVersion() override;
    const char* GetObjectName() override;
    HRTM GetExistingSnapshots() override;

    CQVPersistenceUnit* m_pUnit;
};
