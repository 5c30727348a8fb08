// The form text: file mode against golden files (which the test-side reader also accepts), with
// and without the scroll panel; the file name, the draw flags, a failed write that leaves no
// half-written file and an existing file as it was, the written file's mode; client mode against
// the recording client.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "formbuilder/color_names.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/tests/form_text_reader.h"
#include "formbuilder/tests/recording_client.h"
#include "formbuilder/tests/property_values.h"
#include "platform/win/tempfile.h"
#include "platform/win/winuser.h"

namespace formbuilder_test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, not as an error, so callers that need the
// file must check for emptiness themselves, as ExpectGolden does.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Gives each test an empty folder that is also the platform's temporary directory. Tests count the
// folder's entries to prove that nothing extra was left, so a helper that puts another file there
// breaks those counts.
class FormTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. Tests within one
        // process reuse the same name, and a crashed run may have left the folder behind, so it is
        // emptied first.
        dir_ = fs::temp_directory_path() / ("formtext" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        platform::SetTempDirectory(dir_.string() + "/");
    }
    void TearDown() override {
        platform::SetTempDirectory("");
        fs::remove_all(dir_);
    }

    // The name goes in both as the control's name and as its first property, which is why
    // "AddCtrlProperty Name" leads each control's calls in client mode. The pointer is returned so
    // that callers can add properties after the control has joined the form.
    static CCtrlDesc* Control(CFormDesc& form, const char* className, const char* name,
                              std::uintptr_t handle) {
        auto* control = new CCtrlDesc;
        EXPECT_EQ(control->Init(className, 4, &form, nullptr), 0u);
        control->SetCtrlName(name);
        control->AddProperty(Text(name), "Name", CTRLPROP_FRONT);
        // The handle is a small number cast to a pointer; the tests use it to set the order of the
        // controls and never dereference it.
        control->SetCtrlHandle(reinterpret_cast<void*>(handle));
        EXPECT_EQ(form.SetCtrl(control), 0);
        return control;
    }

    // The form of the golden files: Customer with a label, a text box and its data control
    // (handles 2, 1, 0), a control already drawn, declarations, a procedure and the Load event.
    void BuildForm(RecordingClient* client) { BuildForm(client, form_); }
    // Static and given its form, so that tests can build several forms in one run. A failed ASSERT
    // here returns only from this helper; the calling test goes on.
    static void BuildForm(RecordingClient* client, CFormDesc& form) {
        ASSERT_EQ(form.Init(nullptr, nullptr, nullptr, client, 4), 0);
        form.SetFormName("frmCustomer");
        // The quotes inside the caption must come out doubled in the file, but undoubled when the
        // caption is compared with a window's title.
        form.SetFormCaptionString("Customer \"Orders\"");
        form.AddProperty(Single(3600), "Height");
        form.AddProperty(Single(6000), "Width");
        form.AddProperty(Long(static_cast<LONG>(ColorNameToRGB("Silver"))), "BackColor");
        // Declarations and code carry their own CRLF, since the reader accepts no line that ends
        // otherwise.
        form.AddGlobalDeclaration("Dim sE1_Select As String\r\n");
        form.GetEvent("Load")->AddSubEventCode("\tdatE1.Connect = kdmDBConn.Connect\r\n", 0, 1,
                                               SUBEVENT_LAST, SUBEVENT_APPEND);
        form.GetProcedure("E1_Reset")
            ->AddSubEventCode("\tdatE1.Refresh\r\n", 0, 1, SUBEVENT_LAST, SUBEVENT_APPEND);

        // The controls join with handles 2, 1 and 0, while the tests expect data control, text
        // box, label: rising handles, the reverse of the order of adding. Changing a handle here
        // changes both golden files and the expected call lists.
        CCtrlDesc* label = Control(form, "Label", "lblE1CUST_NAME", 2);
        label->AddProperty(Text("Customer \"Name\""), "Caption", CTRLPROP_FRONT);
        label->AddProperty(Single(100), "Left", CTRLPROP_FRONT);
        label->AddProperty(Single(540), "Top", CTRLPROP_FRONT);
        CCtrlDesc* text = Control(form, "TextBox", "txtE1CUST_NAME", 1);
        text->AddProperty(Single(1600), "Left", CTRLPROP_FRONT);
        text->AddProperty(Single(540), "Top", CTRLPROP_FRONT);
        text->AddProperty(Single(2800), "Width", CTRLPROP_FRONT);
        text->AddProperty(Single(285), "Height", CTRLPROP_FRONT);
        text->AddProperty(Text("datE1"), "DataSource", CTRLPROP_FRONT);
        text->AddProperty(Text("CUST_NAME"), "DataField", CTRLPROP_FRONT);
        text->AddProperty(Short(0), "TabIndex", CTRLPROP_FRONT);
        text->GetEvent("KeyPress")
            ->AddSubEventCode("\tKeyAscii = kd_Upper(KeyAscii)\r\n", 0, 1, SUBEVENT_LAST,
                              SUBEVENT_APPEND);
        CCtrlDesc* data = Control(form, "Data", "datE1", 0);
        data->AddProperty(Text("SELECT CUST_NAME,[CONTACT NAME],CUST_ID FROM CUSTOMER"),
                          "RecordSource", CTRLPROP_FRONT);
        data->AddProperty(Short(0), "Visible", CTRLPROP_FRONT);
        data->GetEvent("Validate")
            ->AddSubEventCode("\tIf Action = 0 Then Exit Sub\r\n", 0, 1, SUBEVENT_LAST,
                              SUBEVENT_APPEND);
        // With the draw flag at 0 this button must be missing from every expected control list; it
        // is here to show that drawn controls are skipped.
        Control(form, "CommandButton", "cmdDrawn", 3)->SetDrawFlag(0);
    }

    // The syntax check is not fatal, so a malformed form still gets compared and the failure shows
    // both the reader's complaint and the difference from the golden.
    void ExpectGolden(const std::string& written, const char* golden) {
        FormTextSummary summary;
        std::string error;
        EXPECT_TRUE(ReadFormText(written, &summary, &error)) << error;
        EXPECT_EQ(summary.formName, "frmCustomer");
        // FORMBUILDER_WRITE_GOLDEN=1 writes the golden anew after a deliberate change of the
        // form text; review the difference before committing it.
        if (std::getenv("FORMBUILDER_WRITE_GOLDEN")) {
            // The stream closes at the end of this block, before the golden is read back below. In
            // a run with the variable set, the comparison therefore matches what was just written
            // and proves nothing about the form.
            std::ofstream out(fs::path(SUITE_TEST_DATA) / golden, std::ios::binary);
            out << written;
        }
        const std::string expected = ReadFile(fs::path(SUITE_TEST_DATA) / golden);
        // A missing golden reads as empty; without this check an empty form would match it and
        // pass.
        ASSERT_FALSE(expected.empty()) << golden;
        EXPECT_EQ(written, expected) << golden;
    }

    fs::path dir_;
    // GoogleTest makes a new fixture object for each test, so this form starts unbuilt every time.
    // Tests that need more than one form declare their own.
    CFormDesc form_;
};

