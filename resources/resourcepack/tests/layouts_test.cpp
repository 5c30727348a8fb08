// The pack's contents in both copies: every dialog template builds through the platform with a
// sound layout, the host's dialogs are there under their captions, the referential action lists
// agree with the trigger templates, every string loads by its id, and the twin holds the same
// resources. Pictures of every dialog go to the test's folder.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pack.h"
#include "platform/desk/desk.h"
#include "platform/res/resimage.h"
#include "platform/win/module.h"
#include "platform/win/window.h"
#include "resources/resourcepack/resourcepack_ids.h"

namespace {

// Yields the test executable's own instance. The host dialog classes are registered under it and
// the dialogs are created with it, so the two must stay the same for the class lookup to succeed.
HINSTANCE Self() {
    return GetModuleHandleA(nullptr);
}

// Returning TRUE for WM_INITDIALOG lets the dialog manager set the initial focus; FALSE for the
// rest leaves them to its default handling. The templates are thus tested without any host
// behaviour.
INT_PTR CALLBACK PlainProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

// The resource image of a module, indexed.
struct Resources {
    explicit Resources(HMODULE module) {
        const BYTE* begin = nullptr;
        // Fills both the start and the size of the image. The index is built from these two
        // values, so this call has to come first.
        platform::ModuleResourceImage(module, &begin, &size);
        image = begin;
        index = std::make_unique<platform::res::ResourceIndex>(begin, size);
    }
    // The result points into the index's own entries, so the Resources object must outlive it.
    std::vector<const platform::res::ResEntry*> OfType(WORD type) const {
        std::vector<const platform::res::ResEntry*> out;
        for (const auto& e : index->Entries())
            if (e.type.isId && e.type.id == type) out.push_back(&e);
        return out;
    }
    const BYTE* image = nullptr;
    size_t size = 0;
    std::unique_ptr<platform::res::ResourceIndex> index;
};

// A resource name as the loaders take it.
struct Name {
    // Numeric names get a printable form for traces as well as the id: 101 gives text "#101" and
    // id 101. String names keep their text and get id 0, which is how Lookup tells the two apart.
    explicit Name(const platform::res::ResName& n)
        : text(n.isId ? "#" + std::to_string(n.id) : n.text), id(n.isId ? n.id : 0) {}
    // For a string name the pointer leads into this object's text, so the Name must live until the
    // loader call is done.
    LPCSTR Lookup() const { return id ? MAKEINTRESOURCE(id) : text.c_str(); }
    std::string text;
    WORD id;
};

// A snapshot of one child window, taken once so that the layout checks can compare controls
// without asking the system again. The handle is good only until the dialog is destroyed.
struct Control {
    HWND hwnd;
    int id;
    std::string cls, text;
    DWORD style;
    RECT rect; // in the dialog's client coordinates
};

// Walks the direct children through the sibling chain. A control inside another control would not
// be listed.
std::vector<Control> ControlsOf(HWND dialog) {
    std::vector<Control> out;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        Control c{child, GetDlgCtrlID(child), {}, {}, 0, {}};
        char buffer[512] = {};
        GetClassNameA(child, buffer, sizeof buffer);
        c.cls = buffer;
        GetWindowTextA(child, buffer, sizeof buffer);
        c.text = buffer;
        c.style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
        GetWindowRect(child, &c.rect);
        // GetWindowRect answers in screen coordinates. Both corners are moved to the dialog's
        // client area so that the rectangles can be compared with GetClientRect and with each
        // other, wherever the dialog was placed.
        POINT topLeft{c.rect.left, c.rect.top}, bottomRight{c.rect.right, c.rect.bottom};
        ScreenToClient(dialog, &topLeft);
        ScreenToClient(dialog, &bottomRight);
        c.rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        out.push_back(c);
    }
    return out;
}

