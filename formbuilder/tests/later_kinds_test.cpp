// The masked edit, option group and spreadsheet grid kinds: their rules and example values
// (mask lengths and MaxLength, option columns and button names, grid widths, the code around a
// child's refresh); their whole forms are the kind table's goldens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formbuilder/data_ctrl.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/masked_edit_kind.h"
#include "formbuilder/option_group_kind.h"
#include "formbuilder/relation_desc.h"
#include "formbuilder/spreadsheet_grid_kind.h"
#include "formbuilder/tests/kind_fixture.h"

namespace formbuilder_test {
namespace {

std::string EventCode(CCtrlDesc* control, const char* name) {
    CEventDesc* event = control ? control->GetEvent(name) : nullptr;
    if (!event || event->PrepareEventCode() != 0 || !event->GetEventCode()) return "<none>";
    return event->GetEventCode();
}

std::string ProcedureCode(CFormDesc& form, const std::string& name) {
    CEventDesc* procedure = form.GetProcedure(name.c_str());
    if (!procedure || procedure->PrepareEventCode() != 0) return "<none>";
    return procedure->GetEventCode() ? procedure->GetEventCode() : "";
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The mask sizes the box (its length and 2 characters); "ESMLIM" from 1 to 64 is the MaxLength.
TEST(MaskedEdit, MaskLengthAndMaxLength) {
    struct Case {
        const char* mask; // null: none
        LONG limit;       // -1: none
        int characters;
        const char* maxLength;
    };
    // The limits sit on both sides of each bound: 64 and 1 are written as MaxLength, 65 and 0 are
    // dropped, and -1 leaves the property out of the model altogether. The width follows the mask
    // when there is one, so "##/##/####" gives 10 + 2 = 12 although the datatype holds 20
    // characters.
    const Case cases[] = {
        {"(###) ###-####", 64, 16, "64"}, // a 14-character mask
        {"##/##/####", 65, 12, "<none>"},
        {nullptr, 0, 22, "<none>"}, // char(20): the datatype's 20 characters
        {nullptr, 1, 22, "1"},
        {nullptr, -1, 22, "<none>"},
    };
    for (const WORD version : {3, 4}) {
        for (const Case& c : cases) {
            // The null mask is replaced by a text here because appending a null pointer to a
            // std::string is undefined.
            SCOPED_TRACE(std::to_string(version) + (c.mask ? c.mask : "no mask") + " " +
                         std::to_string(c.limit));
            KindForm kinds(version);
            CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
            CAttribDesc* phone = kinds.AddAttribute(orders, "PHONE", 5, "char(20)");
            if (c.mask) KindForm::GroupText(phone, kEditStyle, "ESMMSK", c.mask);
            if (c.limit >= 0) KindForm::GroupNumber(phone, kEditStyle, "ESMLIM", c.limit);
            ASSERT_EQ(kinds.Generate(orders), 0u);
            // The dynamic_cast gives null both for a control that is missing and for one of
            // another class, so the assertion below covers the two cases before the box is used.
            auto* box = dynamic_cast<CMaskEdCtrl*>(kinds.Control("mebE1PHONE"));
            ASSERT_NE(box, nullptr);
            // Only the class name depends on the version; the width, MaxLength and Mask are
            // expected to be the same for 3 and 4.
            EXPECT_STREQ(box->GetClassName(), version == 3 ? "MaskEdBox" : "MSMask.MaskEdBox");
            EXPECT_EQ(box->CalcCharWidth(), c.characters);
            EXPECT_EQ(PropertyText(box, "MaxLength"), c.maxLength);
            EXPECT_EQ(PropertyText(box, "Mask"), c.mask ? c.mask : "<none>");
        }
    }
}

// Without a list the field's value is shown trimmed; a translation asked for without a list
// fails the binding; "ESMCOD" adds the validity check.
TEST(MaskedEdit, TranslationFollowsTheListAndTheEditStyle) {
    struct Case {
        bool list;
        LONG spin; // ESMSPN
        LONG code; // ESMCOD
        unsigned status;
        bool translates;
        bool checks;
    };
    // ESMCOD alone has no effect: the last row has a list and asks for the check, but without
    // ESMSPN the Validate code neither translates nor checks.
    const Case cases[] = {
        {false, 0, 0, 0, false, false},
        // A translation without a list to translate with fails the box's binding, which the
        // visualizer does not pass on: the box is shown without it.
        {false, 1, 0, 0, false, false},
        {true, 1, 0, 0, true, false},
        {true, 1, 1, 0, true, true},
        {true, 0, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.list) + std::to_string(c.spin) + std::to_string(c.code));
        KindForm kinds(3);
        CEntityDesc* orders = kinds.AddEntity(1, "ORDERS");
        CAttribDesc* state = kinds.AddAttribute(orders, "STATE", 5);
        if (c.list) {
            kinds.AddList("States", {{"Open", "O"}, {"Closed", "C"}});
            state->AddProperty(Text("States"), "COL_VLDLIST");
        }
        // Both settings are written even when they are 0, so the rows show that a stored 0 counts
        // as off, not just an absent property.
        KindForm::GroupNumber(state, kEditStyle, "ESMSPN", c.spin);
        KindForm::GroupNumber(state, kEditStyle, "ESMCOD", c.code);
        ASSERT_EQ(kinds.Generate(orders), c.status);
        if (c.status != 0) continue;
        const std::string show = ProcedureCode(kinds.Form(), "ORDERS_SetToScreen");
        // Comparing with the flag tests both directions: the trimmed value must appear without a
        // list and must be absent with one. Display depends on the list alone, so the last row
        // still shows the display text although its Validate code does not translate back.
        EXPECT_EQ(Contains(show, "\t\tsValue = Trim(zTmpField)\r\n"), !c.list);
        EXPECT_EQ(Contains(show, "kd_GetDisplayValue(zTmpField, States_List(), sValue)"), c.list);
        // The mask is saved, emptied and put back around the assignment, in that order, because a
        // masked edit control refuses text that does not fit its current mask.
        EXPECT_TRUE(Contains(show, "\t\tsMask = mebE1STATE.Mask\r\n\t\tmebE1STATE.Mask = \"\"\r\n"
                                   "\t\tmebE1STATE.Text = sValue\r\n"
                                   "\t\tmebE1STATE.Mask = sMask\r\n"));
        // The checks on a field are gathered in the Validate event of the entity's data control,
        // not in an event of the box, so that is where the code is looked for.
        const std::string validate =
            EventCode(static_cast<CCtrlDesc*>(orders->GetDataCtrl()), "Validate");
        EXPECT_EQ(Contains(validate, "kd_GetDataValue(sBuff, States_List(), sValue)"),
                  c.translates);
        EXPECT_EQ(Contains(validate, "Not a valid value for field STATE"), c.checks);
        EXPECT_EQ(orders->GetRegCtrlIndexCount(), 1); // each bound box counts once
    }
}

// The frame holds a button per list entry, named from 1 in list order, laid out in "ESRACC"
// columns; the frame's width and height follow the widest button and the rows.
TEST(OptionGroup, ColumnsAndButtonNames) {
    struct Case {
        LONG across; // -1: none
        int columns;
    };
    const std::vector<std::pair<std::string, std::string>> days = {
        {"Mon", "1"}, {"Tue", "2"}, {"Wed", "3"}, {"Thu", "4"},
        {"Fri", "5"}, {"Sat", "6"}, {"Sun", "7"}};
    // An absent setting, 1 and 0 must all end in one column; a 0 taken literally would leave no
    // column to place buttons in and would divide by zero in the row count.
    for (const Case c : {Case{-1, 1}, Case{1, 1}, Case{3, 3}, Case{0, 1}}) {
        SCOPED_TRACE(c.across);
        KindForm kinds(4);
        CEntityDesc* shifts = kinds.AddEntity(1, "SHIFTS");
        CAttribDesc* day = kinds.AddAttribute(shifts, "DAY", 1);
        kinds.AddList("Days", days);
        day->AddProperty(Text("Days"), "EST_VLDLIST");
        if (c.across >= 0) KindForm::GroupNumber(day, kEditStyle, "ESRACC", c.across);
        ASSERT_EQ(kinds.Generate(shifts), 0u);

        CCtrlDesc* frame = kinds.Control("opgE1DAY");
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->GetGroupList(), nullptr);
        std::vector<std::string> names;
        long widest = 0;
        long height = 0;
        // GetNext returns the entry at pos and moves pos on, and pos becomes null after the tail,
        // which ends the loop.
        for (POSITION pos = frame->GetGroupList()->GetHeadPosition(); pos;) {
            auto* entry = static_cast<CHILDCTRLDESC*>(frame->GetGroupList()->GetNext(pos));
            names.push_back(entry->child->GetCtrlName());
            EXPECT_EQ(entry->kind, 1);
            EXPECT_EQ(entry->active, 1);
            widest = std::max(widest, std::stol(PropertyText(entry->child, "Width")));
            EXPECT_EQ(static_cast<long>(entry->width),
                      std::stol(PropertyText(entry->child, "Width")));
            // Each pass overwrites the height, so the last button's height stands for every row in
            // the frame's expected height below.
            height = std::stol(PropertyText(entry->child, "Height"));
        }
        EXPECT_EQ(names, (std::vector<std::string>{"obE1DAY1", "obE1DAY2", "obE1DAY3", "obE1DAY4",
                                                   "obE1DAY5", "obE1DAY6", "obE1DAY7"}));
        // Only the frame is the form's; its buttons come through it.
        EXPECT_EQ(kinds.Control("obE1DAY1"), nullptr);
        auto* visualizer = static_cast<COptionButtonVisualizer*>(day->GetVisualizer());
        EXPECT_EQ(visualizer->GetButtonCount(), 7);

        // The buttons' items sit in the group after the frame, in columns 0, 1, 2, 0, ...
        CPtrList* items = visualizer->GetCtrlGroup()->GetItemList();
        // The static_cast checks nothing, so the item's kind is asserted before its columns are
        // read through the group pointer.
        auto* inner = static_cast<CCtrlGroup*>(items->GetTail());
        ASSERT_EQ(inner->GetKind(), POSITEM_GROUP);
        // The group holds one column more than the buttons occupy: with 3 across it reports 4,
        // while the buttons use only 0 to 2.
        EXPECT_EQ(inner->GetColumnCount(), c.columns + 1);
        EXPECT_EQ(inner->GetCurrY(), 100);
        int n = 0;
        for (POSITION pos = inner->GetItemList()->GetHeadPosition(); pos; ++n)
            EXPECT_EQ(static_cast<CPosListItem*>(inner->GetItemList()->GetNext(pos))->GetColumn(),
                      n % c.columns);
        // Rounds up so that a partly filled row counts: 7 buttons in 3 columns give (7 + 2) / 3 =
        // 3 rows, and in 1 column 7 rows.
        const int rows = (7 + c.columns - 1) / c.columns;
        // The width is a margin of 100 on the left and another 100 after each column, with every
        // column as wide as the widest button. The height starts from the group's first row at
        // 100, adds 50 below each button and leaves 50 at the bottom, which makes up the 150.
        EXPECT_EQ(std::stol(PropertyText(frame, "Width")), 100 + c.columns * (widest + 100));
        EXPECT_EQ(std::stol(PropertyText(frame, "Height")), rows * (height + 50) + 150);
        EXPECT_EQ(PropertyText(frame, "BackColor"), "12632256"); // Silver
    }
}

// The buttons' layout: the column's offset at the current row; the last column moves the row.
TEST(OptionGroup, ButtonsAreLaidOutInsideTheFrame) {
    KindForm kinds(3);
    CEntityDesc* shifts = kinds.AddEntity(1, "SHIFTS");
    CAttribDesc* day = kinds.AddAttribute(shifts, "DAY", 1);
    kinds.AddList("Days", {{"Mon", "1"}, {"Tue", "2"}, {"Wed", "3"}});
    day->AddProperty(Text("Days"), "EST_VLDLIST");
    // Two columns for three buttons fill one row and start a second, so both the step to the right
    // and the step down are exercised.
    KindForm::GroupNumber(day, kEditStyle, "ESRACC", 2);
    ASSERT_EQ(kinds.Generate(shifts), 0u);
    auto* inner =
        static_cast<CCtrlGroup*>(day->GetVisualizer()->GetCtrlGroup()->GetItemList()->GetTail());
    std::vector<std::pair<float, float>> places;
    for (POSITION pos = inner->GetItemList()->GetHeadPosition(); pos;) {
        auto* item = static_cast<CCtrlPosItem*>(inner->GetItemList()->GetNext(pos));
        // The buttons must be laid out in list order, since the current row is kept in the group
        // and carried from one call to the next.
        ASSERT_EQ(item->GetCtrl()->DoLayout(item, inner), 0);
        places.emplace_back(item->GetLeft(), item->GetTop());
    }
    // The second column's offset is taken from the group, so the test does not depend on the
    // measured width of the buttons.
    const float second = inner->GetColumnPos(1);
    // 273 high buttons: rows 100 and 100 + 273 + 50.
    EXPECT_EQ(places, (std::vector<std::pair<float, float>>{
                          {100.0f, 100.0f}, {second, 100.0f}, {100.0f, 423.0f}}));
}

// The kind takes only the edit style's list; "ESRLFT" and "ESR3D" change the buttons; the
// Validate block ends as the attribute asks (required, empty as Null, empty text).
TEST(OptionGroup, ListStyleAndTheEndOfTheValidateBlock) {
    struct Case {
        const char* listProperty;
        WORD version;
        bool required;
        LONG emptyIsNull;
        unsigned status;
        const char* caseElse;
    };
    // The first row names its list through the column property, which this kind does not accept:
    // Generate returns 5 and no frame is made. The other rows differ in how the Case Else branch,
    // reached when no button is chosen, treats the field.
    const Case cases[] = {
        {"COL_VLDLIST", 4, false, 0, 5, ""},
        {"EST_VLDLIST", 3, true, 0, 0,
         "\tCase Else\r\n\t\tBeep\r\n\t\tMsgBox(\"DAY is a required field; record not "
         "saved!\")\r\n\t\tGoTo SHIFTS_BadData\r\n\tEnd Select\r\n"},
        {"EST_VLDLIST", 4, false, 1, 0,
         "\tCase Else\r\n\t\tdsSHIFTS.Recordset.Fields(\"DAY\") = Null\r\n\tEnd Select\r\n"},
        {"EST_VLDLIST", 4, false, 0, 0,
         "\tCase Else\r\n\t\tdsSHIFTS.Recordset.Fields(\"DAY\") = \"\"\r\n\tEnd Select\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.listProperty) + std::to_string(c.version));
        KindForm kinds(c.version);
        CEntityDesc* shifts = kinds.AddEntity(1, "SHIFTS");
        CAttribDesc* day = kinds.AddAttribute(shifts, "DAY", 1);
        // Display texts and data values with quotes stay one literal each.
        kinds.AddList("Days", {{"Mon", "1"}, {"Tue \"early\"", "2\""}});
        day->AddProperty(Text("Days"), c.listProperty);
        if (c.required) day->AddProperty(Long(1), "REQUIRED");
        KindForm::GroupNumber(day, kColProp, "CD_EIN", c.emptyIsNull);
        // ESRLFT shows up as Alignment 1. ESR3D depends on the version: 3 switches to the SSOption
        // class and sets no Appearance, while 4 keeps OptionButton and sets Appearance to 1.
        KindForm::GroupNumber(day, kEditStyle, "ESRLFT", 1);
        KindForm::GroupNumber(day, kEditStyle, "ESR3D", 1);
        ASSERT_EQ(kinds.Generate(shifts), c.status);
        if (c.status != 0) {
            EXPECT_EQ(kinds.Control("opgE1DAY"), nullptr);
            continue;
        }
        CCtrlDesc* frame = kinds.Control("opgE1DAY");
        auto* first = static_cast<CHILDCTRLDESC*>(frame->GetGroupList()->GetHead())->child;
        EXPECT_STREQ(first->GetClassName(), c.version == 3 ? "SSOption" : "OptionButton");
        EXPECT_EQ(PropertyText(first, "Appearance"), c.version == 3 ? "<none>" : "1");
        EXPECT_EQ(PropertyText(first, "Alignment"), "1");
        const std::string validate =
            EventCode(static_cast<CCtrlDesc*>(shifts->GetDataCtrl()), "Validate");
        // Visual Basic writes a quote inside a literal as two quotes, so the data value 2" has to
        // appear as "2""" both here and in the Case label of the display code.
        EXPECT_TRUE(Contains(validate, "\t\tCase obE1DAY2.Value\r\n"
                                       "\t\t\tdsSHIFTS.Recordset.Fields(\"DAY\") = \"2\"\"\"\r\n"));
        EXPECT_TRUE(Contains(validate, c.caseElse)) << validate;
        const std::string show = ProcedureCode(kinds.Form(), "SHIFTS_SetToScreen");
        EXPECT_TRUE(Contains(show, "\t\t\tCase \"2\"\"\"\r\n\t\t\tobE1DAY2.Value = TRUE\r\n"));
        // A stored value that matches no entry must clear every button, otherwise the choice of
        // the previous record would stay visible.
        EXPECT_TRUE(Contains(show, "\t\t\tCase Else\r\n\t\t\t\tobE1DAY1.Value = FALSE\r\n"
                                   "\t\t\t\tobE1DAY2.Value = FALSE\r\n\t\t\tEnd Select\r\n"));
    }
}

// The spreadsheet is as wide as its columns allow, its set-up block comes once, and a failed
// column keeps its number for the next attribute.
TEST(SpreadsheetGrid, WidthSetUpAndColumns) {
    for (const int columns : {5, 6}) {
        SCOPED_TRACE(columns);
        KindForm kinds(3);
        CEntityDesc* lines = kinds.AddEntity(1, "LINES", "GRID");
        for (int i = 0; i < columns; ++i)
            kinds.AddAttribute(lines, ("COL" + std::to_string(i)).c_str(), 4);
        ASSERT_EQ(kinds.Generate(lines), 0u);
        CCtrlDesc* grid = kinds.Control("grdLINES");
        ASSERT_NE(grid, nullptr);
        // The width does not grow in proportion to the columns: at a fifth of 7950 each, six would
        // need 9540, but 8470 is expected.
        EXPECT_EQ(PropertyText(grid, "Width"), columns == 5 ? "7950" : "8470");
        EXPECT_EQ(PropertyText(grid, "Height"), "1250");
        EXPECT_EQ(PropertyText(grid, "TabIndex"), "<none>");
        EXPECT_EQ(lines->IsGrid(), 1);
        EXPECT_EQ(lines->HasCustomGridColumns(), 0);
        CEventDesc* load = kinds.Form().GetEvent("Load");
        ASSERT_EQ(load->PrepareEventCode(), 0);
        const std::string code = load->GetEventCode();
        // The forward search includes the number and the backward one does not, so a second
        // .MaxCols line with whatever value would make the two positions differ.
        EXPECT_EQ(code.find(".MaxCols = " + std::to_string(columns)), code.rfind(".MaxCols = "));
        EXPECT_TRUE(Contains(code, "\tgrdLINES.Col = " + std::to_string(columns) + "\r\n"));
    }

    KindForm kinds(3);
    CEntityDesc* lines = kinds.AddEntity(1, "LINES", "GRID");
    ASSERT_EQ(kinds.Generate(lines), 0u);
    auto* grid = static_cast<CFarPointGridVisualizer*>(lines->GetGridVisualizer());
    // This attribute is added after Generate so that the test can hand it to the grid itself and
    // see the result, 2, directly. The current column must still be 1 afterwards.
    CAttribDesc* nameless = kinds.AddAttribute(lines, "", 4);
    EXPECT_EQ(grid->AddAttribToGrid(nameless), 2u);
    EXPECT_EQ(grid->GetGridCtrl()->GetCurrColNum(), 1);
}

// Repopulation: a top-level grid sets its record source, a child grid refreshes from its parent;
// the parent's EditMode procedure is written once however many children it has.
TEST(SpreadsheetGrid, RepopulationAndTheRefreshOfChildren) {
    KindForm kinds(3);
    CEntityDesc* orders = kinds.AddEntity(1, "ORDERS", "GRID");
    kinds.AddAttribute(orders, "ORDER_NO", 4);
    CEntityDesc* lines = kinds.AddEntity(2, "LINES", "GRID");
    kinds.AddAttribute(lines, "LINE_NO", 4);
    ASSERT_EQ(kinds.Generate(orders), 0u);
    ASSERT_EQ(kinds.Generate(lines), 0u);
    CRelationDesc relation;
    ASSERT_EQ(lines->AddParent(orders, &relation), 0u);
    auto* parent = static_cast<CFarPointGridVisualizer*>(orders->GetGridVisualizer());
    auto* child = static_cast<CFarPointGridVisualizer*>(lines->GetGridVisualizer());

    // Both calls add to the same form procedure, so the parent has to go first for its refresh to
    // come before LINES_DoRefresh, which is passed the parent's data control.
    ASSERT_EQ(parent->RepopulateNode(), 0);
    ASSERT_EQ(child->RepopulateNode(), 0);
    EXPECT_EQ(ProcedureCode(kinds.Form(), "frmKinds_Repopulate"),
              "\tdsORDERS.RecordSource = sORDERS_Select\r\n\tgrdORDERS.Redraw = False\r\n"
              "\tdsORDERS.Refresh\r\n\tgrdORDERS.Redraw = True\r\n\tORDERS_SetToScreen\r\n"
              "\tLINES_DoRefresh dsORDERS\r\n\tLINES_SetToScreen\r\n\r\n");

    CString parentCode;
    CString childCode;
    // The second pass stands for another child. The two buffers belong to the caller and grow on
    // each call, which is why their lines are expected twice, whereas the EditMode text compared
    // at the end must hold a single If block.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(parent->DoParentPreChildRepopulate(parentCode, childCode, lines), 0);
        ASSERT_EQ(child->DoChildPostChildRepopulate(parentCode, childCode, orders), 0);
    }
    EXPECT_STREQ(static_cast<const char*>(parentCode),
                 "\t\tkd_fpShowCurrRow grdORDERS\r\n\t\tkd_fpShowCurrRow grdORDERS\r\n");
    EXPECT_STREQ(static_cast<const char*>(childCode),
                 "\t\tgrdLINES.Redraw = False\r\n\t\tkd_fpRefresh dsLINES,grdLINES\r\n"
                 "\t\tgrdLINES.Redraw = True\r\n\t\tgrdLINES.Redraw = False\r\n"
                 "\t\tkd_fpRefresh dsLINES,grdLINES\r\n\t\tgrdLINES.Redraw = True\r\n");
    EXPECT_EQ(EventCode(parent->GetGridCtrl(), "EditMode"),
              "\tIf Mode Then\r\n\t\tkd_fpShowCurrRow grdORDERS\r\n\tEnd If\r\n\r\n");
}

} // namespace
} // namespace formbuilder_test