TEST_F(FormTextTest, FileModeWritesTheGoldenForm) {
    RecordingClient client(4, nullptr, 0);
    BuildForm(&client);
    const fs::path file = dir_ / "customer.frm";
    form_.SetFilespec(file.string().c_str());
    // The arguments 1, 0 ask for file mode; 0, 1 ask for client mode.
    ASSERT_EQ(form_.GenerateForm(1, 0), 0);
    const std::string written = ReadFile(file);
    ExpectGolden(written, "customer_form.frm");
    FormTextSummary summary;
    std::string error;
    ASSERT_TRUE(ReadFormText(written, &summary, &error)) << error;
    EXPECT_EQ(summary.controls, (std::vector<std::string>{"Data datE1", "TextBox txtE1CUST_NAME",
                                                          "Label lblE1CUST_NAME"}));
    EXPECT_EQ(summary.deepestBlock, 1);
    // In file mode the client is called once, to load the finished file; no property or control
    // passes through it.
    EXPECT_EQ(client.calls, (std::vector<std::string>{"LoadForm " + file.string()}));
    // Nothing but the form file is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    // The controls are drawn: a second run writes none.
    ASSERT_EQ(form_.GenerateForm(1, 0), 0);
    ASSERT_TRUE(ReadFormText(ReadFile(file), &summary, &error)) << error;
    // A fresh summary, so that controls gathered by the earlier reads cannot be mistaken for those
    // of the second run.
    FormTextSummary second;
    ASSERT_TRUE(ReadFormText(ReadFile(file), &second, &error)) << error;
    EXPECT_TRUE(second.controls.empty());
}

