/*
 * Runs the application object through its life: names, the profile file, message boxes, the
 * start-up sequence and switches of module state. The fixture gives each test its own Windows
 * directory, where the INI files land, and a quiet desk that records message boxes and answers
 * them from a queue. The current application is shared state, so a CWinApp lives only within its
 * test or block, and the lookups must return null once it is gone.
 */
#include "platform/mfc/winapp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/desk/desk.h"
#include "platform/mfc/messagebox.h"
#include "platform/mfc/modulestate.h"
#include "platform/tests/allocation_meter.h"
#include "platform/win/module.h"
#include "test_ids.h"

namespace {

// Each test runs with a Windows directory of its own and a quiet desk.
class WinApp : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep runs in parallel from sharing INI files.
        folder_ = ::testing::TempDir() + "mfc_winapp_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        platform::SetWindowsDirectory(folder_);
        desk::Reset();
        desk::SetQuiet(true);
    }
    void TearDown() override {
        // Queued answers and recorded boxes are dropped, so nothing carries over into the next
        // test.
        desk::Reset();
        desk::SetQuiet(false);
        std::filesystem::remove_all(folder_);
    }
    // Reads in binary so that the bytes come back unchanged. A file that does not exist gives an
    // empty text, not an error.
    std::string FileText(const std::string& name) const {
        std::ifstream in(folder_ + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string folder_;
};

TEST_F(WinApp, NamesAndCurrentApplication) {
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        CWinApp app("Suite Test");
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_STREQ(AfxGetAppName(), "Suite Test");
        EXPECT_STREQ(app.m_pszAppName, "Suite Test");
        EXPECT_STREQ(app.m_pszExeName, "mfc_tests");
        EXPECT_STREQ(app.m_pszProfileName, "Suite Test.INI");
        const std::string help = app.m_pszHelpFilePath;
        // The folder depends on where the program runs, so only the end is compared:
        // "/mfc_tests.HLP" has 14 characters.
        EXPECT_EQ(help.substr(help.size() - 14), "/mfc_tests.HLP");
        EXPECT_EQ(app.m_hInstance, GetModuleHandleA(nullptr));
        EXPECT_EQ(AfxGetInstanceHandle(), GetModuleHandleA(nullptr));
        EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandleA(nullptr));
        EXPECT_EQ(app.m_pszRegistryKey, nullptr);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
    // The name goes with the application: without one the result is null, not an empty string.
    EXPECT_EQ(AfxGetAppName(), nullptr);

    // Without a name, the title from the string table.
    CWinApp untitled;
    EXPECT_STREQ(untitled.m_pszAppName, "Test Application");
    EXPECT_STREQ(untitled.m_pszProfileName, "Test Application.INI");
}

TEST_F(WinApp, TitleThatCannotBeReadYetIsReadByAfxWinInit) {
    // While the resources come from a module without a title, the program's name stands in.
    const HINSTANCE program = GetModuleHandleA(nullptr);
    // Must come before the CWinApp, whose constructor already looks for the title.
    AfxSetResourceHandle(GetModuleHandleA("mfc"));
    CWinApp app;
    EXPECT_STREQ(app.m_pszAppName, "mfc_tests");
    EXPECT_STREQ(app.m_pszProfileName, "mfc_tests.INI");
    char commandLine[] = "";
    // Sets the resource handle to the program and then reads the title again. Both the name and
    // the profile name made from it are replaced.
    EXPECT_TRUE(AfxWinInit(program, nullptr, commandLine, 1));
    EXPECT_EQ(AfxGetResourceHandle(), program);
    EXPECT_STREQ(app.m_pszAppName, "Test Application");
    EXPECT_STREQ(app.m_pszProfileName, "Test Application.INI");
    EXPECT_STREQ(AfxGetAppName(), "Test Application");
}

