// Lines with inline bold and underlined runs, and list heights in whole lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/modulestate.h"
#include "platform/mfc/tests/window_fixture.h"
#include "platform/win/syscolors.h"
#include "uibase/base_app.h"
#include "uibase/utility.h"

namespace {

// A memory context that records each piece of text drawn, with its place and colour.
class CRecordingDC : public CDC {
  public:
    struct Piece {
        int x, y;
        std::string text;
        COLORREF color;
    };
    std::vector<Piece> pieces;

    CRecordingDC() { CreateCompatibleDC(nullptr); }
    // Replaces the real output: nothing reaches the bitmap. The text is copied by count because a
    // run is a slice of a longer string and need not end in a terminator, and the colour is read
    // now because it changes between runs.
    BOOL TextOut(int x, int y, LPCTSTR text, int count) override {
        pieces.push_back({x, y, std::string(text, static_cast<size_t>(count)), GetTextColor()});
        return TRUE;
    }
    // Puts the previous font back, so measuring does not change what a later draw on this context
    // starts with.
    int Width(CFont& font, const char* text) {
        CFont* old = SelectObject(&font);
        const int width = GetTextExtent(text, static_cast<int>(strlen(text))).cx;
        SelectObject(old);
        return width;
    }
};

class MixedTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app = HNGetBaseApp();
        ASSERT_NE(app, nullptr);
        // The fonts belong to the application object, which outlives each test. They are created
        // when there is no handle yet, so later tests find them ready.
        auto make = [](CFont& font, int weight, BYTE underline) {
            if (!font.m_hObject)
                font.CreateFont(-13, 0, 0, 0, weight, 0, underline, 0, ANSI_CHARSET, 0, 0, 0, 0,
                                "Arial");
        };
        make(app->m_fontNormal, FW_NORMAL, 0);
        make(app->m_fontBold, FW_BOLD, 0);
        make(app->m_fontUnderline, FW_NORMAL, 1);
        // Two different colours, so that a test can see which one the selector picked.
        app->m_crMarkup = RGB(0, 0, 200);
        app->m_crMarkupAlt = RGB(200, 0, 0);
    }
    CHNBaseApp* app = nullptr;
};

TEST_F(MixedTextTest, UnderlinedRunIsDrawnAsItsOwnPieceAndReported) {
    const char* text = "Open {\\uReadme\\} now";
    for (int selector : {0, 1}) {
        SCOPED_TRACE(selector);
        CRecordingDC dc;
        const int open = dc.Width(app->m_fontNormal, "Open ");
        const int readme = dc.Width(app->m_fontUnderline, "Readme");
        const int now = dc.Width(app->m_fontNormal, " now");
        const CRect rect(10, 20, 300, 40);
        // Starts with values no correct result has, so a rectangle left unset is noticed.
        CRect underline(1, 1, 1, 1);
        // The indent of 5 moves the start to x 10 + 5 = 15 but is not part of the returned width.
        // A length of 0 means the whole string.
        EXPECT_EQ(HNDrawMixedText(&dc, text, &rect, 5, 0, &underline, selector),
                  open + readme + now);
        ASSERT_EQ(dc.pieces.size(), 3u);
        const COLORREF plain = ::GetSysColor(COLOR_WINDOWTEXT);
        const COLORREF markup = selector ? app->m_crMarkupAlt : app->m_crMarkup;
        EXPECT_EQ(dc.pieces[0].text, "Open ");
        EXPECT_EQ(dc.pieces[1].text, "Readme");
        EXPECT_EQ(dc.pieces[2].text, " now");
        EXPECT_EQ(dc.pieces[0].x, 15);
        EXPECT_EQ(dc.pieces[1].x, 15 + open);
        EXPECT_EQ(dc.pieces[2].x, 15 + open + readme);
        for (const auto& piece : dc.pieces)
            EXPECT_EQ(piece.y, 20);
        EXPECT_EQ(dc.pieces[1].color, markup);
        EXPECT_EQ(dc.pieces[2].color, plain);
        // The reported rectangle takes its left and right from the run and its top and bottom from
        // the rectangle passed in.
        EXPECT_EQ(underline, CRect(15 + open, 20, 15 + open + readme, 40));

        // Measuring only: nothing drawn, the same width, the run's edges relative to 0.
        CRecordingDC measure;
        CRect measured;
        EXPECT_EQ(HNDrawMixedText(&measure, text, nullptr, 5, 0, &measured, selector),
                  open + readme + now);
        EXPECT_TRUE(measure.pieces.empty());
        EXPECT_EQ(measured, CRect(5 + open, 0, 5 + open + readme, 0));
    }
}