TEST_F(FormTextTest, FileModeWrapsALargeFormInTheScrollPanel) {
    RecordingClient client(4, nullptr, 0);
    BuildForm(&client);
    // BuildForm set Height 3600 and Width 6000, so these sizes of 2000 and 4000 are smaller than
    // the form in both directions.
    form_.AddProperty(Single(2000), "FormHeight");
    form_.AddProperty(Single(4000), "FormWidth");
    // Only vertical scrolling is asked for, yet both scroll bars are expected below: one flag
    // brings in the whole panel.
    form_.SetFormVScrolling(1);
    const fs::path file = dir_ / "customer.frm";
    form_.SetFilespec(file.string().c_str());
    ASSERT_EQ(form_.GenerateForm(1, 0), 0);
    const std::string written = ReadFile(file);
    ExpectGolden(written, "customer_scrolled.frm");
    FormTextSummary summary;
    std::string error;
    ASSERT_TRUE(ReadFormText(written, &summary, &error)) << error;
    EXPECT_EQ(summary.controls,
              (std::vector<std::string>{"SSPanel kdmSSPanel", "Data datE1",
                                        "TextBox txtE1CUST_NAME", "Label lblE1CUST_NAME",
                                        "HScrollBar kdmHScrollBar", "VScrollBar kdmVScrollBar"}));
    // Depth 1 is a control directly on the form, so 2 shows that controls really nest inside the
    // panel.
    EXPECT_EQ(summary.deepestBlock, 2);
}

// BuildForm sets Height and Width but not FormHeight and FormWidth, which the panel needs. The run
// must give 2 before any file is created.
TEST_F(FormTextTest, TheScrollPanelNeedsTheFormsSizes) {
    RecordingClient client(4, nullptr, 0);
    BuildForm(&client);
    form_.SetFormHScrolling(1);
    form_.SetFilespec((dir_ / "customer.frm").string().c_str());
    EXPECT_EQ(form_.GenerateForm(1, 0), 2);
    EXPECT_FALSE(fs::exists(dir_ / "customer.frm"));
}

TEST_F(FormTextTest, TheFileIsNamedAfterTheForm) {
    CFormDesc form;
    ASSERT_EQ(form.Init(nullptr, nullptr, nullptr, nullptr, 4), 0);
    // Without a file name given, the form's name is cut to eight characters: "CustomerOrders"
    // gives "Customer", while the four letters of "Cust" stay whole.
    form.SetFormName("CustomerOrders");
    EXPECT_STREQ(form.GetFormFileName(), "Customer.FRM");
    form.SetFormName("Cust");
    EXPECT_STREQ(form.GetFormFileName(), "Cust.FRM");
    // An empty file name counts as none, so the name made from the form still holds; a real one,
    // below, is used exactly as given.
    form.SetFilespec("");
    EXPECT_STREQ(form.GetFormFileName(), "Cust.FRM");
    form.SetFilespec("/forms/cust.frm");
    EXPECT_STREQ(form.GetFormFileName(), "/forms/cust.frm");
}