TEST_F(WinApp, ProfileStringsAndIntegersGoToTheApplicationsIniFile) {
    CWinApp app("Suite Test");
    EXPECT_TRUE(app.WriteProfileString("Settings", "Name", "value"));
    EXPECT_TRUE(app.WriteProfileInt("Settings", "Count", 42));
    EXPECT_TRUE(app.WriteProfileInt("Settings", "Offset", -7));
    EXPECT_TRUE(app.WriteProfileString("Other", "Key", "x"));
    // Looks at the file itself, since reading back through the same class would not show a fault
    // common to writing and reading.
    const std::string text = FileText("Suite Test.INI");
    EXPECT_NE(text.find("[Settings]"), std::string::npos) << text;
    EXPECT_NE(text.find("Name=value"), std::string::npos) << text;
    EXPECT_NE(text.find("Count=42"), std::string::npos) << text;
    EXPECT_NE(text.find("Offset=-7"), std::string::npos) << text;

    EXPECT_EQ(app.GetProfileString("Settings", "Name"), "value");
    EXPECT_EQ(app.GetProfileString("settings", "NAME"), "value"); // names ignore case
    EXPECT_EQ(app.GetProfileString("Settings", "Missing", "fallback"), "fallback");
    EXPECT_EQ(app.GetProfileString("Settings", "Missing"), "");
    EXPECT_EQ(app.GetProfileInt("Settings", "Count", 0), 42u);
    EXPECT_EQ(app.GetProfileInt("Settings", "Missing", 5), 5u);

    // A null value deletes the entry; a null entry deletes the section.
    EXPECT_TRUE(app.WriteProfileString("Settings", "Name", nullptr));
    EXPECT_EQ(app.GetProfileString("Settings", "Name", "gone"), "gone");
    EXPECT_EQ(app.GetProfileInt("Settings", "Count", 0), 42u);
    EXPECT_TRUE(app.WriteProfileString("Settings", nullptr, nullptr));
    // The result is the default passed in, so Count went with its section.
    EXPECT_EQ(app.GetProfileInt("Settings", "Count", 0), 0u);
    EXPECT_EQ(app.GetProfileString("Other", "Key"), "x");
    EXPECT_EQ(FileText("Suite Test.INI").find("Settings"), std::string::npos);

    // Long enough to show that a value is not cut to a short buffer.
    const std::string longValue(3000, 'v');
    EXPECT_TRUE(app.WriteProfileString("Big", "Value", longValue.c_str()));
    EXPECT_EQ(app.GetProfileString("Big", "Value"), longValue.c_str());
}

// A value of a megabyte comes whole from one read of the file, not from one read for each size
// of a growing buffer: what the call allocates is the file's text and the value's copy.
TEST_F(WinApp, ALongProfileValueIsReadOnce) {
    CWinApp app("Suite Test");
    const std::string longValue(1 << 20, 'v');
    EXPECT_TRUE(app.WriteProfileString("Big", "Value", longValue.c_str()));
    // Started after the write, so only the allocations of the read are counted.
    allocation_meter::Start();
    const CString value = app.GetProfileString("Big", "Value");
    // The limit is two copies of 1048576 bytes plus 65536 for everything else, 2162688 in all.
    // Reading the file again for a larger buffer would add another copy of its text and go over.
    EXPECT_LT(allocation_meter::AllocatedSinceStart(), 2 * longValue.size() + (64 << 10));
    EXPECT_EQ(value.GetLength(), static_cast<int>(longValue.size()));
}

TEST_F(WinApp, ProfileBinaryIsWrittenAsLetterPairs) {
    CWinApp app("Suite Test");
    BYTE data[] = {0x00, 0x1F, 0xA5, 0xFF};
    EXPECT_TRUE(app.WriteProfileBinary("Layout", "Bytes", data, sizeof data));
    // A byte becomes two letters, low half first, counted from 'A'. For 0x1F, 15 gives P and 1
    // gives B; for 0xA5, 5 gives F and 10 gives K.
    EXPECT_EQ(app.GetProfileString("Layout", "Bytes"), "AAPBFKPP");

    LPBYTE read = nullptr;
    UINT count = 0;
    ASSERT_TRUE(app.GetProfileBinary("Layout", "Bytes", &read, &count));
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(std::vector<BYTE>(read, read + count), std::vector<BYTE>(data, data + 4));
    // The buffer is made with new[] and belongs to the caller after a successful read.
    delete[] read;

    read = reinterpret_cast<LPBYTE>(&count); // overwritten on failure
    EXPECT_FALSE(app.GetProfileBinary("Layout", "Missing", &read, &count));
    EXPECT_EQ(read, nullptr);
    // The count still held 4 from the earlier read, so a failure resets it as well as the pointer.
    EXPECT_EQ(count, 0u);
}