// Labels and frames that nobody addresses carry the id -1. It reads as 0xFFFF when it comes from a
// template's 16-bit id field, so both forms count as no id, and many controls may share them.
bool HasId(const Control& c) {
    return c.id != -1 && c.id != 0xFFFF;
}

bool IsGroupBox(const Control& c) {
    // The low four bits of a button's style hold its kind, the rest are flags. Without the mask a
    // group box with an extra flag would not be recognised.
    return c.cls == "Button" && (c.style & 0x0F) == BS_GROUPBOX;
}

// The access key of a control's text: the character after a single '&'; 0 when none.
char Mnemonic(const Control& c) {
    // With SS_NOPREFIX an ampersand is an ordinary character. Classes other than Static and Button
    // do not take access keys from their text, so an '&' there says nothing.
    if (c.cls == "Static" && (c.style & SS_NOPREFIX)) return 0;
    if (c.cls != "Static" && c.cls != "Button") return 0;
    // "Ge&nerate..." gives 'n'. A doubled "&&" is a literal ampersand and is stepped over as a
    // pair, so its second half is not taken for a mark. The bound i + 1 ignores an ampersand at
    // the very end.
    for (size_t i = 0; i + 1 < c.text.size(); ++i) {
        if (c.text[i] != '&') continue;
        if (c.text[i + 1] == '&') {
            ++i;
            continue;
        }
        // Access keys ignore case, so lower case makes "&Tables" and "&tables" clash. The cast to
        // unsigned char is needed because tolower is undefined for negative values.
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c.text[i + 1])));
    }
    return 0;
}

// The width in pixels of a control's text in the dialog's font, without its access-key marks.
int TextWidth(HWND dialog, const Control& c) {
    std::string shown;
    const bool prefixes = !(c.cls == "Static" && (c.style & SS_NOPREFIX));
    for (size_t i = 0; i < c.text.size(); ++i) {
        // Drops the mark and keeps the character after it: "Ge&nerate..." is measured as
        // "Generate...", and "&&" as one ampersand.
        if (prefixes && c.text[i] == '&' && i + 1 < c.text.size()) ++i;
        shown.push_back(c.text[i]);
    }
    const HDC dc = GetDC(dialog);
    // A fresh device context holds the system's default font, so the dialog's font has to be
    // selected or the width would be wrong. The old font goes back in before the context is
    // released.
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    return size.cx;
}

// The room a control leaves for its text on one line, in pixels; -1 when the text may wrap or
// the control shows no text of its own.
int TextRoom(const Control& c, int lineHeight) {
    const int width = c.rect.right - c.rect.left;
    if (c.cls == "Button") {
        switch (c.style & 0x0F) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            return width - 4;
        case BS_GROUPBOX:
            return width - 16;
        default: // check boxes and radio buttons: the box, a gap, the text
            return width - 13 - 4;
        }
    }
    // The mask isolates the kind of static; left, centred and right-aligned text are the three
    // lowest values, so icons and frames drop out. Height decides on wrapping: with lines of 13
    // pixels, a label 25 high is held to one line, while one 26 high may wrap and is not checked.
    if (c.cls == "Static" && (c.style & 0x1F) <= SS_RIGHT &&
        c.rect.bottom - c.rect.top < 2 * lineHeight)
        return width;
    return -1;
}

std::string Describe(const Control& c) {
    return c.cls + " " + std::to_string(c.id) + " \"" + c.text + "\"";
}

