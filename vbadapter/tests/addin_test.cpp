// The add-in's COM classes and its connection to the environment stand-in: the menu it adds and
// removes, its registration with the forms generator, the environment versions, a second
// connection, refused click sinks, failed connections, the click, and the references it holds.
#include <algorithm>
#include <string>
#include <vector>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "formbuilder/form_desc.h"
#include "formbuilder/resource_ids.h"
#include "formbuilder/tests/forward_fixture.h"
#include "modelwalk/modelwalk.h"
#include "modelwalk/wizard_dialog_ids.h"
#include "modelwalk/wizard_module.h"
#include "outside/kadmo/kadmo_host.h"
#include "outside/kadmo/model_server.h"
#include "platform/ole/objbase.h"
#include "platform/win/profile.h"
#include "platform/win/winuser.h"
#include "vbadapter/tests/addin_fixture.h"
#include "vbadapter/tests/environment_form.h"

namespace vbadapter_test {
namespace {

typedef HRESULT (*GETCLASSOBJECT)(REFCLSID, REFIID, LPVOID*);
typedef HRESULT (*CANUNLOADNOW)();

const std::vector<std::string> kMenuWithAddIn = {"Data Manager...", "Kadmo", "\tForm Wizard..."};
const std::vector<std::string> kMenuWithout = {"Data Manager..."};

bool QuitMessagePosted() {
    MSG message{};
    return PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

TEST(AddInServer, ClassObjectsAndInstances) {
    HMODULE module = GetModuleHandleA("vbadapter");
    ASSERT_NE(module, nullptr);
    auto getClassObject =
        reinterpret_cast<GETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
    auto canUnloadNow = reinterpret_cast<CANUNLOADNOW>(GetProcAddress(module, "DllCanUnloadNow"));
    ASSERT_NE(getClassObject, nullptr);
    ASSERT_NE(canUnloadNow, nullptr);
    EXPECT_EQ(canUnloadNow(), S_FALSE);

    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(getClassObject(IID_IDispatch, IID_IClassFactory, &object), E_FAIL);
    EXPECT_EQ(object, nullptr);
    for (const CLSID* clsid : {&kAddInConnectClassId, &kClickTestClassId}) {
        EXPECT_EQ(getClassObject(*clsid, IID_IDispatch, &object), E_NOINTERFACE);
        IClassFactory* factory = nullptr;
        ASSERT_EQ(getClassObject(*clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                  S_OK);
        EXPECT_EQ(factory->LockServer(TRUE), S_OK);
        IUnknown* made = nullptr;
        EXPECT_EQ(factory->CreateInstance(factory, IID_IUnknown, reinterpret_cast<void**>(&made)),
                  CLASS_E_NOAGGREGATION);
        EXPECT_EQ(
            factory->CreateInstance(nullptr, IID_IClassFactory, reinterpret_cast<void**>(&made)),
            E_NOINTERFACE);
        EXPECT_EQ(made, nullptr);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&made)),
                  S_OK);
        factory->Release();
        // The dispatch interface, its own id and the vtable interface answer; others do not.
        const bool connection = clsid == &kAddInConnectClassId;
        const IID& dispatchId = connection ? kAddInConnectDispatchId : kClickSinkDispatchId;
        const IID& vtableId = connection ? kAddInConnectInterfaceId : kClickSinkInterfaceId;
        IDispatch* dispatch = nullptr;
        ASSERT_EQ(made->QueryInterface(dispatchId, reinterpret_cast<void**>(&dispatch)), S_OK);
        IDispatch* plain = nullptr;
        ASSERT_EQ(made->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&plain)), S_OK);
        EXPECT_EQ(dispatch, plain);
        IUnknown* inner = nullptr;
        ASSERT_EQ(made->QueryInterface(vtableId, reinterpret_cast<void**>(&inner)), S_OK);
        IUnknown* identity = nullptr;
        ASSERT_EQ(inner->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
        EXPECT_EQ(identity, made);
        EXPECT_EQ(made->QueryInterface(IID_IClassFactory, &object), E_NOINTERFACE);
        EXPECT_EQ(object, nullptr);
        // The late-bound names the environment calls.
        LPOLESTR names[] = {const_cast<LPOLESTR>(connection ? u"ConnectAddIn" : u"InvokeClick")};
        DISPID id = DISPID_UNKNOWN;
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        LPOLESTR hidden[] = {const_cast<LPOLESTR>(u"SetClickCallback")};
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, hidden, 1, 0, &id), DISP_E_UNKNOWNNAME);
        for (IUnknown* held : std::vector<IUnknown*>{identity, inner, plain})
            held->Release();
        dispatch->Release();
        EXPECT_EQ(made->Release(), 0u);
    }
    // Freeing the objects posts nothing into the calling thread's queue.
    EXPECT_FALSE(QuitMessagePosted());
}

