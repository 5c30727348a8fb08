#include "platform/desk/desk.h"

#include <gtest/gtest.h>

#include "platform/win/msgbox.h"

namespace {

class Desk : public ::testing::Test {
  protected:
    void SetUp() override {
        // Reset leaves the quiet flag alone, which is why set-up and tear-down each set it
        // separately.
        desk::Reset();
        desk::SetQuiet(true);
    }
    void TearDown() override {
        // This also drops handlers whose lambdas captured a test's locals by reference; those
        // locals are gone by now.
        desk::Reset();
        desk::SetQuiet(false);
    }
};

// Needs no fixture, since DefaultAnswer is asked directly and no box is shown. The cases also mix
// in icon and modality flags, which must not affect the choice. MB_YESNOCANCEL with MB_DEFBUTTON4
// asks for a fourth button out of three, so the answer falls back to the first, IDYES.
TEST(DeskDefaults, DefaultButtonPerType) {
    struct Case {
        UINT type;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_DEFBUTTON2, IDOK}, // beyond the buttons: the first
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON4, IDYES},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
        {MB_YESNO | MB_DEFBUTTON3, IDYES},
        {MB_RETRYCANCEL | MB_ICONSTOP, IDRETRY},
        {MB_RETRYCANCEL | MB_DEFBUTTON2 | MB_TASKMODAL, IDCANCEL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desk::DefaultAnswer(c.type), c.answer) << c.type;
}

TEST_F(Desk, QueuedAnswersComeFirstThenTheHandlerThenTheDefault) {
    desk::QueueAnswers({IDNO, IDCANCEL});
    // The handler would return IDIGNORE for the first two boxes, so getting IDNO and IDCANCEL
    // shows that the queue wins while it lasts.
    desk::SetMessageBoxHandler(
        [](const desk::MessageBoxEvent& box) { return box.text == "third" ? IDRETRY : IDIGNORE; });
    EXPECT_EQ(MessageBoxA(nullptr, "first", "T", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "second", "T", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "third", "T", MB_RETRYCANCEL), IDRETRY);
    // A null handler removes the current one, so the fourth box gets its default: the second of
    // Yes, No and Cancel.
    desk::SetMessageBoxHandler(nullptr);
    EXPECT_EQ(MessageBoxA(nullptr, "fourth", "T", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);

    const auto& boxes = desk::MessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "first");
    EXPECT_EQ(boxes[0].caption, "T");
    EXPECT_EQ(boxes[0].type, MB_YESNO);
    EXPECT_EQ(boxes[0].answer, IDNO);
    EXPECT_EQ(boxes[2].answer, IDRETRY);
    EXPECT_EQ(boxes[3].type, MB_YESNOCANCEL | MB_DEFBUTTON2);
    EXPECT_EQ(boxes[3].answer, IDNO);
}

TEST_F(Desk, AHandlerMayShowBoxesOfItsOwn) {
    desk::SetMessageBoxHandler([](const desk::MessageBoxEvent& box) {
        // The inner box comes back to this same handler and gets IDCANCEL, so the comparison with
        // IDOK fails and the outer box is answered IDNO.
        if (box.text == "outer")
            return MessageBoxA(nullptr, "inner", "T", MB_OKCANCEL) == IDOK ? IDYES : IDNO;
        return IDCANCEL;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "outer", "T", MB_YESNO), IDNO);
    const auto& boxes = desk::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // A box is recorded once its answer is known, so the inner one, which finishes first, precedes
    // the outer one.
    EXPECT_EQ(boxes[0].text, "inner");
    EXPECT_EQ(boxes[1].text, "outer");
}

TEST_F(Desk, MissingTextAndCaption) {
    std::string seenCaption = "?";
    // The substitutes for null are in place before the handler runs, so it sees the same caption
    // that is recorded.
    desk::SetMessageBoxHandler([&](const desk::MessageBoxEvent& box) {
        seenCaption = box.caption;
        return IDOK;
    });
    MessageBoxA(nullptr, nullptr, nullptr, MB_OK);
    EXPECT_EQ(seenCaption, "Error");
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "");
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "Error");
}

TEST_F(Desk, UnansweredBoxesArePrintedUnlessQuiet) {
    desk::SetQuiet(false);
    ::testing::internal::CaptureStderr();
    // The printed label names the default that was returned, here the third button, Cancel.
    EXPECT_EQ(MessageBoxA(nullptr, "Save changes?", "Editor", MB_YESNOCANCEL | MB_DEFBUTTON3),
              IDCANCEL);
    desk::QueueAnswers({IDYES});
    MessageBoxA(nullptr, "answered", "Editor", MB_YESNO); // answered boxes are not printed
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[message box] Editor: Save changes? [Cancel]\n");

    desk::SetQuiet(true);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "quiet", "Editor", MB_OK), IDOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Quiet stops only the printing: the defaulted, the queued and the quiet box are all recorded.
    EXPECT_EQ(desk::MessageBoxes().size(), 3u);
}

TEST_F(Desk, ResetForgetsAnswersHandlerRecordsAndBeepsButNotQuiet) {
    desk::QueueAnswers({IDNO});
    desk::SetMessageBoxHandler([](const desk::MessageBoxEvent&) { return IDNO; });
    EXPECT_TRUE(MessageBeep(MB_ICONASTERISK));
    EXPECT_TRUE(MessageBeep(0));
    EXPECT_EQ(desk::BeepCount(), 2);
    MessageBoxA(nullptr, "x", "y", MB_OK);

    desk::Reset();
    EXPECT_TRUE(desk::MessageBoxes().empty());
    EXPECT_EQ(desk::BeepCount(), 0);
    ::testing::internal::CaptureStderr();
    // A handler left over from before Reset would have answered IDNO; IDYES is the first button of
    // MB_YESNO.
    EXPECT_EQ(MessageBoxA(nullptr, "after", "reset", MB_YESNO), IDYES); // default, not IDNO
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");            // still quiet
}

} // namespace
