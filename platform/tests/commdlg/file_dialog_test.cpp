// The open and save dialogs driven through the desk: typing names, patterns and folders,
// answering the prompts the flags ask for, custom templates and hooks, and the bounds of what
// the dialogs write into the caller's buffers.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/desk/desk.h"
#include "platform/win/commdlg.h"
#include "platform/win/module.h"
#include "platform/win/window.h"
#include "test_ids.h"

namespace {

namespace fs = std::filesystem;

class Folder {
  public:
    Folder() {
        static int counter = 0;
        path_ = ::testing::TempDir() + "commdlg_" + std::to_string(::getpid()) + "_" +
                std::to_string(counter++);
        fs::create_directories(path_);
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    void Touch(const std::string& name) const { std::ofstream(*this / name) << "x"; }

  private:
    std::string path_;
};

std::vector<std::string> Lines(HWND list) {
    std::vector<std::string> lines;
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[256] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        lines.emplace_back(text);
    }
    return lines;
}

class FileDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
    }
    void TearDown() override { desk::Reset(); }

    // The record the forms generator passes to save a form: a 255-character file buffer that
    // starts with the pattern, a 20-character title buffer, default extension "frm".
    OPENFILENAMEA SaveRecord() {
        std::strcpy(file, "*.frm");
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFilter = "VB Form Files(*.frm)\0*.frm\0";
        ofn.lpstrFile = file;
        ofn.nMaxFile = 255;
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = 20;
        ofn.lpstrInitialDir = folder.Path().c_str();
        ofn.lpstrTitle = "Save Form As";
        ofn.Flags = 0x8806;
        ofn.lpstrDefExt = "frm";
        return ofn;
    }

    Folder folder;
    char file[300] = {};
    char title[64] = {};
};

