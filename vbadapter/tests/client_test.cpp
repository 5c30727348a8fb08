// The Visual Basic 4 client adapter over the environment stand-in: the new form with its toolbox
// references, form and control properties (fonts through the font object), controls, lookups by
// name, the code; the statuses of each step; and the forms generator's client mode driven through
// the adapter, whose form in the environment equals the form text file mode writes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formbuilder/color_names.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/tests/property_values.h"
#include "platform/win/tempfile.h"
#include "vbadapter/tests/environment_form.h"
#include "vbadapter/tests/addin_fixture.h"

namespace vbadapter_test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kReferences = {
    "DBGRID16.OCX {00028C01-0000-0000-0000-000000000046} 1.0",
    "THREED16.OCX {0BA686C6-F7D3-101A-993E-0000C0EF6F5E} 1.0",
    "MSMASK16.OCX {C932BA88-4374-101B-A56C-00AA003668DC} 1.0",
    "GAUGE16.OCX {7A080CC8-26E2-101B-AEBD-04021C009402} 1.0",
};

// rfind with start position 0 can match only at the beginning, so this is a prefix test. The calls
// found keep their logged order and their duplicates.
std::vector<std::string> CallsStartingWith(const std::vector<std::string>& log, const char* key) {
    std::vector<std::string> found;
    for (const std::string& call : log)
        if (call.rfind(key, 0) == 0) found.push_back(call);
    return found;
}

// Connects the add-in for each test and borrows its adapter. The pointer is never deleted here, so
// it must not be used once the base fixture has been torn down.
class Client : public AddInTest {
  protected:
    void SetUp() override {
        AddInTest::SetUp();
        ASSERT_EQ(loader_.Connect(), S_OK);
        adapter_ = Adapter();
        ASSERT_NE(adapter_, nullptr);
        // Drops whatever connecting has logged, so a test that compares the whole log sees its own
        // calls alone.
        ide_.ClearLog();
    }
    void TearDown() override {
        adapter_ = nullptr;
        AddInTest::TearDown();
        // Counted only after the base tear-down. The adapter keeps a reference on each form and
        // control it hands out until the next form or its own destruction, so an earlier count
        // would include those handles.
        EXPECT_EQ(ide_.OutstandingReferences(), 0) << ide_.AuditReport();
    }

    // Uses EXPECT because ASSERT needs a function returning void. When the adapter fails, the test
    // gets a null form and has to check for it if it goes on to use it.
    void* NewForm() {
        void* form = nullptr;
        HWND window = nullptr;
        EXPECT_EQ(adapter_->GenerateForm(&form, &window), 0u);
        return form;
    }

    CVB4ClntDesc* adapter_ = nullptr;
};

TEST_F(Client, ANewFormComesWithTheToolboxReferencesInOrder) {
    // Two of the four cannot be added: the others and the form still are.
    ide_.FailReference("THREED16.OCX");
    ide_.FailReference("GAUGE16.OCX");
    // Both out arguments start as non-null values, so the checks below show that the adapter has
    // really written them.
    void* form = reinterpret_cast<void*>(1);
    HWND window = reinterpret_cast<HWND>(1);
    ASSERT_EQ(adapter_->GenerateForm(&form, &window), 0u);
    EXPECT_NE(form, nullptr);
    EXPECT_EQ(window, nullptr); // the out window is written: there is none
    // All four references are tried although the second and the fourth fail, and the form is added
    // after the last of them.
    EXPECT_EQ(CallsStartingWith(ide_.CallLog(), "Project."),
              (std::vector<std::string>{"Project.AddToolboxReference " + kReferences[0],
                                        "Project.AddToolboxReference " + kReferences[1],
                                        "Project.AddToolboxReference " + kReferences[2],
                                        "Project.AddToolboxReference " + kReferences[3],
                                        "Project.AddForm Project1"}));
    EXPECT_EQ(ide_.References(), (std::vector<std::string>{kReferences[0], kReferences[2]}));
    EXPECT_EQ(ide_.Forms().size(), 1u);
}