class RegistryApp : public CWinApp {
  public:
    RegistryApp() : CWinApp("Registry Test") {}
    // SetRegistryKey is a protected member in MFC, so a derived class has to pass the call on.
    void UseKey(LPCTSTR key) { SetRegistryKey(key); }
};

TEST_F(WinApp, RegistryKeyAndReplacedProfileName) {
    RegistryApp app;
    app.UseKey("Some Company");
    EXPECT_STREQ(app.m_pszRegistryKey, "Some Company");
    EXPECT_TRUE(app.WriteProfileString("S", "K", "v"));
    EXPECT_NE(FileText("Registry Test.INI").find("K=v"), std::string::npos); // still the INI file

    // A program may name its own profile file (a heap string the application frees).
    std::free(const_cast<char*>(app.m_pszProfileName));
    app.m_pszProfileName = strdup("custom.ini");
    EXPECT_TRUE(app.WriteProfileString("S", "K", "w"));
    EXPECT_NE(FileText("custom.ini").find("K=w"), std::string::npos);
}

TEST_F(WinApp, MessageBoxesCarryTheApplicationNameAndDefaultIcon) {
    {
        CWinApp app("Suite Test");
        // The first two boxes use up these answers. Those that follow get their default button:
        // OK, Retry, and Cancel where MB_DEFBUTTON2 selects the second one.
        desk::QueueAnswers({IDNO, IDCANCEL});
        EXPECT_EQ(AfxMessageBox("Really?", MB_YESNO), IDNO);
        EXPECT_EQ(AfxMessageBox(IDS_QUESTION, MB_YESNOCANCEL | MB_ICONSTOP), IDCANCEL);
        EXPECT_EQ(AfxMessageBox("Done."), IDOK);
        EXPECT_EQ(AfxMessageBox("Try again?", MB_RETRYCANCEL), IDRETRY);
        EXPECT_EQ(AfxMessageBox("Go on?", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    }
    // Outside the block there is no application to name the box, so the caption is "Error".
    EXPECT_EQ(AfxMessageBox("No application."), IDOK);

    struct Expected {
        const char* text;
        const char* caption;
        UINT type;
    };
    // An icon is added only if the caller gave none: a question mark for MB_YESNO, an exclamation
    // mark for MB_OK and MB_OKCANCEL, and none for MB_RETRYCANCEL. The MB_ICONSTOP of the second
    // box is kept.
    const Expected expected[] = {
        {"Really?", "Suite Test", MB_YESNO | MB_ICONQUESTION},
        {"Save changes to \xe9t\xe9?", "Suite Test", MB_YESNOCANCEL | MB_ICONSTOP},
        {"Done.", "Suite Test", MB_OK | MB_ICONEXCLAMATION},
        {"Try again?", "Suite Test", MB_RETRYCANCEL},
        {"Go on?", "Suite Test", MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONEXCLAMATION},
        {"No application.", "Error", MB_OK | MB_ICONEXCLAMATION},
    };
    const auto& boxes = desk::MessageBoxes();
    // ASSERT stops the test on a different count, since the loop would otherwise read past the end
    // of expected.
    ASSERT_EQ(boxes.size(), std::size(expected));
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].text, expected[i].text);
        EXPECT_EQ(boxes[i].caption, expected[i].caption);
        EXPECT_EQ(boxes[i].type, expected[i].type) << expected[i].text;
    }
}

