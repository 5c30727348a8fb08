// The reverse-engineering dialog and DoReverseEngineering, which opens it.
#include "formbuilder/reverse_engineering_dialog.h"

#include <cstring>
#include <new>
#include <string>

#include "formbuilder/builder_app.h"
#include "formbuilder/client_desc.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/data_desc.h"
#include "formbuilder/data_reader.h"
#include "formbuilder/data_source.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/form_object.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/formbuilder.h"
#include "formbuilder/resource_ids.h"
#include "modelapi/property.h"
#include "modelapi/variant_helpers.h"
#include "platform/win/globalmem.h"
#include "platform/win/module.h"
#include "platform/win/sysinfo.h"

namespace {

// A line of the forms list: the form and whether its controls were read back.
struct FormEntry {
    // The entry only points to the form; deleting the entry leaves the registered form alone.
    CFormDesc* form;
    // Becomes 1 only after ReadFormCtrls succeeds, so selecting the form again does not read it
    // twice, while a failed read is tried again.
    int controlsRead;
};

// The first property id of a control's section.
constexpr DWORD kFirstPropertyId = 3;
// The data-fields list's tab stop in dialog units: the tables start under the "Table" heading.
constexpr int kTableTabStop = 50;

HWND Item(HWND dialog, int id) {
    return GetDlgItem(dialog, id);
}

// Drops the lines but frees nothing their item data points to. That suits lists of borrowed
// pointers; the forms list owns its entries and must go through FreeFormEntries.
void Empty(HWND dialog, int id) {
    SendMessageA(Item(dialog, id), LB_RESETCONTENT, 0, 0);
}

// Adds the text with the pointer as its item data: the line's index, or -1.
LRESULT AddLine(HWND dialog, int id, const char* text, void* data) {
    const LRESULT at =
        SendMessageA(Item(dialog, id), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    // Errors from LB_ADDSTRING are negative. The pointer is attached at the returned index because
    // a sorted list may not put the new line last.
    if (at >= 0)
        SendMessageA(Item(dialog, id), LB_SETITEMDATA, static_cast<WPARAM>(at),
                     reinterpret_cast<LPARAM>(data));
    return at;
}

// The item data of a line, null when there is no such line.
void* LineData(HWND dialog, int id, LRESULT line) {
    if (line < 0) return nullptr;
    const LRESULT data =
        SendMessageA(Item(dialog, id), LB_GETITEMDATA, static_cast<WPARAM>(line), 0);
    // LB_ERR is -1, which would otherwise be returned as a pointer that looks usable.
    return data == LB_ERR ? nullptr : reinterpret_cast<void*>(data);
}

void* SelectedData(HWND dialog, int id) {
    // Without a selection LB_GETCURSEL gives -1, which LineData turns into null.
    return LineData(dialog, id, SendMessageA(Item(dialog, id), LB_GETCURSEL, 0, 0));
}

void FreeFormEntries(HWND dialog) {
    const HWND forms = Item(dialog, IDC_RE_FORMS);
    const LRESULT count = SendMessageA(forms, LB_GETCOUNT, 0, 0);
    // The item data holds the only pointer to each entry, so the entries are deleted before the
    // list is reset.
    for (LRESULT i = 0; i < count; ++i)
        delete static_cast<FormEntry*>(LineData(dialog, IDC_RE_FORMS, i));
    SendMessageA(forms, LB_RESETCONTENT, 0, 0);
}

// The value text of the property into the value field.
void ShowValue(HWND dialog, CHNProperty* property) {
    const char* name = nullptr;
    const char* text = "";
    const char* typeName = nullptr;
    short type = 0;
    int editable = 0;
    // The returned object is not needed and is deleted at once; only the text is shown.
    delete GetPropertyInfo(property, &name, &text, &typeName, &type, &editable);
    SetDlgItemTextA(dialog, IDC_RE_VALUE, text ? text : "");
}

// The control's properties (ids from 3 on), the value of the first line, and the fields and
// tables of its record source.
void ShowControl(HWND dialog, CCtrlDesc* control) {
    Empty(dialog, IDC_RE_PROPERTIES);
    CHNPropertySet* set = control ? control->GetPropSet() : nullptr;
    CHNPropertySection* section = set ? set->GetSection(FMTID_CONTROL) : nullptr;
    if (section) {
        const DWORD count = section->GetPropertyCount();
        // Ids are taken as consecutive: four properties are looked for at 3 to 6, and an id
        // without a property is skipped.
        for (DWORD id = kFirstPropertyId; id < kFirstPropertyId + count; ++id)
            if (CHNProperty* property = section->GetProperty(id))
                AddLine(dialog, IDC_RE_PROPERTIES, property->GetName(), property);
    }
    if (auto* first = static_cast<CHNProperty*>(LineData(dialog, IDC_RE_PROPERTIES, 0)))
        ShowValue(dialog, first);
    else
        SetDlgItemTextA(dialog, IDC_RE_VALUE, "");

    Empty(dialog, IDC_RE_FIELDS);
    CDataSource* source = control ? control->GetDataSource() : nullptr;
    // The fields list has already been emptied, so a control without a record source shows none of
    // the previous control's fields.
    if (!source) return;
    for (unsigned short i = 0; i < source->GetCount(); ++i) {
        char* field = nullptr;
        char* table = nullptr;
        if (!source->GetIndexedItems(i, &field, &table)) continue;
        // The tab moves the table name to the tab stop set in WM_INITDIALOG.
        const std::string line = std::string(field ? field : "") + "\t" + (table ? table : "");
        AddLine(dialog, IDC_RE_FIELDS, line.c_str(), nullptr);
    }
}

// The form's controls and then its data controls that have properties; the first line shown.
int FillControls(HWND dialog, CFormDesc* form) {
    CPtrList* controls = form->GetCtrlMap();
    CPtrList* dataControls = form->GetDataCtrlMap();
    if (!controls || !dataControls) return 0;
    for (CPtrList* list : {controls, dataControls})
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            auto* control = static_cast<CCtrlDesc*>(list->GetNext(pos));
            // A control without a property set is left out, as ShowControl would have no
            // properties to list for it.
            if (control->GetPropSet())
                AddLine(dialog, IDC_RE_CONTROLS, control->GetCtrlName(), control);
        }
    if (auto* first = static_cast<CCtrlDesc*>(LineData(dialog, IDC_RE_CONTROLS, 0)))
        ShowControl(dialog, first);
    return 1;
}

// Lists the registered forms of the version whose client names them; the one whose name begins
// with `name` (or the first) becomes current and its controls are read back and shown. 1 shown,
// 0 not.
int ShowForms(HWND dialog, const char* name, unsigned short version) {
    // Reading the forms' names anew replaces the texts they had, the given one among them.
    const bool named = name != nullptr;
    const std::string wanted = named ? name : "";
    // The list is rebuilt from the registered forms on every call, so the old entries go first;
    // otherwise they would leak or appear twice.
    FreeFormEntries(dialog);
    CMapPtrToPtr& forms = FormBuilderApp().m_forms;
    for (POSITION pos = forms.GetStartPosition(); pos;) {
        void* window = nullptr;
        void* value = nullptr;
        forms.GetNextAssoc(pos, window, value);
        auto* form = static_cast<CFormDesc*>(value);
        if (!form || form->GetVersion() != version) continue;
        const char* formName = form->ReadFormName();
        if (!formName) continue;
        auto* entry = new (std::nothrow) FormEntry{form, 0};
        if (!entry) continue;
        // When the line cannot be added nothing else holds the entry, so it is deleted here.
        if (AddLine(dialog, IDC_RE_FORMS, formName, entry) < 0) delete entry;
    }
    const HWND list = Item(dialog, IDC_RE_FORMS);
    if (SendMessageA(list, LB_GETCOUNT, 0, 0) <= 0) return 0;
    // Starting at -1 searches the whole list from the top. LB_FINDSTRING matches beginnings and
    // ignores case, so "frm" finds "frmOrder".
    LRESULT current = named ? SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(wanted.c_str()))
                            : 0;
    if (current < 0) current = 0;
    // Setting the selection by message sends no LBN_SELCHANGE, so the steps below load the form's
    // controls themselves.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(current), 0);