// Every fault of one dialog's layout, one line each.
std::vector<std::string> LayoutFaults(HWND dialog) {
    std::vector<std::string> faults;
    if (desk::TextOf(dialog).empty()) faults.push_back("no caption");
    RECT client;
    GetClientRect(dialog, &client);
    const std::vector<Control> controls = ControlsOf(dialog);
    // Measured once per dialog, in the dialog's font, since TextRoom needs it for each control.
    const int lineHeight = [&] {
        const HDC dc = GetDC(dialog);
        const HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(dialog, dc);
        return static_cast<int>(tm.tmHeight);
    }();
    // Both maps keep the first control that claimed an id or key. emplace does not overwrite, so a
    // third claimant is also reported against the first one.
    std::map<int, std::string> ids;
    std::map<char, std::string> keys;
    bool wayOut = false;
    for (const Control& c : controls) {
        // HasId is tested first so that controls without an id never enter the map; otherwise two
        // plain labels would count as a clash.
        if (HasId(c) && !ids.emplace(c.id, Describe(c)).second)
            faults.push_back("id shared by " + ids[c.id] + " and " + Describe(c));
        // The right and bottom of a RECT are exclusive, so a control that ends exactly at the
        // client edge is still inside.
        if (c.rect.left < client.left || c.rect.top < client.top || c.rect.right > client.right ||
            c.rect.bottom > client.bottom)
            faults.push_back("outside the dialog: " + Describe(c));
        if (c.cls == "Button" && c.text.empty())
            faults.push_back("button without text: " + Describe(c));
        // A key of 0 means the control has none and must not be entered, or all controls without
        // an access key would clash.
        if (const char key = Mnemonic(c); key && !keys.emplace(key, Describe(c)).second)
            faults.push_back(std::string("access key '") + key + "' of " + keys[key] + " and " +
                             Describe(c));
        if (const int room = TextRoom(c, lineHeight); room >= 0 && TextWidth(dialog, c) > room)
            faults.push_back("text wider than its control: " + Describe(c));
        if (c.id == IDOK || c.id == IDCANCEL) wayOut = true;
    }
    if (!wayOut) faults.push_back("neither OK nor Cancel");
    // Controls that show lie side by side; only group boxes hold others.
    for (size_t i = 0; i < controls.size(); ++i) {
        // Starting at i + 1 visits each pair once and never compares a control with itself.
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Control &a = controls[i], &b = controls[j];
            if (IsGroupBox(a) || IsGroupBox(b)) continue;
            // This reads the control's own style bit, which does not depend on whether the dialog
            // is on screen. Controls hidden in the template may share a place with others.
            if (!(a.style & WS_VISIBLE) || !(b.style & WS_VISIBLE)) continue;
            RECT overlap;
            // Touching edges are no overlap: a control ending at x = 50 and one starting at x = 50
            // have an empty intersection, for which IntersectRect returns FALSE.
            if (IntersectRect(&overlap, &a.rect, &b.rect))
                faults.push_back("overlapping: " + Describe(a) + " and " + Describe(b));
        }
    }
    return faults;
}

// Runs each test against one copy of the pack, with the window classes that the host's templates
// name in place.
class PackContents : public PackTest {
  protected:
    void SetUp() override {
        PackTest::SetUp();
        // The host's dialog classes, as the host registers them before it opens a dialog.
        for (const char* name : {KADMO_DIALOG_CLASS, KADMO_EDITOR_DIALOG_CLASS}) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = DefDlgProcA;
            // The dialog manager keeps its own state in these extra window bytes; a class used for
            // dialogs must reserve at least this many.
            wc.cbWndExtra = DLGWINDOWEXTRA;
            wc.hInstance = Self();
            wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            // A class brush given as a system colour is the colour index plus one, so that index 0
            // is not mistaken for no brush.
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            wc.lpszClassName = name;
            // A fatal failure here skips the test body, but TearDown still runs.
            ASSERT_TRUE(RegisterClassA(&wc)) << name;
        }
    }
    void TearDown() override {
        // Undoes SetUp in reverse, with the base class last. The results of UnregisterClassA are
        // not checked, so a test that has already removed a class itself still tears down without
        // a failure.
        desk::Reset();
        for (const char* name : {KADMO_DIALOG_CLASS, KADMO_EDITOR_DIALOG_CLASS})
            UnregisterClassA(name, Self());
        PackTest::TearDown();
    }
};

