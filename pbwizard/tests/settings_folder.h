// A fresh current directory and Windows directory for one test, so that "PB.INI" and
// "DADIVIZI.DOZ" are found exactly where the test puts them; both are removed afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/profile.h"

namespace pbwizard_test {

class SettingsFolder {
  public:
    SettingsFolder() {
        root_ = std::filesystem::temp_directory_path() /
                ("pbwizard" + std::to_string(::getpid()) + "_" + std::to_string(++counter_));
        std::filesystem::create_directories(root_ / "cwd");
        std::filesystem::create_directories(root_ / "windows");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(root_ / "cwd");
        platform::SetWindowsDirectory((root_ / "windows").string());
    }
    ~SettingsFolder() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    std::filesystem::path Cwd() const { return root_ / "cwd"; }
    std::filesystem::path Windows() const { return root_ / "windows"; }
    // Writes a file with the text.
    static void Write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

  private:
    static inline int counter_ = 0;
    std::filesystem::path root_;
    std::filesystem::path previous_;
};

// The settings a PowerBuilder installation keeps for new DataWindows, one set per style.
inline const char* kPbIni = "[Data Window]\r\n"
                            "new_form_column_border=3D Lowered\r\n"
                            "new_form_text_border=None\r\n"
                            "new_form_color=12632256\r\n"
                            "new_form_column_color=0\r\n"
                            "new_form_text_color=8388608\r\n"
                            "new_tabular_column_border=Box\r\n"
                            "new_tabular_text_border=Underline\r\n"
                            "new_tabular_color=16777215\r\n"
                            "new_tabular_column_color=128\r\n"
                            "new_tabular_text_color=0\r\n"
                            "new_grid_column_border=None\r\n"
                            "new_grid_text_border=Shadow box\r\n"
                            "new_grid_color=15780518\r\n"
                            "new_grid_column_color=0\r\n"
                            "new_grid_text_color=33554432\r\n";

} // namespace pbwizard_test
