// The fixture of the wizard's user-interface helper tests: a quiet desk, and a visible grey popup
// window to put controls on, with pixel-exact child rectangles.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/desk/desk.h"
#include "platform/mfc/mfc.h"
#include "platform/win/syscolors.h"

namespace modelwalk_test {

// An object to put into lists and arrays.
class CThing : public CObject {};

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        parent_ = std::make_unique<CWnd>();
        const LPCTSTR cls = AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_BTNFACE));
        ASSERT_TRUE(parent_->CreateEx(0, cls, "Helpers", WS_POPUP | WS_VISIBLE | WS_CAPTION, 50, 50,
                                      400, 300, nullptr, nullptr));
    }
    void TearDown() override {
        if (parent_->m_hWnd) parent_->DestroyWindow();
        parent_.reset();
        AfxLockTempMaps();
        AfxUnlockTempMaps();
        desk::Reset();
        desk::SetQuiet(false);
    }
    CWnd& Parent() { return *parent_; }

    std::unique_ptr<CWnd> parent_;
};

} // namespace modelwalk_test