TEST_P(PackContents, EveryDialogBuildsWithASoundLayout) {
    const Resources resources(pack->module);
    const auto dialogs = resources.OfType(5); // RT_DIALOG
    ASSERT_FALSE(dialogs.empty());
    // Only the copy of this name writes pictures; the other would otherwise write the same file
    // names into the same folder.
    const bool pictures = std::string(GetParam()) == "resourcepack";
    const std::string folder = "resourcepack_dialogs";
    if (pictures) std::filesystem::create_directories(folder);
    for (const platform::res::ResEntry* entry : dialogs) {
        const Name name(entry->name);
        SCOPED_TRACE(name.text);
        const HWND dialog = pack->CreateDialogParam(Self(), name.Lookup(), nullptr, PlainProc, 0);
        // A dialog that cannot be built ends the test, as there is no window to examine. Layout
        // faults are added as non-fatal failures, so the remaining dialogs are still checked.
        ASSERT_NE(dialog, nullptr);
        for (const std::string& fault : LayoutFaults(dialog))
            ADD_FAILURE() << fault;
        if (pictures) {
            ShowWindow(dialog, SW_SHOW);
            // The number is used without the '#' of the trace text, so dialog 101 is saved as
            // 101.png.
            const std::string file = folder + "/" + (name.id ? std::to_string(name.id) : name.text);
            EXPECT_TRUE(platform::SaveWindowPng(dialog, (file + ".png").c_str()));
        }
        DestroyWindow(dialog);
    }
}

