// The pre-translation of the platform's own loops: the desk's pumping and a dialog's modal loop
// offer each message once to the translator a class library sets; a program's own GetMessage
// loop never calls it.
#include <vector>

#include "test_windows.h"

namespace {

using namespace wintest;

class PreTranslation : public WindowTest {
  protected:
    void TearDown() override {
        platform::SetMessagePreTranslator(nullptr);
        WindowTest::TearDown();
    }
};

std::vector<UINT>& Offered() {
    static std::vector<UINT> offered;
    return offered;
}

constexpr UINT kKept = WM_USER + 1;
constexpr UINT kTaken = WM_USER + 2;

bool Translate(MSG* msg) {
    if (msg->message >= WM_USER) Offered().push_back(msg->message);
    return msg->message == kTaken;
}

TEST_F(PreTranslation, PlatformLoopsOfferEachMessageOnceAndGetMessageNever) {
    const HWND w = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    Offered().clear();
    platform::SetMessagePreTranslator(&Translate);

    PostMessageA(w, kKept, 0, 0);
    PostMessageA(w, kTaken, 0, 0);
    desk::Pump();
    EXPECT_EQ(Offered(), (std::vector<UINT>{kKept, kTaken}));
    EXPECT_EQ(Seen({kKept, kTaken}), (std::vector<std::pair<HWND, UINT>>{{w, kKept}}));

    // A program's own loop translates for itself.
    Offered().clear();
    PostMessageA(w, kKept, 0, 0);
    MSG m;
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    DispatchMessageA(&m);
    EXPECT_TRUE(Offered().empty());

    // Without a translator everything is dispatched.
    platform::SetMessagePreTranslator(nullptr);
    Log().clear();
    PostMessageA(w, kTaken, 0, 0);
    desk::Pump();
    EXPECT_EQ(Seen({kTaken}).size(), 1u);
}

TEST_F(PreTranslation, ADialogsModalLoopOffersItsMessagesToo) {
    const HWND owner = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    Offered().clear();
    platform::SetMessagePreTranslator(&Translate);
#pragma pack(push, 2)
    struct {
        DLGTEMPLATE header;
        WORD menu, windowClass, title;
    } empty{{WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 0, 0, 80, 40}, 0, 0, 0};
#pragma pack(pop)
    DialogBoxIndirectParamA(
        nullptr, &empty.header, owner,
        [](HWND dialog, UINT m, WPARAM, LPARAM) -> INT_PTR {
            if (m == WM_INITDIALOG) PostMessageA(dialog, kKept, 0, 0);
            return m == WM_INITDIALOG;
        },
        0);
    EXPECT_EQ(Offered(), (std::vector<UINT>{kKept}));
}

} // namespace