// Covers the two places where GenerateForm can stop: before it touches a project (4), and after
// the references have been added but the form has not (6).
TEST_F(Client, WithoutAnActiveProjectNothingIsAdded) {
    ide_.CloseProjects();
    void* form = reinterpret_cast<void*>(1);
    HWND window = reinterpret_cast<HWND>(1);
    EXPECT_EQ(adapter_->GenerateForm(&form, &window), 4u);
    // The form argument is written only on success, so it keeps its start value. The window
    // argument is cleared first of all and is null even here.
    EXPECT_EQ(form, reinterpret_cast<void*>(1));
    EXPECT_EQ(window, nullptr);
    // Asking for the project is the one call made. No reference is tried without a project.
    EXPECT_EQ(ide_.CallLog(), (std::vector<std::string>{"Application.ActiveProject"}));
    ide_.OpenProject("Project2");
    ide_.Fail("Project.AddForm");
    EXPECT_EQ(adapter_->GenerateForm(&form, &window), 6u);
    EXPECT_TRUE(ide_.Forms().empty());
    EXPECT_EQ(ide_.References(), kReferences); // added before the form failed
}

// Fixes the status number of each step that can fail. Statuses rise in the order of the steps, so
// a number tells how far a call got.
TEST_F(Client, StatusesOfThePropertyAndControlOperations) {
    void* form = NewForm();
    ASSERT_NE(form, nullptr);
    void* control = nullptr;
    ASSERT_EQ(adapter_->GenerateCtrl(const_cast<char*>("TextBox"), &control, form, nullptr), 0u);
    VARIANT value = Short(1);
    char name[] = "Visible";
    struct Case {
        const char* what;
        const char* failing; // the environment's call switched to fail
        UINT formStatus;
        UINT controlStatus;
    };
    // Each row makes one call of the environment fail and gives the status expected from the form
    // operation and from the control operation. A failing "Form.Properties" gives 7 for the form
    // and 0 for the control, which has a collection of its own. Item and the writing of a value
    // are used by both paths, so there both answer 8 or 9.
    const Case cases[] = {
        {"collection", nullptr, 0, 0},
        {"properties", "Form.Properties", 7, 0},
        {"control properties", "Control.Properties", 0, 7},
        {"lookup", "Properties.Item", 8, 8},
        {"put", "Property.Value=", 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Failures add up until they are cleared. Without this the "lookup" row would still fail
        // at "Form.Properties" and answer 7 instead of 8.
        ide_.ClearFailures();
        if (c.failing) ide_.Fail(c.failing);
        EXPECT_EQ(adapter_->AddFormProperty(name, &value, form), c.formStatus);
        EXPECT_EQ(adapter_->AddCtrlProperty(name, &value, control), c.controlStatus);
    }
    ide_.ClearFailures();
    // Null arguments, tested form (or control) first, then value, then name.
    EXPECT_EQ(adapter_->AddFormProperty(nullptr, &value, nullptr), 4u);
    EXPECT_EQ(adapter_->AddFormProperty(nullptr, nullptr, form), 5u);
    EXPECT_EQ(adapter_->AddFormProperty(nullptr, &value, form), 6u);
    EXPECT_EQ(adapter_->AddCtrlProperty(nullptr, &value, nullptr), 4u);
    EXPECT_EQ(adapter_->AddCtrlProperty(name, nullptr, control), 5u);
    EXPECT_EQ(adapter_->AddCtrlProperty(nullptr, &value, control), 6u);
    // The font's value cannot be read: 10.
    ide_.Fail("Property.Value");
    // "Property.Value" without the equals sign is the reading of a value. Only the font path reads
    // one, to get the font object behind the control's "Font" property, so it takes a font name to
    // reach status 10.
    EXPECT_EQ(adapter_->AddCtrlProperty(const_cast<char*>("FontBold"), &value, control), 10u);
    ide_.ClearFailures();

    void* other = nullptr;
    // GenerateCtrl tests the form first, then the out pointer, then the class name, and answers 4,
    // 5 and 6. Failures of the environment follow with 7 for the controls collection and 8 for the
    // adding itself.
    EXPECT_EQ(adapter_->GenerateCtrl(const_cast<char*>("Label"), &other, nullptr, nullptr), 4u);
    EXPECT_EQ(adapter_->GenerateCtrl(const_cast<char*>("Label"), nullptr, form, nullptr), 5u);
    EXPECT_EQ(adapter_->GenerateCtrl(nullptr, &other, form, nullptr), 6u);
    ide_.Fail("Form.ControlTemplates");
    EXPECT_EQ(adapter_->GenerateCtrl(const_cast<char*>("Label"), &other, form, nullptr), 7u);
    // The same failure that gives 7 above gives 4 here, because CtrlNameToHandle has one status
    // for a null form and for a collection it cannot get.
    EXPECT_EQ(adapter_->CtrlNameToHandle(form, const_cast<char*>("Text1"), &other), 4u);
    ide_.ClearFailures();
    ide_.Fail("Controls.Add");
    EXPECT_EQ(adapter_->GenerateCtrl(const_cast<char*>("Label"), &other, form, nullptr), 8u);
    ide_.ClearFailures();
    // An unknown name answers 5, the same status as a null name or a null out pointer.
    EXPECT_EQ(adapter_->CtrlNameToHandle(form, const_cast<char*>("Missing"), &other), 5u);
    EXPECT_EQ(adapter_->InsertCode(nullptr, const_cast<char*>("x")), 4u);
    EXPECT_EQ(adapter_->InsertCode(form, nullptr), 5u);
    // The adapter does not look at the file itself. The 6 comes from the environment's failing
    // InsertFile.
    EXPECT_EQ(adapter_->InsertCode(form, const_cast<char*>("/nonexistent/code.txt")), 6u);
}

TEST_F(Client, FontPropertiesGoThroughTheControlsFont) {
    void* form = NewForm();
    void* label = nullptr;
    ASSERT_EQ(adapter_->GenerateCtrl(const_cast<char*>("Label"), &label, form, nullptr), 0u);
    ide_.ClearLog();
    VARIANT size = Short(12);
    ASSERT_EQ(adapter_->AddCtrlProperty(const_cast<char*>("FontSize"), &size, label), 0u);
    // One font property takes five calls: the control's collection, its "Font" item, the value of
    // that item, "Size" in the collection of the font object, and the writing of 12. A plain
    // property needs three, as the next log shows.
    EXPECT_EQ(ide_.CallLog(),
              (std::vector<std::string>{
                  "Control.Properties Label1", "Properties.Item Label1 Font", "Property.Value Font",
                  "Properties.Item Font of Label1 Size", "Property.Value= Size 12"}));
    // Another case is a plain property of the control.
    ide_.ClearLog();
    // The adapter compares font names with strcmp, so "fontsize" is not recognised and goes to the
    // control's own collection under the name given.
    ASSERT_EQ(adapter_->AddCtrlProperty(const_cast<char*>("fontsize"), &size, label), 0u);
    EXPECT_EQ(ide_.CallLog(), (std::vector<std::string>{"Control.Properties Label1",
                                                        "Properties.Item Label1 fontsize",
                                                        "Property.Value= fontsize 12"}));
    for (const char* name : {"FontName", "FontBold", "FontItalic"}) {
        // The font name is a text. The two switches take -1, the Visual Basic value for True.
        VARIANT v = std::string(name) == "FontName" ? Text("Arial") : Short(-1);
        EXPECT_EQ(adapter_->AddCtrlProperty(const_cast<char*>(name), &v, label), 0u) << name;
    }
    // The form text shows both ways side by side: values set on the font object appear with the
    // "Font." prefix, and the lower-case one stays a property of the label.
    const std::string form0 = ide_.Forms().at(0);
    EXPECT_NE(form0.find("\t\tFont.Size           =    12\r\n"), std::string::npos) << form0;
    EXPECT_NE(form0.find("\t\tFont.Name           =    \"Arial\"\r\n"), std::string::npos);
    EXPECT_NE(form0.find("\t\tFont.Bold           =    -1\r\n"), std::string::npos);
    EXPECT_NE(form0.find("\t\tFont.Italic         =    -1\r\n"), std::string::npos);
    EXPECT_NE(form0.find("\t\tfontsize            =    12\r\n"), std::string::npos);
}

TEST_F(Client, TextValuesBecomeBstrsAndOtherValuesPassAsTheyAre) {
    void* form = NewForm();
    // An ANSI text (code page 1252) arrives as the same text; the caller's VARIANT keeps its own.
    char caption[] = "Kunden \xE4nderung \"neu\"";
    VARIANT text = Text(caption);
    ASSERT_EQ(adapter_->AddFormProperty(const_cast<char*>("Caption"), &text, form), 0u);
    // In a VARIANT, byref and bstrVal share the same storage. The pointer would have changed here
    // if the adapter had put its BSTR into the caller's VARIANT instead of into a copy.
    EXPECT_EQ(text.byref, caption);
    VARIANT shortValue = Short(-3);
    ASSERT_EQ(adapter_->AddFormProperty(const_cast<char*>("Top"), &shortValue, form), 0u);
    // 12632256 is 0xC0C0C0, too large for a 16-bit value, so this also covers a VT_I4 passing
    // through unchanged.
    VARIANT longValue = Long(12632256);
    ASSERT_EQ(adapter_->AddFormProperty(const_cast<char*>("BackColor"), &longValue, form), 0u);
    // Properties appear in the order they were set. The quotes inside the caption are doubled in
    // the form text, so "neu" with its own quotes ends in three quote characters.
    EXPECT_EQ(ide_.Forms().at(0),
              "Begin Form Form1\r\n"
              "\tCaption             =    \"Kunden \xE4nderung \"\"neu\"\"\"\r\n"
              "\tTop                 =    -3\r\n"
              "\tBackColor           =    12632256\r\n"
              "End\r\n");
    // Every BSTR made for a call is freed again.
    EXPECT_FALSE(LeaksFound());
}

// Follows a control through its life: added into a container, renamed through its "Name" property,
// then looked up under the new name.
TEST_F(Client, ControlsGoOnTheFormOrIntoTheirContainerAndAreFoundByName) {
    void* form = NewForm();
    void* frame = nullptr;
    ASSERT_EQ(adapter_->GenerateCtrl(const_cast<char*>("Frame"), &frame, form, nullptr), 0u);
    void* inner = nullptr;
    // With a container given, the frame becomes the parent instead of the form, which nests the
    // text box one level deeper in the text below.
    ASSERT_EQ(adapter_->GenerateCtrl(const_cast<char*>("TextBox"), &inner, form, frame), 0u);
    VARIANT name = Text("txtInner");
    ASSERT_EQ(adapter_->AddCtrlProperty(const_cast<char*>("Name"), &name, inner), 0u);
    void* found = nullptr;
    ASSERT_EQ(adapter_->CtrlNameToHandle(form, const_cast<char*>("txtInner"), &found), 0u);
    // The lookup returns the same interface pointer again, but with a reference of its own. The
    // adapter keeps both references, and the tear-down checks that both are released.
    EXPECT_EQ(found, inner);
    EXPECT_EQ(ide_.Forms().at(0), "Begin Form Form1\r\n"
                                  "\tBegin Frame Frame1\r\n"
                                  "\t\tBegin TextBox txtInner\r\n"
                                  "\t\t\tName                =    \"txtInner\"\r\n"
                                  "\t\tEnd\r\n"
                                  "\tEnd\r\n"
                                  "End\r\n");
}

TEST_F(Client, TheReadingOperationsAreNotOffered) {
    // The start values 0x55 and 77 show below that the operations answer 4 without writing to
    // their out arguments.
    void* untouched = reinterpret_cast<void*>(0x55);
    unsigned short count = 77;
    EXPECT_EQ(adapter_->GetFormName(nullptr, &untouched), 4u);
    EXPECT_EQ(adapter_->GetChildCount(nullptr, &count), 4u);
    EXPECT_EQ(adapter_->GetChildList(nullptr, &untouched), 4u);
    EXPECT_EQ(adapter_->GetFormCtrlCount(nullptr, &count), 4u);
    EXPECT_EQ(adapter_->GetFormCtrlList(nullptr, &untouched), 4u);
    EXPECT_EQ(adapter_->GetControl(nullptr, nullptr, 1, &untouched), 4u);
    EXPECT_EQ(adapter_->LoadForm(const_cast<char*>("a.frm")), 4u);
    EXPECT_EQ(adapter_->LoadCodeWindow(nullptr, &untouched), 4u);
    EXPECT_EQ(adapter_->PasteCode(nullptr, nullptr), 4u);
    EXPECT_EQ(adapter_->RunProj(), 4u);
    EXPECT_EQ(untouched, reinterpret_cast<void*>(0x55));
    EXPECT_EQ(count, 77);
    // These operations do nothing either, but answer 0 (or null for the binding info), so a caller
    // does not take them for failures.
    EXPECT_EQ(adapter_->SendKeys(const_cast<char*>("{F5}"), 1), 0u);
    EXPECT_EQ(adapter_->AddGridBindingInfo(const_cast<char*>("grd"), const_cast<char*>("dat")), 0u);
    EXPECT_EQ(adapter_->GetGridBindingInfo(const_cast<char*>("grd")), nullptr);
    EXPECT_EQ(adapter_->BindGrids(nullptr), 0u);
    // None of the calls above has reached the environment.
    EXPECT_TRUE(ide_.CallLog().empty());
}

// Works on adapters made directly, without an application, so nothing here needs the environment.
TEST(ClientAdapter, CopiesShareNoFormListAndInitMakesOne) {
    CVB4ClntDesc adapter;
    EXPECT_EQ(adapter.GetVersion(), 4);
    EXPECT_EQ(adapter.CanGenerate(), 1);
    EXPECT_EQ(adapter.CanWriteToFile(), 1);
    EXPECT_EQ(adapter.CanWriteToVirtualSpace(), 1);
    EXPECT_EQ(adapter.Init(), 0u);
    adapter.ReadyToSendKeys(1);
    adapter.SetCurrentFormHandle(reinterpret_cast<HWND>(0x10));
    // Turns off a flag that the constructor sets to 1. The copy can show 0 only if it takes the
    // flag from its source.
    adapter.CanWriteToVirtualSpace(0);
    CVB4ClntDesc copy(adapter);
    EXPECT_EQ(copy.ReadyToSendKeys(), 1);
    EXPECT_EQ(copy.GetCurrentFormHandle(), reinterpret_cast<HWND>(0x10));
    EXPECT_EQ(copy.CanWriteToVirtualSpace(), 0);
    // A copy starts without a form list, and Init gives it one of its own. The assigned adapter
    // below never gets a list, so its destructor also runs with none.
    EXPECT_EQ(copy.Init(), 0u);
    CVB4ClntDesc assigned;
    assigned = adapter;
    EXPECT_EQ(assigned.ReadyToSendKeys(), 1);
    // Each destructor frees only its own list (the leak checker and double-free check watch).
}

// ---- Client mode of the forms generator --------------------------------------------------------

CCtrlDesc* AddControl(CFormDesc& form, const char* className, const char* name,
                      std::uintptr_t handle) {
    auto* control = new CCtrlDesc;
    EXPECT_EQ(control->Init(className, 4, &form, nullptr), 0u);
    control->SetCtrlName(name);
    // The name is set twice on purpose: SetCtrlName names the description, and the "Name" property
    // is an ordinary value among the others.
    control->AddProperty(Text(name), "Name", CTRLPROP_FRONT);
    control->SetCtrlHandle(reinterpret_cast<void*>(handle));
    EXPECT_EQ(form.SetCtrl(control), 0);
    return control;
}

// The customer form of the forms generator's own tests, with a font property on the label.
void BuildCustomerForm(CFormDesc& form, CClntDesc* client, bool scrolled) {
    // A failing ASSERT in a helper leaves only the helper. The calling test would go on with a
    // form that is only partly built.
    ASSERT_EQ(form.Init(nullptr, nullptr, nullptr, client, 4), 0);
    form.SetFormName("frmCustomer");
    form.SetFormCaptionString("Customer \"Orders\"");
    form.AddProperty(Single(3600), "Height");
    form.AddProperty(Single(6000), "Width");
    form.AddProperty(Long(static_cast<LONG>(ColorNameToRGB("Silver"))), "BackColor");
    // The scrolled variant gives a FormHeight of 2000 against a Height of 3600 and a FormWidth of
    // 4000 against a Width of 6000, and switches vertical scrolling on.
    if (scrolled) {
        form.AddProperty(Single(2000), "FormHeight");
        form.AddProperty(Single(4000), "FormWidth");
        form.SetFormVScrolling(1);
    }
    // The code comes from several places: a declaration, a form event, a procedure and, further
    // down, a control event. Client mode therefore has code to insert as well as properties to
    // set.
    form.AddGlobalDeclaration("Dim sE1_Select As String\r\n");
    form.GetEvent("Load")->AddSubEventCode("\tdatE1.Connect = kdmDBConn.Connect\r\n", 0, 1,
                                           SUBEVENT_LAST, SUBEVENT_APPEND);
    form.GetProcedure("E1_Reset")
        ->AddSubEventCode("\tdatE1.Refresh\r\n", 0, 1, SUBEVENT_LAST, SUBEVENT_APPEND);
    CCtrlDesc* label = AddControl(form, "Label", "lblE1CUST_NAME", 2);
    label->AddProperty(Text("Customer \"Name\""), "Caption", CTRLPROP_FRONT);
    label->AddProperty(Single(100), "Left", CTRLPROP_FRONT);
    label->AddProperty(Single(540), "Top", CTRLPROP_FRONT);
    // Sends client mode through the font object. The file text has this property as FontBold,
    // which AsBuiltInTheEnvironment turns into Font.Bold before the comparison.
    label->AddProperty(Short(-1), "FontBold", CTRLPROP_FRONT);
    CCtrlDesc* text = AddControl(form, "TextBox", "txtE1CUST_NAME", 1);
    text->AddProperty(Single(1600), "Left", CTRLPROP_FRONT);
    text->AddProperty(Single(540), "Top", CTRLPROP_FRONT);
    text->AddProperty(Single(2800), "Width", CTRLPROP_FRONT);
    text->AddProperty(Text("datE1"), "DataSource", CTRLPROP_FRONT);
    text->AddProperty(Text("CUST_NAME"), "DataField", CTRLPROP_FRONT);
    text->AddProperty(Short(0), "TabIndex", CTRLPROP_FRONT);
    text->GetEvent("KeyPress")
        ->AddSubEventCode("\tKeyAscii = kd_Upper(KeyAscii)\r\n", 0, 1, SUBEVENT_LAST,
                          SUBEVENT_APPEND);
    CCtrlDesc* data = AddControl(form, "Data", "datE1", 0);
    data->AddProperty(Text("SELECT CUST_NAME,[CONTACT NAME],CUST_ID FROM CUSTOMER"), "RecordSource",
                      CTRLPROP_FRONT);
    data->AddProperty(Short(0), "Visible", CTRLPROP_FRONT);
}

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps the "\r\n" line ends, which the comparison relies on. A file that cannot
    // be opened gives an empty string.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class ClientMode : public Client, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        Client::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("vbclient" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Temporary files now go to the test's own directory, where the test can see whether one
        // is left behind.
        platform::SetTempDirectory(dir_.string() + "/");
    }
    void TearDown() override {
        platform::SetTempDirectory("");
        fs::remove_all(dir_);
        Client::TearDown();
    }
    fs::path dir_;
};