class Connection : public AddInTest {};

TEST_F(Connection, AddsTheMenuRegistersTheAdapterAndTakesBothAwayAgain) {
    ASSERT_EQ(loader_.Connect(), S_OK);
    EXPECT_EQ(ide_.MenuTree(), kMenuWithAddIn);
    CVB4ClntDesc* adapter = Adapter();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetVersion(), 4);
    EXPECT_EQ(adapter->GetProcess(), GetCurrentProcess());
    EXPECT_EQ(adapter->CanGenerate(), 1);
    EXPECT_EQ(adapter->CanWriteToVirtualSpace(), 1);
    ASSERT_NE(adapter->GetVBApp(), nullptr);
    EXPECT_STREQ(adapter->GetVBApp()->GetVersion(), "4.0");
    EXPECT_STREQ(adapter->GetVBApp()->GetName(), "Visual Basic");
    // The sub-menu's state flag is 1, the line's flags 1 and 0, its object none.
    const std::vector<std::string>& log = ide_.CallLog();
    for (const char* call :
         {"Menu.Enabled= Kadmo 1", "MenuLine.Enabled= Form Wizard... 1",
          "MenuLine.Checked= Form Wizard... 0", "MenuLine.Owner= Form Wizard... (none)",
          "MenuLine.ConnectEvent Form Wizard..."})
        EXPECT_NE(std::find(log.begin(), log.end(), call), log.end()) << call;
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& c) { return c.rfind("MenuLine.Tag=", 0) == 0; }),
              0);
    EXPECT_GT(ide_.OutstandingReferences(), 0);

    ide_.ClearLog();
    ASSERT_EQ(loader_.Disconnect(), S_OK);
    EXPECT_EQ(ide_.MenuTree(), kMenuWithout);
    EXPECT_EQ(Adapter(), nullptr);
    EXPECT_EQ(ide_.CallLog(), (std::vector<std::string>{
                                  "MenuItems.Item Kadmo", "MenuItems.Item Form Wizard...",
                                  "MenuLine.DisconnectEvent Form Wizard...",
                                  "MenuItems.Remove Form Wizard...", "MenuItems.Remove Kadmo"}));
    EXPECT_EQ(ide_.OutstandingReferences(), 0) << ide_.AuditReport();
    EXPECT_EQ(ide_.AuditReport(), "");
    EXPECT_TRUE(desk::MessageBoxes().empty());
    EXPECT_FALSE(QuitMessagePosted());
    // The adapter is gone, not only unregistered.
    EXPECT_FALSE(LeaksFound());
}

TEST_F(Connection, VirtualSpaceFollowsTheEnvironmentsVersion) {
    struct Case {
        const char* version;
        int virtualSpace;
    };
    const Case cases[] = {{"4.0", 1}, {"5.0", 0}, {"6.0", 0}, {"4.99", 1}, {nullptr, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version ? c.version : "(none)");
        ide_.SetVersion(c.version);
        ASSERT_EQ(loader_.Connect(), S_OK);
        ASSERT_NE(Adapter(), nullptr);
        EXPECT_EQ(Adapter()->CanWriteToVirtualSpace(), c.virtualSpace);
        ASSERT_EQ(loader_.Disconnect(), S_OK);
    }
    EXPECT_EQ(ide_.OutstandingReferences(), 0) << ide_.AuditReport();
}

