// Forward engineering end to end in the test's own process: the data modeller stand-in opened over
// samples/kadmo/kadmo_forms.json with its model server registered, a recording client adapter
// registered for this process (file mode: it writes form files and builds nothing itself), a
// Windows folder of the test's own for "KADMO.INI", and a person at the desk who drives the form
// wizard step by step.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "formbuilder/formbuilder.h"
#include "formbuilder/tests/recording_client.h"
#include "modelwalk/modelwalk.h"
#include "modelwalk/wizard_dialog_ids.h"
#include "modelwalk/wizard_module.h"
#include "outside/kadmo/kadmo_host.h"
#include "outside/kadmo/model_server.h"
#include "platform/desk/desk.h"
#include "platform/ole/objbase.h"
#include "platform/win/profile.h"
#include "platform/win/syscolors.h"
#include "platform/win/sysinfo.h"
#include "platform/win/tempfile.h"
#include "platform/win/window.h"
#include "platform/win/winuser.h"

namespace formbuilder_test {

// The running form wizard as the person at the desk sees it.
class WizardScreen {
  public:
    explicit WizardScreen(HWND dialog) : dialog_(dialog) {}
    HWND Item(int id) const { return desk::FindControl(dialog_, id); }
    std::string Title() const { return desk::TextOf(Item(IDC_WIZ_TITLE)); }
    std::vector<std::string> Lines(int id) const {
        const HWND box = Item(id);
        const bool combo = IsCombo(box);
        const LRESULT count = SendMessageA(box, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        std::vector<std::string> lines;
        for (LRESULT i = 0; i < count; ++i) {
            char text[256] = {};
            SendMessageA(box, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text));
            lines.emplace_back(text);
        }
        return lines;
    }
    // Selects the line with this text as the user does; false when there is none.
    bool Select(int id, const std::string& text) const {
        const std::vector<std::string> lines = Lines(id);
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == text) return desk::SelectLine(Item(id), static_cast<int>(i));
        return false;
    }
    bool Click(int id) const { return desk::Click(Item(id)); }
    // Selects the line of the available list and clicks the arrow that adds it.
    bool Add(const std::string& text) const {
        return Select(IDC_WIZ_AVAILABLE, text) && Click(IDC_WIZ_ADD);
    }
    // Selects the entity of the top list and adds the attributes (or children) named.
    bool AddFor(const std::string& top, const std::vector<std::string>& names) const {
        if (!Select(IDC_WIZ_TOP_LIST, top)) return false;
        for (const std::string& name : names)
            if (!Add(name)) return false;
        return true;
    }

  private:
    static bool IsCombo(HWND box) {
        char name[32] = {};
        GetClassNameA(box, name, sizeof name);
        return std::string(name) == "ComboBox";
    }
    HWND dialog_;
};

// What the person types into the form-information dialog.
struct FormInfo {
    std::string connect;
    std::string database;
    std::string name;
    std::string caption;
    std::string file; // empty: chosen in the save dialog
};

class ForwardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string session = "forward" + std::to_string(::getpid());
        ::setenv("SUITE_SESSION", session.c_str(), 1);
        desk::Reset();
        desk::SetQuiet(true);
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        Wizard().showPhysicalNames = TRUE;
        folder_ = std::filesystem::temp_directory_path() /
                  ("forward_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        platform::SetWindowsDirectory(folder_.string());
        platform::SetTempDirectory(folder_.string() + "/");
        screenWidth_ = GetSystemMetrics(SM_CXSCREEN);
        screenHeight_ = GetSystemMetrics(SM_CYSCREEN);
        host_ = std::make_unique<kadmo::Host>();
        std::string error;
        ASSERT_TRUE(host_->Open(std::string(SUITE_SAMPLES) + "/kadmo/kadmo_forms.json", &error))
            << error;
        registration_ = std::make_unique<kadmo::ModelServerRegistration>();
        ASSERT_TRUE(registration_->Registered());
        client_ = std::make_unique<RecordingClient>(4, GetCurrentProcess(), 0);
        ASSERT_EQ(RegisterClient(client_.get()), 1);
    }
    void TearDown() override {
        desk::SetDialogHandler(nullptr);
        UnRegisterClient(GetCurrentProcess());
        client_.reset();
        FW_Done();
        registration_.reset();
        host_.reset();
        CoUninitialize();
        platform::SetTempDirectory("");
        platform::SetScreenSize(screenWidth_, screenHeight_);
        std::filesystem::remove_all(folder_);
        desk::Reset();
    }

    // The path of a file in the test's folder.
    std::string Path(const char* name) const { return (folder_ / name).string(); }
    static std::string ReadFile(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The profile file the form-information dialog keeps its strings in.
    std::string Profile() const { return ReadFile((folder_ / "kadmo.ini").string()); }

    std::filesystem::path folder_;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    std::unique_ptr<kadmo::Host> host_;
    std::unique_ptr<kadmo::ModelServerRegistration> registration_;
    std::unique_ptr<RecordingClient> client_;
};

} // namespace formbuilder_test
