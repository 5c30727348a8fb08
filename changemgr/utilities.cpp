// Small functions of the change-control manager.
#include "changemgr/utilities.h"

#include <cstdlib>
#include <cstring>

#include "changemgr/module_state.h"
#include "changemgr/resource_ids.h"
#include "objmodel/qvapi.h"
#include "platform/win/nls.h"

std::vector<long> ParseNumberList(const char* text) {
    std::vector<long> numbers;
    const char* p = text ? text : "";
    for (;;) {
        const char* comma = std::strchr(p, ',');
        const std::string part(p, comma ? static_cast<size_t>(comma - p) : std::strlen(p));
        numbers.push_back(std::strtol(part.c_str(), nullptr, 10));
        if (!comma) break;
        p = comma + 1;
    }
    return numbers;
}

BOOL IsValidPlacement(const RECT& r) {
    const int screenWidth = ::GetSystemMetrics(SM_CXFULLSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYFULLSCREEN);
    if (r.left >= r.right || r.top >= r.bottom) return FALSE;
    if (r.right < 0 || r.bottom < 0) return FALSE;
    if (r.left > screenWidth || r.top > screenHeight) return FALSE;
    if (r.right - r.left > screenWidth + 100 || r.bottom - r.top > screenHeight + 100) return FALSE;
    return TRUE;
}

void FitIntegralHeight(CWnd* window, int lineHeight) {
    if (!window || lineHeight <= 0) return;
    CRect client;
    window->GetClientRect(&client);
    const int partial = client.Height() % lineHeight;
    if (partial == 0) return;
    const int change =
        partial > ScriptEditorApp().m_nTextHeight / 2 ? lineHeight - partial : -partial;
    CRect outer;
    window->GetWindowRect(&outer);
    window->SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height() + change,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

UINT ClassBitmap(const char* className) {
    if (!className || !*className) return 0;
    if (lstrcmpiA(className, "library") == 0) return IDB_CLASS_LIBRARY;
    if (lstrcmpiA(className, "diagram") == 0) return IDB_CLASS_DIAGRAM;
    return 0;
}

UINT ClassBitmapOf(HQVOBJ object) {
    return object ? ClassBitmap(QVObjectClass(object)) : 0;
}

CString NormalizeLineEnds(const CString& text) {
    const int lf = text.Find('\n');
    if (lf < 0 || (lf > 0 && text[lf - 1] == '\r')) return text;
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == '\n') out += '\r';
        out += text[i];
    }
    return out;
}

CString OperationText(int operation) {
    switch (operation) {
    case 1:
        return LoadLibraryString(IDS_CM_CREATE);
    case 2:
        return LoadLibraryString(IDS_CM_DELETE);
    case 3:
        return LoadLibraryString(IDS_CM_UPDATE);
    default:
        return CString();
    }
}
