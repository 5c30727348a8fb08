// Connecting the add-in to the environment and disconnecting it: the application wrapper, the
// client adapter registered with the forms generator, the "Kadmo" sub-menu with its "Form
// Wizard..." line, and the line's click.
#include <cstdlib>

#include "formbuilder/data_reader.h"
#include "formbuilder/formbuilder.h"
#include "platform/win/module.h"
#include "platform/win/sysinfo.h"
#include "platform/win/winuser.h"
#include "vbadapter/adapter_app.h"
#include "vbadapter/addin_objects.h"
#include "vbadapter/resource_ids.h"
#include "vbadapter/vb4_client.h"

namespace {

constexpr char kSubMenuCaption[] = "Kadmo";

// The forms generator's forward engineering, found in its export table.
typedef int(WINAPI* FORWARDENGINEERING)(HWND parent, unsigned short version);

FORWARDENGINEERING ForwardEngineering() {
    HMODULE formbuilder = GetModuleHandleA("formbuilder");
    if (!formbuilder) return nullptr;
    return reinterpret_cast<FORWARDENGINEERING>(
        GetProcAddress(formbuilder, "_DoForwardEngineering@8"));
}

} // namespace

void CAddInConnect::DropAdapter() {
    CVB4ClntDesc* adapter = m_pAdapter;
    m_pAdapter = nullptr;
    const HANDLE process = adapter->GetProcess();
    // Only this connection's own adapter is taken out of the forms generator and the process
    // map: another connection's adapter filed for the same process stays where it is.
    if (FindClientOfProcess(process) == adapter) {
        UnRegisterClient(process);
    } else {
        delete adapter->GetDataReader(); // given by a registration that did not file it
        adapter->SetDataReader(nullptr);
    }
    if (AdapterOfProcess(process) == adapter) VBAdapterApp().m_processes.RemoveKey(process);
    adapter->SetVBApp(nullptr);
    delete adapter;
}

HRESULT CAddInConnect::Connect(IDispatch* application) {
    AFX_MANAGE_STATE(VBAdapterModuleState());
    if (m_pAdapter) return E_UNEXPECTED; // connected already
    delete m_pApp;
    m_pSubMenu = nullptr;
    m_pApp = new VBApplication;
    if (!m_pApp->AttachApplication(application)) return E_FAIL;

    m_pAdapter = new CVB4ClntDesc;
    if (m_pAdapter->Init() != 0) {
        delete m_pAdapter;
        m_pAdapter = nullptr;
        return E_FAIL;
    }
    m_pAdapter->SetVBApp(m_pApp);
    m_pAdapter->SetProcess(GetCurrentProcess());
    if (const char* version = m_pApp->GetVersion(); version && std::strtod(version, nullptr) >= 5.0)
        m_pAdapter->CanWriteToVirtualSpace(0);
    if (!RegisterClient(m_pAdapter)) {
        m_pAdapter->SetVBApp(nullptr);
        delete m_pAdapter;
        m_pAdapter = nullptr;
        return E_FAIL;
    }
    const HANDLE process = m_pAdapter->GetProcess();
    if (!AdapterOfProcess(process)) VBAdapterApp().m_processes.SetAt(process, m_pAdapter);

    VBMenuItems* items = m_pApp->GetAddInMenu() ? m_pApp->GetAddInMenu()->GetItems() : nullptr;
    if (!items) {
        DropAdapter();
        return E_FAIL;
    }
    m_pSubMenu = items->AddMenu(kSubMenuCaption, 1);
    if (!m_pSubMenu || !m_pSubMenu->GetItems()) return S_OK;
    static const CString lineCaption = VBAdapterString(IDS_FORM_WIZARD_LINE);
    m_pSubMenu->GetItems()->AddMenuLine(lineCaption, &OnFormWizardClick, 0, 1, nullptr, nullptr);
    return S_OK;
}

HRESULT CAddInConnect::Disconnect(long) {
    AFX_MANAGE_STATE(VBAdapterModuleState());
    if (m_pApp) {
        VBMenuItems* items = m_pApp->GetAddInMenu() ? m_pApp->GetAddInMenu()->GetItems() : nullptr;
        if (items) {
            auto* subMenu = static_cast<VBMenu*>(items->FindItem(kSubMenuCaption));
            // Another connection's "Kadmo" may come first in the menu: this connection removes
            // the one it added.
            if (!subMenu || subMenu != m_pSubMenu) subMenu = m_pSubMenu;
            VBMenuItems* subItems = subMenu ? subMenu->GetItems() : nullptr;
            VBIdeObject* line =
                subItems ? subItems->FindItem(VBAdapterString(IDS_FORM_WIZARD_LINE)) : nullptr;
            // The sub-menu goes even when its line is missing (a line whose click sink was
            // refused was taken out at connection), so that no empty "Kadmo" stays behind.
            if (line) subItems->RemoveItem(line);
            if (subMenu) items->RemoveItem(subMenu);
        }
        delete m_pApp;
        m_pApp = nullptr;
        m_pSubMenu = nullptr;
    }
    if (m_pAdapter) DropAdapter();
    return S_OK;
}

LONG OnFormWizardClick() {
    CVB4ClntDesc* adapter = AdapterOfProcess(GetCurrentProcess());
    VBApplication* app = adapter ? adapter->GetVBApp() : nullptr;
    if (!app || !app->ActiveProject()) return 0;
    FORWARDENGINEERING run = ForwardEngineering();
    // A forms generator without forward engineering: nothing is generated, a missing object.
    if (!run) return 4;
    return run(GetActiveWindow(), 4);
}