TEST_F(FormTextTest, AFailedWriteLeavesTheExistingFileAndNoOther) {
    RecordingClient client(4, nullptr, 0);
    BuildForm(&client);
    const fs::path file = dir_ / "customer.frm";
    {
        // The inner block closes the stream, so "kept" is on disk before the form is generated.
        std::ofstream existing(file, std::ios::binary);
        existing << "kept";
    }
    form_.SetFilespec(file.string().c_str());
    // Files may not grow beyond 16 bytes while the form is written.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. When it is ignored, a write past the limit fails with
    // an error that the writer can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges. The first
    // line, "VERSION 2.00" with CRLF, takes 14 bytes, so the limit of 16 falls inside the second
    // line and the write stops partway.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The status is kept and checked only after the limit and the signal handler are restored. An
    // assertion in between could return with the limit still set, or have its own output cut off
    // when that goes to a file.
    const int status = form_.GenerateForm(1, 0);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(status, FORM_FILE_NOT_WRITTEN);
    EXPECT_EQ(ReadFile(file), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    EXPECT_TRUE(client.calls.empty()); // nothing to load

    // The second way to fail: the folder does not exist, so no file can be created at all. The
    // status is the same.
    form_.SetFilespec((dir_ / "missing" / "customer.frm").string().c_str());
    EXPECT_EQ(form_.GenerateForm(1, 0), FORM_FILE_NOT_WRITTEN);
}

// A written form keeps the mode of the file it replaces; a new one takes the umask. What an
// interrupted write left beside the form is gone after the next write.
TEST_F(FormTextTest, TheFormFileKeepsItsModeAndNoTemporaryFileStays) {
    struct Case {
        int existing; // -1: no file yet
        mode_t umask;
        mode_t expected;
    };
    // A new file gets 0666 less the umask: 027 leaves 0640. For the replaced files the umask would
    // give another mode in two cases, 0600 instead of 0640 under 077 and 0666 instead of 0600
    // under 0, so these tell a kept mode from a new one.
    const Case cases[] = {
        {0644, 022, 0644}, {0640, 077, 0640}, {0600, 0, 0600}, {-1, 022, 0644}, {-1, 027, 0640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.existing << " umask " << c.umask);
        CFormDesc form;
        RecordingClient client(4, nullptr, 0);
        BuildForm(&client, form);
        const fs::path file = dir_ / "customer.frm";
        // The previous round left its form here; without the removal the cases with -1 would
        // replace a file instead of making one.
        fs::remove(file);
        if (c.existing >= 0) {
            std::ofstream(file, std::ios::binary) << "old";
            // The mode is set explicitly because the one the stream gave the file depends on the
            // umask of whoever runs the tests.
            fs::permissions(file, static_cast<fs::perms>(c.existing));
        }
        // A temporary file that an interrupted write left.
        std::ofstream(dir_ / "customer.frm.writing", std::ios::binary) << "torn";
        form.SetFilespec(file.string().c_str());
        // The umask belongs to the whole process, so it is changed only around the write and put
        // back before an assertion can leave the test.
        const mode_t saved = ::umask(c.umask);
        const int status = form.GenerateForm(1, 0);
        ::umask(saved);
        ASSERT_EQ(status, 0);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
        EXPECT_EQ(st.st_mode & 07777, c.expected);
        EXPECT_NE(ReadFile(file), "old");
        // One entry means that the planted "customer.frm.writing" is gone as well as any temporary
        // file of this run.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    }
}

// A form file that is a symbolic link is written through it: the link stays, and the file it
// names (made, when there is none yet) holds the form, with its mode.
TEST_F(FormTextTest, AFormFileThatIsALinkIsWrittenThroughIt) {
    fs::create_directory(dir_ / "real");
    std::ofstream(dir_ / "real" / "kept.frm", std::ios::binary) << "old";
    fs::permissions(dir_ / "real" / "kept.frm", static_cast<fs::perms>(0640));
    // A relative link target is resolved from the link's own folder, so this names the file in
    // dir_ / "real" whatever the working directory is.
    fs::create_symlink("real/kept.frm", dir_ / "kept.frm");
    // This link dangles until the form is written, which covers the case where the target has to
    // be made.
    fs::create_symlink("real/made.frm", dir_ / "made.frm");
    for (const char* name : {"kept.frm", "made.frm"}) {
        CFormDesc form;
        RecordingClient client(4, nullptr, 0);
        BuildForm(&client, form);
        form.SetFilespec((dir_ / name).string().c_str());
        ASSERT_EQ(form.GenerateForm(1, 0), 0) << name;
        // Renaming a finished file onto the link's path would replace the link with a plain file;
        // this check catches that.
        EXPECT_TRUE(fs::is_symlink(dir_ / name)) << name;
        EXPECT_EQ(ReadFile(dir_ / "real" / name).rfind("VERSION", 0), 0u) << name;
    }
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / "real" / "kept.frm").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Two entries, the two forms: no temporary file stays beside the link's target either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 2);
}

TEST_F(FormTextTest, ClientModeBuildsTheFormThroughTheClient) {
    RecordingClient client(4, nullptr, 1);
    BuildForm(&client);
    ASSERT_EQ(form_.GenerateForm(0, 1), 0);
    // The order is part of the check: the form and its properties first, then each control
    // followed at once by its own properties, and the code last. The drawn button does not appear.
    EXPECT_EQ(client.calls, (std::vector<std::string>{"GenerateForm",
                                                      "AddFormProperty Name",
                                                      "AddFormProperty Caption",
                                                      "AddFormProperty Height",
                                                      "AddFormProperty Width",
                                                      "AddFormProperty BackColor",
                                                      "GenerateCtrl Data",
                                                      "AddCtrlProperty Name",
                                                      "AddCtrlProperty RecordSource",
                                                      "AddCtrlProperty Visible",
                                                      "GenerateCtrl TextBox",
                                                      "AddCtrlProperty Name",
                                                      "AddCtrlProperty Left",
                                                      "AddCtrlProperty Top",
                                                      "AddCtrlProperty Width",
                                                      "AddCtrlProperty Height",
                                                      "AddCtrlProperty DataSource",
                                                      "AddCtrlProperty DataField",
                                                      "AddCtrlProperty TabIndex",
                                                      "GenerateCtrl Label",
                                                      "AddCtrlProperty Name",
                                                      "AddCtrlProperty Caption",
                                                      "AddCtrlProperty Left",
                                                      "AddCtrlProperty Top",
                                                      "InsertCode"}));
    // The code travels through a temporary file that is gone afterwards.
    EXPECT_NE(client.insertedCode.find("Sub Form_Load()\r\n"), std::string::npos);
    EXPECT_NE(client.insertedCode.find("Sub txtE1CUST_NAME_KeyPress(KeyAscii As Integer)\r\n"),
              std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
    // The window the client made does not carry the caption: no grids are bound.
    EXPECT_EQ(form_.GetFormWindowHandle(), nullptr);
}

TEST_F(FormTextTest, ClientModeBindsTheGridsOfTheWindowWithTheCaption) {
    RecordingClient client(4, nullptr, 1);
    BuildForm(&client);
    // The title is the caption as the user sees it, with single quotes marks rather than the
    // doubled ones of the form text, since the window is recognised by this match.
    const HWND window = CreateWindowExA(0, "Static", "Customer \"Orders\"", WS_POPUP, 0, 0, 100,
                                        100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    client.window = window;
    // A status that no other step in these tests returns, so getting 9 back shows that the result
    // of BindGrids becomes the result of the run.
    client.statuses["BindGrids"] = 9;
    EXPECT_EQ(form_.GenerateForm(0, 1), 9);
    EXPECT_EQ(form_.GetFormWindowHandle(), window);
    EXPECT_EQ(client.calls.back(), "BindGrids");
    DestroyWindow(window);
}

// Client mode still succeeds when the client gives no window: the handle stays null and no grids
// are bound.
TEST_F(FormTextTest, ClientModeWithoutAWindowSkipsTheTitle) {
    RecordingClient client(4, nullptr, 1);
    BuildForm(&client);
    client.writeWindow = false;
    EXPECT_EQ(form_.GenerateForm(0, 1), 0);
    EXPECT_EQ(form_.GetFormWindowHandle(), nullptr);
    EXPECT_NE(client.calls.back(), "BindGrids");
}

TEST_F(FormTextTest, EveryFailingClientCallLeavesNothingBehind) {
    // The calls of a whole client-mode run, then each one failing in turn on a fresh form: only
    // the failure of GenerateForm ends the run, with its status; nothing is left in the
    // temporary folder and nothing leaks.
    size_t total = 0;
    {
        // A run without failures counts the calls, so the loop below keeps covering all of them
        // when BuildForm changes.
        RecordingClient client(4, nullptr, 1);
        CFormDesc form;
        BuildForm(&client, form);
        ASSERT_EQ(form.GenerateForm(0, 1), 0);
        total = client.calls.size();
    }
    // Guards against a loop that tests almost nothing. The form of BuildForm makes 25 calls: 6 for
    // the form, 4 for the data control, 9 for the text box, 5 for the label and InsertCode.
    ASSERT_GT(total, 20u);
    for (size_t n = 1; n <= total; ++n) {
        SCOPED_TRACE(n);
        RecordingClient client(4, nullptr, 1);
        // Calls are numbered from 1, and call 1 is GenerateForm, hence the special case for n == 1
        // below.
        client.failCall = static_cast<int>(n);
        CFormDesc form;
        BuildForm(&client, form);
        EXPECT_EQ(form.GenerateForm(0, 1), n == 1 ? 5 : 0);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
    }
}

TEST_F(FormTextTest, StatusesOfTheModesAndTheClient) {
    RecordingClient fileOnly(4, nullptr, 0);
    BuildForm(&fileOnly);
    // This client was made with 0 as its last argument, unlike those of the client-mode tests, and
    // a request for client mode gives 4.
    EXPECT_EQ(form_.GenerateForm(0, 1), 4);

    RecordingClient noFiles(4, nullptr, 1);
    noFiles.AllowFiles(0);
    CFormDesc other;
    ASSERT_EQ(other.Init(nullptr, nullptr, nullptr, &noFiles, 4), 0);
    EXPECT_EQ(other.GenerateForm(1, 0), 5);
    // The same number as above but from another source: here the client's own GenerateForm fails
    // and its status is passed on.
    noFiles.statuses["GenerateForm"] = 4;
    EXPECT_EQ(other.GenerateForm(0, 1), 4);
    // A single call in the list shows two things: the refused file mode never reached a recorded
    // client call, and the failed GenerateForm stopped the run before any property.
    EXPECT_EQ(noFiles.calls, (std::vector<std::string>{"GenerateForm"}));
}

} // namespace
} // namespace formbuilder_test

namespace formbuilder_test {
namespace {

TEST(FormTextReader, RejectsWhatIsNotFormText) {
    // The label's caption stands for x "y": each inner quote is doubled, so the three quotes at
    // the end are one doubled quote and the closing one.
    const std::string good = "VERSION 2.00\r\nBegin Form f\r\n\tCaption = \"a\"\r\n"
                             "\tBegin Label l\r\n\t\tCaption             =    \"x \"\"y\"\"\"\r\n"
                             "\tEnd\r\nEnd\r\nSub l_Click()\r\nEnd Sub\r\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // In the open block the single End can close only the label, which leaves the form open. The
    // unbalanced literal holds three quotes, so one of them has no partner.
    const Case bad[] = {
        {"a bare line feed", "VERSION 2.00\nBegin Form f\r\nEnd\r\n"},
        {"no version", "Begin Form f\r\nEnd\r\n"},
        {"an open block", "VERSION 2.00\r\nBegin Form f\r\n\tBegin Label l\r\nEnd\r\n"},
        {"an unbalanced literal",
         "VERSION 2.00\r\nBegin Form f\r\n\tCaption             =    \"x \"y\"\r\nEnd\r\n"},
        {"an unpadded name", "VERSION 2.00\r\nBegin Form f\r\n\tCaption =    \"x\"\r\nEnd\r\n"},
        {"a property too deep",
         "VERSION 2.00\r\nBegin Form f\r\n\t\tCaption             =    \"x\"\r\nEnd\r\n"},
        {"a Sub without End Sub", "VERSION 2.00\r\nBegin Form f\r\nEnd\r\nSub a()\r\n"},
        {"a Sub inside a Sub", "VERSION 2.00\r\nBegin Form f\r\nEnd\r\nSub a()\r\nSub b()\r\n"},
    };
    FormTextSummary summary;
    std::string error;
    // The valid text comes first: a reader that refused everything would pass the whole loop
    // below.
    EXPECT_TRUE(ReadFormText(good, &summary, &error)) << error;
    EXPECT_EQ(summary.subs, (std::vector<std::string>{"l_Click"}));
    for (const Case& c : bad) {
        FormTextSummary ignored;
        EXPECT_FALSE(ReadFormText(c.text, &ignored, &error)) << c.what;
    }
}

} // namespace
} // namespace formbuilder_test