TEST_P(PackContents, TheHostsDialogsAreThereUnderTheirCaptions) {
    struct Dialog {
        LPCSTR name;
        const char* caption;
    };
    // Gives numeric ids the same type as the IDT_ string names, so both kinds fit in one table.
    auto id = [](WORD n) { return static_cast<LPCSTR>(MAKEINTRESOURCE(n)); };
    const Dialog dialogs[] = {
        {id(IDD_TARGET_SERVER), "Target Server"},
        {id(IDD_TARGET_CLIENT), "Target Client"},
        {id(IDD_CHANGE_TARGET_SERVER), "Change Target Server"},
        {id(IDD_DATABASE_CONNECTION), "Database Connection"},
        {id(IDD_SCHEMA_SQLSERVER), "SQL Server Schema Generation Report"},
        {id(IDD_SCHEMA_SYBASE), "Sybase Schema Generation Report"},
        {id(IDD_SCHEMA_SQLANYWHERE), "SQL Anywhere Schema Generation Report"},
        {id(IDD_SCHEMA_DB2), "DB2 Schema Generation Report"},
        {id(IDD_SCHEMA_INFORMIX), "Informix Schema Generation Report"},
        {id(IDD_SCHEMA_ODBC), "ODBC Schema Generation Report"},
        {id(IDD_SCHEMA_SQLBASE), "SQLBase Schema Generation Report"},
        {id(IDD_SCHEMA_PARADOX), "Paradox Schema Generation Report"},
        {id(IDD_SCHEMA_AS400), "AS/400 Schema Generation Report"},
        {id(IDD_SCHEMA_TERADATA), "Teradata Schema Generation Report"},
        {id(IDD_SCHEMA_ORACLE), "Oracle Schema Generation Report"},
        {id(IDD_SCHEMA_REDBRICK), "Red Brick Schema Generation Report"},
        {id(IDD_SCHEMA_DB2CS), "DB2 Common Server Schema Generation Report"},
        {id(IDD_SCHEMA_INTERBASE), "InterBase Schema Generation Report"},
        {id(IDD_SCHEMA_INGRES), "Ingres Schema Generation Report"},
        {id(IDD_SCHEMA_PROGRESS), "Progress Schema Generation Report"},
        {id(IDD_TRIGGER_EDITOR), "Trigger Editor"},
        {id(IDD_TRIGGER_ORACLE), "Oracle Trigger Editor"},
        {id(IDD_TRIGGER_INFORMIX), "Informix Trigger Editor"},
        {id(IDD_TRIGGER_SQLANYWHERE), "SQL Anywhere Trigger Editor"},
        {id(IDD_TRIGGER_INTERBASE), "InterBase Trigger Editor"},
        {id(IDD_RI_TEMPLATES), "Referential Integrity Templates"},
        {id(IDD_RELATIONSHIP_TEMPLATES), "Relationship Templates"},
        {id(IDD_MACROS), "Insert Macro"},
        {id(IDD_EXPANDED_TEMPLATE), "Expanded Template"},
        {id(IDD_PHYSICAL_TEMPLATES), "Physical Object Templates"},
        {id(IDD_PROCEDURE_TEMPLATES), "Stored Procedure Templates"},
        {id(IDD_ORACLE_TABLESPACE), "Oracle Tablespace"},
        {id(IDD_ORACLE_ROLLBACK_SEGMENT), "Oracle Rollback Segment"},
        {id(IDD_ORACLE_CLUSTER), "Oracle Cluster"},
        {id(IDD_ORACLE_DATABASE), "Oracle Database"},
        {id(IDD_DB2_DATABASE), "DB2 Database"},
        {id(IDD_DB2_STOGROUP), "DB2 Storage Group"},
        {id(IDD_DB2_TABLESPACE), "DB2 Table Space"},
        {id(IDD_REDBRICK_SEGMENT), "Red Brick Segment"},
        {id(IDD_SQLANYWHERE_DBSPACE), "SQL Anywhere DBSpace"},
        {id(IDD_INFORMIX_TABLE_STORAGE), "Informix Table Storage"},
        {IDT_ORACLE_STORAGE, "Storage Parameters"},
        {IDT_REDBRICK_SEGMENT_RANGES, "Segment Ranges"},
        {id(IDD_VALIDATION_RULES), "Validation Rules"},
        {id(IDD_DEFAULT_VALUES), "Default Values"},
        {id(IDD_RELATIONSHIP_INTEGRITY), "Referential Integrity"},
        {id(IDD_INTEGRITY_DEFAULTS), "Referential Integrity Defaults"},
        {id(IDD_ATTACH_VALIDATION), "Attach Validation Rule"},
        {id(IDD_ATTACH_DEFAULT), "Attach Default Value"},
        {id(IDD_PB_SYNCHRONIZE), "Synchronize with PowerBuilder"},
        {id(IDD_EDIT_STYLES), "Edit Styles"},
        {id(IDD_EDIT_STYLE_EDIT), "Edit Style: Edit"},
        {id(IDD_EDIT_STYLE_CHECKBOX), "Edit Style: CheckBox"},
        {id(IDD_EDIT_STYLE_CODE_TABLE), "Edit Style: DropDownListBox"},
        {id(IDD_EDIT_STYLE_EDITMASK), "Edit Style: EditMask"},
        {id(IDD_DISPLAY_FORMATS), "Display Formats"},
        {id(IDD_CHECK_IN), "Check In Model"},
        {id(IDD_CHECK_OUT), "Check Out Model"},
        {id(IDD_REPOSITORY_REPORT), "Repository Report"},
        {id(IDD_UNDO_CHECK_OUT), "Undo Check-Out"},
        {id(IDD_MODEL_DIFFERENCES), "Model Differences"},
        {id(IDD_PAGE_SETUP), "Page Setup"},
        {id(IDD_CHOOSE_FOLDER), "Choose Folder"},
        {IDT_IMPORT_DIAGRAM, "Import Diagram"},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.caption);
        const HWND dialog = pack->CreateDialog(Self(), d.name, nullptr, PlainProc);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(desk::TextOf(dialog), d.caption);
        DestroyWindow(dialog);
    }
    // Without the host's classes its dialogs cannot be built; the common dialogs' templates can.
    UnregisterClassA(KADMO_DIALOG_CLASS, Self());
    EXPECT_EQ(pack->CreateDialog(Self(), MAKEINTRESOURCE(IDD_TARGET_SERVER), nullptr, PlainProc),
              nullptr);
    // This dialog is the control case: it shows that the failure just before comes from the
    // removed class and not from the pack or the call.
    const HWND folder =
        pack->CreateDialog(Self(), MAKEINTRESOURCE(IDD_CHOOSE_FOLDER), nullptr, PlainProc);
    EXPECT_NE(folder, nullptr);
    DestroyWindow(folder);
}