TEST_F(FileDialogs, SaveAsksBeforeReplacingAndAddsTheDefaultExtension) {
    folder.Touch("orders.frm");
    folder.Touch("notes.txt");
    fs::create_directory(folder / "forms");
    OPENFILENAMEA ofn = SaveRecord();
    desk::QueueAnswers({IDNO});
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.caption, "Save Form As");
        EXPECT_EQ(e.templateId, FILEOPENORD);
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, edt1)), "*.frm");
        EXPECT_EQ(Lines(desk::FindControl(e.hwnd, lst1)), std::vector<std::string>{"orders.frm"});
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, stc1)), folder.Path());
        EXPECT_FALSE(IsWindowVisible(desk::FindControl(e.hwnd, chx1))); // OFN_HIDEREADONLY
        // The existing form: the user is asked, says No, and the dialog stays.
        desk::SetText(desk::FindControl(e.hwnd, edt1), "orders");
        desk::Click(desk::FindControl(e.hwnd, IDOK));
        ASSERT_TRUE(IsWindow(e.hwnd));
        // A new name goes through without a question.
        desk::SetText(desk::FindControl(e.hwnd, edt1), "customers");
        desk::Click(desk::FindControl(e.hwnd, IDOK));
    });
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              folder / "orders.frm" + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "Save Form As");
    EXPECT_EQ(desk::MessageBoxes()[0].type, UINT(MB_YESNO | MB_ICONEXCLAMATION));
    EXPECT_EQ(std::string(file), folder / "customers.frm");
    EXPECT_STREQ(title, "customers.frm");
    EXPECT_EQ(ofn.nFileOffset, folder.Path().size() + 1);
    EXPECT_STREQ(file + ofn.nFileExtension, "frm");
    EXPECT_EQ(ofn.nFilterIndex, 1u);
    EXPECT_FALSE(ofn.Flags & OFN_EXTENSIONDIFFERENT);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialogs, AnsweringYesReplacesAndCancelGivesNoError) {
    folder.Touch("orders.frm");
    OPENFILENAMEA ofn = SaveRecord();
    desk::QueueAnswers({IDYES});
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        desk::SelectLine(desk::FindControl(e.hwnd, lst1), 0); // the list fills the name
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, edt1)), "orders.frm");
        desk::Click(desk::FindControl(e.hwnd, IDOK));
    });
    EXPECT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(std::string(file), folder / "orders.frm");

    desk::QueueDialogHandler(
        [](const desk::DialogEvent& e) { desk::Click(desk::FindControl(e.hwnd, IDCANCEL)); });
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialogs, OpenChecksTheFileAndFollowsPatternsAndFolders) {
    folder.Touch("a.txt");
    folder.Touch("b.TXT");
    folder.Touch("c.dat");
    fs::create_directory(folder / "sub");
    std::ofstream(folder / "sub/inner.dat") << "x";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = "Text (*.txt)\0*.txt\0All files\0*.*\0";
    ofn.nFilterIndex = 2;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder.Path().c_str();
    ofn.Flags = OFN_FILEMUSTEXIST;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.caption, "Open");
        const HWND name = desk::FindControl(e.hwnd, edt1);
        const HWND files = desk::FindControl(e.hwnd, lst1);
        EXPECT_EQ(Lines(files), (std::vector<std::string>{"a.txt", "b.TXT", "c.dat"}));
        // A pattern typed into the name lists what matches, without regard to case.
        desk::SetText(name, "*.txt");
        desk::Click(desk::FindControl(e.hwnd, IDOK));
        EXPECT_EQ(Lines(files), (std::vector<std::string>{"a.txt", "b.TXT"}));
        // A missing file is refused.
        desk::SetText(name, "missing.txt");
        desk::Click(desk::FindControl(e.hwnd, IDOK));
        ASSERT_TRUE(IsWindow(e.hwnd));
        // A folder is entered; the folder list shows the path and the subfolders.
        desk::SetText(name, "sub");
        desk::Click(desk::FindControl(e.hwnd, IDOK));
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, stc1)), folder / "sub");
        EXPECT_TRUE(Lines(files).empty()); // *.txt still applies
        desk::SelectLine(desk::FindControl(e.hwnd, cmb1), 0);
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, edt1)), "*.txt");
        desk::SelectLine(desk::FindControl(e.hwnd, cmb1), 1); // all files
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, edt1)), "*.*");
        EXPECT_EQ(Lines(files), std::vector<std::string>{"inner.dat"});
        // Back up one folder by a double click on its line of the folder list.
        const HWND folders = desk::FindControl(e.hwnd, lst2);
        const std::vector<std::string> path = Lines(folders);
        int depth = 0; // the folder's line: one line per folder from the root
        for ([[maybe_unused]] const fs::path& part : fs::path(folder.Path()).relative_path())
            ++depth;
        ASSERT_GT(static_cast<int>(path.size()), depth);
        RECT item{};
        SendMessageA(folders, LB_SETTOPINDEX, static_cast<WPARAM>(depth), 0);
        SendMessageA(folders, LB_GETITEMRECT, static_cast<WPARAM>(depth),
                     reinterpret_cast<LPARAM>(&item));
        desk::DoubleClickAt(folders,
                            POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, stc1)), folder.Path());
        desk::Click(desk::FindControl(e.hwnd, chx1)); // Read only
        // A double click on the first file is OK.
        SendMessageA(files, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
        desk::DoubleClickAt(files,
                            POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    });
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              folder / "missing.txt" +
                  "\nFile not found.\nPlease verify the correct file name was given.");
    EXPECT_EQ(std::string(file), folder / "a.txt");
    EXPECT_EQ(ofn.nFilterIndex, 2u);
    EXPECT_TRUE(ofn.Flags & OFN_READONLY);
}

