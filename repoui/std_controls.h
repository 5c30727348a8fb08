// The standard controls of the repository dialogs: small classes that each bind one control class
// to one fixed dialog-item id (picker_ids.h) and give it the repository client's look, the
// application's bold or normal font and, for the edits, a length limit. A dialog embeds them as
// members constructed with itself as parent and calls Init on each in its initialisation; from
// then on the member is the live, subclassed control. What a standard button does is the owning
// dialog's business: the controls add no message handling.
//
// Init is the only step that touches windows. Without an item of the class's id in the template
// the member stays a window-less object and Init does nothing further. Each control keeps the
// original window procedure of its item in its CStdControlBase part (GetSuperWndProcAddr), and
// destroys a window it still has before that part goes.
#pragma once

#include <stdint.h>

#include "platform/mfc/mfc.h"
#include "repoui/picker_ids.h"

class SUITE_EXPORT CStdControlBase {
  public:
    CStdControlBase(UINT nResId, CWnd* pControlWnd, CWnd* pParentWnd, int bBold);
    // Copies carry all five fields.
    CStdControlBase(const CStdControlBase& other);
    CStdControlBase& operator=(const CStdControlBase& other);

    // ---- Virtual operations, in interface order ----
    // Where the control keeps its item's original window procedure.
    virtual WNDPROC* GetSuperWndProcAddr();
    virtual ~CStdControlBase();
    // Subclasses the parent's item and gives it the application's bold or normal font.
    virtual void Init();

    UINT GetResId() const { return m_nResId; }
    CWnd* GetControlWnd() const { return m_pControlWnd; }
    CWnd* GetParentWnd() const { return m_pParentWnd; }
    // Whether the control's handle is a live window.
    BOOL IsWindow() const;

  protected:
    WNDPROC m_pfnSuperWndProc = nullptr;
    UINT m_nResId;
    CWnd* m_pControlWnd;
    CWnd* m_pParentWnd;
    int m_bBold;
};

// The standard controls, one per item id. Each Init is the base's, the edits then limit the text.
#define QV_DECLARE_STD_CONTROL(Class, Base)                                                        \
    class SUITE_EXPORT Class : public Base, public CStdControlBase {                               \
      public:                                                                                      \
        explicit Class(CWnd* pParentWnd);                                                          \
        ~Class() override;                                                                         \
        WNDPROC* GetSuperWndProcAddr() override;                                                   \
    };
#define QV_DECLARE_STD_BOLD_CONTROL(Class, Base)                                                   \
    class SUITE_EXPORT Class : public Base, public CStdControlBase {                               \
      public:                                                                                      \
        Class(CWnd* pParentWnd, int bBold);                                                        \
        ~Class() override;                                                                         \
        WNDPROC* GetSuperWndProcAddr() override;                                                   \
    };

QV_DECLARE_STD_CONTROL(CStdCreateButton, CButton)     // 30002
QV_DECLARE_STD_CONTROL(CStdRenameButton, CButton)     // 30003
QV_DECLARE_STD_CONTROL(CStdUpdateButton, CButton)     // 30004
QV_DECLARE_STD_CONTROL(CStdDeleteButton, CButton)     // 30005
QV_DECLARE_STD_BOLD_CONTROL(CStdOpenButton, CButton)  // 30006
QV_DECLARE_STD_CONTROL(CStdVersionButton, CButton)    // 30007
QV_DECLARE_STD_CONTROL(CStdRepositoryButton, CButton) // 30008, bold
QV_DECLARE_STD_CONTROL(CStdDiffButton, CButton)       // 30009, bold
QV_DECLARE_STD_CONTROL(CStdDetailsStatic, CStatic)    // 30011
QV_DECLARE_STD_BOLD_CONTROL(CStdOkButton, CButton)    // IDOK

// 30001: at most 128 characters.
class SUITE_EXPORT CStdNameEdit : public CEdit, public CStdControlBase {
  public:
    enum { kLimit = 128 };
    explicit CStdNameEdit(CWnd* pParentWnd);
    ~CStdNameEdit() override;
    WNDPROC* GetSuperWndProcAddr() override;
    void Init() override;
};

// 30012: at most 250 characters.
class SUITE_EXPORT CStdDescriptionEdit : public CEdit, public CStdControlBase {
  public:
    enum { kLimit = 250 };
    explicit CStdDescriptionEdit(CWnd* pParentWnd);
    ~CStdDescriptionEdit() override;
    WNDPROC* GetSuperWndProcAddr() override;
    void Init() override;
};

// The list of a repository's (or one object's) active sessions.
class SUITE_EXPORT CSessionList : public CListBox {
  public:
    CSessionList();
    ~CSessionList() override;
    // Whether the list shows the sessions of one object (with their access modes).
    virtual int IsObjectSessionList();
};

// 30025: the session list of the dialogs, for one object or one user.
class SUITE_EXPORT CStdSessionList : public CSessionList, public CStdControlBase {
  public:
    CStdSessionList(CWnd* pParentWnd, int bObjectSessionList);
    ~CStdSessionList() override;
    WNDPROC* GetSuperWndProcAddr() override;
    int IsObjectSessionList() override;
    // Refills the list; nonzero when it holds rows. This class lists nothing and answers 0.
    virtual int Load();

    void SetObjectId(uint32_t id) { m_nObjectId = id; }
    uint32_t GetObjectId() const { return m_nObjectId; }
    void SetUserId(uint32_t id) { m_nUserId = id; }
    uint32_t GetUserId() const { return m_nUserId; }

    uint32_t m_nObjectId = 0;
    uint32_t m_nUserId = 0;
    int m_bObjectSessionList;
};