TEST_P(PackContents, TheSchemaReportsShareTheirControls) {
    // One dialog procedure serves every system's report: the shared controls are in each.
    for (WORD report :
         {IDD_SCHEMA_SQLSERVER, IDD_SCHEMA_SYBASE, IDD_SCHEMA_SQLANYWHERE, IDD_SCHEMA_DB2,
          IDD_SCHEMA_INFORMIX, IDD_SCHEMA_ODBC, IDD_SCHEMA_SQLBASE, IDD_SCHEMA_PARADOX,
          IDD_SCHEMA_AS400, IDD_SCHEMA_TERADATA, IDD_SCHEMA_ORACLE, IDD_SCHEMA_REDBRICK,
          IDD_SCHEMA_DB2CS, IDD_SCHEMA_INTERBASE, IDD_SCHEMA_INGRES, IDD_SCHEMA_PROGRESS}) {
        SCOPED_TRACE(report);
        const HWND dialog = pack->CreateDialog(Self(), MAKEINTRESOURCE(report), nullptr, PlainProc);
        ASSERT_NE(dialog, nullptr);
        // Ids 1013 to 1017 are deliberately outside the checked ranges, so a report may lack them
        // without failing here.
        for (int control = 1001; control <= 1011; ++control)
            EXPECT_NE(GetDlgItem(dialog, control), nullptr) << control;
        EXPECT_NE(GetDlgItem(dialog, 1012), nullptr); // the system's first own option
        for (int control = 1018; control <= 1024; ++control)
            EXPECT_NE(GetDlgItem(dialog, control), nullptr) << control;
        // The comparison includes the ampersand, so it fixes the access keys as well as the
        // wording.
        EXPECT_EQ(desk::TextOf(GetDlgItem(dialog, 1001)), "Create &tables");
        EXPECT_EQ(desk::TextOf(GetDlgItem(dialog, 1023)), "Ge&nerate...");
        DestroyWindow(dialog);
    }
}

// The zero-terminated names of a data block of the pack, up to the empty name that ends them;
// a block that runs out before the empty name gives what was read and `ended` false.
std::vector<std::string> NameList(const Pack& pack, WORD id, bool* ended) {
    std::vector<std::string> names;
    *ended = false;
    const HRSRC found = pack.FindResource(nullptr, MAKEINTRESOURCE(id), RT_RCDATA);
    if (!found) return names;
    const auto* p = static_cast<const char*>(LockResource(pack.LoadResource(nullptr, found)));
    const size_t size = SizeofResource(pack.module, found);
    size_t at = 0;
    while (at < size) {
        // The search stops at the block's size, so a last name without a terminator yields end ==
        // size and is left out of the result.
        const size_t end = std::find(p + at, p + size, '\0') - p;
        if (end == size) return names; // no terminator
        if (end == at) {
            *ended = true;
            return names;
        }
        names.emplace_back(p + at, end - at);
        at = end + 1;
    }
    return names;
}

