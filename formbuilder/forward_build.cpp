// Forward engineering of a named form: standard code, model, controls, layout and size.
#include "formbuilder/forward_build.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "formbuilder/builder_app.h"
#include "formbuilder/client_desc.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/kind_support.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/resource_ids.h"
#include "formbuilder/timer_ctrl.h"
#include "modelwalk/modelwalk.h"
#include "platform/win/gdi.h"
#include "platform/win/msgbox.h"
#include "platform/win/syscolors.h"
#include "platform/win/winuser.h"

using formbuilder::AddCode;

namespace {

// The twips a layout starts from, and the gap between the groups placed below each other.
constexpr float kLayoutOrigin = 200.0f;
constexpr float kGroupGap = 300.0f;

// The module-level declarations every generated form carries.
constexpr const char* kDeclarations[] = {
    "Option Explicit\r\n",           "Dim bAbort As Integer\r\n",
    "Dim bPopulated As Integer\r\n", "Dim bFormLoaded As Integer\r\n",
    "Dim nNoRepos As Integer\r\n",   "Dim kdmDBConn As Database\r\n",
    "Dim FnErr As Integer\r\n",      "Dim nReposInProgress As Integer\r\n",
    "Dim nButton As Integer\r\n",    "Dim bNoClick As Integer\r\n",
};

// The number a size property holds; absent when the control has none.
bool SizeOf(const CCtrlDesc* control, const char* name, float* value) {
    // The unique_ptr deletes the VARIANT that GetProperty hands over, so the number is copied out
    // before the return.
    const std::unique_ptr<VARIANT> property{control->GetProperty(name)};
    if (!property) return false;
    switch (property->vt) {
    case VT_R4:
        *value = property->fltVal;
        return true;
    case VT_I2:
        *value = property->iVal;
        return true;
    case VT_I4:
        *value = static_cast<float>(property->lVal);
        return true;
    // A property of another type counts as absent. The output is left untouched, so callers may
    // use it only after true.
    default:
        return false;
    }
}

// The right and bottom edges reached by the controls placed so far.
struct Extent {
    // Starting at the origin instead of 0 gives a layout without controls an extent of 200 by 200,
    // to which the margins are added later.
    float width = kLayoutOrigin;
    float height = kLayoutOrigin;
};

// Gives each control of the group its place on the form: the group's and the origin's offsets
// added to the item's. The groups that follow a container control sit inside it, at its origin.
int PlaceGroup(CCtrlGroup* group, float x0, float y0, Extent& extent) {
    CPtrList* items = group->GetItemList();
    if (!items) return 0;
    // Set by the first control that has a group list and kept for the rest of this list, so item
    // order matters: a group before the container gets x0 and y0, one after it gets 0, 0. Each
    // recursive call starts with its own flag.
    bool containerMet = false;
    for (POSITION pos = items->GetHeadPosition(); pos;) {
        auto* item = static_cast<CPosListItem*>(items->GetNext(pos));
        // The kind must be tested before the casts: whatever is not a group is taken to be a
        // CCtrlPosItem.
        if (item->GetKind() == POSITEM_GROUP) {
            if (const int status = containerMet
                                       ? PlaceGroup(static_cast<CCtrlGroup*>(item), 0, 0, extent)
                                       : PlaceGroup(static_cast<CCtrlGroup*>(item), x0, y0, extent);
                status != 0)
                return status;
            continue;
        }
        CCtrlDesc* control = static_cast<CCtrlPosItem*>(item)->GetCtrl();
        if (control->GetGroupList()) containerMet = true;
        // With the group at 100, the origin at 200 and the item at 50, left is 350. A nested group
        // is passed the same x0, so its own offset counts from that origin and not from the
        // enclosing group.
        const float left = group->GetLeft() + x0 + item->GetLeft();
        const float top = group->GetTop() + y0 + item->GetTop();
        if (control->AddProperty(formbuilder::SingleValue(left), "Left", CTRLPROP_FRONT) != 0 ||
            control->AddProperty(formbuilder::SingleValue(top), "Top", CTRLPROP_FRONT) != 0)
            return 1;
        float size = 0;
        // A control without a numeric size is still placed but does not enlarge the extent. At
        // left 350 with a width of 1000 it pushes the right edge to 1350.
        if (SizeOf(control, "Width", &size)) extent.width = std::max(extent.width, left + size);
        if (SizeOf(control, "Height", &size)) extent.height = std::max(extent.height, top + size);
    }
    return 0;
}

// The root's groups below each other, 300 twips apart.
int PlaceLayout(CCtrlGroup* root, Extent& extent) {
    CPtrList* groups = root ? root->GetItemList() : nullptr;
    // A missing root or an empty list is not an error; the extent keeps its starting values.
    if (!groups) return 0;
    float top = kLayoutOrigin;
    bool first = true;
    for (POSITION pos = groups->GetHeadPosition(); pos;) {
        auto* item = static_cast<CPosListItem*>(groups->GetNext(pos));
        // Only groups are laid out at this level; a control directly under the root gets no
        // position here.
        if (item->GetKind() != POSITEM_GROUP) continue;
        // The extent already holds absolute bottom edges, so the next top needs no earlier group's
        // height: if the lowest control so far ends at 1500, this group starts at 1800.
        if (!first) top = extent.height + kGroupGap;
        first = false;
        if (const int status =
                PlaceGroup(static_cast<CCtrlGroup*>(item), kLayoutOrigin, top, extent);
            status != 0)
            return status;
    }
    return 0;
}

// The error trap is armed before the database is opened, and its label must match the one in
// kLoadHandler. HOURGLASS is not among kDeclarations, so with Option Explicit it has to be defined
// elsewhere in the generated project.
const char kLoadHead[] = "\tScreen.MousePointer = HOURGLASS\r\n"
                         "\tbFormLoaded = FALSE\r\n"
                         "\tOn Error GoTo load_handler\r\n";
// Goes right after OpenDatabase: when the handler sets bAbort and resumes at the next statement,
// execution lands on this test and the form unloads. The trap is switched off first so that an
// error during Unload does not return to load_handler.
const char kLoadAbort[] = "\tIf bAbort Then\r\n"
                          "\t\tOn Error GoTo 0\r\n"
                          "\t\tUnload Me\r\n"
                          "\t\tExit Sub\r\n"
                          "\tEnd If\r\n";
// The leading Exit Sub keeps a successful load from running into the handler. Yes retries the
// failing statement, while No sets bAbort and goes on with the next one.
const char kLoadHandler[] = "\tExit Sub\r\n"
                            "\r\n"
                            "load_handler:\r\n"
                            "\tSelect Case Err\r\n"
                            "\tCase 3059 'canceled by user\r\n"
                            "\t\tbAbort = True\r\n"
                            "\t\tResume Next\r\n\r\n"
                            "\tCase Else\r\n"
                            "\t\tSelect Case kd_ErrorPrompt(Err, \"\", 0, \"\")\r\n"
                            "\t\t\tCase vbYes:\r\n"
                            "\t\t\t\tResume\r\n"
                            "\t\t\tCase vbNo:\r\n"
                            "\t\t\t\tbAbort = True\r\n"
                            "\t\t\t\tResume Next\r\n"
                            "\t\tEnd Select\r\n"
                            "\tEnd Select\r\n";

// The standard code of the form before the model is read: 0; 3 no Load event; 1 code that
// cannot be added.
int AddStandardCode(CFormDesc* form) {
    // Looked up before any code is added, so status 3 comes back before the declarations and the
    // Repopulate procedure are touched.
    CEventDesc* load = form->GetEvent("Load");
    if (!load) return 3;
    const std::string name = form->GetFormName() ? form->GetFormName() : "";
    if (AddCode(form->GetProcedure((name + "_Repopulate").c_str()),
                "\tbFormLoaded = True\r\n\t'Refresh minimal nodes\r\n", 0, 1, SUBEVENT_LAST,
                SUBEVENT_APPEND) != 0)
        return 1;
    for (const char* declaration : kDeclarations)
        if (form->AddGlobalDeclaration(declaration) != 0) return 1;
    // The database and connect strings are the user's texts: literals with their quotes doubled.
    const std::string head =
        std::string(kLoadHead) + "\tSet kdmDBConn = OpenDatabase(" +
        formbuilder::VbString(form->GetDefaultDatabaseString() ? form->GetDefaultDatabaseString()
                                                               : "") +
        ",FALSE,FALSE," +
        formbuilder::VbString(form->GetDefaultConnectString() ? form->GetDefaultConnectString()
                                                              : "") +
        ")\r\n" + kLoadAbort;
    return AddCode(load, head, 0, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0 ? 1 : 0;
}

// Reads the model from the wizard's result and ends the wizard's run.
int ReadModel(CFormDesc* form) {
    // Entities are read only when the relations succeeded. FW_Done follows in either case, so the
    // wizard's run ends on a failed read too, and BuildParentChildLists works after the run has
    // ended.
    unsigned status = form->ReadRelations();
    if (status == 0) status = form->ReadEntities();
    FW_Done();
    if (status == 0) status = form->BuildParentChildLists();
    return static_cast<int>(status);
}

} // namespace

namespace formbuilder {

void ScreenSizeInTwips(float* width, float* height) {
    // Without an active window the handle is null, and GetDC then gives the DC of the whole
    // screen. The same handle must go to ReleaseDC.
    const HWND active = GetActiveWindow();
    const HDC dc = GetDC(active);
    int perInchX = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
    int perInchY = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
    if (dc) ReleaseDC(active, dc);
    // Guards the divisions below when no DC or no resolution was obtained. An inch is 1440 twips,
    // so 1920 pixels at 96 per inch give 28800.
    if (perInchX <= 0) perInchX = 96;
    if (perInchY <= 0) perInchY = 96;
    *width = static_cast<float>(GetSystemMetrics(SM_CXFULLSCREEN)) / perInchX * 1440.0f;
    *height = static_cast<float>(GetSystemMetrics(SM_CYFULLSCREEN)) / perInchY * 1440.0f;
}

int BuildForwardForm(CFormDesc* form) {
    int status = 0;
    try {
        status = AddStandardCode(form);
    } catch (const std::bad_alloc&) {
        status = 1;
    }
    // ReadModel has not run yet, so the wizard's run must be ended here; every later failure
    // returns without calling FW_Done again.
    if (status != 0) {
        FW_Done();
        return status;
    }
    if (const int read = ReadModel(form); read != 0) return read;

    CTimerCtrl* timer = form->CreateTimer();
    if (!timer) return 3;
    if (const int added = form->AddTimer(timer); added != 0) return added;
    if (const int lists = form->ProcessGlobalStrings(); lists != 0) return lists;
    if (const int entities = form->GenerateEntities(); entities != 0) return entities;
    if (const int cross = form->DoCrossEntityProcessing(); cross != 0) return cross;

    try {
        const std::string name = form->GetFormName() ? form->GetFormName() : "";
        const std::string timerName = timer->GetCtrlName() ? timer->GetCtrlName() : "";
        // The timer fires once per enabling: its event disables it and calls the form's Repopulate
        // procedure. The end of the Load code enables it.
        CEventDesc* tick = timer->GetEvent("Timer");
        if (AddCode(tick, "\t" + timerName + ".Enabled = False\r\n", 0, 0, SUBEVENT_LAST,
                    SUBEVENT_APPEND) != 0 ||
            AddCode(tick, "\t" + name + "_Repopulate\r\n", 0, 2, SUBEVENT_LAST, SUBEVENT_PREPEND) !=
                0)
            return 1;

        float visibleWidth = 0;
        float visibleHeight = 0;
        ScreenSizeInTwips(&visibleWidth, &visibleHeight);
        // Both scroll directions start off and are switched on separately below, each only when
        // its extent exceeds the screen.
        form->SetFormVScrolling(0);
        form->SetFormHScrolling(0);
        Extent extent;
        if (const int placed = PlaceLayout(form->GetCtrlGroup(), extent); placed != 0)
            return placed;
        float closeTop = kLayoutOrigin;
        // The width is passed by address, so the button can change it; the comparison with the
        // screen therefore has to come afterwards.
        if (const int close = form->AddCloseButton(&extent.width, &closeTop); close != 0)
            return close;

        const bool virtualSpace =
            form->GetClntDesc() && form->GetClntDesc()->CanWriteToVirtualSpace();
        CString message;
        // From here visibleWidth becomes the smaller of screen and layout. With a screen of 28800,
        // a layout of 30000 scrolls and gives Width 30400 and FormWidth 29200; a layout of 12000
        // gives 12400 for both.
        if (extent.width > visibleWidth) {
            form->SetFormHScrolling(1);
            if (!virtualSpace) message += FormBuilderString(IDS_FORM_TOO_WIDE) + "\n";
        } else {
            visibleWidth = extent.width;
        }
        if (extent.height > visibleHeight) {
            form->SetFormVScrolling(1);
            if (!virtualSpace) message += FormBuilderString(IDS_FORM_TOO_HIGH) + "\n";
        } else {
            visibleHeight = extent.height;
        }
        // The warning only informs: both messages share one box, and generation continues whatever
        // its size.
        if (!message.IsEmpty()) MessageBox(nullptr, message, FormBuilderApp().m_pszAppName, MB_OK);

        if (form->AddProperty(formbuilder::LongValue(static_cast<long>(0x80000000u)),
                              "BackColor") != 0 ||
            form->AddProperty(formbuilder::SingleValue(extent.width + 400.0f), "Width") != 0 ||
            form->AddProperty(formbuilder::SingleValue(extent.height + 800.0f), "Height") != 0 ||
            form->AddProperty(formbuilder::SingleValue(visibleWidth + 400.0f), "FormWidth") != 0 ||
            form->AddProperty(formbuilder::SingleValue(visibleHeight + 800.0f), "FormHeight") != 0)
            return 1;

        // Appended last so that code added to Load by the steps in between stays ahead of the
        // handler's Exit Sub. Anything appended after this would land behind the handler.
        const std::string tail = "\tScreen.MousePointer = ARROW\r\n\t" + timerName +
                                 ".Enabled = True\r\n" + kLoadHandler;
        if (AddCode(form->GetEvent("Load"), tail, 0, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
            return 1;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

int WriteForwardForm(CFormDesc* form) {
    // Without a client, or with one that cannot generate, the form goes to its file; the same flag
    // later picks the form name or the file name for the message.
    const bool inClient = form->GetClntDesc() && form->GetClntDesc()->CanGenerate();
    const int status = inClient ? form->GenerateForm(0, 1) : form->GenerateForm(1, 0);
    if (status == 0) return 0;
    try {
        CString text = FormBuilderString(IDS_FORM_NOT_WRITTEN);
        text.Replace("%1", inClient ? (form->GetFormName() ? form->GetFormName() : "")
                                    : static_cast<const char*>(form->GetFormFileName()));
        text.Replace("%2", std::to_string(status).c_str());
        MessageBox(nullptr, text, FormBuilderString(IDS_WIZARD_ERROR), MB_OK | MB_ICONEXCLAMATION);
    } catch (...) {
        // Out of memory for the message: the status still tells.
    }
    return status;
}

} // namespace formbuilder