TEST_F(FileDialogs, PatternsTypedIntoTheName) {
    for (const char* name : {"a.txt", "README", "ab.c", "abc.cpp", "x.tar.gz"})
        folder.Touch(name);
    struct Case {
        const char* pattern;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"*.*", {"a.txt", "ab.c", "abc.cpp", "README", "x.tar.gz"}},
        {"*", {"a.txt", "ab.c", "abc.cpp", "README", "x.tar.gz"}},
        {"a?.*", {"ab.c"}},
        {"*.c*", {"ab.c", "abc.cpp"}},
        {"readme.*", {"README"}},
        {"*.gz;*.TXT", {"a.txt", "x.tar.gz"}},
        {"*a*b*c*", {"ab.c", "abc.cpp"}},
        {"*b*p", {"abc.cpp"}},
        {"?", {}},
    };
    OPENFILENAMEA ofn = SaveRecord();
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        for (const Case& c : cases) {
            desk::SetText(desk::FindControl(e.hwnd, edt1), c.pattern);
            desk::Click(desk::FindControl(e.hwnd, IDOK));
            EXPECT_EQ(Lines(desk::FindControl(e.hwnd, lst1)), c.files) << c.pattern;
        }
        desk::Click(desk::FindControl(e.hwnd, IDCANCEL));
    });
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
}

TEST_F(FileDialogs, ReadOnlyFilesAreRefusedWithNoReadOnlyReturn) {
    folder.Touch("locked.frm");
    ::chmod((folder / "locked.frm").c_str(), 0444);
    OPENFILENAMEA ofn = SaveRecord();
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        desk::SetText(desk::FindControl(e.hwnd, edt1), "locked.frm");
        desk::Click(desk::FindControl(e.hwnd, IDOK));
        desk::Click(desk::FindControl(e.hwnd, IDCANCEL));
    });
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_NE(desk::MessageBoxes()[0].text.find("Read Only"), std::string::npos);
}

TEST_F(FileDialogs, CopiesIntoTheCallersBuffersStayInsideThem) {
    const std::string name = "a_rather_long_form_name.frm";
    // The title buffer is cut; what lies beyond it is untouched.
    {
        OPENFILENAMEA ofn = SaveRecord();
        std::memset(title, '#', sizeof title);
        ofn.nMaxFileTitle = 8;
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            desk::SetText(desk::FindControl(e.hwnd, edt1), name);
            desk::Click(desk::FindControl(e.hwnd, IDOK));
        });
        ASSERT_TRUE(GetSaveFileNameA(&ofn));
        EXPECT_STREQ(title, "a_rathe");
        EXPECT_EQ(title[8], '#');
    }
    // A path longer than the file buffer is an error; the buffer's first two bytes give the
    // size needed and nothing is written beyond nMaxFile.
    {
        OPENFILENAMEA ofn = SaveRecord();
        std::memset(file, '#', sizeof file);
        std::strcpy(file, "x");
        ofn.nMaxFile = 10;
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            desk::SetText(desk::FindControl(e.hwnd, edt1), name);
            desk::Click(desk::FindControl(e.hwnd, IDOK));
        });
        EXPECT_FALSE(GetSaveFileNameA(&ofn));
        EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
        const size_t need = (folder / name).size() + 1;
        EXPECT_EQ(static_cast<unsigned char>(file[0]) | (static_cast<unsigned char>(file[1]) << 8),
                  static_cast<int>(need));
        for (size_t i = 10; i < sizeof file; ++i)
            ASSERT_EQ(file[i], '#') << i;
    }
}

TEST_F(FileDialogs, AnInitialNameWithoutItsZeroIsReadNoFurtherThanTheBuffer) {
    const size_t size = 8;
    std::unique_ptr<char[]> exact(new char[size]);
    std::memcpy(exact.get(), "abcdefgh", size); // fills the buffer, no terminating zero
    OPENFILENAMEA ofn = SaveRecord();
    ofn.lpstrFile = exact.get();
    ofn.nMaxFile = size;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(desk::TextOf(desk::FindControl(e.hwnd, edt1)), "abcdefgh");
        desk::Click(desk::FindControl(e.hwnd, IDCANCEL));
    });
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
}

// The hook of the custom template: it sees WM_INITDIALOG with the record, works its own check
// box, and refuses the first OK.
struct HookLog {
    LPARAM initRecord = 0;
    int fileOk = 0;
    bool compress = false;
};
HookLog* g_log = nullptr;

