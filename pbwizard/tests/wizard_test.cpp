// The one-DataWindow wizard driven at the desk over the sample model and the library stand-in:
// both pages both ways (Back, Next, Finish) with the chosen table and columns coming back, the
// move order, the name's length limit, the success box and the entry in the library; a given
// table; the overwrite question answered Yes, No and Cancel; the name copied back only when it
// fits; the ends when the diagram or the table is missing. Each page and the question are
// saved as PNGs.
#include <cstring>
#include <string>
#include <vector>

#include "pbwizard/resource_ids.h"
#include "tests/wizard_fixture.h"

namespace pbwizard_test {
namespace {

using Strings = std::vector<std::string>;

class Wizard : public WizardDesk {
  protected:
    int Run(const char* diagram, int tableId, const char* prefix, char* buffer, int maximum) {
        return CreateNewDataWindow(library_.c_str(), diagram, tableId, prefix, buffer, maximum,
                                   parent_, 6);
    }
};

// Page 1, Next, page 2 with a table and two columns, Back, page 1 again, Next: the table and the
// columns are chosen again; one more column, Finish: the DataWindow is in the library.
TEST_F(Wizard, ThroughThePagesBothWaysToTheFinish) {
    RECT firstPage{};
    RECT secondPage{};
    // Page 1: no table given, so no name yet and Next disabled until one is typed.
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateId, IDD_DW_NAME_STYLE);
        EXPECT_EQ(e.caption, "DataWindow Wizard");
        EXPECT_EQ(Text(e.hwnd, IDC_DW_NAME), "");
        EXPECT_FALSE(Enabled(e.hwnd, IDC_DW_NEXT));
        EXPECT_FALSE(Enabled(e.hwnd, IDC_DW_BACK));
        EXPECT_FALSE(Enabled(e.hwnd, IDOK));
        EXPECT_EQ(IsDlgButtonChecked(e.hwnd, IDC_DW_FREEFORM), BST_CHECKED);
        ASSERT_TRUE(desk::Type(Control(e.hwnd, IDC_DW_NAME), "d_customer_credit"));
        EXPECT_TRUE(Enabled(e.hwnd, IDC_DW_NEXT));
        ASSERT_TRUE(desk::Type(Control(e.hwnd, IDC_DW_COMMENT), "Credit limits by customer"));
        Click(e.hwnd, IDC_DW_GRID);
        SavePicture(e.hwnd, "dw_wizard_name_style.png");
        GetWindowRect(e.hwnd, &firstPage);
        Click(e.hwnd, IDC_DW_NEXT);
    });
    // Page 2: pick CUSTOMER, move columns 1 and 3, go back.
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateId, IDD_DW_COLUMNS);
        GetWindowRect(e.hwnd, &secondPage);
        EXPECT_EQ(List(e.hwnd, IDC_DW_AVAILABLE_COLUMNS), Strings{});
        EXPECT_FALSE(Enabled(e.hwnd, IDOK));
        EXPECT_FALSE(Enabled(e.hwnd, IDC_DW_NEXT));
        const HWND combo = Control(e.hwnd, IDC_DW_TABLE_COMBO);
        EXPECT_EQ(Items(combo, true), (Strings{"CUSTOMER", "ORDER_LINE", "PRODUCT", "SALES_ORDER",
                                               "SALES_REPRESENTATIVE_COMMISSION_RATES"}));
        ASSERT_TRUE(desk::SelectLine(combo, 0));
        EXPECT_EQ(List(e.hwnd, IDC_DW_AVAILABLE_COLUMNS),
                  (Strings{"CUST_ID", "CUST_NAME", "CITY", "CREDIT_LIMIT"}));
        EXPECT_FALSE(Enabled(e.hwnd, IDC_DW_ADD));
        EXPECT_TRUE(Enabled(e.hwnd, IDC_DW_ADD_ALL));
        SelectLines(e.hwnd, IDC_DW_AVAILABLE_COLUMNS, {1, 3});
        EXPECT_EQ(Text(e.hwnd, IDC_DW_COLUMN_NAME), "CREDIT_LIMIT");
        EXPECT_TRUE(Enabled(e.hwnd, IDC_DW_ADD));
        Click(e.hwnd, IDC_DW_ADD);
        // The last selected arrives first.
        EXPECT_EQ(List(e.hwnd, IDC_DW_SELECTED_COLUMNS), (Strings{"CREDIT_LIMIT", "CUST_NAME"}));
        EXPECT_EQ(List(e.hwnd, IDC_DW_AVAILABLE_COLUMNS), (Strings{"CUST_ID", "CITY"}));
        EXPECT_TRUE(Enabled(e.hwnd, IDOK));
        EXPECT_TRUE(Enabled(e.hwnd, IDC_DW_REMOVE_ALL));
        EXPECT_FALSE(Enabled(e.hwnd, IDC_DW_REMOVE));
        ASSERT_TRUE(desk::SelectLine(Control(e.hwnd, IDC_DW_SELECTED_COLUMNS), 1));
        EXPECT_EQ(Text(e.hwnd, IDC_DW_COLUMN_NAME), "CUST_NAME");
        EXPECT_TRUE(Enabled(e.hwnd, IDC_DW_REMOVE));
        SavePicture(e.hwnd, "dw_wizard_columns.png");
        Click(e.hwnd, IDC_DW_BACK);
    });
    // Page 1 again: what was entered is still there.
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateId, IDD_DW_NAME_STYLE);
        EXPECT_EQ(Text(e.hwnd, IDC_DW_NAME), "d_customer_credit");
        EXPECT_EQ(Text(e.hwnd, IDC_DW_COMMENT), "Credit limits by customer");
        EXPECT_EQ(IsDlgButtonChecked(e.hwnd, IDC_DW_GRID), BST_CHECKED);
        EXPECT_TRUE(Enabled(e.hwnd, IDC_DW_NEXT));
        Click(e.hwnd, IDC_DW_NEXT);
    });
    // Page 2 again: the same table and columns; CUST_ID added by a double-click, then Finish.
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(desk::TextOf(Control(e.hwnd, IDC_DW_TABLE_COMBO)), "CUSTOMER");
        EXPECT_EQ(List(e.hwnd, IDC_DW_SELECTED_COLUMNS), (Strings{"CREDIT_LIMIT", "CUST_NAME"}));
        EXPECT_EQ(List(e.hwnd, IDC_DW_AVAILABLE_COLUMNS), (Strings{"CUST_ID", "CITY"}));
        const HWND available = Control(e.hwnd, IDC_DW_AVAILABLE_COLUMNS);
        RECT line{};
        SendMessageA(available, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&line));
        ASSERT_TRUE(desk::DoubleClickAt(available, POINT{line.left + 5, line.top + 2}));
        EXPECT_EQ(List(e.hwnd, IDC_DW_SELECTED_COLUMNS),
                  (Strings{"CREDIT_LIMIT", "CUST_NAME", "CUST_ID"}));
        Click(e.hwnd, IDOK);
    });
    char name[41];
    std::strcpy(name, "unchanged");
    EXPECT_EQ(Run("Sales", 0, "d_", name, 40), IDOK);
    EXPECT_STREQ(name, "d_customer_credit");
    EXPECT_EQ(Ends(IDD_DW_NAME_STYLE), (std::vector<INT_PTR>{1001, 1001}));
    EXPECT_EQ(Ends(IDD_DW_COLUMNS), (std::vector<INT_PTR>{1000, IDOK}));
    // Page 2 opened where page 1 stood, keeping its own size.
    EXPECT_EQ(secondPage.left, firstPage.left);
    EXPECT_EQ(secondPage.top, firstPage.top);
    EXPECT_GT(secondPage.right - secondPage.left, firstPage.right - firstPage.left);

    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "DataWindow d_customer_credit was successfully created.");
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "Successful Generation");
    EXPECT_EQ(desk::MessageBoxes()[0].type, static_cast<UINT>(MB_ICONINFORMATION | MB_OK));
    EXPECT_EQ(Entries(), Strings{"d_customer_credit"});
    // A grid of the three columns in their order, updatable since the key is among them.
    const std::string source = Source("d_customer_credit");
    EXPECT_NE(source.find("processing=1"), std::string::npos);
    const size_t credit = source.find("COLUMN(NAME=~\"CUSTOMER.CREDIT_LIMIT");
    const size_t custName = source.find("COLUMN(NAME=~\"CUSTOMER.CUST_NAME");
    const size_t custId = source.find("COLUMN(NAME=~\"CUSTOMER.CUST_ID");
    ASSERT_NE(custId, std::string::npos) << source;
    EXPECT_LT(credit, custName);
    EXPECT_LT(custName, custId);
    EXPECT_NE(source.find("update=\"CUSTOMER\""), std::string::npos) << source;
}