// An application that records the framework's calls.
class RecordingApp : public CWinApp {
  public:
    // The argument becomes the result of InitInstance and so decides whether Run is reached.
    explicit RecordingApp(BOOL start) : CWinApp("Recorder"), start_(start) {}
    BOOL InitApplication() override {
        calls += "app ";
        return TRUE;
    }
    BOOL InitInstance() override {
        calls += "init ";
        return start_;
    }
    int Run() override {
        calls += "run ";
        // Goes on to the real message loop, so the test also covers how Run ends.
        return CWinApp::Run();
    }
    int ExitInstance() override {
        calls += "exit";
        // Replaces the base result, so a 3 from AfxWinMain can be traced to this call.
        return 3;
    }
    int DoMessageBox(LPCTSTR lpszPrompt, UINT, UINT nIDPrompt) override {
        calls += std::string("box:") + lpszPrompt + ":" + std::to_string(nIDPrompt) + " ";
        // A plain box with only an OK button would give IDOK, so IDYES shows that the answer came
        // from here.
        return IDYES;
    }
    std::string calls;

  private:
    BOOL start_;
};

TEST_F(WinApp, WinMainSequence) {
    char commandLine[] = "-open file";
    {
        RecordingApp app(TRUE);
        // No window is made, yet Run has to return or the test would hang. The instance passed is
        // null, but m_hInstance must still be the program's module.
        EXPECT_EQ(AfxWinMain(nullptr, nullptr, commandLine, 5), 3);
        EXPECT_EQ(app.calls, "app init run exit");
        EXPECT_STREQ(app.m_lpCmdLine, "-open file");
        EXPECT_EQ(app.m_nCmdShow, 5);
        EXPECT_EQ(app.m_hInstance, GetModuleHandleA(nullptr));
        // The application's DoMessageBox answers AfxMessageBox; the help id defaults to the
        // prompt's id.
        app.calls.clear();
        // The 1 at the end of the logged entry is IDS_GREETING itself, while the call after it
        // passes 77 and keeps it.
        EXPECT_EQ(AfxMessageBox(IDS_GREETING), IDYES);
        EXPECT_EQ(AfxMessageBox("text", MB_OK, 77), IDYES);
        EXPECT_EQ(app.calls, "box:Hello from the program:1 box:text:77 ");
    }
    RecordingApp failing(FALSE);
    // When InitInstance fails, Run is skipped, but ExitInstance is still called and its 3 is still
    // the result.
    EXPECT_EQ(AfxWinMain(nullptr, nullptr, commandLine, 1), 3);
    EXPECT_EQ(failing.calls, "app init exit");
    // The override took both message boxes, so none reached the desk.
    EXPECT_TRUE(desk::MessageBoxes().empty());
}

TEST_F(WinApp, ModuleStatesAreSwitchedForTheLengthOfAScope) {
    CWinApp app("Suite Test");
    AFX_MODULE_STATE library(TRUE);
    AFX_MODULE_STATE* const appState = AfxGetModuleState();
    EXPECT_EQ(appState, AfxGetAppModuleState());
    {
        // Switches the state through a local object that restores the previous one when the block
        // ends, so the length of the block is the length of the switch.
        AFX_MANAGE_STATE(&library);
        EXPECT_EQ(AfxGetModuleState(), &library);
        EXPECT_EQ(AfxGetApp(), nullptr); // the library's state has no application
        // The handle is only stored and compared, so the address of library serves as a value that
        // no real module has.
        AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(&library));
        EXPECT_EQ(AfxGetResourceHandle(), reinterpret_cast<HINSTANCE>(&library));
        {
            AFX_MANAGE_STATE(appState);
            EXPECT_EQ(AfxGetApp(), &app);
        }
        // The inner switch returns to the state that was current before it, not straight to the
        // application's.
        EXPECT_EQ(AfxGetModuleState(), &library);
    }
    EXPECT_EQ(AfxGetModuleState(), appState);
    EXPECT_EQ(AfxGetApp(), &app);
    // The handle set inside the block went into the library's state, so the application's own was
    // never touched.
    EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandleA(nullptr));
}

} // namespace
