// DoForwardEngineering: one run of the form wizard over the running data modeller, the form named
// by the user, the model read and laid out, and the form written through the client registered
// for this process.
#include <memory>
#include <new>

#include "formbuilder/client_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/form_info_dialog.h"
#include "formbuilder/formbuilder.h"
#include "formbuilder/forward_build.h"
#include "modelwalk/modelwalk.h"
#include "platform/win/sysinfo.h"
#include "platform/win/winuser.h"

int WINAPI DoForwardEngineering(HWND parent, unsigned short version) {
    CClntDesc* client = FindClientOfProcess(GetCurrentProcess());
    if (!client) {
        FW_Done();
        return 5;
    }
    const int flag = client->GetVersion() >= 4 ? FW_CLIENT_VERSION4 : FW_CLIENT_VERSION3;
    if (FW_Start(parent, flag) != FW_RESULT_OK) {
        FW_Done();
        return 4;
    }
    auto form = std::unique_ptr<CFormDesc>(new (std::nothrow) CFormDesc);
    if (!form) {
        FW_Done();
        return 1;
    }
    if (const int status = form->Init(nullptr, nullptr, nullptr, client, version); status != 0) {
        FW_Done();
        return status;
    }
    // The user names the form; any end but OK is a cancel, and nothing is generated.
    CSpecifyFormInfoDlg dialog;
    dialog.SetFormDesc(form.get());
    if (dialog.DoModal() != IDOK) {
        FW_Done();
        return 0;
    }
    // The build ends the wizard's run once it has read the model (or failed before).
    if (const int status = formbuilder::BuildForwardForm(form.get()); status != 0) return status;
    return formbuilder::WriteForwardForm(form.get());
}
