// The wizard's page loop and the page placement.
#include "pbwizard/dw_wizard.h"

CDWWizard::CDWWizard() : CObList(10) {}

CDWWizard::~CDWWizard() {
    RemoveAll();
}

int CDWWizard::RunPages(POSITION position) {
    int result = IDCANCEL;
    while (position) {
        auto* page = static_cast<CDialog*>(GetAt(position));
        result = page->DoModal();
        switch (result) {
        case IDOK:
        case IDCANCEL:
        case DW_PAGE_NOT_CREATED:
            return result;
        case DW_PAGE_BACK:
            GetPrev(position);
            break;
        case DW_PAGE_NEXT:
            GetNext(position);
            break;
        case -1:
            // The page's dialog cannot be made: showing it again would fail the same way.
            return IDCANCEL;
        default:
            break;
        }
    }
    return result;
}

void CDWPageLink::MoveToStoredRect(const RECT& stored, const RECT& own, CWnd* window) {
    if (!window) return;
    window->MoveWindow(stored.left, stored.top, own.right - own.left, own.bottom - own.top, TRUE);
}