// A name of 41 characters is refused with the framework's message and the page stays; 40 pass.
// Cancel on page 2 ends the run with 2, leaving the caller's buffer alone.
TEST_F(Wizard, FortyCharactersPassAndFortyOneDoNot) {
    const std::string forty(40, 'n');
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        ASSERT_TRUE(desk::SetText(Control(e.hwnd, IDC_DW_NAME), forty + "x"));
        Click(e.hwnd, IDC_DW_NEXT);
        EXPECT_TRUE(IsWindowVisible(e.hwnd));
        ASSERT_EQ(desk::MessageBoxes().size(), 1u);
        EXPECT_EQ(desk::MessageBoxes()[0].text, "Please enter no more than 40 characters.");
        ASSERT_TRUE(desk::SetText(Control(e.hwnd, IDC_DW_NAME), forty));
        Click(e.hwnd, IDC_DW_NEXT);
    });
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateId, IDD_DW_COLUMNS);
        Click(e.hwnd, IDCANCEL);
    });
    char name[64] = "unchanged";
    EXPECT_EQ(Run("Sales", 0, "", name, 63), IDCANCEL);
    EXPECT_STREQ(name, "unchanged");
    EXPECT_EQ(Ends(IDD_DW_NAME_STYLE), (std::vector<INT_PTR>{1001}));
    EXPECT_TRUE(Entries().empty());
}

