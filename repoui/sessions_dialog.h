// The session manager (CSessionsDlg, template 20014): the users of a repository (groups left
// out), the models the selected user has in use, and for an administrator Terminate, which ends
// every session of that user in the repository and so gives back the user's locks. Sessions of
// other users are not touched. When administrators end their own sessions, the client's
// application session is closed before and a new one started after, so the client never works
// in an ended session.
//
// The users are read once (one named query); the models of a user on every selection change and
// after each termination (one named query and one map attach).
#pragma once

#include <stdint.h>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/diagram_lists.h"
#include "repoui/qv_dialog.h"
#include "repoui/repository_map.h"

class SUITE_EXPORT CSessionsDlg : public CQVDialog {
  public:
    explicit CSessionsDlg(CWnd* pParentWnd);
    ~CSessionsDlg() override;

    BOOL OnInitDialog() override;

    HQVOBJ m_hRepository;
    HRTM m_hUsers = 0;
    uint32_t m_nSelectedUser = 0;
    CString m_strSelectedUser;
    uint32_t m_nOwnLogin = 0;
    CRepositoryMap m_map;
    CDiagramList m_diagramList;
    CListBox m_userList;
    CButton m_btnTerminate;
    int m_bIsAdmin;

  protected:
    afx_msg void OnUserSelChange();
    afx_msg void OnTerminate();
    afx_msg void OnClose();

    DECLARE_MESSAGE_MAP()
};

// Runs the session manager on the repository (0: the current one) with the map's query variant
// (null or empty: the map's own).
extern "C" SUITE_EXPORT void QVCllbckDoSessions(CWnd* parent, HQVOBJ repository, const char* query);
