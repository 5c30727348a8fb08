// The form-information dialog driven at the desk: the fields it fills from "KADMO.INI" and what OK
// leaves in the form descriptor and in "KADMO.INI" (read back), the form-name checks, the save
// dialog it opens for an empty file, the client mode without a file row, and the plain dialog
// procedure on the same template. Paths and settings are taken whole, whatever their length; a
// dialog that ends in any other way than OK is a cancel. Both modes are saved as PNGs
// (form_info_file_mode.png, form_info_client_mode.png) for a person to look at.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formbuilder/form_desc.h"
#include "formbuilder/form_file_dialog.h"
#include "formbuilder/form_info_dialog.h"
#include "formbuilder/kadmo_settings.h"
#include "formbuilder/resource_ids.h"
#include "formbuilder/tests/recording_client.h"
#include "platform/desk/desk.h"
#include "platform/win/commdlg.h"
#include "platform/win/profile.h"
#include "platform/win/window.h"

namespace formbuilder_test {
namespace {

namespace fs = std::filesystem;

std::string Text(HWND dialog, int id) {
    return desk::TextOf(desk::FindControl(dialog, id));
}

bool Visible(HWND dialog, int id) {
    return IsWindowVisible(desk::FindControl(dialog, id)) != FALSE;
}

void Put(HWND dialog, int id, const std::string& text) {
    ASSERT_TRUE(desk::SetText(desk::FindControl(dialog, id), text));
}

void Click(HWND dialog, int id) {
    ASSERT_TRUE(desk::Click(desk::FindControl(dialog, id)));
}

// The lines of a combo box.
std::vector<std::string> ComboLines(HWND box) {
    std::vector<std::string> lines;
    const LRESULT count = SendMessageA(box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::string text(static_cast<size_t>(SendMessageA(box, CB_GETLBTEXTLEN, i, 0)), '\0');
        SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(text.data()));
        lines.push_back(text);
    }
    return lines;
}

std::string Setting(const char* key) {
    std::vector<char> buffer(4096);
    GetPrivateProfileStringA("Visual Basic", key, "<none>", buffer.data(),
                             static_cast<DWORD>(buffer.size()), "KADMO.INI");
    return buffer.data();
}

class FormInfoDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        folder_ = fs::temp_directory_path() /
                  ("formbuilder_info_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        platform::SetWindowsDirectory(folder_.string());
    }
    void TearDown() override {
        desk::Reset();
        fs::remove_all(folder_);
    }

    // A form of a client that writes form files (canGenerate 0) or builds them itself.
    void MakeForm(int canGenerate) {
        client_ = std::make_unique<RecordingClient>(4, nullptr, canGenerate);
        form_ = std::make_unique<CFormDesc>();
        ASSERT_EQ(form_->Init(nullptr, nullptr, nullptr, client_.get(), 4), 0);
    }

    // Runs the dialog with the person at the desk driving it; its end code.
    int Run(const std::function<void(HWND)>& drive) {
        bool driven = false;
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            driven = true;
            EXPECT_EQ(e.templateId, IDD_FORM_INFO);
            EXPECT_EQ(e.caption, "Kadmo Form Wizard");
            drive(e.hwnd);
        });
        CSpecifyFormInfoDlg dialog;
        dialog.SetFormDesc(form_.get());
        const int result = dialog.DoModal();
        EXPECT_TRUE(driven);
        return result;
    }

    fs::path folder_;
    std::unique_ptr<RecordingClient> client_;
    std::unique_ptr<CFormDesc> form_;
};

