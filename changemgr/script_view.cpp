// The script views and their headings.
#include "changemgr/script_view.h"

#include <cstring>

#include "changemgr/module_state.h"
#include "changemgr/resource_ids.h"
#include "changemgr/script_frame.h"
#include "changemgr/utilities.h"
#include "objmodel/qvapi.h"

// Implements the views that place a heading above an operation list. OnCreate makes both child
// windows, and AttachList later ties the list to its display list and frame, then sets up the
// heading and the layout. The left and right variants differ in their titles and in which of the
// frame's views supplies the opposite list. Until AttachList has run m_pFrame is null, so code
// that calls the frame tests it first.
IMPLEMENT_DYNCREATE(CScriptView, CView)
IMPLEMENT_DYNCREATE(CPassiveScriptView, CScriptView)
IMPLEMENT_DYNCREATE(CActiveScriptView, CScriptView)

BEGIN_MESSAGE_MAP(CScriptView, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_MESSAGE(CM_HEADER_CLICKED, OnHeadingClicked)
END_MESSAGE_MAP()

namespace {

// Null arguments become empty strings, because AfxFormatString2 needs real strings for both
// placeholders.
CString Format2(UINT id, const char* first, const char* second) {
    CString text;
    AfxFormatString2(text, id, first ? first : "", second ? second : "");
    return text;
}

const char* ClassOf(HQVOBJ object) {
    const char* name = object ? QVObjectClass(object) : nullptr;
    return name ? name : "";
}

const char* NameOf(HQVOBJ object) {
    const char* name = object ? QVObjectName(object) : nullptr;
    return name ? name : "";
}

// The part of a path after its last backslash (all of it without one).
CString FilePart(const CString& path) {
    // "dir\x.txt" gives "x.txt"; a path that ends in a backslash gives an empty string.
    const int slash = path.ReverseFind('\\');
    return slash < 0 ? path : path.Mid(slash + 1);
}

} // namespace

CScriptView::CScriptView() = default;
CScriptView::~CScriptView() = default;

// Returning -1 makes the creation of the view fail. The heading is linked to the list last, when
// both windows exist.
int CScriptView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CView::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_heading.CreateBar(this, 0xFFFF, "ScriptHeading")) return -1;
    if (!m_list.CreateList(this)) return -1;
    m_list.SetFont(&ScriptEditorApp().m_fontNormal, FALSE);
    m_heading.SetAttachedWindow(&m_list, nullptr, nullptr);
    return 0;
}

// m_pFrame must be set first, as GetOppositeList and SetUpHeading read it. Only this view's list
// learns its opposite here; the other view does the same in its own call. LayOut comes last
// because it measures the heading.
void CScriptView::AttachList(QVDISPLAYLIST* list, CScriptFrame* frame) {
    m_pFrame = frame;
    m_list.Attach(list, frame);
    m_list.SetOpposite(GetOppositeList());
    m_list.m_bPairingRequired = IsActiveClass();
    SetUpHeading();
    LayOut();
}

void CScriptView::SetUpHeading() {
    const HQVOBJ object = m_pFrame ? m_pFrame->m_hObject : 0;
    m_nHeadingBitmap = ClassBitmapOf(object);
    m_strName = NameOf(object);
    m_heading.SetTitleBitmap(m_nHeadingBitmap);
    m_heading.SetTitle(Format2(IDS_CM_HEADING_ONE, ClassOf(object), NameOf(object)));
}

