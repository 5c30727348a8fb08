// Host entry points of the administration dialogs. Rules: admin_entry_points.h.
#include "repoui/admin_entry_points.h"

#include "repoui/connect_dialog.h"

extern "C" int QVCllbckDoConnect(CWnd* parent, int) {
    CQVServerConnectDlg dialog(parent, 0);
    return static_cast<int>(dialog.DoModal());
}
