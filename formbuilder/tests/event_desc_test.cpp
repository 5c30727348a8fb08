// Event descriptors: the parameters of standard events, the order of sub-events by position, the
// joining of code into a section, and the assembled code.
#include <gtest/gtest.h>

#include <string>

#include "formbuilder/event_desc.h"

namespace {

// Follows an event descriptor from Init, which picks the parameter list from the event name and
// the control kind, to its finished code. AddSubEventCode files each piece under a sub-event
// number and a section of it; PrepareEventCode then joins the sections of each sub-event in turn,
// and GetEventCode gives the result. The pieces reach that text only through PrepareEventCode, so
// the tests call it before they read what was assembled.
TEST(EventDesc, StandardEventsTakeTheirParameters) {
    struct Case {
        const char* event;
        const char* kind;
        const char* parameters; // null: none
    };
    // Event and kind have to match together and by exact case: "keypress" gets nothing, nor does
    // KeyPress on a form. The two spreadsheet events name Row and Col in opposite order, so their
    // lists cannot be shared.
    const Case cases[] = {
        {"KeyPress", "TextBox", "KeyAscii As Integer"},
        {"KeyPress", "MSMask.MaskEdBox", "KeyAscii As Integer"},
        {"KeyPress", "Form", nullptr},
        {"KeyPress", nullptr, nullptr},
        {"keypress", "TextBox", nullptr},
        {"Validate", "Data", "Action As Integer, Save As Integer"},
        {"EditMode", "SpreadSheet",
         "Col As Long, Row As Long, Mode As Integer, ChangeMade As Integer"},
        {"Change", "SpreadSheet", "Row As Long, Col As Long"},
        {"Click", "SSCheck", "Value As Integer"},
        {"Click", "CommandButton", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + "/" + (c.kind ? c.kind : "null"));
        CEventDesc event;
        ASSERT_EQ(event.Init(c.event, nullptr, c.kind), 0);
        EXPECT_STREQ(event.GetEventName(), c.event);
        if (c.parameters)
            EXPECT_STREQ(event.GetParameters(), c.parameters);
        else
            EXPECT_EQ(event.GetParameters(), nullptr);
        EXPECT_EQ(event.GetSubEventCount(), 0);
        // Init was given no code and nothing has been assembled, so the text is null, not empty.
        EXPECT_EQ(event.GetEventCode(), nullptr);
    }
    CEventDesc unnamed;
    EXPECT_EQ(unnamed.Init(nullptr, nullptr, "TextBox"), 4);
}

TEST(EventDesc, SubEventsAreWrittenInTheOrderTheirPositionsGive) {
    CEventDesc event;
    ASSERT_EQ(event.Init("Load", nullptr, "Form"), 0);
    EXPECT_EQ(event.AddSubEventCode("one\r\n", 1, 0, SUBEVENT_LAST, SUBEVENT_APPEND), 0);
    EXPECT_EQ(event.AddSubEventCode("two\r\n", 2, 0, SUBEVENT_LAST, SUBEVENT_APPEND), 0);
    // Made last but placed first, so the order becomes 3, 1, 2.
    EXPECT_EQ(event.AddSubEventCode("three\r\n", 3, 0, SUBEVENT_FIRST, SUBEVENT_APPEND), 0);
    ASSERT_EQ(event.PrepareEventCode(), 0);
    // Each sub-event is closed with a line end of its own. As these pieces already end in one, a
    // blank line follows each of them.
    EXPECT_STREQ(event.GetEventCode(), "three\r\n\r\none\r\n\r\ntwo\r\n\r\n");

    // Before sub-event 2; an unknown anchor puts the new one last.
    EXPECT_EQ(event.AddSubEventCode("four\r\n", 4, 1, 2, SUBEVENT_APPEND), 0);
    EXPECT_EQ(event.AddSubEventCode("nine\r\n", 5, 1, 9, SUBEVENT_APPEND), 0);
    // The position counts only when the sub-event is made.
    EXPECT_EQ(event.AddSubEventCode("again\r\n", 1, 1, SUBEVENT_FIRST, SUBEVENT_APPEND), 0);
    ASSERT_EQ(event.PrepareEventCode(), 0);
    // "again" went into section 1 of the existing sub-event 1, so it follows "one" from section 0
    // with no blank line between them.
    EXPECT_STREQ(event.GetEventCode(),
                 "three\r\n\r\none\r\nagain\r\n\r\nfour\r\n\r\ntwo\r\n\r\nnine\r\n\r\n");
    EXPECT_EQ(event.GetSubEventCount(), 5);
    // Assembling again gives the same text.
    const std::string first = event.GetEventCode();
    ASSERT_EQ(event.PrepareEventCode(), 0);
    EXPECT_EQ(first, event.GetEventCode());
}

TEST(EventDesc, SectionsJoinCodeInFrontOrBehind) {
    CEventDesc event;
    // Code given to Init can be read at once, but the assembly below replaces it and does not add
    // to it.
    ASSERT_EQ(event.Init("Click", "replaced", "CommandButton"), 0);
    EXPECT_STREQ(event.GetEventCode(), "replaced");
    EXPECT_EQ(event.AddSubEventCode("body", 0, 1, SUBEVENT_LAST, SUBEVENT_APPEND), 0);
    EXPECT_EQ(event.AddSubEventCode("front ", 0, 1, SUBEVENT_LAST, SUBEVENT_PREPEND), 0);
    EXPECT_EQ(event.AddSubEventCode(" back", 0, 1, SUBEVENT_LAST, SUBEVENT_APPEND), 0);
    // Sections 0 and 2 are filled after section 1; in the text the section number decides, not the
    // order of the calls.
    EXPECT_EQ(event.AddSubEventCode("If x Then ", 0, 0, SUBEVENT_LAST, SUBEVENT_APPEND), 0);
    EXPECT_EQ(event.AddSubEventCode(" End If", 0, 2, SUBEVENT_LAST, SUBEVENT_APPEND), 0);
    EXPECT_STREQ(event.GetSubEventCode(0, 1), "front body back");
    // A section beyond the last and an unknown sub-event both give null.
    EXPECT_EQ(event.GetSubEventCode(0, 3), nullptr);
    EXPECT_EQ(event.GetSubEventCode(7, 1), nullptr);
    ASSERT_EQ(event.PrepareEventCode(), 0);
    EXPECT_STREQ(event.GetEventCode(), "If x Then front body back End If\r\n");
}

TEST(EventDesc, BadArgumentsAndEmptyPieces) {
    CEventDesc event;
    ASSERT_EQ(event.Init("Load", nullptr, "Form"), 0);
    EXPECT_EQ(event.AddSubEventCode(nullptr, 0, 1, SUBEVENT_LAST, 0), 4);
    // Refused before a sub-event is made: the text below holds the line end of sub-event 3 alone.
    EXPECT_EQ(event.AddSubEventCode("x", -1, 1, SUBEVENT_LAST, 0), 5);
    // A bad section still leaves the new sub-event, which contributes its line end.
    EXPECT_EQ(event.AddSubEventCode("x", 3, 7, SUBEVENT_LAST, 0), 3);
    EXPECT_NE(event.FindSubEvent(3), nullptr);
    ASSERT_EQ(event.PrepareEventCode(), 0);
    EXPECT_STREQ(event.GetEventCode(), "\r\n");

    CEventDesc empty;
    ASSERT_EQ(empty.Init("Resize", nullptr, "Form"), 0);
    ASSERT_EQ(empty.PrepareEventCode(), 0);
    // Assembling without sub-events gives an empty string, whereas before assembly the code is
    // null.
    ASSERT_NE(empty.GetEventCode(), nullptr);
    EXPECT_STREQ(empty.GetEventCode(), "");

    EXPECT_EQ(empty.AddDeclarations(nullptr), 4);
    EXPECT_EQ(empty.AddDeclarations("Dim a\r\n"), 0);
    EXPECT_EQ(empty.AddDeclarations("Dim b\r\n"), 0);
    // Declarations are joined just as given, so each caller brings its own line end.
    EXPECT_STREQ(empty.GetDeclarations(), "Dim a\r\nDim b\r\n");
    EXPECT_EQ(empty.SetEventName(nullptr), 4);
    EXPECT_EQ(empty.SetEventName("Unload"), 0);
    EXPECT_STREQ(empty.GetEventName(), "Unload");
}

} // namespace