    Empty(dialog, IDC_RE_CONTROLS);
    auto* entry = static_cast<FormEntry*>(LineData(dialog, IDC_RE_FORMS, current));
    // ReadFormCtrls reports success as 0. The entry is new, so the controls are read back here
    // even if an earlier list had read them.
    if (!entry || entry->form->ReadFormCtrls() != 0) return 0;
    entry->controlsRead = 1;
    return FillControls(dialog, entry->form);
}

// The registered form descriptor of that name and version, null when none.
CFormDesc* FindRegisteredForm(const char* name, unsigned short version) {
    if (!name) return nullptr;
    CMapPtrToPtr& forms = FormBuilderApp().m_forms;
    for (POSITION pos = forms.GetStartPosition(); pos;) {
        void* window = nullptr;
        void* value = nullptr;
        forms.GetNextAssoc(pos, window, value);
        auto* form = static_cast<CFormDesc*>(value);
        // Compares the whole name, case included, unlike the prefix search in ShowForms, and uses
        // the name the form already holds without reading it anew.
        if (form && form->GetVersion() == version && form->GetFormName() &&
            std::strcmp(form->GetFormName(), name) == 0)
            return form;
    }
    return nullptr;
}

// The record sources collected since "Smart RE" go to the data controls of their forms; the
// descriptions are then dropped and the run is no longer pending.
void ApplyCollectedData() {
    CClntDesc* client = FindClientOfProcess(GetCurrentProcess());
    CDataReader* reader = client ? client->GetDataReader() : nullptr;
    // Only PrepareRun sets runPending, so opening the dialog without an earlier "Smart RE" stops
    // here.
    if (!reader || !reader->runPending) return;
    HGLOBAL block = nullptr;
    int count = 0;
    // The block holds pointers to the descriptions and is unlocked and freed here; the
    // descriptions themselves are dropped one by one through RemoveForm.
    if (reader->GetDataObjs(&block, &count, 0) && block) {
        auto** descriptions = static_cast<CDataDesc**>(GlobalLock(block));
        for (int i = 0; descriptions && i < count; ++i) {
            CDataDesc* description = descriptions[i];
            // A description whose form is no longer registered finds no data controls, but is
            // still removed below.
            CFormDesc* form = FindRegisteredForm(description->formName, reader->GetVersion());
            CPtrList* dataControls = form ? form->GetDataCtrlMap() : nullptr;
            for (POSITION pos = dataControls ? dataControls->GetHeadPosition() : nullptr; pos;) {
                auto* control = static_cast<CCtrlDesc*>(dataControls->GetNext(pos));
                const char* name = control->GetPropSet() ? control->GetCtrlName() : nullptr;
                CDataSource* source = name ? description->GetDataSource(name) : nullptr;
                if (!source) continue;
                // The source moves from the description to the control. It has to be taken out of
                // the description before RemoveForm drops that, so that the control's source does
                // not go with it.
                control->SetDataSource(source);
                description->RemoveDataSource(name);
            }
            reader->RemoveForm(description);
        }
        if (descriptions) GlobalUnlock(block);
        GlobalFree(block);
    }
    // Cleared even when nothing was collected, so the next opening does not look again.
    reader->runPending = 0;
}

