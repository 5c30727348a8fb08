// The fixed system version and the process identity.
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/win/lasterror.h"
#include "platform/win/sysinfo.h"

namespace {

TEST(SysInfoTest, VersionWordAndRecordAgree) {
    const DWORD word = GetVersion();
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(word & 0xFF, info.dwMajorVersion);
    EXPECT_EQ((word >> 8) & 0xFF, info.dwMinorVersion);
    EXPECT_EQ(word >> 16, info.dwBuildNumber);
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(word & 0x80000000u, 0u);

    OSVERSIONINFOA wrong{};
    wrong.dwOSVersionInfoSize = sizeof wrong - 1;
    EXPECT_FALSE(GetVersionExA(&wrong));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(SysInfoTest, ProcessIdentity) {
    EXPECT_EQ(GetCurrentProcess(), reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)));
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(::getpid()));
}

} // namespace
