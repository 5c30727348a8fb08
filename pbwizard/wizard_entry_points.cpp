// The two functions with which the host runs the wizard: one DataWindow through the two pages,
// or several through the bulk dialog.
#include <cstring>
#include <memory>
#include <new>

#include "pbwizard/bulk_dialog.h"
#include "pbwizard/columns_page.h"
#include "pbwizard/dw_form.h"
#include "pbwizard/dw_wizard.h"
#include "pbwizard/name_style_page.h"
#include "pbwizard/pbwizard.h"

namespace {

// The class library's object of the host's window for the whole call: the window's own object
// when it has one, else one attached for the call (a temporary object would not outlive the
// first page).
class ParentWindow {
  public:
    explicit ParentWindow(HWND window) {
        if (!window) return;
        m_pWindow = CWnd::FromHandlePermanent(window);
        if (!m_pWindow && m_attached.Attach(window)) m_pWindow = &m_attached;
    }
    ~ParentWindow() {
        if (m_attached.GetSafeHwnd()) m_attached.Detach();
    }
    ParentWindow(const ParentWindow&) = delete;
    ParentWindow& operator=(const ParentWindow&) = delete;
    CWnd* Get() const { return m_pWindow; }

  private:
    CWnd m_attached;
    CWnd* m_pWindow = nullptr;
};

} // namespace

extern "C" int WINAPI CreateNewDataWindow(const char* library, const char* diagramName, int tableId,
                                          const char* namePrefix, char* nameBuffer,
                                          int maximumLength, HWND parent, WORD release) {
    auto wizard = std::unique_ptr<CDWWizard>(new (std::nothrow) CDWWizard);
    if (!wizard) return DW_BULK_RUN_ENDED;
    std::unique_ptr<CDWForm> form(FindDiagramForm(diagramName));
    if (!form) return DW_BULK_RUN_ENDED;
    form->ReadEntities();
    wizard->SetLibrary(library ? library : "");
    ParentWindow parentWindow(parent);
    int result = IDCANCEL;
    {
        CDWNameStylePage first(wizard.get(), form.get(), tableId, namePrefix, parentWindow.Get());
        CDWColumnsPage second(wizard.get(), form.get(), release, tableId, parentWindow.Get());
        first.m_link.SetPosition(wizard->AddTail(&first));
        second.m_link.SetPosition(wizard->AddTail(&second));
        result = wizard->RunPages(wizard->GetHeadPosition());
        if (result == IDOK && nameBuffer) {
            const CString name = wizard->GetName();
            if (name.GetLength() <= maximumLength)
                std::memcpy(nameBuffer, static_cast<LPCTSTR>(name),
                            static_cast<size_t>(name.GetLength()) + 1);
        }
        wizard->RemoveAll();
    }
    return result;
}

extern "C" int WINAPI CreateSeveralDataWindows(const char* library, const char* diagramName,
                                               char* namePrefix, HWND parent, WORD release) {
    std::unique_ptr<CDWForm> form(FindDiagramForm(diagramName));
    if (!form) return DW_BULK_RUN_ENDED;
    form->ReadEntities();
    ParentWindow parentWindow(parent);
    CDWBulkDialog dialog(library, form.get(), namePrefix, release, parentWindow.Get());
    const int result = static_cast<int>(dialog.DoModal());
    if (result != IDCANCEL && namePrefix) {
        // At most the documented number of characters goes back.
        const CString& prefix = dialog.GetPrefix();
        const int length = prefix.GetLength() < PBWIZARD_MAX_PREFIX_LENGTH
                               ? prefix.GetLength()
                               : PBWIZARD_MAX_PREFIX_LENGTH;
        std::memcpy(namePrefix, static_cast<LPCTSTR>(prefix), static_cast<size_t>(length));
        namePrefix[length] = '\0';
    }
    return result;
}