// Builds the same description twice, once written to a file and once built through the adapter,
// and compares the two texts after the known differences have been evened out.
TEST_P(ClientMode, TheFormBuiltInTheEnvironmentEqualsTheFileModesText) {
    const bool scrolled = GetParam();
    CFormDesc inFile;
    BuildCustomerForm(inFile, adapter_, scrolled);
    const fs::path file = dir_ / "customer.frm";
    inFile.SetFilespec(file.string().c_str());
    ASSERT_EQ(inFile.GenerateForm(1, 0), 0);
    const std::string fileText = ReadFile(file);
    // Removed so that the count at the end of the test finds only what client mode has left in the
    // directory.
    fs::remove(file);

    CFormDesc inClient;
    BuildCustomerForm(inClient, adapter_, scrolled);
    ASSERT_EQ(inClient.GenerateForm(0, 1), 0);
    const std::vector<std::string> forms = ide_.Forms();
    // Exactly one form also shows that the file run, which was given the same adapter, has added
    // none to the environment.
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0], AsBuiltInTheEnvironment(fileText)) << fileText;
    EXPECT_EQ(ide_.References(), kReferences);
    // The code's temporary file is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

// The parameter is the scrolled switch. The lambda gives the two runs readable names, which
// GoogleTest requires to be unique.
INSTANTIATE_TEST_SUITE_P(Forms, ClientMode, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Scrolled" : "Plain"; });

} // namespace
} // namespace vbadapter_test
