// The per-process profile folder of a test program, and the application's start and end.
#include "profile_environment.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "host.h"
#include "platform/win/profile.h"

namespace repouitest {

void ProfileEnvironment::SetUp() {
    std::string folder = (std::filesystem::temp_directory_path() / (prefix_ + "_XXXXXX")).string();
    if (::mkdtemp(folder.data())) {
        profiles_ = folder;
        platform::SetWindowsDirectory(profiles_);
    }
    App().QVInitInstance();
    SetUpFonts();
}

void ProfileEnvironment::TearDown() {
    Disconnect();
    DestroySeededServers();
    if (!profiles_.empty()) {
        platform::SetWindowsDirectory("");
        std::error_code ec;
        std::filesystem::remove_all(profiles_, ec);
    }
}

} // namespace repouitest
