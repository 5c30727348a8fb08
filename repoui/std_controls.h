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

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/picker_ids.h"
#include "rowtable/rowtable.h"

struct tm;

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

// 30011: the details of one diagram, or a text the dialog gives.
class SUITE_EXPORT CStdDetailsStatic : public CStatic, public CStdControlBase {
  public:
    explicit CStdDetailsStatic(CWnd* pParentWnd);
    ~CStdDetailsStatic() override;
    WNDPROC* GetSuperWndProcAddr() override;

    // The control's text becomes the text.
    void Update(const char* text);
    // The details of a diagram: its name, who created and last updated it and when, its entity
    // and object counts and its description in quotes. Anything that is not a diagram, or a
    // diagram without details, gives an empty text. One named query and one description read.
    void Update(HQVOBJ object);
    // "<time> <date>" of a date cell in the system's locale.
    static CString FormatDateTime(const RTMDATETIME& when);
};

// The list of a repository's (or one object's) active sessions: one owner-drawn line per row
// of a sessions table (each line's item data is its row). A line shows the session id and its
// start date, for a connected session a clock whose shaded sector is the time connected (within
// twelve hours) and that time as hours:minutes, and in an object's list the mode in which the
// session holds the object and its user. This client's own session is marked with an arrow when
// the list shows the client's current repository; the column is then kept free on every line.
//
// The list owns its sessions table. The clock and the connected time are those of the moment a
// line is drawn; nothing repaints the list on its own. Drawing the selected line, and Select,
// refresh the selected-session members.
class SUITE_EXPORT CSessionList : public CListBox {
  public:
    CSessionList();
    ~CSessionList() override;

    // Selects a line and reads its session; a line out of range leaves no session selected.
    void Select(int line);
    // Forgets the repository and the selected session.
    void Clear();
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Where the hour hand of the time leaves the square, clockwise from twelve o'clock.
    static POINT ClockPos(const struct tm* time, const RECT* square);
    // "h:mm" of the time from a connect date (local time) to now; 0:00 for a date to come.
    static CString ConnectedTime(const RTMDATETIME& connect);

    // Whether the list shows the sessions of one object (with their access modes).
    virtual int IsObjectSessionList();

    HQVOBJ m_hRepository = 0;
    HRTM m_hSessions = 0;
    HRTMROW m_hSelectedRow = 0;
    uint32_t m_nSelectedSession = 0;
    int m_bSelectedConnected = 0;
    uint32_t m_nOwnSession = 0;
    CBitmap m_bmpOwnMark;
    CBitmap m_bmpOwnMask;
    int m_nClockTop = 1;
    int m_nClockSize = 0;
    int m_bOwnShown = 0;
};

// 30025: the session list of the dialogs, of one object or of the repository, optionally of one
// user only.
class SUITE_EXPORT CStdSessionList : public CSessionList, public CStdControlBase {
  public:
    CStdSessionList(CWnd* pParentWnd, int bObjectSessionList);
    ~CStdSessionList() override;
    WNDPROC* GetSuperWndProcAddr() override;
    int IsObjectSessionList() override;
    // The standard binding, then whole lines of text height and one tab stop.
    void Init() override;
    // Reads the sessions again (one named query; an object list without an object id stays
    // empty), keeps the user's (all when the user id is 0) and selects this client's own
    // session, else the first line. Nonzero when the list holds lines.
    virtual int Load();

    void SetObjectId(uint32_t id) { m_nObjectId = id; }
    uint32_t GetObjectId() const { return m_nObjectId; }
    void SetUserId(uint32_t id) { m_nUserId = id; }
    uint32_t GetUserId() const { return m_nUserId; }

    uint32_t m_nObjectId = 0;
    uint32_t m_nUserId = 0;
    int m_bObjectSessionList;
};