// Without an update script the title stays empty. With two-way conflicts the source object is
// preferred, then the local file, then the reviewed object; otherwise the file is preferred to the
// object. m_strName starts as the file name and is replaced wherever the title names an object.
void CPassiveScriptView::SetUpHeading() {
    const HQVOBJ object = m_pFrame ? m_pFrame->m_hObject : 0;
    m_nHeadingBitmap = IDB_HEADING_CLIENT;
    m_heading.SetTitleBitmap(m_nHeadingBitmap);
    const CString file = m_pFrame ? FilePart(m_pFrame->m_strLocalFile) : CString();
    m_strName = file;
    CString title;
    if (m_pFrame && m_pFrame->m_hUpdateScript) {
        if (QVUpdateScriptIs2WayConflicts(m_pFrame->m_hOpposingScript)) {
            if (m_pFrame->m_hSourceObject) {
                const HQVOBJ source = m_pFrame->m_hSourceObject;
                title = Format2(IDS_CM_HEADING_SOURCE, ClassOf(source), NameOf(source));
                m_strName = NameOf(source);
            } else if (!m_pFrame->m_strLocalFile.IsEmpty()) {
                title = Format2(IDS_CM_HEADING_FILE, ClassOf(object), file);
            } else {
                title = Format2(IDS_CM_HEADING_CLIENT_QV, ClassOf(object), NameOf(object));
                m_strName = NameOf(object);
            }
        } else if (!m_pFrame->m_strLocalFile.IsEmpty()) {
            title = Format2(IDS_CM_HEADING_CLIENT, ClassOf(object), file);
        } else {
            title = Format2(IDS_CM_HEADING_CLIENT, ClassOf(object), NameOf(object));
            m_strName = NameOf(object);
        }
    }
    m_heading.SetTitle(title);
}

// Bitmap and view name are set in any case, but the title needs an update script. Two-way
// conflicts select the target wording, otherwise the server wording is used.
void CActiveScriptView::SetUpHeading() {
    const HQVOBJ object = m_pFrame ? m_pFrame->m_hObject : 0;
    m_nHeadingBitmap = IDB_HEADING_SERVER;
    m_heading.SetTitleBitmap(m_nHeadingBitmap);
    m_strName = NameOf(object);
    CString title;
    if (m_pFrame && m_pFrame->m_hUpdateScript)
        title = Format2(QVUpdateScriptIs2WayConflicts(m_pFrame->m_hUpdateScript)
                            ? IDS_CM_HEADING_TARGET
                            : IDS_CM_HEADING_SERVER,
                        ClassOf(object), NameOf(object));
    m_heading.SetTitle(title);
}

// A single list has no opposite; the two-script views override this to point at each other.
CScriptOperationList* CScriptView::GetOppositeList() {
    return nullptr;
}

CScriptOperationList* CPassiveScriptView::GetOppositeList() {
    CScriptView* other = m_pFrame ? m_pFrame->GetRightView() : nullptr;
    return other ? &other->List() : nullptr;
}

CScriptOperationList* CActiveScriptView::GetOppositeList() {
    CScriptView* other = m_pFrame ? m_pFrame->GetLeftView() : nullptr;
    return other ? &other->List() : nullptr;
}

void CScriptView::RefreshList(BOOL refill) {
    m_list.Refresh(refill);
}

// CView declares OnDraw pure virtual, so an override is required; the heading and the list are
// child windows and paint themselves.
void CScriptView::OnDraw(CDC*) {}

void CScriptView::LayOut() {
    // A size message can arrive before OnCreate has made both windows.
    if (!m_heading.m_hWnd || !m_list.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    m_heading.PlaceAtTop(this);
    const int top = m_heading.GetHeight() + 1;
    // With a client area of 300 by 200 and a heading 40 high, the list starts at -1, 41 and is 301
    // by 159, so its right edge meets the client edge at 300. If the view is lower than the
    // heading, the height is held at 0.
    m_list.MoveWindow(-1, top, client.Width() + 1,
                      client.Height() - top > 0 ? client.Height() - top : 0);
    m_nLastWidth = client.Width();
}

void CScriptView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    LayOut();
    if (m_pFrame) m_pFrame->ViewResized(this, cx);
}

// Passes the focus on, so that keyboard input reaches the list and not the empty view behind it.
void CScriptView::OnSetFocus(CWnd*) {
    if (m_list.m_hWnd) m_list.SetFocus();
}

void CScriptView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    // MFC also calls this for deactivation, with bActivate FALSE, so both the flag and the view
    // are checked before the frame is told.
    if (bActivate && pActivateView == this && m_pFrame) m_pFrame->ListActivated(&m_list);
}

// A click on the heading activates the list as a click into it would. The statistics are shown
// only if the information window is already open; the click does not open it.
LRESULT CScriptView::OnHeadingClicked(WPARAM, LPARAM) {
    if (m_pFrame) {
        m_pFrame->ListActivated(&m_list);
        if (m_pFrame->IsInfoWindowOpen()) m_pFrame->ShowStatistics();
    }
    return 0;
}
