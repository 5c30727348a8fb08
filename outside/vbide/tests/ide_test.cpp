// The environment stand-in: its objects through their tables and late bound, the forms it holds
// as form text, the menu and its clicks, the switches and the reference audit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "outside/vbide/vbide.h"
#include "platform/win/codepage.h"
#include "platform/win/winuser.h"
#include "vbide_objects.h"

namespace {

// The string is allocated for the caller, who frees it with SysFreeString or puts it in a VARIANT
// that is cleared later.
BSTR Bstr(const char* text) {
    const std::u16string wide = platform::AnsiToWide(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// A VARIANT that owns its string until the end of its scope. A temporary such as Text("frmOrders")
// lives to the end of the full expression, so its string outlasts the call it is passed to. A
// callee taking a VARIANT by value gets a copy that shares the same string, so it must not clear
// that copy.
struct Text : VARIANT {
    explicit Text(const char* text) {
        VariantInit(this);
        vt = VT_BSTR;
        bstrVal = Bstr(text);
    }
    ~Text() { VariantClear(this); }
};

VARIANT Short(SHORT value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

// The pointer is only borrowed: no reference is added, so the result must not go through
// VariantClear, which would release a reference that belongs to the caller.
VARIANT Object(IDispatch* object) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = object;
    return v;
}

// Ide::Application adds no reference but QueryInterface does, so the caller has to release what it
// gets here or the audit will not come out at 0.
IVBApplication* App(vbide::Ide& ide) {
    IVBApplication* app = nullptr;
    EXPECT_EQ(ide.Application()->QueryInterface(IID_IVBApplication, reinterpret_cast<void**>(&app)),
              S_OK);
    return app;
}

// Looks the property up, puts the value and lets the property go whether or not the put succeeded.
// The result is that of the step that failed, or S_OK. The value still belongs to the caller.
HRESULT SetProperty(IVBProperties* properties, const char* name, VARIANT value) {
    Text key(name);
    IVBProperty* property = nullptr;
    HRESULT hr = properties->Item(key, &property);
    if (FAILED(hr)) return hr;
    hr = property->put_Value(value);
    property->Release();
    return hr;
}

// A click sink answering "InvokeClick" late bound with a count of its calls.
class CountingSink final : public IDispatch {
  public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Nothing is deleted at zero, because the sink lives on the test's stack. The count starts at
    // 1 for the test itself and is there to be read.
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
        if (std::u16string(names[0]) != u"InvokeClick") return DISP_E_UNKNOWNNAME;
        // The number is arbitrary, but Invoke accepts only this one, so the two have to change
        // together.
        ids[0] = 7;
        return S_OK;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
        if (id != 7) return DISP_E_MEMBERNOTFOUND;
        ++clicks;
        result->vt = VT_I4;
        // The menu test looks for this 42 in the result of ClickMenuLine, which shows that a
        // sink's answer travels back to whoever clicked.
        result->lVal = 42;
        return S_OK;
    }
    ULONG refs = 1;
    int clicks = 0;
};

TEST(VbIde, TheApplicationAnswersLateBoundAndThroughItsTable) {
    vbide::Ide ide("5.0");
    IDispatch* app = ide.Application();
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"Version")};
    DISPID id = 0;
    ASSERT_EQ(app->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(app->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
              S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(result.bstrVal), u"5.0");
    // The result owns the string it was given, so it is cleared once the text has been compared.
    VariantClear(&result);

    IVBApplication* table = App(ide);
    BSTR version = nullptr;
    // With no version text the call still succeeds and gives a null BSTR, so there is nothing to
    // free afterwards.
    ide.SetVersion(nullptr);
    EXPECT_EQ(table->get_Version(&version), S_OK);
    EXPECT_EQ(version, nullptr); // no version text
    IVBProject* project = nullptr;
    ASSERT_EQ(table->get_ActiveProject(&project), S_OK);
    ASSERT_NE(project, nullptr);
    project->Release();
    // With every project closed, get_ActiveProject still returns S_OK and sets the pointer to
    // null. A caller has to test the pointer as well as the HRESULT.
    ide.CloseProjects();
    ASSERT_EQ(table->get_ActiveProject(&project), S_OK);
    EXPECT_EQ(project, nullptr);
    ide.Fail("Application.ActiveProject");
    EXPECT_EQ(table->get_ActiveProject(&project), E_FAIL);
    table->Release();
    EXPECT_EQ(ide.OutstandingReferences(), 0) << ide.AuditReport();
    // The first "Application.Version" comes from the late-bound Invoke and the second from the
    // table, so both routes log alike. The three "Application.ActiveProject" lines are the call
    // with a project open, the one with none and the one switched to fail: a failing call is
    // logged too.
    EXPECT_EQ(ide.CallLog(),
              (std::vector<std::string>{"Application.Version", "Application.Version",
                                        "Application.ActiveProject", "Application.ActiveProject",
                                        "Application.ActiveProject"}));
    // A null title matches any window, so the class name alone has to find it.
    EXPECT_EQ(FindWindowA("OFEDT", nullptr), ide.MainWindow());
    EXPECT_NE(ide.MainWindow(), nullptr);
}

TEST(VbIde, MenusTakeSubMenusAndLinesWhoseClicksReachTheirSinks) {
    vbide::Ide ide;
    IVBApplication* app = App(ide);
    IVBMenu* addIns = nullptr;
    ASSERT_EQ(app->get_AddInMenu(&addIns), S_OK);
    IVBMenuItems* items = nullptr;
    ASSERT_EQ(addIns->get_MenuItems(&items), S_OK);
    BSTR caption = Bstr("Tools");
    IVBMenu* tools = nullptr;
    ASSERT_EQ(items->AddMenu(caption, &tools), S_OK);
    SysFreeString(caption);
    IVBMenuItems* toolItems = nullptr;
    ASSERT_EQ(tools->get_MenuItems(&toolItems), S_OK);
    caption = Bstr("Run...");
    IVBMenuLine* line = nullptr;
    ASSERT_EQ(toolItems->AddMenuLine(caption, &line), S_OK);
    SysFreeString(caption);
    EXPECT_EQ(ide.MenuTree(), (std::vector<std::string>{"Data Manager...", "Tools", "\tRun..."}));

    CountingSink sink;
    LONG cookie = 0;
    // The refused connection comes first so that the count below tests it as well: 1 for the test
    // plus 1 for the successful connection makes 2, while a reference kept by the failed call
    // would make 3.
    ide.Fail("MenuLine.ConnectEvent");
    EXPECT_EQ(line->ConnectEvent(&sink, &cookie), E_FAIL);
    ide.ClearFailures();
    ASSERT_EQ(line->ConnectEvent(&sink, &cookie), S_OK);
    EXPECT_EQ(sink.refs, 2u);
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(ide.ClickMenuLine("Tools", "Run...", &result), S_OK);
    EXPECT_EQ(sink.clicks, 1);
    EXPECT_EQ(result.lVal, 42);
    EXPECT_EQ(ide.ClickMenuLine("Tools", "Missing", &result), E_INVALIDARG);
    // Disconnecting gives back the line's reference, taking the count from 2 to 1, and uses up the
    // cookie, so the same cookie is refused the second time.
    EXPECT_EQ(line->DisconnectEvent(cookie), S_OK);
    EXPECT_EQ(sink.refs, 1u);
    EXPECT_EQ(line->DisconnectEvent(cookie), E_INVALIDARG);

    // Removal: refused with -1 when switched, failing when switched, else done.
    SHORT removed = 0;
    // A refusal is still S_OK; only the 16-bit answer tells that the item stayed.
    ide.SetRemoveAnswer(-1);
    EXPECT_EQ(toolItems->Remove(line, &removed), S_OK);
    EXPECT_EQ(removed, -1);
    // The answer goes back to 0 here so that, once the failure is cleared, the next Remove really
    // takes the line out.
    ide.SetRemoveAnswer(0);
    ide.Fail("MenuItems.Remove");
    EXPECT_EQ(toolItems->Remove(line, &removed), E_FAIL);
    ide.ClearFailures();
    EXPECT_EQ(toolItems->Remove(line, &removed), S_OK);
    EXPECT_EQ(removed, 0);
    // The test's own reference keeps the line alive, so it can still be passed in. An item that is
    // not there gets the same S_OK and -1 as a refused one, so the answer does not tell the two
    // apart.
    EXPECT_EQ(toolItems->Remove(line, &removed), S_OK);
    EXPECT_EQ(removed, -1); // not an item any more
    line->Release();        // the removed line goes with its last reference
    EXPECT_EQ(items->Remove(tools, &removed), S_OK);
    EXPECT_EQ(ide.MenuTree(), (std::vector<std::string>{"Data Manager..."}));
    // The references still held go here, the application's last; those on the line and the sink
    // were given back above.
    for (IUnknown* held : std::vector<IUnknown*>{toolItems, tools, items, addIns, app})
        held->Release();
    EXPECT_EQ(ide.OutstandingReferences(), 0) << ide.AuditReport();
    EXPECT_EQ(ide.AuditReport(), "");
}

TEST(VbIde, AFormIsHeldAsFormTextWithItsControlsFontAndCode) {
    vbide::Ide ide;
    IVBApplication* app = App(ide);
    IVBProject* project = nullptr;
    ASSERT_EQ(app->get_ActiveProject(&project), S_OK);
    Text file("DBGRID16.OCX");
    BSTR lib = Bstr("{00028C00-0000-0000-0000-000000000046}");
    // The failure goes by file name: the two calls pass the same library id and version, yet only
    // the mask control is refused, and the refused one leaves no entry in References.
    ide.FailReference("MSMASK16.OCX");
    EXPECT_EQ(project->AddToolboxReference(lib, 1, 0, file), S_OK);
    Text mask("MSMASK16.OCX");
    EXPECT_EQ(project->AddToolboxReference(lib, 1, 0, mask), TYPE_E_CANTLOADLIBRARY);
    SysFreeString(lib);
    EXPECT_EQ(ide.References(), (std::vector<std::string>{
                                    "DBGRID16.OCX {00028C00-0000-0000-0000-000000000046} 1.0"}));

    IVBForm* form = nullptr;
    ASSERT_EQ(project->AddForm(&form), S_OK);
    IVBProperties* formProps = nullptr;
    ASSERT_EQ(form->get_Properties(&formProps), S_OK);
    EXPECT_EQ(SetProperty(formProps, "Name", Text("frmOrders")), S_OK);
    EXPECT_EQ(SetProperty(formProps, "Caption", Text("Orders \"all\"")), S_OK);
    VARIANT height;
    VariantInit(&height);
    height.vt = VT_R4;
    // The fraction shows how a single is saved: 3600.4 appears in the form text as 3600.
    height.fltVal = 3600.4f;
    EXPECT_EQ(SetProperty(formProps, "Height", height), S_OK);

    IVBControls* controls = nullptr;
    ASSERT_EQ(form->get_ControlTemplates(&controls), S_OK);
    BSTR panelClass = Bstr("Threed.SSPanel");
    IVBControl* panel = nullptr;
    // The second argument names the container as an object. The form holds the panel and the panel
    // holds the label, which gives the nesting in the form text below; a plain number in that
    // place is refused.
    ASSERT_EQ(controls->Add(panelClass, Object(form), &panel), S_OK);
    SysFreeString(panelClass);
    BSTR labelClass = Bstr("Label");
    IVBControl* label = nullptr;
    ASSERT_EQ(controls->Add(labelClass, Object(panel), &label), S_OK);
    IVBControl* stray = nullptr;
    EXPECT_EQ(controls->Add(labelClass, Short(1), &stray), E_INVALIDARG);
    SysFreeString(labelClass);
    IVBProperties* labelProps = nullptr;
    ASSERT_EQ(label->get_Properties(&labelProps), S_OK);
    EXPECT_EQ(SetProperty(labelProps, "Name", Text("lblName")), S_OK);
    // The font: its own collection as the value of "Font".
    Text fontKey("Font");
    IVBProperty* font = nullptr;
    ASSERT_EQ(labelProps->Item(fontKey, &font), S_OK);
    VARIANT fontValue;
    VariantInit(&fontValue);
    // The variant receives a reference to the font's collection and QueryInterface adds a second
    // one, so fontProps stays valid after fontValue is cleared.
    ASSERT_EQ(font->get_Value(&fontValue), S_OK);
    ASSERT_EQ(fontValue.vt, VT_DISPATCH);
    IVBProperties* fontProps = nullptr;
    ASSERT_EQ(
        fontValue.pdispVal->QueryInterface(IID_IVBProperties, reinterpret_cast<void**>(&fontProps)),
        S_OK);
    // Set as "Size" on the font's own collection, this is saved on the label as "Font.Size".
    EXPECT_EQ(SetProperty(fontProps, "Size", Short(12)), S_OK);
    // The value of "Font" is an object, and a plain number cannot take its place.
    EXPECT_EQ(font->put_Value(Short(1)), E_INVALIDARG);
    VariantClear(&fontValue);
    EXPECT_EQ(SetProperty(labelProps, "Caption", Text("Name")), S_OK);

    Text byName("lblName");
    IVBControl* found = nullptr;
    // The control is found by the name put a moment ago. It is the same object with one more
    // reference, hence the release of found.
    ASSERT_EQ(controls->Item(byName, Short(0), &found), S_OK);
    EXPECT_EQ(found, label);
    found->Release();
    Text missing("lblOther");
    EXPECT_EQ(controls->Item(missing, Short(0), &found), E_INVALIDARG);

    // The process id keeps test runs going on side by side from sharing the file.
    const std::string path = "vbide_code_" + std::to_string(::getpid()) + ".txt";
    {
        // Binary mode keeps the \r\n pairs as written, and the inner scope closes the file so that
        // its text is on disk before InsertFile reads it.
        std::ofstream code(path, std::ios::binary);
        code << "Sub Form_Load()\r\nEnd Sub\r\n";
    }
    BSTR codePath = Bstr(path.c_str());
    EXPECT_EQ(form->InsertFile(codePath), S_OK);
    // The code still shows in the form text after the file is gone, so it is read at insertion.
    // The second attempt fails and adds nothing: the Sub appears once.
    std::remove(path.c_str());
    EXPECT_EQ(form->InsertFile(codePath), STG_E_FILENOTFOUND);
    SysFreeString(codePath);

    const std::vector<std::string> forms = ide.Forms();
    ASSERT_EQ(forms.size(), 1u);
    // Properties come in the order they were first put, with names padded to 20 characters: "Name"
    // takes 16 spaces, "Caption" 13. Quotes inside a value are doubled. The panel was given no
    // name, so it appears as SSPanel1 and has no Name line.
    EXPECT_EQ(forms[0], "Begin Form frmOrders\r\n"
                        "\tName                =    \"frmOrders\"\r\n"
                        "\tCaption             =    \"Orders \"\"all\"\"\"\r\n"
                        "\tHeight              =    3600\r\n"
                        "\tBegin Threed.SSPanel SSPanel1\r\n"
                        "\t\tBegin Label lblName\r\n"
                        "\t\t\tName                =    \"lblName\"\r\n"
                        "\t\t\tFont.Size           =    12\r\n"
                        "\t\t\tCaption             =    \"Name\"\r\n"
                        "\t\tEnd\r\n"
                        "\tEnd\r\n"
                        "End\r\n"
                        "Sub Form_Load()\r\nEnd Sub\r\n");

    // Checked before the releases so that the 0 after them means something.
    EXPECT_GT(ide.OutstandingReferences(), 0);
    for (IUnknown* held : std::vector<IUnknown*>{fontProps, font, labelProps, label, panel,
                                                 controls, formProps, form, project, app})
        held->Release();
    EXPECT_EQ(ide.OutstandingReferences(), 0) << ide.AuditReport();
}

TEST(VbIde, TheAuditNamesWhatIsStillHeldAndOutlivesTheEnvironment) {
    IVBMenu* kept = nullptr;
    {
        vbide::Ide ide;
        IVBApplication* app = App(ide);
        ASSERT_EQ(app->get_AddInMenu(&kept), S_OK);
        app->Release();
        // The application was released just above, so only the menu is left in the report.
        EXPECT_EQ(ide.AuditReport(), "Menu Add-Ins: 1\n");
        kept->Release();
        // The first release brings the outside count to 0 and the menu's line leaves the report.
        // The environment still holds the menu, so the pointer is good for the second one.
        kept->Release(); // one too many: counted, the object stays
        EXPECT_EQ(ide.AuditReport(), "over-releases: 1\n");
        // The pointer App returns is not kept, so its reference is given back through
        // Application(), which hands out the same object without adding one. The new reference in
        // kept is carried out of the scope on purpose.
        ASSERT_EQ(App(ide)->get_AddInMenu(&kept), S_OK);
        ide.Application()->Release(); // the reference App took
    }
    // The environment is gone; the menu lives on while it is held.
    SHORT enabled = 5;
    // The 5 put in beforehand would show if the call left its output untouched.
    EXPECT_EQ(kept->get_Enabled(&enabled), S_OK);
    EXPECT_EQ(enabled, 0);
    kept->Release();
}

} // namespace
