// The users list. Rules: user_list.h.
#include "repoui/user_list.h"

#include <cstring>

#include "objmodel/qvapi.h"
#include "repoui/qv_base_app.h"
#include "repoui/users_ids.h"
#include "uibase/utility.h"

IMPLEMENT_DYNAMIC(CQVUserList, CHNBitmapList)

CQVUserList::CQVUserList() {
    SetDefaultBitmap(IDB_QV_USER);
}

CQVUserList::~CQVUserList() {
    if (m_hWnd) DestroyWindow();
    if (m_pUsers) {
        QVObjectClose(m_pUsers);
        QVObjectDrop(m_pUsers);
    }
}

void CQVUserList::Load() {
    if (!m_hWnd) return;
    CQVBaseApp* app = QVGetBaseApp();
    if (app && app->m_fontNormal.GetSafeHandle()) SetFont(&app->m_fontNormal, TRUE);
    if (app && app->m_nTextHeight > 0) HNIntegralHeight(this, app->m_nTextHeight);
    SendMessage(LB_RESETCONTENT, 0, 0);
    if (!m_pUsers && QVListObjectAllocate("User", "Users", &m_pUsers) == 0)
        QVObjectOpen(m_pUsers, QV_OPEN_CONTENTS | QV_OPEN_READWRITE);
    for (uint32_t i = 0; m_pUsers && i < QVObjectSize(m_pUsers); ++i) {
        const HQVOBJ user = QVObjectSelect(m_pUsers, i);
        if (!user) continue;
        const int line = AddLine(QVObjectName(user));
        if (line >= 0) SetLineData(line, static_cast<DWORD_PTR>(user));
    }
}

int CQVUserList::LineOf(HQVOBJ user) {
    const int count = m_hWnd ? static_cast<int>(SendMessage(LB_GETCOUNT, 0, 0)) : 0;
    for (int line = 0; line < count; ++line)
        if (static_cast<HQVOBJ>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(line), 0)) == user)
            return line;
    return -1;
}

int CQVUserList::FindUser(const char* name) {
    if (!m_pUsers || !name) return -1;
    for (uint32_t i = 0; i < QVObjectSize(m_pUsers); ++i) {
        const HQVOBJ user = QVObjectSelect(m_pUsers, i);
        const char* userName = user ? QVObjectName(user) : nullptr;
        if (userName && std::strcmp(userName, name) == 0) return LineOf(user);
    }
    return -1;
}

int CQVUserList::FindServerId(long loginId) {
    if (!m_pUsers) return -1;
    for (uint32_t i = 0; i < QVObjectSize(m_pUsers); ++i) {
        const HQVOBJ user = QVObjectSelect(m_pUsers, i);
        int32_t value = 0;
        if (user && QVPropertyGet(user, "Server Id", 1, 4, &value) == 0 && value == loginId)
            return LineOf(user);
    }
    return -1;
}

void CQVUserList::GetPictureRect(CRect& rect) {
    rect.right += 4;
}
