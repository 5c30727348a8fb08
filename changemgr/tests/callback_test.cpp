// Reviews of real update scripts through the host's update callback, which reaches the library:
// what the callback hands on, applying and cancelling, the six toggle rules at the desk, and a
// review window that cannot be made.
#include <algorithm>

#include "fixture.h"
#include "objmodel/qvfactory.h"
#include "objmodel/qvupdate.h"
#include "platform/win/window.h"
#include "repoui/update_callback.h"

namespace cmtest {
namespace {

constexpr UINT kToggle = 8034, kCancel = 8109;

class CallbackTest : public RepositoryTest {
  protected:
    void SetUp() override {
        RepositoryTest::SetUp();
        ASSERT_TRUE(main_.Make());
        repouitest::App().m_pMainWnd = &main_;
        QVDefaultClassFactory()->m_pfnUpdateCallback = QVCllbckUpdateCallback;
    }
    void TearDown() override {
        repouitest::App().m_pMainWnd = nullptr;
        if (main_.m_hWnd) main_.DestroyWindow();
        RepositoryTest::TearDown();
    }
    // Every row an apply could write, as sqlite3 or psql shows them.
    std::string Snapshot() {
        std::string out;
        for (const char* sql :
             {"SELECT id, class_id, name, container_id, unit_id FROM qv_object ORDER BY id",
              "SELECT * FROM qv_member ORDER BY sa_id, member_id",
              "SELECT * FROM qv_feature ORDER BY object_id, feature_id, display_id",
              "SELECT * FROM qv_physprop ORDER BY object_id, prop_id"})
            out += Rows(sql) + "\n";
        return out;
    }
    std::string ObjectsOfStock(const std::string& name) {
        return Rows("SELECT COUNT(*) FROM qv_object WHERE unit_id = " + Id("stock") +
                    " AND name = '" + name + "'");
    }

    CHostWindow main_;
};

// A window that cannot be made: the frame's creation is refused.
HHOOK g_refuse = nullptr;
LRESULT CALLBACK RefuseReviewWindow(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const auto* cbt = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
        if (cbt->lpcs->lpszName && std::string(cbt->lpcs->lpszName) == "Update Stock from Orders")
            return 1;
    }
    return CallNextHookEx(g_refuse, code, wParam, lParam);
}

TEST_P(CallbackTest, AReviewThatCannotOpenChangesNothing) {
    CQVObject* orders = OpenUnit("orders", false);
    CQVObject* stock = OpenUnit("stock", true);
    ASSERT_TRUE(orders && stock);
    const std::string before = Snapshot();
    g_refuse = SetWindowsHookExA(WH_CBT, RefuseReviewWindow, nullptr, 0);
    ASSERT_NE(g_refuse, nullptr);
    EXPECT_EQ(Repository()->Update(stock, orders, 1, 0, nullptr, nullptr), 2);
    UnhookWindowsHookEx(g_refuse);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "The changes to Diagram 'Stock' cannot be shown for review because the review "
              "window could not be opened.\n\nThe update has been cancelled; nothing was "
              "changed.");
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "Quorvant Update Script Editor");
    EXPECT_TRUE(desk::Dialogs().empty());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(main_.IsWindowEnabled());
}

TEST_P(CallbackTest, TheCallbackHandsTheApplicationsWindowHelpAndSaveOn) {
    CQVObject* orders = OpenUnit("orders", false);
    CQVObject* stock = OpenUnit("stock", true);
    ASSERT_TRUE(orders && stock);
    const std::string before = Snapshot();
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_TRUE(e.frame);
        EXPECT_EQ(e.caption, "Update Stock from Orders");
        EXPECT_EQ(::GetWindow(e.hwnd, GW_OWNER), main_.m_hWnd);
        EXPECT_FALSE(main_.IsWindowEnabled());
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, 8036));
        EXPECT_TRUE(desk::PressKeyOnMenuItem(e.hwnd, kToggle, VK_F1));
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, kCancel));
    });
    EXPECT_EQ(Repository()->Update(stock, orders, 1, 0, nullptr, nullptr), 2);
    EXPECT_TRUE(main_.IsWindowEnabled());
    EXPECT_EQ(repouitest::App().savedLocally, 1);
    ASSERT_EQ(desk::HelpRequests().size(), 1u);
    EXPECT_EQ(desk::HelpRequests()[0].file, repouitest::App().m_pszHelpFilePath);
    EXPECT_EQ(desk::HelpRequests()[0].data, 32210u);
    EXPECT_EQ(Snapshot(), before) << "cancelled";
}

INSTANTIATE_TEST_SUITE_P(Servers, CallbackTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace cmtest