TEST_F(Connection, ASecondConnectionLeavesTheFirstOnesAdapterRegistered) {
    ASSERT_EQ(loader_.Connect(), S_OK);
    CVB4ClntDesc* first = Adapter();
    ASSERT_NE(first, nullptr);
    {
        vbide::AddInLoader second(ide_, kAddInConnectClassId);
        ASSERT_EQ(second.Connect(), S_OK);
        EXPECT_EQ(Adapter(), first);
        EXPECT_EQ(ide_.MenuTree(),
                  (std::vector<std::string>{"Data Manager...", "Kadmo", "\tForm Wizard...", "Kadmo",
                                            "\tForm Wizard..."}));
        ASSERT_EQ(second.Disconnect(), S_OK);
    }
    // The second connection took away its own menu and nothing of the first's.
    EXPECT_EQ(Adapter(), first);
    EXPECT_EQ(ide_.MenuTree(), kMenuWithAddIn);
    ASSERT_NE(first->GetVBApp(), nullptr);
    EXPECT_NE(first->GetVBApp()->ActiveProject(), nullptr);
    ASSERT_EQ(loader_.Disconnect(), S_OK);
    EXPECT_EQ(Adapter(), nullptr);
    EXPECT_EQ(ide_.MenuTree(), kMenuWithout);
    EXPECT_EQ(ide_.OutstandingReferences(), 0) << ide_.AuditReport();
    EXPECT_FALSE(LeaksFound());
}

