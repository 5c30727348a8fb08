// The add-in in the environment stand-in: a registry file of the test's own in which the add-in's
// class is filed with this build's library, the environment, a loader, and the client adapter
// the connection registered for the process. Message boxes are answered quietly and recorded.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "formbuilder/formbuilder.h"
#include "outside/vbide/vbide.h"
#include "platform/desk/desk.h"
#include "platform/win/module.h"
#include "platform/win/sysinfo.h"
#include "platform/win/winreg.h"
#include "vbadapter/addin.h"
#include "vbadapter/ide_wrappers.h"
#include "vbadapter/vb4_client.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace vbadapter_test {

// True when the leak checker finds memory nothing points to any more (false in builds without it).
inline bool LeaksFound() {
#if defined(__SANITIZE_ADDRESS__)
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

inline std::string AddInPath() {
    char path[4096] = "";
    const DWORD length = GetModuleFileNameA(GetModuleHandleA("vbadapter"), path, sizeof path);
    return std::string(path, length);
}

class AddInTest : public ::testing::Test {
  protected:
    explicit AddInTest(const char* version = "4.0")
        : ide_(version), loader_(ide_, kAddInConnectClassId) {}

    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        registry_ = "registry.vbadapter." + std::to_string(::getpid()) + ".dat";
        std::remove(registry_.c_str());
        platform::SetRegistryFile(registry_);
        ASSERT_TRUE(vbide::AddInLoader::Register(kAddInConnectClassId, AddInPath()));
    }
    void TearDown() override {
        if (loader_.Connected()) loader_.Disconnect();
        platform::SetRegistryFile("");
        std::remove(registry_.c_str());
        desk::Reset();
    }

    // The adapter registered for this process, null when none.
    static CVB4ClntDesc* Adapter() {
        return static_cast<CVB4ClntDesc*>(FindClientOfProcess(GetCurrentProcess()));
    }

    std::string registry_;
    vbide::Ide ide_;
    vbide::AddInLoader loader_;
};

} // namespace vbadapter_test