// In file mode every field shows; the settings fill the connect and database fields whole, and OK
// leaves the typed values in the form and in "KADMO.INI", a blank in the form name becoming "_".
TEST_F(FormInfoDialogTest, FileModeFillsTheFormAndTheSettings) {
    MakeForm(0);
    const std::string connect = "ODBC;DSN=Sales;UID=clerk;" + std::string(150, 'c') + ";END";
    const std::string database = "/srv/data/" + std::string(120, 'd') + "/sales.mdb";
    ASSERT_TRUE(
        WritePrivateProfileStringA("Visual Basic", "ConnectString", connect.c_str(), "KADMO.INI"));
    ASSERT_TRUE(WritePrivateProfileStringA("Visual Basic", "DatabaseString", database.c_str(),
                                           "KADMO.INI"));
    const std::string file = (folder_ / (std::string(90, 'f') + "_orders.frm")).string();
    const int result = Run([&](HWND d) {
        EXPECT_EQ(Text(d, IDC_FI_PROMPT),
                  "Please specify a database, form name, caption and filespec for the new form.");
        EXPECT_EQ(Text(d, IDC_FI_HEADING), "Specify Form Info");
        for (const int id : {IDC_FI_FILE_LABEL, IDC_FI_FILE, IDC_FI_BROWSE})
            EXPECT_TRUE(Visible(d, id));
        EXPECT_EQ(GetFocus(), desk::FindControl(d, IDC_FI_CONNECT));
        EXPECT_EQ(Text(d, IDC_FI_CONNECT), connect);
        EXPECT_EQ(Text(d, IDC_FI_DATABASE), database);
        Put(d, IDC_FI_NAME, "frm Orders");
        Put(d, IDC_FI_CAPTION, "Orders \"open\"");
        ASSERT_TRUE(desk::Type(desk::FindControl(d, IDC_FI_FILE), file));
        EXPECT_TRUE(platform::SaveWindowPng(d, "form_info_file_mode.png"));
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_STREQ(form_->GetFormName(), "frm_Orders");
    EXPECT_STREQ(form_->GetFilespec(), file.c_str());
    EXPECT_STREQ(form_->GetDefaultConnectString(), connect.c_str());
    EXPECT_STREQ(form_->GetDefaultDatabaseString(), database.c_str());
    EXPECT_STREQ(form_->GetFormCaptionString(), "Orders \"open\"");
    EXPECT_EQ(Setting("ConnectString"), connect);
    EXPECT_EQ(Setting("DatabaseString"), database);
    EXPECT_EQ(ReadVisualBasicSetting("ConnectString"), connect.c_str());
}

// A client that builds the form itself needs no file: the file row and Browse are hidden, the
// dialog is smaller, and OK asks for no file. Empty strings are remembered as empty.
TEST_F(FormInfoDialogTest, ClientModeHasNoFileRow) {
    MakeForm(1);
    ASSERT_TRUE(WritePrivateProfileStringA("Visual Basic", "ConnectString", "old", "KADMO.INI"));
    RECT fileMode{};
    {
        MakeForm(0);
        Run([&](HWND d) {
            GetWindowRect(d, &fileMode);
            Click(d, IDCANCEL);
        });
    }
    MakeForm(1);
    const int result = Run([&](HWND d) {
        EXPECT_EQ(Text(d, IDC_FI_PROMPT),
                  "Please specify a database, form name and caption for the new form.");
        for (const int id : {IDC_FI_FILE_LABEL, IDC_FI_FILE, IDC_FI_BROWSE})
            EXPECT_FALSE(Visible(d, id));
        RECT r{};
        GetWindowRect(d, &r);
        EXPECT_LT(r.right - r.left, fileMode.right - fileMode.left);
        EXPECT_LT(r.bottom - r.top, fileMode.bottom - fileMode.top);
        // The group box now starts where the Browse button did, at the Connect field's top.
        RECT group{};
        RECT connect{};
        GetWindowRect(desk::FindControl(d, IDC_FI_GROUP), &group);
        GetWindowRect(desk::FindControl(d, IDC_FI_CONNECT), &connect);
        EXPECT_EQ(group.top, connect.top);
        Put(d, IDC_FI_CONNECT, "");
        Put(d, IDC_FI_NAME, "frmClients");
        EXPECT_TRUE(platform::SaveWindowPng(d, "form_info_client_mode.png"));
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_STREQ(form_->GetFormName(), "frmClients");
    EXPECT_EQ(form_->GetFilespec(), nullptr);
    EXPECT_EQ(Setting("ConnectString"), "");
    EXPECT_EQ(Setting("DatabaseString"), "");
    EXPECT_EQ(desk::Dialogs().size(), 2u); // no save dialog
}

// A form name that is empty or begins with a digit is refused with a message and the dialog
// stays open; cancelling then writes nothing.
TEST_F(FormInfoDialogTest, FormNameChecks) {
    MakeForm(1);
    const int result = Run([&](HWND d) {
        Click(d, IDOK);
        Put(d, IDC_FI_NAME, "9Lives");
        Click(d, IDOK);
        EXPECT_TRUE(IsWindowVisible(d));
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(desk::MessageBoxes().size(), 2u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "You must enter a form name to generate a form!");
    EXPECT_EQ(desk::MessageBoxes()[1].text, "Your form name must not begin with a numeric digit!");
    for (const desk::MessageBoxEvent& box : desk::MessageBoxes())
        EXPECT_EQ(box.caption, "Kadmo for Visual Basic Parameter Entry Error");
    EXPECT_EQ(form_->GetFormName(), nullptr);
    EXPECT_EQ(Setting("ConnectString"), "<none>");
}

// A dialog that ends without OK -- also one that ends with -1, as one that could not be shown
// does -- is a cancel: the form gets no name and the caller does not go on.
TEST_F(FormInfoDialogTest, AnEndOfMinusOneIsACancel) {
    MakeForm(0);
    const int result = Run([&](HWND d) {
        Put(d, IDC_FI_NAME, "frmOrders");
        EndDialog(d, -1);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(form_->GetFormName(), nullptr);
    EXPECT_EQ(Setting("ConnectString"), "<none>");
}

// OK in file mode with no file opens the save dialog ("Save Kadmo-Generated Form File As", the
// pattern "*.frm"); cancelling it keeps the dialog open, a name picked there (the extension added)
// becomes the form's file.
TEST_F(FormInfoDialogTest, AnEmptyFileAsksForOne) {
    MakeForm(0);
    const std::string expected = (folder_ / "orders.frm").string();
    const int result = Run([&](HWND d) {
        Put(d, IDC_FI_NAME, "frmOrders");
        desk::QueueDialogHandler([](const desk::DialogEvent& e) {
            EXPECT_EQ(e.caption, "Save Kadmo-Generated Form File As");
            desk::Click(desk::FindControl(e.hwnd, IDCANCEL));
        });
        Click(d, IDOK);
        EXPECT_TRUE(IsWindowVisible(d));
        EXPECT_EQ(Text(d, IDC_FI_FILE), "");
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            EXPECT_EQ(e.templateId, FILEOPENORD);
            EXPECT_EQ(e.caption, "Save Kadmo-Generated Form File As");
            EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, edt1)), "*.frm");
            EXPECT_EQ(ComboLines(desk::FindControl(e.hwnd, cmb1)),
                      std::vector<std::string>{"VB Form Files(*.frm)"});
            EXPECT_FALSE(IsWindowVisible(desk::FindControl(e.hwnd, chx1)));
            desk::SetText(desk::FindControl(e.hwnd, edt1), (folder_ / "orders").string());
            desk::Click(desk::FindControl(e.hwnd, IDOK));
        });
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_STREQ(form_->GetFilespec(), expected.c_str());
}

// The save routine: a path much longer than 255 characters and a file title longer than 19 come
// back whole; an existing file is asked about (overwrite prompt).
TEST_F(FormInfoDialogTest, TheSaveDialogGivesLongPathsAndTitlesWhole) {
    fs::path deep = folder_;
    for (int i = 0; i < 6; ++i)
        deep /= std::string(60, static_cast<char>('a' + i));
    fs::create_directories(deep);
    const std::string name = "customer_orders_by_region_and_quarter.frm";
    std::ofstream((deep / name).string()) << "old";
    desk::QueueAnswers({IDYES});
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        desk::SetText(desk::FindControl(e.hwnd, edt1), (deep / name).string());
        desk::Click(desk::FindControl(e.hwnd, IDOK));
    });
    CString path;
    CString title;
    ASSERT_EQ(AskForFormFile(path, title, "Save Kadmo-Generated Form File As", nullptr), 1);
    EXPECT_EQ(std::string(path), (deep / name).string());
    EXPECT_GT(path.GetLength(), 255);
    EXPECT_EQ(std::string(title), name);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u); // the overwrite question
    EXPECT_EQ(FORM_FILE_DIALOG_FLAGS,
              OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN);

    desk::QueueDialogHandler(
        [](const desk::DialogEvent& e) { desk::Click(desk::FindControl(e.hwnd, IDCANCEL)); });
    EXPECT_EQ(AskForFormFile(path, title, "Save Kadmo-Generated Form File As", nullptr), 0);
    EXPECT_EQ(std::string(title), name); // unchanged
}

// The plain procedure on the same template: every field shows, an empty form name is refused with
// its own message (what was set so far stays set), and OK ends with 1 with the file read whole.
TEST_F(FormInfoDialogTest, ThePlainDialogProcedure) {
    MakeForm(1);
    ASSERT_TRUE(
        WritePrivateProfileStringA("Visual Basic", "DatabaseString", "sales.mdb", "KADMO.INI"));
    const std::string file = (folder_ / (std::string(100, 'p') + ".frm")).string();
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        const HWND d = e.hwnd;
        EXPECT_TRUE(Visible(d, IDC_FI_FILE));
        EXPECT_EQ(Text(d, IDC_FI_DATABASE), "sales.mdb");
        Put(d, IDC_FI_FILE, file);
        Put(d, IDC_FI_CONNECT, "ODBC;DSN=Sales");
        Click(d, IDOK);
        EXPECT_TRUE(IsWindowVisible(d));
        Put(d, IDC_FI_NAME, "1stForm"); // the plain procedure does not check the digit
        Click(d, IDOK);
    });
    const INT_PTR result =
        DialogBoxParamA(GetModuleHandleA("formbuilder"), MAKEINTRESOURCE(IDD_FORM_INFO), nullptr,
                        &SpecifyFormInfoDlgProc, reinterpret_cast<LPARAM>(form_.get()));
    EXPECT_EQ(result, 1);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "You must enter a form name to generate a form!");
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "Kadmo for Visual Basic Parameter Entry Error");
    EXPECT_STREQ(form_->GetFilespec(), file.c_str());
    EXPECT_STREQ(form_->GetFormName(), "1stForm");
    EXPECT_EQ(Setting("ConnectString"), "ODBC;DSN=Sales");
    EXPECT_EQ(Setting("DatabaseString"), "sales.mdb");
}

} // namespace
} // namespace formbuilder_test
