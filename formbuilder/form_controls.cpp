// The form descriptor's controls: the two lists in client-handle order, and reading the controls
// of an existing form back through the client.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "formbuilder/client_desc.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/timer_ctrl.h"
#include "formbuilder/form_desc.h"
#include "platform/win/globalmem.h"

namespace {

// Keeps the form's controls and data controls in two pointer lists sorted by descending client
// handle, and reads an existing form's controls back through the client. Entering, finding and
// removing go through the same local helpers for both lists. Reading starts in ReadFormCtrls,
// which fetches the top-level handles, clears the old controls and passes the array to
// ReadCtrlList, which descends into containers. m_pTimer points at a member of the control list,
// so the methods that destroy controls there reset it too.
std::uintptr_t HandleOf(const CCtrlDesc* control) {
    return reinterpret_cast<std::uintptr_t>(control->GetCtrlHandle());
}

// Enters the control in the list ordered by client handle, largest first. A handle already held
// by another control is refused (2): layout items and groups may still point to that control.
int EnterInHandleOrder(CPtrList* list, CCtrlDesc* control) {
    if (!list || !control) return 2;
    const std::uintptr_t handle = HandleOf(control);
    POSITION pos = list->GetHeadPosition();
    while (pos) {
        // GetNext advances pos before the comparison, so the position of the examined control is
        // kept for InsertBefore. With handles 9, 5, 2 held and 7 to enter, 9 is passed over and 7
        // goes in before 5.
        POSITION here = pos;
        auto* held = static_cast<CCtrlDesc*>(list->GetNext(pos));
        if (HandleOf(held) > handle) continue;
        // Entering the same control again succeeds without a second node; two nodes would make the
        // clearing loop delete it twice.
        if (HandleOf(held) == handle) return held == control ? 0 : 2;
        try {
            list->InsertBefore(here, control);
        } catch (const std::bad_alloc&) {
            return 1;
        }
        return 0;
    }
    // Reached when the list is empty or every held handle is larger, so the tail is the right
    // place.
    try {
        list->AddTail(control);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

CCtrlDesc* FindByHandle(const CPtrList* list, void* handle) {
    if (!list) return nullptr;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        auto* control = static_cast<CCtrlDesc*>(list->GetNext(pos));
        if (control->GetCtrlHandle() == handle) return control;
    }
    return nullptr;
}

int RemoveAndDestroy(CPtrList* list, CCtrlDesc* control) {
    if (!list || !control) return 0;
    // Find compares pointers, so a control that is not in this list is neither unlinked nor
    // destroyed, and the answer is still 0.
    if (POSITION pos = list->Find(control)) {
        list->RemoveAt(pos);
        delete control;
    }
    return 0;
}

// A zeroed array of handles, null when out of memory.
std::unique_ptr<void* []> HandleArray(unsigned short count) {
    return std::unique_ptr<void*[]>(new (std::nothrow) void*[count]());
}

} // namespace

int CFormDesc::SetCtrl(CCtrlDesc* control) {
    return EnterInHandleOrder(m_pCtrls, control);
}

int CFormDesc::SetDataCtrl(CCtrlDesc* control) {
    return EnterInHandleOrder(m_pDataCtrls, control);
}

CCtrlDesc* CFormDesc::GetCtrl(void* handle) const {
    return FindByHandle(m_pCtrls, handle);
}

CCtrlDesc* CFormDesc::GetDataCtrl(void* handle) const {
    return FindByHandle(m_pDataCtrls, handle);
}

int CFormDesc::RemoveCtrl(CCtrlDesc* control) {
    // The timer pointer is dropped only if the control is really in the list, because only then
    // does the call below destroy it.
    if (control && control == static_cast<CCtrlDesc*>(m_pTimer) && m_pCtrls &&
        m_pCtrls->Find(control))
        m_pTimer = nullptr;
    return RemoveAndDestroy(m_pCtrls, control);
}

int CFormDesc::RemoveDataCtrl(CCtrlDesc* control) {
    return RemoveAndDestroy(m_pDataCtrls, control);
}

int CFormDesc::ClearFormCtrls() {
    if (!m_pCtrls) return 4;
    for (POSITION pos = m_pCtrls->GetHeadPosition(); pos;)
        delete static_cast<CCtrlDesc*>(m_pCtrls->GetNext(pos));
    m_pCtrls->RemoveAll();
    // The timer died with the list's other controls; with the pointer null, CreateTimer makes a
    // new one instead of returning the old address.
    m_pTimer = nullptr;
    return 0;
}

int CFormDesc::ClearFormDataCtrls(int keep) {
    if (!m_pDataCtrls) return 4;
    for (POSITION pos = m_pDataCtrls->GetHeadPosition(); pos;) {
        auto* control = static_cast<CCtrlDesc*>(m_pDataCtrls->GetNext(pos));
        if (keep)
            control->SetCompareFlag(0);
        else
            delete control;
    }
    if (!keep) m_pDataCtrls->RemoveAll();
    return 0;
}

const char* CFormDesc::ReadFormName() {
    void* object = GetFormMgrObj();
    if (!object || !m_pClient) return nullptr;
    void* block = nullptr;
    if (m_pClient->GetFormName(object, &block) != 0 || !block) return nullptr;
    auto* text = static_cast<char*>(GlobalLock(block));
    if (!text) {
        GlobalFree(block);
        return nullptr;
    }
    // Only a heap copy may go to delete[]; a name lying in the client's block is freed with that
    // block by ReleaseNameBlock.
    char* owned = m_bNameInBlock ? nullptr : m_pszFormName;
    ReleaseNameBlock();
    delete[] owned;
    // The new block stays locked, since m_pszFormName points straight into it until
    // ReleaseNameBlock unlocks and frees it.
    m_hNameBlock = block;
    m_pszFormName = text;
    m_bNameInBlock = true;
    return m_pszFormName;
}

int CFormDesc::ReadFormCtrls() {
    void* object = GetFormMgrObj();
    if (!object || !m_pClient) return 4;
    unsigned short count = 0;
    if (m_pClient->GetFormCtrlCount(object, &count) != 0) return 5;
    if (count == 0) return 6;
    std::unique_ptr<void*[]> handles = HandleArray(count);
    if (!handles) return 1;
    if (const UINT status = m_pClient->GetFormCtrlList(object, handles.get()); status != 0)
        return static_cast<int>(status);
    // Clearing waits until the client has delivered count and handles, so a failure before this
    // point leaves the present controls in place.
    if (const int status = ClearFormCtrls(); status != 0) return status;
    if (const int status = ClearFormDataCtrls(1); status != 0) return status;
    return ReadCtrlList(handles.get(), count, nullptr);
}

int CFormDesc::ReadCtrlList(void** handles, unsigned short count, CCtrlDesc* container) {
    if (!m_pClient || !handles) return 0;
    // The owner is passed as an untyped pointer, either the form or a container control; topLevel
    // tells the client which of the two it is.
    void* owner = container ? static_cast<void*>(container) : static_cast<void*>(this);
    const int topLevel = container ? 0 : 1;
    for (unsigned short i = 0; i < count; ++i) {
        void* made = nullptr;
        // A control that cannot be made is skipped along with its children, and the loop goes on
        // to its siblings.
        if (m_pClient->GetControl(handles[i], owner, topLevel, &made) != 0 || !made) continue;
        auto* control = static_cast<CCtrlDesc*>(made);
        const char* className = control->GetClassName();
        if (!className ||
            (std::strcmp(className, "PictureBox") != 0 && std::strcmp(className, "Frame") != 0))
            continue;
        unsigned short children = 0;
        if (m_pClient->GetChildCount(handles[i], &children) != 0 || children == 0) continue;
        std::unique_ptr<void*[]> childHandles = HandleArray(children);
        if (!childHandles) continue;
        if (m_pClient->GetChildList(handles[i], childHandles.get()) != 0) continue;
        // The container just made becomes the owner of the next level, so a Frame inside a
        // PictureBox is followed to any depth.
        ReadCtrlList(childHandles.get(), children, control);
    }
    return 0;
}