// With a table given: the name is the prefix and the physical name, the comment the table's;
// page 2 hides the combo box and names the table in the label. A first run makes d_CUSTOMER of
// one column; then the overwrite question (its to-All buttons disabled) is answered: only Yes
// replaces the DataWindow, No and Cancel end the wizard with 7 and no message.
TEST_F(Wizard, AGivenTableAndTheOverwriteQuestion) {
    const auto firstPage = [&](const desk::DialogEvent& e) {
        EXPECT_EQ(Text(e.hwnd, IDC_DW_NAME), "d_CUSTOMER");
        EXPECT_EQ(Text(e.hwnd, IDC_DW_COMMENT), "Customers who place sales orders");
        EXPECT_TRUE(Enabled(e.hwnd, IDC_DW_NEXT));
        Click(e.hwnd, IDC_DW_NEXT);
    };
    desk::QueueDialogHandler(firstPage);
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_FALSE(Visible(e.hwnd, IDC_DW_TABLE_COMBO));
        EXPECT_EQ(Text(e.hwnd, IDC_DW_TABLE_LABEL), "Table: CUSTOMER");
        ASSERT_TRUE(desk::SelectLine(Control(e.hwnd, IDC_DW_AVAILABLE_COLUMNS), 1));
        Click(e.hwnd, IDC_DW_ADD);
        SavePicture(e.hwnd, "dw_wizard_given_table.png");
        Click(e.hwnd, IDOK);
    });
    char name[16] = "";
    ASSERT_EQ(Run("Sales", 601, "d_", name, 15), IDOK);
    const std::string oneColumn = Source("d_CUSTOMER");
    EXPECT_EQ(oneColumn.find("CUST_ID"), std::string::npos);
    EXPECT_EQ(oneColumn.find(" update="), std::string::npos); // no key: not updatable

    struct Case {
        int answer;
        int result;
        bool replaced;
    };
    for (const Case c :
         {Case{IDC_OW_NO, 7, false}, Case{IDCANCEL, 7, false}, Case{IDC_OW_YES, IDOK, true}}) {
        desk::Reset();
        desk::SetQuiet(true);
        desk::QueueDialogHandler(firstPage);
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            Click(e.hwnd, IDC_DW_ADD_ALL);
            desk::QueueDialogHandler([&](const desk::DialogEvent& q) {
                EXPECT_EQ(q.templateName, "OverWriteDialog");
                EXPECT_EQ(q.caption, "Creating DataWindows");
                EXPECT_EQ(Text(q.hwnd, IDC_OW_MESSAGE),
                          "A DataWindow called d_CUSTOMER already exists in " + library_ +
                              ". Overwrite?");
                EXPECT_FALSE(Enabled(q.hwnd, IDC_OW_YES_TO_ALL));
                EXPECT_FALSE(Enabled(q.hwnd, IDC_OW_NO_TO_ALL));
                if (c.answer == IDC_OW_YES) SavePicture(q.hwnd, "dw_overwrite_question.png");
                Click(q.hwnd, c.answer);
            });
            Click(e.hwnd, IDOK);
        });
        EXPECT_EQ(Run("Sales", 601, "d_", name, 15), c.result) << c.answer;
        EXPECT_EQ(desk::MessageBoxes().size(), c.replaced ? 1u : 0u) << c.answer;
        const std::string source = Source("d_CUSTOMER");
        EXPECT_EQ(source.find("CUSTOMER.CUST_ID") != std::string::npos, c.replaced) << c.answer;
        EXPECT_EQ(source.find("update=\"CUSTOMER\"") != std::string::npos, c.replaced);
    }
    EXPECT_EQ(Entries(), Strings{"d_CUSTOMER"});
}

// The name goes back only when it fits the caller's length; the result is 1 either way.
TEST_F(Wizard, TheNameIsCopiedBackOnlyWhenItFits) {
    // "d_PRODUCT" has 9 characters; the second run replaces the first one's DataWindow.
    for (const int maximum : {8, 9}) {
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) { Click(e.hwnd, IDC_DW_NEXT); });
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            Click(e.hwnd, IDC_DW_ADD_ALL);
            if (maximum == 9)
                desk::QueueDialogHandler(
                    [&](const desk::DialogEvent& q) { Click(q.hwnd, IDC_OW_YES); });
            Click(e.hwnd, IDOK);
        });
        char name[16] = "unchanged";
        EXPECT_EQ(Run("Sales", 604, "d_", name, maximum), IDOK);
        EXPECT_STREQ(name, maximum == 9 ? "d_PRODUCT" : "unchanged") << maximum;
    }
}

// No diagram of the name, or a given table the diagram does not have (page 1 ends as it opens):
// 7, and the buffer keeps what it held.
TEST_F(Wizard, AMissingDiagramOrTableEndsWithSeven) {
    char name[16] = "unchanged";
    EXPECT_EQ(Run("No Such Diagram", 0, "d_", name, 15), 7);
    EXPECT_TRUE(desk::Dialogs().empty());
    EXPECT_EQ(Run("Sales", 999, "d_", name, 15), 7);
    EXPECT_STREQ(name, "unchanged");
}

} // namespace
} // namespace pbwizard_test
