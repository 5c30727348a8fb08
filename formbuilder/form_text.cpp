// The form text: writing a filled form descriptor as a Visual Basic form file, or building it
// inside the client with only its code travelling as text; the scroll panel that wraps a form
// larger than the screen.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "formbuilder/client_desc.h"
#include "formbuilder/color_names.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/property_lines.h"
#include "modelapi/variant_helpers.h"
#include "platform/win/file_replace.h"
#include "platform/win/tempfile.h"
#include "platform/win/winuser.h"

namespace {

using formbuilder::AppendTabs;

// The scroll panel and its two scroll bars, made for one generation.
struct ScrollPanel {
    // All three stay null when the form needs no scrolling, and GenerateForm takes a null panel to
    // mean that the controls sit directly on the form. The structure owns them, so they are freed
    // on every way out of the generation.
    std::unique_ptr<CCtrlDesc> panel;
    std::unique_ptr<CCtrlDesc> horizontal;
    std::unique_ptr<CCtrlDesc> vertical;
};

// The generated form's Resize code. A bar that is not needed is placed just outside the visible
// area. The width is tested twice because a visible vertical bar narrows the room. Max is the part
// of the panel that is out of sight: with ScaleWidth 6000 and a vertical bar 255 wide, its Left is
// 5745, and a panel 9000 wide gives Max = 3255. The + 1 keeps the change steps above zero when Max
// is 0.
const char* const kResizeLines[] = {
    "\t' Position the scroll bars:\r\n",
    "\tkdmHScrollBar.Left = 0\r\n",
    "\tkdmVScrollBar.Top = 0\r\n",
    "\tIf kdmSSPanel.Width > ScaleWidth Then\r\n",
    "\t\tkdmHScrollBar.Top = ScaleHeight - kdmHScrollBar.Height\r\n",
    "\tElse\r\n",
    "\t\tkdmHScrollBar.Top = ScaleHeight\r\n",
    "\tEnd If\r\n",
    "\tIf kdmSSPanel.Height > kdmHScrollBar.Top Then\r\n",
    "\t\tkdmVScrollBar.Left = ScaleWidth - kdmVScrollBar.Width\r\n",
    "\t\tIf kdmSSpanel.Width > kdmVScrollBar.Left Then\r\n",
    "\t\t\tkdmHScrollBar.Top = ScaleHeight - kdmHScrollBar.Height\r\n",
    "\t\tEnd If\r\n",
    "\tElse\r\n",
    "\t\tkdmVScrollBar.Left = ScaleWidth\r\n",
    "\tEnd If\r\n",
    "\tkdmHScrollBar.Width = ScaleWidth\r\n",
    "\tkdmVScrollBar.Height = kdmHScrollBar.Top\r\n",
    "\t' Set the scroll bar ranges\r\n",
    "\tkdmHScrollBar.Max = kdmSSPanel.Width - kdmVScrollBar.Left\r\n",
    "\tkdmVScrollBar.Max = kdmSSPanel.Height - kdmHScrollBar.Top\r\n",
    "\tkdmHScrollBar.SmallChange = Abs(kdmHScrollBar.Max / 16) + 1\r\n",
    "\tkdmHScrollBar.LargeChange = Abs(kdmHScrollBar.Max / 4) + 1\r\n",
    "\tkdmVScrollBar.SmallChange = Abs(kdmVScrollBar.Max / 16) + 1\r\n",
    "\tkdmVScrollBar.LargeChange = Abs(kdmVScrollBar.Max / 4) + 1\r\n",
    "\tkdmHScrollBar.ZOrder 0\r\n",
    "\tkdmVScrollBar.ZOrder 0\r\n",
};

VARIANT Single(float value) {
    VARIANT v{};
    v.vt = VT_R4;
    v.fltVal = value;
    return v;
}

// The variant only points at the caller's characters, as a plain char pointer in byref and not as
// a system string. The text must outlive the variant, and the variant must not be cleared as a
// real BSTR.
VARIANT Text(const char* text) {
    VARIANT v{};
    v.vt = VT_BSTR;
    v.byref = const_cast<char*>(text);
    return v;
}

// Sizes may be stored as single, short or long; every type other than the first two is read
// through lVal.
float AsFloat(const VARIANT& value) {
    switch (value.vt) {
    case VT_R4:
        return value.fltVal;
    case VT_I2:
        return value.iVal;
    default:
        return static_cast<float>(value.lVal);
    }
}

// A plain control of the class for the form, named, with its "Name" property: null with the
// status when it cannot be made.
std::unique_ptr<CCtrlDesc> MakeControl(CFormDesc& form, const char* className, const char* name,
                                       int* status) {
    auto control = std::unique_ptr<CCtrlDesc>(new (std::nothrow) CCtrlDesc);
    if (!control) {
        *status = 1;
        return nullptr;
    }
    // The failing Init's own status is handed on to the caller, and the unique_ptr frees the
    // half-made control.
    if (const unsigned init = control->Init(className, form.GetVersion(), &form, nullptr);
        init != 0) {
        *status = static_cast<int>(init);
        return nullptr;
    }
    control->SetCtrlName(name);
    if (control->AddProperty(Text(name), "Name", CTRLPROP_FRONT) != 0) {
        *status = 1;
        return nullptr;
    }
    *status = 0;
    return control;
}

// Gives 3 when the bar has no Change event and 1 when the line cannot be added, the same meanings
// these statuses have in BuildScrollPanel.
int AddScrollCode(CCtrlDesc& bar, const char* line) {
    CEventDesc* change = bar.GetEvent("Change");
    if (!change) return 3;
    return change->AddSubEventCode(line, 0, 1, SUBEVENT_FIRST, SUBEVENT_APPEND) == 0 ? 0 : 1;
}

// Builds the panel that wraps every control and the two scroll bars that move it.
int BuildScrollPanel(CFormDesc& form, bool inClient, ScrollPanel& out) {
    // The form's full size is read before anything changes, because this method later overwrites
    // Height and Width with the size of the visible part. Status 2 means a missing size property,
    // 3 a missing event, 1 a failed addition.
    std::unique_ptr<VARIANT> height{form.GetProperty("Height")};
    std::unique_ptr<VARIANT> width{form.GetProperty("Width")};
    if (!height || !width) return 2;
    int status = 0;
    // The control's class goes by its library-qualified name inside the client and by its bare
    // name in the form file.
    out.panel = MakeControl(form, inClient ? "Threed.SSPanel" : "SSPanel", "kdmSSPanel", &status);
    if (!out.panel) return status;
    VARIANT silver{};
    silver.vt = VT_I4;
    silver.lVal = static_cast<LONG>(ColorNameToRGB("Silver"));
    // The panel takes the full size of the form and starts at its top left corner. The chain stops
    // at the first addition that fails.
    if (out.panel->AddProperty(Text(""), "Caption", 0) ||
        out.panel->AddProperty(*height, "Height", 0) ||
        out.panel->AddProperty(*width, "Width", 0) || out.panel->AddProperty(Single(0), "Top", 0) ||
        out.panel->AddProperty(Single(0), "Left", 0) ||
        out.panel->AddProperty(silver, "BackColor", 0))
        return 1;

    CEventDesc* resize = form.GetEvent("Resize");
    if (!resize) return 3;
    // The lines are joined so that they enter the Resize event as one piece of code and keep their
    // order.
    std::string lines;
    for (const char* line : kResizeLines)
        lines += line;
    if (resize->AddSubEventCode(lines.c_str(), 0, 1, SUBEVENT_FIRST, SUBEVENT_APPEND) != 0)
        return 1;

    const float formHeight = AsFloat(*height);
    const float formWidth = AsFloat(*width);

    std::unique_ptr<VARIANT> visibleHeight{form.GetProperty("FormHeight")};
    if (!visibleHeight) return 2;
    out.horizontal = MakeControl(form, "HScrollBar", "kdmHScrollBar", &status);
    if (!out.horizontal) return status;
    // The horizontal bar lies along the panel's lower edge and reaches under the vertical one:
    // with a form width of 9000 the vertical bar covers 9000 to 9255, and the horizontal bar is
    // 9255 wide. The Resize code repositions both when the form runs.
    if (out.horizontal->AddProperty(Single(0), "Left", 0) ||
        out.horizontal->AddProperty(Single(formHeight), "Top", 0) ||
        out.horizontal->AddProperty(Single(formWidth + 255), "Width", 0) ||
        out.horizontal->AddProperty(Single(255), "Height", 0))
        return 1;
    // Moving the panel by the negative bar value scrolls everything on it: at Value 500 its Left
    // is -500.
    if (const int code =
            AddScrollCode(*out.horizontal, "\tkdmSSPanel.Left = -kdmHScrollBar.Value\r\n");
        code != 0)
        return code;
    // From here on the form's Height is the visible height plus a fixed allowance, 885 in all: a
    // FormHeight of 6000 gives 6885. The panel keeps the full height it was given above.
    if (form.AddProperty(Single(AsFloat(*visibleHeight) + 660 + 225), "Height") != 0) return 1;

    std::unique_ptr<VARIANT> visibleWidth{form.GetProperty("FormWidth")};
    if (!visibleWidth) return 2;
    out.vertical = MakeControl(form, "VScrollBar", "kdmVScrollBar", &status);
    if (!out.vertical) return status;
    if (out.vertical->AddProperty(Single(formWidth), "Left", 0) ||
        out.vertical->AddProperty(Single(0), "Top", 0) ||
        out.vertical->AddProperty(Single(255), "Width", 0) ||
        out.vertical->AddProperty(Single(formHeight), "Height", 0))
        return 1;
    if (const int code =
            AddScrollCode(*out.vertical, "\tkdmSSPanel.Top = -kdmVScrollBar.Value\r\n");
        code != 0)
        return code;
    // The width follows the same pattern with an allowance of 415, of which 255 equals the
    // vertical bar's width: 8000 becomes 8415.
    if (form.AddProperty(Single(AsFloat(*visibleWidth) + 160 + 255), "Width") != 0) return 1;
    return 0;
}

// A single write may take only part of the data, so the loop goes on from where it stopped: if
// 4096 of 10000 bytes are taken, 5904 are left. An interrupted call is simply repeated, and an
// empty text succeeds without writing.
bool WriteAll(int fd, const CString& text) {
    const char* data = text;
    size_t left = static_cast<size_t>(text.GetLength());
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// Writes the two texts as the whole new form file (platform/win/file_replace.h): a failed write
// leaves no half-written form and an existing file as it was, with its mode.
bool WriteFormFile(const CString& path, const CString& form, const CString& code) {
    // The views refer to the two strings without copying them, which is enough because both
    // outlive the call. Form text comes first, code after it.
    return platform::ReplaceFileContents(
        static_cast<const char*>(path),
        {std::string_view(form, static_cast<size_t>(form.GetLength())),
         std::string_view(code, static_cast<size_t>(code.GetLength()))});
}

// Hands the code to the client through a temporary file that is deleted afterwards, also when
// the client's call ends in an exception.
void InsertCodeThroughFile(CClntDesc& client, void* formObject, const CString& code) {
    char folder[MAX_PATH] = "";
    char path[MAX_PATH] = "";
    if (GetTempPath(sizeof folder, folder) == 0 || GetTempFileName(folder, "kdvb", 0, path) == 0)
        return;
    // Declared only after the temporary file exists, so the early return above has nothing to
    // delete.
    struct Removal {
        const char* path;
        ~Removal() { std::remove(path); }
    } removal{path};
    // GetTempFileName with 0 as its number has already created the file, so O_CREAT is not needed.
    const int fd = ::open(path, O_WRONLY | O_TRUNC);
    const bool written = fd >= 0 && WriteAll(fd, code);
    // The file is closed before the client is given its path, so that the client finds it complete
    // and not held open here.
    if (fd >= 0) ::close(fd);
    if (written) client.InsertCode(formObject, path);
}

} // namespace

// A given file specification is used unchanged. Otherwise the name is cut to eight characters and
// gets the extension, so "CustomerOrders" becomes "Customer.FRM".
CString CFormDesc::GetFormFileName() const {
    if (m_pszFilespec && *m_pszFilespec) return m_pszFilespec;
    CString name = m_pszFormName ? m_pszFormName : "";
    if (name.GetLength() > 8) name = name.Left(8);
    return name + ".FRM";
}

// On a failure the text may already hold some of the lines; the caller has to drop it, as
// GenerateForm does by returning.
int CFormDesc::WritePropertiesToFile(CString& text, int indent) try {
    formbuilder::AppendPropertyLines(text, m_pProperties, FMTID_CONTROL, indent);
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

int CFormDesc::WriteGlobalDeclarationsToFile(CString& text, int) try {
    if (m_pGlobals && m_pGlobals->GetDeclarations() && *m_pGlobals->GetDeclarations()) {
        text += "' Kadmo-Generated Global Declarations\r\n";
        text += m_pGlobals->GetDeclarations();
    }
    // The blank line is written even when there are no global declarations, so the code text
    // always starts with this separation.
    text += "\r\n";
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

// The procedures come out in the map's iteration order, which is neither sorted nor the order in
// which they were added. With no map there is nothing to write, and that counts as success.
int CFormDesc::WriteProceduresToFile(CString& text, int) try {
    if (!m_pProcedures) return 0;
    for (POSITION pos = m_pProcedures->GetStartPosition(); pos;) {
        CString name;
        void* value = nullptr;
        m_pProcedures->GetNextAssoc(pos, name, value);
        auto* procedure = static_cast<CEventDesc*>(value);
        text += "' Kadmo-Generated Form Level Procedure\r\n";
        text += "Sub ";
        text += procedure->GetEventName();
        text += '(';
        if (procedure->GetParameters()) text += procedure->GetParameters();
        text += ")\r\n";
        if (procedure->GetDeclarations()) {
            text += "'Kadmo Generated Declarations\r\n";
            text += procedure->GetDeclarations();
            text += "\r\n";
        }
        // The code has to be prepared before GetEventCode is asked for it. Any failure is thrown
        // as bad_alloc so that it ends in the one handler below and returns 1.
        if (procedure->PrepareEventCode() != 0) throw std::bad_alloc();
        if (procedure->GetEventCode()) {
            text += "'Kadmo Generated Code Section\r\n";
            text += procedure->GetEventCode();
        }
        text += "End Sub\r\n\r\n";
    }
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

// Works like WriteProceduresToFile, but the name is prefixed with the form: the event "Resize"
// becomes "Sub Form_Resize(...)".
int CFormDesc::WriteEventsToFile(CString& text, int) try {
    if (!m_pEvents) return 0;
    for (POSITION pos = m_pEvents->GetStartPosition(); pos;) {
        CString name;
        void* value = nullptr;
        m_pEvents->GetNextAssoc(pos, name, value);
        auto* event = static_cast<CEventDesc*>(value);
        text += "Sub Form_";
        text += event->GetEventName();
        text += '(';
        if (event->GetParameters()) text += event->GetParameters();
        text += ")\r\n";
        if (event->GetDeclarations()) {
            text += "' Kadmo Generated Declarations \r\n";
            text += event->GetDeclarations();
            text += "\r\n";
        }
        if (event->PrepareEventCode() != 0) throw std::bad_alloc();
        if (event->GetEventCode()) {
            text += "' Kadmo Generated Code Section \r\n";
            text += event->GetEventCode();
        }
        text += "End Sub\r\n\r\n";
    }
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

// Of the two flags inClient alone chooses the path: nonzero builds the form through the client's
// calls, 0 collects it as text for the file. toFile only decides whether the client then loads the
// written file. Form text and code are collected separately because each control adds to both,
// while the file needs all controls before any code.
int CFormDesc::GenerateForm(int toFile, int inClient) {
    // Building in the client requires a client that can do it, which is why the inClient branches
    // below use m_pClient without checking. Writing a file needs none, but a client that is
    // present can refuse it with 5.
    if (inClient && (!m_pClient || !m_pClient->CanGenerate())) return 4;
    if (!inClient && m_pClient && !m_pClient->CanWriteToFile()) return 5;
    try {
        const CString fileName = GetFormFileName();
        ScrollPanel scroll;
        // Comes before any output, since it changes the form's Height, Width and Resize event,
        // which are written or handed over further down.
        if (m_bVScroll || m_bHScroll) {
            if (const int status = BuildScrollPanel(*this, inClient != 0, scroll); status != 0)
                return status;
        }

        CString formText;
        CString codeText;
        void* formObject = nullptr;
        if (inClient) {
            HWND window = nullptr; // a client that makes no window leaves it null
            if (const UINT status = m_pClient->GenerateForm(&formObject, &window); status != 0)
                return static_cast<int>(status);
            if (CHNPropertySection* section = m_pProperties->GetSection(FMTID_CONTROL)) {
                const DWORD count = section->GetPropertyCount();
                // The section's properties are numbered from 3 upwards, so 5 properties are asked
                // for as 3 to 7. A number without a property is passed over.
                for (DWORD id = 3; id < 3 + count; ++id) {
                    CHNProperty* property = section->GetProperty(id);
                    if (!property) continue;
                    std::unique_ptr<VARIANT> value{PropertyToVariant(property)};
                    m_pClient->AddFormProperty(const_cast<char*>(property->GetName()), value.get(),
                                               formObject);
                }
            }
            if (window) {
                char title[80] = "";
                GetWindowText(window, title, sizeof title);
                // The window is kept only when its title is the form's caption, as a check that
                // the client returned the window of this form.
                if (m_pszCaption && std::strcmp(title, m_pszCaption) == 0)
                    SetFormWindowHandle(window);
            }
        } else {
            formText += "VERSION 2.00\r\n";
            formText += "Begin Form ";
            formText += m_pszFormName ? m_pszFormName : "";
            formText += "\r\n\tCaption = ";
            formbuilder::AppendQuoted(formText, m_pszCaption ? m_pszCaption : "");
            formText += "\r\n";
            if (WritePropertiesToFile(formText, 1) != 0) return 1;
        }

        // Form-level code goes ahead of the controls' event code, which the loops below append to
        // the same text.
        if (WriteGlobalDeclarationsToFile(codeText, 0) != 0 ||
            WriteProceduresToFile(codeText, 0) != 0 || WriteEventsToFile(codeText, 0) != 0)
            return 1;

        int controlIndent = 1;
        void* container = nullptr;
        if (scroll.panel) {
            if (inClient) {
                // The panel's handle comes back in container and is passed to each control below,
                // which places the controls on the panel instead of on the form.
                if (const int status = scroll.panel->GenerateCtrl(formObject, &container, nullptr);
                    status != 0)
                    return status;
            } else {
                // The panel's block is left open here: its "End" follows after the last control,
                // so the controls nest inside it, one level deeper.
                if (scroll.panel->WriteCtrlToFile(formText, 1) != 0) return 1;
                controlIndent = 2;
            }
        }

        // Ascending client handles: the list is held largest first. A control written to the
        // file counts as drawn only once the file is in place, so that a failed write leaves
        // every control to the next try; one built in the client is drawn at once.
        std::vector<CCtrlDesc*> drawn;
        for (POSITION pos = m_pCtrls ? m_pCtrls->GetTailPosition() : nullptr; pos;) {
            auto* control = static_cast<CCtrlDesc*>(m_pCtrls->GetPrev(pos));
            // A control whose flag is already cleared was drawn by an earlier generation and is
            // left out, its event code included.
            if (!control->GetDrawFlag()) continue;
            if (inClient) {
                void* handle = nullptr;
                control->GenerateCtrl(formObject, &handle, container);
            } else {
                if (control->WriteCtrlToFile(formText, controlIndent) != 0) return 1;
                AppendTabs(formText, controlIndent);
                formText += "End\r\n";
            }
            if (control->WriteEventsToFile(codeText, 0) != 0) return 1;
            if (inClient)
                control->SetDrawFlag(0);
            else
                drawn.push_back(control);
        }
        // Closes the panel before the bars are written. They belong to the form itself; inside the
        // panel they would scroll away with it.
        if (scroll.panel && !inClient) formText += "\tEnd\r\n";
        for (CCtrlDesc* bar : {scroll.horizontal.get(), scroll.vertical.get()}) {
            if (!bar) continue;
            if (inClient) {
                void* handle = nullptr;
                bar->GenerateCtrl(formObject, &handle, nullptr);
            } else {
                if (bar->WriteCtrlToFile(formText, 1) != 0) return 1;
                formText += "\tEnd\r\n";
            }
            if (bar->WriteEventsToFile(codeText, 0) != 0) return 1;
        }

        if (inClient) {
            // The code goes in last, once the form and all its controls have been generated in the
            // client.
            InsertCodeThroughFile(*m_pClient, formObject, codeText);
        } else {
            formText += "End\r\n";
            if (!WriteFormFile(fileName, formText, codeText)) return FORM_FILE_NOT_WRITTEN;
            for (CCtrlDesc* control : drawn)
                control->SetDrawFlag(0);
        }
        // Reached only after the file was written, so the client loads the finished form and never
        // an earlier state of it.
        if (toFile && !inClient && m_pClient)
            m_pClient->LoadForm(const_cast<char*>(static_cast<const char*>(fileName)));
        // With a generated window known, the result of binding the grids becomes the result of the
        // whole generation; in every other case reaching this point means success.
        if (inClient && m_hGeneratedWindow)
            return static_cast<int>(m_pClient->BindGrids(m_hGeneratedWindow));
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}