UINT_PTR CALLBACK SaveHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    static const UINT fileOk = RegisterWindowMessageA(FILEOKSTRINGA);
    if (message == WM_INITDIALOG) {
        g_log->initRecord = lParam;
        CheckDlgButton(dialog, IDC_TEST_EXTRA, BST_CHECKED);
        return TRUE;
    }
    if (message == fileOk) {
        g_log->compress = IsDlgButtonChecked(dialog, IDC_TEST_EXTRA) == BST_CHECKED;
        return ++g_log->fileOk == 1; // the first OK is refused
    }
    return FALSE;
}

TEST_F(FileDialogs, CustomTemplateWithHook) {
    HookLog log;
    g_log = &log;
    OPENFILENAMEA ofn = SaveRecord();
    ofn.lpstrTitle = nullptr;
    ofn.hInstance = GetModuleHandleA(nullptr);
    ofn.lpTemplateName = MAKEINTRESOURCE(IDD_TEST_SAVE);
    ofn.lpfnHook = SaveHook;
    ofn.Flags |= OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateId, IDD_TEST_SAVE);
        EXPECT_EQ(e.caption, "Export Model"); // the template's own caption stays
        desk::SetText(desk::FindControl(e.hwnd, edt1), "model");
        desk::Click(desk::FindControl(e.hwnd, IDOK));
        EXPECT_TRUE(IsWindow(e.hwnd));
        EXPECT_TRUE(platform::SaveWindowPng(e.hwnd, "commdlg_custom_save.png"));
        desk::Click(desk::FindControl(e.hwnd, IDOK));
    });
    EXPECT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(log.initRecord, reinterpret_cast<LPARAM>(&ofn));
    EXPECT_EQ(log.fileOk, 2);
    EXPECT_TRUE(log.compress);
    EXPECT_EQ(std::string(file), folder / "model.frm");
    g_log = nullptr;
}

TEST_F(FileDialogs, BadRecordsFailWithTheirErrors) {
    struct Case {
        const char* what;
        void (*spoil)(OPENFILENAMEA&);
        DWORD error;
    };
    const Case cases[] = {
        {"size", [](OPENFILENAMEA& o) { o.lStructSize = 12; }, CDERR_STRUCTSIZE},
        {"hook", [](OPENFILENAMEA& o) { o.Flags |= OFN_ENABLEHOOK; }, CDERR_NOHOOK},
        {"template",
         [](OPENFILENAMEA& o) {
             o.Flags |= OFN_ENABLETEMPLATE;
             o.hInstance = GetModuleHandleA(nullptr);
             o.lpTemplateName = "NO_SUCH_TEMPLATE";
         },
         CDERR_FINDRESFAILURE},
        {"instance",
         [](OPENFILENAMEA& o) {
             o.Flags |= OFN_ENABLETEMPLATE;
             o.lpTemplateName = MAKEINTRESOURCE(IDD_TEST_SAVE);
         },
         CDERR_NOHINSTANCE},
    };
    for (const Case& c : cases) {
        OPENFILENAMEA ofn = SaveRecord();
        c.spoil(ofn);
        EXPECT_FALSE(GetSaveFileNameA(&ofn)) << c.what;
        EXPECT_EQ(CommDlgExtendedError(), c.error) << c.what;
    }
    EXPECT_TRUE(desk::Dialogs().empty());
}

TEST_F(FileDialogs, PictureOfTheSaveDialog) {
    folder.Touch("orders.frm");
    folder.Touch("customers.frm");
    fs::create_directory(folder / "archive");
    OPENFILENAMEA ofn = SaveRecord();
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_TRUE(platform::SaveWindowPng(e.hwnd, "commdlg_save.png"));
        desk::Click(desk::FindControl(e.hwnd, IDCANCEL));
    });
    GetSaveFileNameA(&ofn);
    EXPECT_GT(fs::file_size("commdlg_save.png"), 0u);
}

} // namespace