// The template names by code of one trigger group of the template library: the records from
// the group's base + 1 up to its first macro reference.
std::map<int, std::string> TemplateNames(HMODULE library, WORD base) {
    std::map<int, std::string> names;
    auto block = [&](WORD id, size_t* size) -> const BYTE* {
        const HRSRC found = FindResourceA(library, MAKEINTRESOURCE(id), RT_RCDATA);
        if (!found) return nullptr;
        *size = SizeofResource(library, found);
        return static_cast<const BYTE*>(LockResource(LoadResource(library, found)));
    };
    size_t size = 0;
    const BYTE* head = block(base, &size);
    if (!head || size < 2) return names;
    // The head opens with a little-endian word, the id at which the macro references begin. For
    // base 300 and a word of 310, records 301 to 309 are read.
    const WORD firstMacros = static_cast<WORD>(head[0] | (head[1] << 8));
    for (WORD id = base + 1; id < firstMacros; ++id) {
        const BYTE* record = block(id, &size);
        if (!record) continue;
        const auto* text = reinterpret_cast<const char*>(record);
        // A record is a name, a text, each zero-terminated, then a two-byte little-endian code. In
        // "A\0B\0" followed by 10 27 hex, nameEnd is 1, textEnd is 3, and bytes 4 and 5 give
        // 0x2710, or 10000.
        const size_t nameEnd = std::find(text, text + size, '\0') - text;
        const size_t textEnd = std::find(text + nameEnd + 1, text + size, '\0') - text;
        if (textEnd + 3 > size) continue;
        names[record[textEnd + 1] | (record[textEnd + 2] << 8)] = std::string(text, nameEnd);
    }
    return names;
}

TEST_P(PackContents, TheReferentialActionListsFollowTheTemplateCodes) {
    // Position carries meaning here, since line i answers to code 10000 + i. The texts are
    // compared exactly, including "SETNULL" in two of the child events and "SET NULL" elsewhere.
    const std::vector<std::string> actions = {
        "PARENT UPDATE RESTRICT",    "PARENT UPDATE CASCADE",     "PARENT UPDATE SET NULL",
        "PARENT UPDATE SET DEFAULT", "PARENT DELETE RESTRICT",    "PARENT DELETE CASCADE",
        "PARENT DELETE SET NULL",    "PARENT DELETE SET DEFAULT", "CHILD INSERT RESTRICT",
        "CHILD INSERT CASCADE",      "CHILD INSERT SETNULL",      "CHILD INSERT SET DEFAULT",
        "CHILD UPDATE RESTRICT",     "CHILD UPDATE CASCADE",      "CHILD UPDATE SETNULL",
        "CHILD UPDATE SET DEFAULT",  "CHILD DELETE RESTRICT",     "CHILD DELETE CASCADE",
        "CHILD DELETE SET NULL",     "CHILD DELETE SET DEFAULT",  "PARENT INSERT RESTRICT",
        "PARENT INSERT CASCADE",     "PARENT INSERT SET NULL",    "PARENT INSERT SET DEFAULT"};
    const std::vector<std::string> events = {"PARENT UPDATE", "PARENT DELETE", "CHILD INSERT",
                                             "CHILD UPDATE",  "CHILD DELETE",  "PARENT INSERT"};
    bool ended = false;
    EXPECT_EQ(NameList(*pack, IDR_RI_ACTION_NAMES, &ended), actions);
    EXPECT_TRUE(ended);
    EXPECT_EQ(NameList(*pack, IDR_RI_EVENT_NAMES, &ended), events);
    EXPECT_TRUE(ended);
    // Event e with its four actions is the run of templates from 4e.
    for (size_t e = 0; e < events.size(); ++e)
        for (size_t a = 0; a < 4; ++a)
            EXPECT_EQ(actions[4 * e + a].rfind(events[e] + " ", 0), 0u) << actions[4 * e + a];

    // The editor finds the templates by these names: every trigger group of the template
    // library names code 10000 + i as line i of the list.
    const HMODULE templates = LoadLibraryA("triggertpl");
    ASSERT_NE(templates, nullptr);
    for (WORD group : {300, 500, 600, 700, 1000, 1400, 1600, 1700, 1800, 2200, 2300}) {
        const std::map<int, std::string> names = TemplateNames(templates, group);
        for (size_t i = 0; i < actions.size(); ++i)
            EXPECT_EQ(names.count(10000 + int(i)) ? names.at(10000 + int(i)) : "", actions[i])
                << "group " << group << ", code " << 10000 + i;
    }
    FreeLibrary(templates);
}