// "Smart RE": an empty data description for each listed form, then the client's project runs.
// False (the dialog stays) when the process has no client with a reader.
bool PrepareRun(HWND dialog) {
    const HWND list = Item(dialog, IDC_RE_FORMS);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    // With no forms listed there is nothing to run, yet the result is true and the caller closes
    // the dialog.
    if (count <= 0) return true;
    CClntDesc* client = FindClientOfProcess(GetCurrentProcess());
    CDataReader* reader = client ? client->GetDataReader() : nullptr;
    if (!reader) return false;
    // Set before the project runs, so that the next opening of the dialog picks up what was
    // collected.
    reader->runPending = 1;
    reader->preparedCount = 0;
    for (LRESULT i = 0; i < count; ++i) {
        auto* entry = static_cast<FormEntry*>(LineData(dialog, IDC_RE_FORMS, i));
        // A form that cannot be added, found again or initialised is skipped without stopping the
        // others, and preparedCount counts only those that pass all three steps.
        if (!entry || !reader->AddForm(entry->form)) continue;
        CDataDesc* description = reader->FindForm(entry->form->GetFormName());
        if (!description || !description->Init(entry->form->GetFormName())) continue;
        description->received = 0;
        description->prepared = 0;
        description->consumed = 0;
        ++reader->preparedCount;
    }
    reader->secondCount = 0;
    reader->RunProject();
    return true;
}

