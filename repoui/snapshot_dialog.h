// CSnapshotDlg (template 20413): saves a snapshot of a stored diagram under a proposed, editable
// name, so that work saved to a file can later be merged back. The proposal is "[<user> on
// <long date>]" for a diagram without snapshots of that form and "[NN: <user> on <long date>]"
// after them, numbered one above the highest number found (an unnumbered one counts as 01).
// The host sets m_hRepository, m_hLibrary and m_hObject, runs DoModal once (IDOK when saved) and
// reads m_snapshotResult. The virtual operations let a unit form name, list and save otherwise.
// The proposal costs one query of the diagram's snapshots.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/qv_dialog.h"

// The number the next snapshot gets from the names of the existing ones: 0 when none begins
// with "[", else one above the highest number right after a "[" (at least 2).
SUITE_EXPORT int QVNextSnapshotNumber(const std::vector<std::string>& existingNames);
// The proposed name of that number ("[user on date]" for 0), cut to 128 characters.
SUITE_EXPORT std::string QVSnapshotName(int number, const std::string& user,
                                        const std::string& date);

class SUITE_EXPORT CSnapshotDlg : public CQVDialog {
  public:
    explicit CSnapshotDlg(CWnd* pParentWnd);
    ~CSnapshotDlg() override;

    BOOL OnInitDialog() override;

    // Saves the snapshot under m_szSnapshotName; 1 when saved (m_snapshotResult set).
    virtual int SaveVersion();
    virtual const char* GetObjectName();
    // The existing snapshots: a table with the column "Object_Name"; 0 when none.
    virtual HRTM GetExistingSnapshots();

    char m_szSnapshotName[129] = {};
    uint32_t m_snapshotResult = 0;
    HQVOBJ m_hRepository = 0;
    HQVOBJ m_hLibrary = 0; // the diagram's library; kept for the host
    HQVOBJ m_hObject = 0;

  protected:
    afx_msg void OnSnapshotNameChange();
    afx_msg void OnOK() override;
    afx_msg void OnCancel() override;

    DECLARE_MESSAGE_MAP()
};