TEST_F(MixedTextTest, RunsAndCutOffMarkup) {
    CRecordingDC dc;
    const int bold = dc.Width(app->m_fontBold, "bold");
    // If bold and normal text were equally wide, the widths below could not show that the bold
    // font was used.
    ASSERT_NE(bold, dc.Width(app->m_fontNormal, "bold"));
    struct Case {
        const char* text;
        int length;
        std::vector<std::string> pieces;
        int width;
    };
    const Case cases[] = {
        {"a{\\bbold\\} z",
         0,
         {"a", "bold", " z"},
         dc.Width(app->m_fontNormal, "a") + bold + dc.Width(app->m_fontNormal, " z")},
        // An opening cut off by the length is plain text.
        {"ab{\\bc", 4, {"ab{\\"}, dc.Width(app->m_fontNormal, "ab{\\")},
        {"ab\\}", 3, {"ab\\"}, dc.Width(app->m_fontNormal, "ab\\")},
        // An unknown opening is dropped.
        {"a{\\xb", 0, {"a", "b"}, dc.Width(app->m_fontNormal, "ab")},
        {"", 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CRecordingDC out;
        const CRect rect(0, 0, 300, 20);
        // Passing null for the underline rectangle is allowed when the caller does not need it.
        EXPECT_EQ(HNDrawMixedText(&out, c.text, &rect, 0, c.length, nullptr, 0), c.width);
        std::vector<std::string> drawn;
        for (const auto& piece : out.pieces)
            drawn.push_back(piece.text);
        EXPECT_EQ(drawn, c.pieces);
    }
}

// In a host whose application is not the suite's (here: none at all) the markup has no fonts or
// colours to switch to: the runs are drawn and measured in the context's own font and colour.
TEST_F(MixedTextTest, WithoutTheSuitesApplicationRunsKeepTheContextsFont) {
    CRecordingDC out;
    CFont* font = out.SelectObject(&app->m_fontNormal);
    out.SetTextColor(RGB(1, 2, 3));
    AFX_MODULE_STATE* state = AfxGetModuleState();
    // The application pointer is shared by the whole module, so it is kept here and put back
    // straight after the call, before an expectation can look at anything.
    CWinApp* const saved = state->m_pCurrentWinApp;
    state->m_pCurrentWinApp = nullptr;
    const CRect rect(0, 0, 300, 20);
    const int width = HNDrawMixedText(&out, "a{\\bbold\\} {\\ulink\\}", &rect, 0, 0, nullptr, 0);
    state->m_pCurrentWinApp = saved;
    out.SelectObject(font);
    // With one font throughout, the four pieces together are as wide as the text without its
    // markup.
    EXPECT_EQ(width, out.Width(app->m_fontNormal, "abold link"));
    std::vector<std::string> drawn;
    for (const auto& piece : out.pieces) {
        drawn.push_back(piece.text);
        EXPECT_EQ(piece.color, RGB(1, 2, 3));
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"a", "bold", " ", "link"}));
}

using IntegralHeightTest = mfctest::WindowTest;

// A client height of 100 holds six lines of 16 and 4 pixels of a seventh. Those 4 are compared
// with half the text height in whole pixels: for 8 and 9 the half is 4, so the part is dropped and
// 96 remains; for 7 it is 3 and for 0 it is 0, so the line is completed to 112.
TEST_F(IntegralHeightTest, PartLineIsDroppedOrCompletedByHalfTheTextHeight) {
    CHNBaseApp* app = HNGetBaseApp();
    const int saved = app->m_nTextHeight;
    struct Case {
        int textHeight;
        int client;
    };
    for (const Case& c : {Case{8, 96}, Case{9, 96}, Case{7, 112}, Case{0, 112}}) {
        SCOPED_TRACE(c.textHeight);
        app->m_nTextHeight = c.textHeight;
        CWnd wnd;
        ASSERT_TRUE(
            wnd.CreateEx(0, "STATIC", "", WS_POPUP | WS_BORDER, 30, 40, 80, 100, nullptr, nullptr));
        CRect client;
        wnd.GetClientRect(&client);
        // The border takes part of the 100 pixels. Adding its height to the window makes the
        // client area exactly 100 high, whatever the border's thickness.
        const int frame = 100 - client.Height();
        wnd.SetWindowPos(nullptr, 0, 0, 80, 100 + frame, SWP_NOMOVE | SWP_NOZORDER);
        HNIntegralHeight(&wnd, 16);
        wnd.GetClientRect(&client);
        EXPECT_EQ(client.Height(), c.client);
        CRect window;
        wnd.GetWindowRect(&window);
        // The height is the one thing that may change; position and width stay as created.
        EXPECT_EQ(window.TopLeft(), CPoint(30, 40));
        EXPECT_EQ(window.Width(), 80);
        wnd.DestroyWindow();
    }
    // The application object is shared with the other tests, so its text height goes back.
    app->m_nTextHeight = saved;
}

} // namespace