void CentreWindow(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    // Centred across, but with a third of the spare height above: on a screen 768 high a window of
    // 468 leaves 300, so it starts at 100. SWP_NOSIZE makes the two zero sizes ignored.
    SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 3, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR SelectionChanged(HWND dialog, int id) {
    switch (id) {
    case IDC_RE_FORMS: {
        // The three lists are emptied before anything can fail, so no line keeps pointing into the
        // form selected before.
        Empty(dialog, IDC_RE_CONTROLS);
        Empty(dialog, IDC_RE_PROPERTIES);
        Empty(dialog, IDC_RE_FIELDS);
        auto* entry = static_cast<FormEntry*>(SelectedData(dialog, IDC_RE_FORMS));
        if (!entry) return FALSE;
        // Places the form's window directly behind the dialog, which brings it into view without
        // covering the dialog or taking the focus.
        if (const auto window = static_cast<HWND>(entry->form->GetFormHandle()))
            SetWindowPos(window, dialog, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (!entry->controlsRead) {
            if (entry->form->ReadFormCtrls() != 0) return FALSE;
            entry->controlsRead = 1;
        }
        FillControls(dialog, entry->form);
        return TRUE;
    }
    case IDC_RE_CONTROLS: {
        auto* control = static_cast<CCtrlDesc*>(SelectedData(dialog, IDC_RE_CONTROLS));
        if (!control) return FALSE;
        ShowControl(dialog, control);
        return TRUE;
    }
    case IDC_RE_PROPERTIES: {
        auto* property = static_cast<CHNProperty*>(SelectedData(dialog, IDC_RE_PROPERTIES));
        if (!property) return FALSE;
        ShowValue(dialog, property);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

INT_PTR Command(HWND dialog, WPARAM wParam) {
    const int id = LOWORD(wParam);
    // List selections are sorted out first by their notification code; button clicks carry
    // BN_CLICKED, which is 0, and go on to the switch.
    if (HIWORD(wParam) == LBN_SELCHANGE) return SelectionChanged(dialog, id);
    switch (id) {
    case IDOK:
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
    case IDC_RE_GENERATE: {
        auto* entry = static_cast<FormEntry*>(SelectedData(dialog, IDC_RE_FORMS));
        if (!entry) return FALSE;
        // The dialog stays open after generating, so another form can be chosen.
        entry->form->GenerateForm(0, 1);
        return TRUE;
    }
    case IDC_RE_SMART:
        // The dialog closes once the run has been started; ApplyCollectedData hands out the
        // results when it is opened again.
        if (!PrepareRun(dialog)) return FALSE;
        EndDialog(dialog, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// Handles the dialog from opening to destruction: WM_INITDIALOG fills the lists, WM_COMMAND passes
// selections and buttons to Command, KADMO_SHOW_FORM switches an open dialog to another form, and
// WM_DESTROY frees the list entries.
extern "C" INT_PTR WINAPI KadmoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Makes this library's MFC module state current for the call; it must come before any other
    // MFC use here.
    AFX_MANAGE_STATE(FormBuilderModuleState());
    switch (message) {
    case WM_INITDIALOG: {
        CentreWindow(dialog);
        int tabStop = kTableTabStop;
        SendMessageA(Item(dialog, IDC_RE_FIELDS), LB_SETTABSTOPS, 1,
                     reinterpret_cast<LPARAM>(&tabStop));
        void* object = reinterpret_cast<void*>(lParam);
        void* record = nullptr;
        // The pointer given to DialogBoxParamA is only a key until it is found among the
        // registered objects; the version is read from the record found, and without one the
        // dialog opens empty.
        if (!FormBuilderApp().m_registeredObjects.Lookup(object, record) || !record) return TRUE;
        if (!ShowForms(dialog, nullptr, static_cast<FORMMGROBJDESC*>(record)->version)) return TRUE;
        // Follows ShowForms, which reads the form names anew, because FindRegisteredForm matches
        // the collected descriptions by those names.
        ApplyCollectedData();
        return TRUE;
    }
    case KADMO_SHOW_FORM: {
        auto* form = reinterpret_cast<CFormDesc*>(lParam);
        if (!form) return FALSE;
        return ShowForms(dialog, form->GetFormName(), form->GetVersion());
    }
    case WM_DESTROY:
        // A dialog gets WM_DESTROY before its child windows are destroyed, so the list can still
        // give up its entries.
        FreeFormEntries(dialog);
        return FALSE;
    case WM_COMMAND:
        return Command(dialog, wParam);
    default:
        return FALSE;
    }
}

extern "C" short WINAPI DoReverseEngineering(HWND formWindow) {
    AFX_MANAGE_STATE(FormBuilderModuleState());
    CFormDesc* form = FindFormOfWindow(formWindow);
    if (!form) return 0;
    // The window of this class becomes the dialog's owner; without it nothing is opened and the
    // result is 0.
    const HWND ide = FindWindowA("OFEDT", nullptr);
    if (!ide) return 0;
    const CString caption = FormBuilderString(IDS_REVERSE_ENGINEERING);
    // An open dialog is recognised by its caption alone, so the string resource has to equal the
    // caption the dialog shows. It is then reused, and no second one is opened.
    if (const HWND open = FindWindowA(nullptr, caption)) {
        SendMessageA(open, KADMO_SHOW_FORM, 0, reinterpret_cast<LPARAM>(form));
        return 1;
    }
    // Modal: the call returns only after EndDialog, with 1 for OK or a started "Smart RE" and 0
    // for Cancel. The form manager object reaches WM_INITDIALOG as its lParam.
    return static_cast<short>(DialogBoxParamA(platform::ThisModule(), "KADMODLG", ide,
                                              &KadmoDlgProc,
                                              reinterpret_cast<LPARAM>(form->GetFormMgrObj())));
}