TEST_F(Connection, ARefusedClickSinkTakesTheLineOutAgainAndSaysSo) {
    struct Case {
        const char* what;
        bool removalFails;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"removed",
         false,
         {"Connecting Event to Form Wizard... MenuLine item has failed;\nRemoving MenuLine"}},
        {"not removed",
         true,
         {"Connecting Event to Form Wizard... MenuLine item has failed;\nRemoving MenuLine",
          "The attempt to remove Form Wizard... MenuLine item has failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desk::Reset();
        desk::SetQuiet(true);
        ide_.ClearFailures();
        ide_.Fail("MenuLine.ConnectEvent");
        if (c.removalFails) ide_.SetRemoveAnswer(-1);
        ASSERT_EQ(loader_.Connect(), S_OK);
        std::vector<std::string> texts;
        for (const desk::MessageBoxEvent& box : desk::MessageBoxes()) {
            texts.push_back(box.text);
            EXPECT_EQ(box.caption, "MenuItems AddMenuLine Status");
            EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(ide_.MenuTree(), c.removalFails
                                       ? kMenuWithAddIn
                                       : (std::vector<std::string>{"Data Manager...", "Kadmo"}));
        EXPECT_NE(Adapter(), nullptr);
        ide_.ClearFailures();
        ASSERT_EQ(loader_.Disconnect(), S_OK);
        EXPECT_EQ(Adapter(), nullptr);
        EXPECT_EQ(ide_.MenuTree(), kMenuWithout);
    }
    EXPECT_EQ(ide_.OutstandingReferences(), 0) << ide_.AuditReport();
}

TEST_F(Connection, AFailedConnectionLeavesNothingRegistered) {
    // Each failing step: the attach (any of its calls) and the add-in menu's items.
    const char* const failures[] = {"Application.Name",      "Application.Version",
                                    "Application.AddInMenu", "Application.ActiveProject",
                                    "Menu.Enabled",          "Menu.MenuItems"};
    for (const char* failure : failures) {
        SCOPED_TRACE(failure);
        ide_.ClearFailures();
        ide_.Fail(failure);
        EXPECT_EQ(loader_.Connect(), E_FAIL);
        EXPECT_FALSE(loader_.Connected());
        EXPECT_EQ(Adapter(), nullptr);
        EXPECT_EQ(ide_.MenuTree(), kMenuWithout);
        EXPECT_EQ(ide_.OutstandingReferences(), 0) << ide_.AuditReport();
    }
    EXPECT_TRUE(desk::MessageBoxes().empty());
    EXPECT_FALSE(LeaksFound());
}

TEST_F(Connection, DisconnectingGoesOnAfterFailedLookups) {
    ASSERT_EQ(loader_.Connect(), S_OK);
    ide_.Fail("MenuItems.Item");
    ide_.Fail("MenuItems.Remove");
    ASSERT_EQ(loader_.Disconnect(), S_OK);
    EXPECT_EQ(Adapter(), nullptr);
    // The environment keeps what it could not remove; the add-in holds nothing of it.
    EXPECT_EQ(ide_.OutstandingReferences(), 0) << ide_.AuditReport();
}

// ---- The click ----------------------------------------------------------------------------------

// The data modeller stand-in over the forms model, its model server registered, and a session and
// a Windows folder of the test's own, for a click that runs the forms generator's forward
// engineering through the form wizard.
class ForwardClick : public Connection {
  protected:
    void SetUp() override {
        Connection::SetUp();
        ::setenv("SUITE_SESSION", ("vbclick" + std::to_string(::getpid())).c_str(), 1);
        folder_ = std::filesystem::temp_directory_path() /
                  ("vbadapter_click_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        platform::SetWindowsDirectory(folder_.string());
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        Wizard().showPhysicalNames = TRUE;
        host_ = std::make_unique<kadmo::Host>();
        std::string error;
        ASSERT_TRUE(host_->Open(std::string(SUITE_SAMPLES) + "/kadmo/kadmo_forms.json", &error))
            << error;
        registration_ = std::make_unique<kadmo::ModelServerRegistration>();
        ASSERT_TRUE(registration_->Registered());
    }
    void TearDown() override {
        desk::SetDialogHandler(nullptr);
        Connection::TearDown();
        FW_Done();
        registration_.reset();
        host_.reset();
        CoUninitialize();
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path folder_;
    std::unique_ptr<kadmo::Host> host_;
    std::unique_ptr<kadmo::ModelServerRegistration> registration_;
};

// Selects the line with this text in the wizard's list box.
bool SelectLine(HWND dialog, int id, const std::string& text) {
    const HWND list = desk::FindControl(dialog, id);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char line[256] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
        if (text == line) return desk::SelectLine(list, static_cast<int>(i));
    }
    return false;
}

TEST_F(ForwardClick, AClickRunsForwardEngineeringOnlyWithAnActiveProject) {
    ASSERT_EQ(loader_.Connect(), S_OK);
    HMODULE formbuilder = GetModuleHandleA("formbuilder");
    ASSERT_NE(formbuilder, nullptr);
    ASSERT_NE(GetProcAddress(formbuilder, "_DoForwardEngineering@8"), nullptr);

    LONG result = -1;
    ide_.CloseProjects();
    ide_.ClearLog();
    ASSERT_EQ(loader_.Click("Kadmo", "Form Wizard...", &result), S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ide_.CallLog(), (std::vector<std::string>{"Application.ActiveProject"}));
    EXPECT_TRUE(ide_.Forms().empty());
    EXPECT_TRUE(desk::Dialogs().empty());

    // With a project open the click runs the wizard over the active window, the user names the
    // form (no file: the environment builds it), and the form is built inside the environment.
    ide_.OpenProject("Project2");
    const HWND active = GetActiveWindow();
    bool named = false;
    HWND wizardOwner = nullptr;
    desk::SetDialogHandler([&](const desk::DialogEvent& e) {
        const HWND d = e.hwnd;
        if (desk::FindControl(d, IDC_WIZ_PHYSICAL)) {
            wizardOwner = GetWindow(d, GW_OWNER);
            ASSERT_TRUE(SelectLine(d, IDC_WIZ_AVAILABLE, "CUSTOMER"));
            ASSERT_TRUE(desk::Click(desk::FindControl(d, IDC_WIZ_ADD)));
            ASSERT_TRUE(desk::Click(desk::FindControl(d, IDC_WIZ_NEXT)));
            ASSERT_TRUE(SelectLine(d, IDC_WIZ_AVAILABLE, "CUST_NAME"));
            ASSERT_TRUE(desk::Click(desk::FindControl(d, IDC_WIZ_ADD)));
            ASSERT_TRUE(desk::Click(desk::FindControl(d, IDOK)));
        } else if (e.templateId == IDD_FORM_INFO) {
            named = true;
            EXPECT_FALSE(IsWindowVisible(desk::FindControl(d, IDC_FI_FILE)));
            desk::SetText(desk::FindControl(d, IDC_FI_DATABASE), "sales.mdb");
            desk::SetText(desk::FindControl(d, IDC_FI_NAME), "frmClicked");
            desk::SetText(desk::FindControl(d, IDC_FI_CAPTION), "Clicked");
            desk::Click(desk::FindControl(d, IDOK));
        }
    });
    const HRESULT clicked = loader_.Click("Kadmo", "Form Wizard...", &result);
    desk::SetDialogHandler(nullptr);
    ASSERT_EQ(clicked, S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(named);
    ASSERT_FALSE(desk::Dialogs().empty());
    EXPECT_EQ(desk::Dialogs()[0].event.caption, "Kadmo Form Wizard");
    EXPECT_EQ(wizardOwner, active); // the wizard runs over the environment's active window
    const std::vector<std::string> forms = ide_.Forms();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].substr(0, forms[0].find("\r\n")), "Begin Form frmClicked");
    for (const char* control :
         {"Begin Timer kdmTimer", "Begin Data dsCUSTOMER", "Begin TextBox tbxE1CUST_NAME",
          "Begin CommandButton cmdfrmClickedClose"})
        EXPECT_NE(forms[0].find(control), std::string::npos) << control << "\n" << forms[0];

    ASSERT_EQ(loader_.Disconnect(), S_OK);
    EXPECT_EQ(ide_.OutstandingReferences(), 0) << ide_.AuditReport();
}

// The same wizard choices and form strings given once to the forms generator's file mode and once
// to a click on the menu line: the form the click builds in the environment is the form text the
// file mode writes, after the differences between the two.
TEST_F(ForwardClick, TheClickBuildsTheFormTheFileModeWritesForTheSameChoices) {
    using formbuilder_test::WizardScreen;
    struct Case {
        const char* what;
        std::function<void(const WizardScreen&)> drive;
        const char* name;
        const char* caption;
        bool smallScreen; // a screen the form outgrows, and no virtual space to place it in
        std::vector<const char*> parts; // in the form: its data controls, the timer, the code
    };
    const Case cases[] = {
        {"parent, child and grandchild",
         [](const WizardScreen& s) {
             ASSERT_TRUE(s.Add("CUSTOMER"));
             ASSERT_TRUE(s.Add("ORDERS"));
             ASSERT_TRUE(s.Add("ORDER_LINE"));
             ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
             ASSERT_TRUE(s.AddFor("CUSTOMER", {"ORDERS"}));
             ASSERT_TRUE(s.AddFor("ORDERS", {"ORDER_LINE"}));
             ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
             ASSERT_TRUE(s.AddFor("CUSTOMER", {"CUST_NAME", "REGION"}));
             ASSERT_TRUE(s.AddFor("ORDERS", {"ORDER_NO", "ORDER_DATE", "STATUS", "CUST_ID"}));
             ASSERT_TRUE(s.AddFor("ORDER_LINE", {"LINE_NO", "QTY"}));
             ASSERT_TRUE(s.Click(IDOK));
         },
         "frmOrders",
         "Orders",
         false,
         {"Begin Data dsCUSTOMER", "Begin Data dsORDERS", "Begin Data dsORDER_LINE",
          "Begin Timer kdmTimer", "Sub ORDER_LINE_DoRefresh(ParentDataCtrl As Data)"}},
        {"parent with a grid child",
         [](const WizardScreen& s) {
             ASSERT_TRUE(s.Add("PRODUCT"));
             ASSERT_TRUE(s.Add("PRICE_BREAK"));
             ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
             ASSERT_TRUE(s.AddFor("PRODUCT", {"PRICE_BREAK"}));
             ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
             ASSERT_TRUE(s.AddFor("PRODUCT", {"PROD_NAME"}));
             ASSERT_TRUE(s.AddFor("PRICE_BREAK", {"MIN_QTY", "UNIT_PRICE"}));
             ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
             ASSERT_TRUE(s.Select(IDC_WIZ_TOP_LIST, "PRICE_BREAK"));
             ASSERT_TRUE(s.Select(IDC_WIZ_STYLES, "DBGrid"));
             ASSERT_TRUE(s.Click(IDOK));
         },
         "frmProducts",
         "Products",
         false,
         {"Begin Data dsPRODUCT", "Begin Data dsPRICE_BREAK",
          "Begin MSDBGrid.DBGrid grdPRICE_BREAK", "Begin Timer kdmTimer",
          "grdPRICE_BREAK.Columns.Item(\"MIN_QTY\").Caption"}},
        {"larger than the screen",
         [](const WizardScreen& s) {
             ASSERT_TRUE(s.Add("PRODUCT"));
             ASSERT_TRUE(s.Add("CUSTOMER"));
             ASSERT_TRUE(s.Click(IDC_WIZ_NEXT));
             ASSERT_TRUE(
                 s.AddFor("PRODUCT", {"PROD_NAME", "DESCRIPTION", "DISCONTINUED", "CATEGORY",
                                      "PACKAGING", "PHOTO", "STOCK_LEVEL", "THUMBNAIL"}));
             ASSERT_TRUE(s.AddFor("CUSTOMER", {"CUST_NAME", "REGION", "CONTACT NAME"}));
             ASSERT_TRUE(s.Click(IDOK));
         },
         "frmStock",
         "Stock",
         true,
         {"Begin Data dsPRODUCT", "Begin Data dsCUSTOMER", "Begin Threed.SSPanel kdmSSPanel",
          "Begin HScrollBar kdmHScrollBar", "Begin VScrollBar kdmVScrollBar"}},
    };
    // The screen as it was, whatever the cases leave behind.
    struct ScreenKept {
        int width = GetSystemMetrics(SM_CXSCREEN);
        int height = GetSystemMetrics(SM_CYSCREEN);
        ~ScreenKept() { platform::SetScreenSize(width, height); }
    } screen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.smallScreen) platform::SetScreenSize(560, 400);
        // The person at the desk drives the wizard and names the form; in file mode the file too.
        const std::string file = (folder_ / (std::string(c.name) + ".frm")).string();
        const auto handle = [&](const desk::DialogEvent& e) {
            if (desk::FindControl(e.hwnd, IDC_WIZ_PHYSICAL)) {
                c.drive(WizardScreen(e.hwnd));
            } else if (e.templateId == IDD_FORM_INFO) {
                const auto put = [&](int id, const std::string& text) {
                    ASSERT_TRUE(desk::SetText(desk::FindControl(e.hwnd, id), text));
                };
                put(IDC_FI_CONNECT, "");
                put(IDC_FI_DATABASE, "sales.mdb");
                put(IDC_FI_NAME, c.name);
                put(IDC_FI_CAPTION, c.caption);
                if (IsWindowVisible(desk::FindControl(e.hwnd, IDC_FI_FILE))) put(IDC_FI_FILE, file);
                ASSERT_TRUE(desk::Click(desk::FindControl(e.hwnd, IDOK)));
            }
        };

        // File mode: a client registered for the process that builds nothing itself.
        {
            RecordingClient fileMode(4, GetCurrentProcess(), 0);
            fileMode.CanWriteToVirtualSpace(c.smallScreen ? 0 : 1);
            ASSERT_EQ(RegisterClient(&fileMode), 1);
            desk::SetDialogHandler(handle);
            const int status = DoForwardEngineering(nullptr, 4);
            desk::SetDialogHandler(nullptr);
            UnRegisterClient(GetCurrentProcess());
            ASSERT_EQ(status, 0);
        }
        std::ifstream written(file, std::ios::binary);
        const std::string fileText{std::istreambuf_iterator<char>(written),
                                   std::istreambuf_iterator<char>()};
        ASSERT_FALSE(fileText.empty()) << file;

        // The click: the add-in's adapter builds the form inside the environment.
        ide_.CloseProjects();
        ide_.OpenProject("Project1");
        ide_.SetVersion(c.smallScreen ? "5.0" : "4.0");
        ASSERT_EQ(loader_.Connect(), S_OK);
        desk::SetDialogHandler(handle);
        LONG result = -1;
        const HRESULT clicked = loader_.Click("Kadmo", "Form Wizard...", &result);
        desk::SetDialogHandler(nullptr);
        ASSERT_EQ(clicked, S_OK);
        EXPECT_EQ(result, 0);
        const std::vector<std::string> forms = ide_.Forms();
        ASSERT_EQ(forms.size(), 1u);
        EXPECT_EQ(forms[0], AsBuiltInTheEnvironment(fileText));
        for (const char* part : c.parts)
            EXPECT_NE(forms[0].find(part), std::string::npos) << part;
        ASSERT_EQ(loader_.Disconnect(), S_OK);
        EXPECT_EQ(ide_.OutstandingReferences(), 0) << ide_.AuditReport();
    }
}

TEST_F(Connection, ReleasedWithoutDisconnectingTheConnectionCleansUp) {
    // An environment that releases the add-in without disconnecting it first.
    IDispatch* addIn = nullptr;
    ASSERT_EQ(CoCreateInstance(kAddInConnectClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&addIn)),
              S_OK);
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"ConnectAddIn")};
    DISPID id = DISPID_UNKNOWN;
    ASSERT_EQ(addIn->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    VARIANT application;
    VariantInit(&application);
    application.vt = VT_DISPATCH;
    application.pdispVal = ide_.Application();
    DISPPARAMS params = {&application, nullptr, 1, 0};
    ASSERT_EQ(addIn->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_NE(Adapter(), nullptr);
    EXPECT_EQ(addIn->Release(), 0u);
    EXPECT_EQ(Adapter(), nullptr);
    EXPECT_FALSE(QuitMessagePosted());
    EXPECT_EQ(ide_.OutstandingReferences(), 0) << ide_.AuditReport();
}

} // namespace
} // namespace vbadapter_test