TEST_P(PackContents, EveryStringLoadsByItsId) {
    // The string tables hold 16 counted UTF-16 strings a block; block n holds ids 16(n-1) on.
    const Resources resources(pack->module);
    const auto blocks = resources.OfType(6); // RT_STRING
    ASSERT_FALSE(blocks.empty());
    int strings = 0;
    for (const platform::res::ResEntry* block : blocks) {
        ASSERT_TRUE(block->name.isId);
        size_t at = 0;
        for (UINT i = 0; i < 16; ++i) {
            // The size is checked before each read, first for the count and then for the
            // characters. These must be fatal: after a wrong count, the following positions in the
            // block would be meaningless.
            ASSERT_LE(at + 2, block->size);
            // The count is in UTF-16 units, not bytes, hence the doubling wherever it moves the
            // position.
            const size_t length = block->data[at] | (block->data[at + 1] << 8);
            at += 2;
            ASSERT_LE(at + 2 * length, block->size);
            std::string text;
            for (size_t k = 0; k < length; ++k) {
                const unsigned unit = block->data[at + 2 * k] | (block->data[at + 2 * k + 1] << 8);
                // One unit per character also makes text.size() equal to the length that
                // LoadStringA returns below.
                ASSERT_LT(unit, 0x80u); // the pack's texts are plain ASCII
                text.push_back(static_cast<char>(unit));
            }
            at += 2 * length;
            // A zero count marks an id with no string. The slot still takes its place among the
            // 16, so i must advance past it.
            if (text.empty()) continue;
            // Block 7, slot 5 holds id (7 - 1) * 16 + 5 = 101.
            const UINT id = (block->name.id - 1u) * 16 + i;
            ++strings;
            EXPECT_EQ(pack->Text(id), text) << id;
            char buffer[1024] = {};
            // The string is loaded both through the pack's own Text and through the system call,
            // and both must agree with the raw table. The buffer takes at most 1023 characters; a
            // longer text would be cut and fail here.
            EXPECT_EQ(LoadStringA(pack->module, id, buffer, sizeof buffer), int(text.size())) << id;
            EXPECT_EQ(std::string(buffer), text) << id;
        }
    }
    // Catches tables that exist but hold nothing except empty slots, for which the loop would pass
    // without comparing anything.
    EXPECT_GT(strings, 0);
}

// Not parameterised, because it needs both copies loaded at the same time. The packs are declared
// before the indexes, so they are destroyed after them.
TEST(PackTwin, HoldsTheSameResources) {
    Pack first(kCopies[0]), second(kCopies[1]);
    ASSERT_TRUE(first.module && second.module);
    const Resources a(first.module), b(second.module);
    const auto& ea = a.index->Entries();
    const auto& eb = b.index->Entries();
    ASSERT_EQ(ea.size(), eb.size());
    // Entries are compared by position, so the two copies must list their resources in the same
    // order. The equal counts asserted above keep eb[i] in range, and the equal sizes asserted
    // inside bound the memcmp.
    for (size_t i = 0; i < ea.size(); ++i) {
        EXPECT_TRUE(ea[i].type == eb[i].type && ea[i].name == eb[i].name) << i;
        ASSERT_EQ(ea[i].size, eb[i].size) << i;
        EXPECT_EQ(std::memcmp(ea[i].data, eb[i].data, ea[i].size), 0) << i;
    }
}

// Runs each TEST_P above once per copy, with the copy's name as GetParam().
INSTANTIATE_TEST_SUITE_P(Copies, PackContents, ::testing::ValuesIn(kCopies));

} // namespace
