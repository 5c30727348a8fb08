// The repository manager, the administrator's dialog over the databases of the connected server
// (on a server with tablespaces, its tablespaces): which of them hold a repository, creating a
// repository in one, bringing an existing one up to date ("update") and deleting one.
//
// CQVRepositoryMgrDlg (template 20252) lists the databases of the server's command 5 in a
// combo (on a server of one database, DBMS 179, that database as a text instead), marks those
// whose name is a known repository " [Quorvant]" and selects the last of them. The status text
// says what the selected database allows; Create (or Update, for a database that holds a
// repository) and Delete follow it. In set-up mode (m_bSetupMode, from the install entry point)
// nothing is created or deleted: only an existing repository can be updated.
// CQVOraRepositoryMgrDlg (template 20253) adds an index tablespace and a role (command 16, and
// "PUBLIC"); it creates the repository "table;index;role" and lets only the repository's owner
// update it.
//
// Rules: a database under 16 MB takes no new repository (either tablespace in the subclass), and
// none is created while the server lists a database that holds one. Only the master's
// administrators create and delete: the library refuses anyone else, and the dialog then only
// reloads its list, as after any failed creation. A successful creation or update ends the
// dialog with IDOK, a failed update with IDCANCEL, Close with IDCANCEL. A deletion asks first,
// with a warning when the server counts sessions of the repository besides this client's own;
// its outcome stays in the status text. Names reach the server only through the object-model
// library (bound values and quoted identifiers) and the server's call escape: the session
// count's template takes the name as its one bound argument. A tablespace or role whose name
// holds a ";" cannot be named in "table;index;role": such a creation is refused with a beep and
// nothing reaches the server.
//
// Costs: opening and each reload run command 5 once (the subclass also 5 again and 16); a
// deletion runs command 7 once. The tables live until the next reload or the destructor.
#pragma once

#include <stdint.h>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/qv_dialog.h"
#include "repoui/repository_ids.h"
#include "rowtable/rowtable.h"

class SUITE_EXPORT CQVRepositoryMgrDlg : public CQVDialog {
  public:
    CQVRepositoryMgrDlg(CWnd* pParentWnd, UINT nIDTemplate = IDD_QV_REPOSITORY_MANAGER);
    ~CQVRepositoryMgrDlg() override;
    CQVRepositoryMgrDlg(const CQVRepositoryMgrDlg&) = delete;
    CQVRepositoryMgrDlg& operator=(const CQVRepositoryMgrDlg&) = delete;

    BOOL OnInitDialog() override;

    // Reruns command 5, refills the list and brings the status up to date.
    virtual void LoadDatabases();
    virtual void SubclassControls();
    // Takes the selection, writes the status text and enables the buttons.
    virtual void UpdateStatus();
    // Creates the repository object of the selection; the object-model library's result.
    virtual KDMRC CreateRepositoryObject();
    // "<Database>: <name> <Size>: <n> MB", "*" appended under 16 MB.
    virtual void DescribeDatabase(CString& text);
    // The selection is too small for a new repository.
    virtual int IsTooSmall();

    // The DBMS code of the connection's server type (0 when not connected).
    static unsigned short ServerDbms();
    // The sessions of the selected repository the server counts, less this client's own when
    // it has a current repository: 0 when the answer has no row.
    long CountSessions();

    int m_bSetupMode = 0;
    HQVOBJ m_hSelectedRepository = 0;
    int m_nRepositoryCount = 0;
    CString m_strSelectedDatabase;
    HRTM m_hDatabaseTable = 0;
    CComboBox m_databaseCombo;
    CStatic m_singleDatabase;
    CStatic m_status;
    CButton m_createButton;
    CButton m_deleteButton;
    int m_nNameColumn = -1;
    int m_nSizeColumn = -1;
    long m_nSelectedSize = 0;

  protected:
    // Runs server command n of the connection's server type into a new table (0 when none).
    static HRTM RunServerCommand(int n);
    // Fills a combo from the column of a table: trailing blanks cut from the cells, each
    // line's data the row.
    static void FillCombo(CComboBox& combo, HRTM table, int column);
    // The label of a database in messages: the server type's word in lower case.
    static CString DatabaseLabel();

    afx_msg void OnDatabaseChange();
    afx_msg void OnCreate();
    afx_msg void OnDelete();

    DECLARE_MESSAGE_MAP()
};

class SUITE_EXPORT CQVOraRepositoryMgrDlg : public CQVRepositoryMgrDlg {
  public:
    explicit CQVOraRepositoryMgrDlg(CWnd* pParentWnd,
                                    UINT nIDTemplate = IDD_QV_REPOSITORY_MANAGER_SPACES);
    ~CQVOraRepositoryMgrDlg() override;

    void LoadDatabases() override;
    void SubclassControls() override;
    void UpdateStatus() override;
    // "table;index;role" (the table tablespace again without an index tablespace).
    KDMRC CreateRepositoryObject() override;
    void DescribeDatabase(CString& text) override;
    int IsTooSmall() override;

    // The role chosen: the selected line's text, "" when none.
    CString SelectedRole();

    HRTM m_hIndexTable = 0;
    CComboBox m_indexCombo;
    long m_nIndexSize = 0;
    CString m_strIndexTablespace;
    int m_nIndexNameColumn = -1;
    int m_nIndexSizeColumn = -1;
    HRTM m_hRoleTable = 0;
    CComboBox m_roleCombo;
    int m_nRoleColumn = -1;

  protected:
    afx_msg void OnIndexChange();
    // Create of this layout: only the owner updates (another login is told so and nothing else
    // happens); otherwise the base Create.
    afx_msg void OnSpacesCreate();

    DECLARE_MESSAGE_MAP()
};
