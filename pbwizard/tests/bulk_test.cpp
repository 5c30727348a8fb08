// The bulk generation driven at the desk over the "Sales" diagram and the library stand-in: the
// table lists and moves, a run with Yes to All and one with No to All over a library that
// already holds two of the DataWindows, Cancel pressed half-way, Cancel in the overwrite
// question, a composed name too long for a library entry, and the prefix written back within
// its documented maximum. The log lines and the library's entries are checked after each run;
// the dialogs are saved as PNGs.
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "pbwizard/resource_ids.h"
#include "tests/wizard_fixture.h"

namespace pbwizard_test {
namespace {

using Strings = std::vector<std::string>;

const Strings kSalesTables = {"CUSTOMER", "ORDER_LINE", "PRODUCT", "SALES_ORDER",
                              "SALES_REPRESENTATIVE_COMMISSION_RATES"};

class Bulk : public WizardDesk {
  protected:
    void SetUp() override {
        WizardDesk::SetUp();
        if (HasFatalFailure()) return;
        // Two of the DataWindows a run over the first four tables makes exist already.
        MakeEntry("Sales", 604, "dw_PRODUCT");
        MakeEntry("Sales", 602, "dw_SALES_ORDER");
        earlierOrder_ = Source("dw_SALES_ORDER");
        desk::Reset();
        desk::SetQuiet(true);
    }
    // The log's lines.
    static Strings LogLines(HWND progress) {
        Strings lines;
        std::istringstream log(Text(progress, IDC_PG_LOG));
        for (std::string line; std::getline(log, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    // Picks the first four tables, the prefix and the style, and presses Finish; the overwrite
    // question is answered by `answer` (which may do more), the finished progress window is
    // looked at by `check` and closed with OK.
    void Finish(HWND bulk, const std::string& prefix, std::initializer_list<int> tables,
                std::function<void(const desk::DialogEvent&)> answer,
                std::function<void(HWND)> check) {
        SelectLines(bulk, IDC_DW_AVAILABLE_TABLES, tables);
        Click(bulk, IDC_DW_ADD);
        ASSERT_TRUE(desk::SetText(Control(bulk, IDC_DW_PREFIX), prefix));
        Click(bulk, IDC_DW_TABULAR);
        if (answer) desk::QueueDialogHandler(answer);
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            EXPECT_EQ(e.templateId, IDD_DW_PROGRESS);
            EXPECT_EQ(e.caption, "Creating DataWindows");
            EXPECT_TRUE(Visible(e.hwnd, IDOK));
            EXPECT_FALSE(Visible(e.hwnd, IDCANCEL));
            EXPECT_EQ(Text(e.hwnd, IDC_PG_STATUS), "Generation Completed ");
            check(e.hwnd);
            Click(e.hwnd, IDOK);
        });
        Click(bulk, IDOK);
    }
    int Run(char* prefix) {
        return CreateSeveralDataWindows(library_.c_str(), "Sales", prefix, parent_, 6);
    }

    std::string earlierOrder_;
};

TEST_F(Bulk, TheTablesMoveBetweenSortedLists) {
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.templateId, IDD_DW_BULK);
        EXPECT_EQ(e.caption, "DataWindow Wizard");
        EXPECT_EQ(List(e.hwnd, IDC_DW_AVAILABLE_TABLES), kSalesTables);
        EXPECT_FALSE(Visible(e.hwnd, IDC_DW_SCRATCH));
        EXPECT_FALSE(Enabled(e.hwnd, IDOK));
        EXPECT_FALSE(Enabled(e.hwnd, IDC_DW_ADD));
        EXPECT_TRUE(Enabled(e.hwnd, IDC_DW_ADD_ALL));
        EXPECT_FALSE(Enabled(e.hwnd, IDC_DW_REMOVE_ALL));
        EXPECT_EQ(Text(e.hwnd, IDC_DW_PREFIX), "dw_");
        SelectLines(e.hwnd, IDC_DW_AVAILABLE_TABLES, {3, 0});
        EXPECT_EQ(Text(e.hwnd, IDC_DW_TABLE_NAME), "SALES_ORDER");
        Click(e.hwnd, IDC_DW_ADD);
        EXPECT_EQ(List(e.hwnd, IDC_DW_SELECTED_TABLES), (Strings{"CUSTOMER", "SALES_ORDER"}));
        EXPECT_TRUE(Enabled(e.hwnd, IDOK));
        Click(e.hwnd, IDC_DW_ADD_ALL);
        EXPECT_EQ(List(e.hwnd, IDC_DW_SELECTED_TABLES), kSalesTables);
        EXPECT_FALSE(Enabled(e.hwnd, IDC_DW_ADD_ALL));
        const HWND selected = Control(e.hwnd, IDC_DW_SELECTED_TABLES);
        RECT line{};
        SendMessageA(selected, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&line));
        ASSERT_TRUE(desk::DoubleClickAt(selected, POINT{line.left + 5, line.top + 2}));
        EXPECT_EQ(List(e.hwnd, IDC_DW_AVAILABLE_TABLES), Strings{"PRODUCT"});
        ASSERT_TRUE(desk::SelectLine(selected, 0));
        EXPECT_EQ(Text(e.hwnd, IDC_DW_TABLE_NAME), "CUSTOMER");
        SavePicture(e.hwnd, "dw_bulk_tables.png");
        Click(e.hwnd, IDC_DW_REMOVE_ALL);
        EXPECT_EQ(List(e.hwnd, IDC_DW_AVAILABLE_TABLES), kSalesTables);
        Click(e.hwnd, IDCANCEL);
    });
    char prefix[PBWIZARD_MAX_PREFIX_LENGTH + 1] = "dw_";
    EXPECT_EQ(Run(prefix), IDCANCEL);
    EXPECT_STREQ(prefix, "dw_");
}

// Yes to All on the first DataWindow that exists: it and every later one is made without a
// further question. No to All: it and every later one is ignored, also one that does not exist.
TEST_F(Bulk, YesToAllAndNoToAll) {
    struct Case {
        int answer;
        Strings log;
        Strings entries;
        bool orderReplaced;
    } cases[] = {
        {IDC_OW_YES_TO_ALL,
         {"Created dw_CUSTOMER", "Created dw_ORDER_LINE", "Created dw_PRODUCT",
          "Created dw_SALES_ORDER", "Generation Completed  - 4 DataWindows Created"},
         {"dw_PRODUCT", "dw_SALES_ORDER", "dw_CUSTOMER", "dw_ORDER_LINE"},
         true},
        {IDC_OW_NO_TO_ALL,
         {"Created dw_CUSTOMER", "Created dw_ORDER_LINE", "Ignored dw_PRODUCT",
          "Ignored dw_SALES_ORDER", "Generation Completed  - 2 DataWindows Created",
          "2 DataWindow creation requests ignored."},
         {"dw_PRODUCT", "dw_SALES_ORDER", "dw_CUSTOMER", "dw_ORDER_LINE"},
         false},
    };
    int round = 0;
    for (const Case& c : cases) {
        int questions = 0;
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            Finish(
                e.hwnd, "dw_", {0, 1, 2, 3},
                [&](const desk::DialogEvent& q) {
                    ++questions;
                    EXPECT_EQ(q.templateName, "OverWriteDialog");
                    EXPECT_EQ(Text(q.hwnd, IDC_OW_MESSAGE),
                              "A DataWindow called dw_PRODUCT already exists in " + library_ +
                                  ". Overwrite?");
                    EXPECT_TRUE(Enabled(q.hwnd, IDC_OW_YES_TO_ALL));
                    EXPECT_TRUE(Enabled(q.hwnd, IDC_OW_NO_TO_ALL));
                    if (c.answer == IDC_OW_YES_TO_ALL)
                        SavePicture(q.hwnd, "dw_bulk_overwrite_question.png");
                    Click(q.hwnd, c.answer);
                },
                [&](HWND progress) {
                    EXPECT_EQ(LogLines(progress), c.log);
                    if (c.answer == IDC_OW_NO_TO_ALL) SavePicture(progress, "dw_bulk_progress.png");
                });
        });
        char prefix[PBWIZARD_MAX_PREFIX_LENGTH + 1] = "old";
        EXPECT_EQ(Run(prefix), 7);
        EXPECT_STREQ(prefix, "dw_");
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(Entries(), c.entries);
        EXPECT_EQ(Source("dw_SALES_ORDER") != earlierOrder_, c.orderReplaced);
        // Every bulk DataWindow is updatable and carries the table's comment.
        EXPECT_NE(Source("dw_CUSTOMER").find("update=\"CUSTOMER\""), std::string::npos);
        // Start the next case from the two earlier DataWindows only.
        UseLibrary(("sales" + std::to_string(++round) + ".pbl").c_str());
        MakeEntry("Sales", 604, "dw_PRODUCT");
        MakeEntry("Sales", 602, "dw_SALES_ORDER");
        earlierOrder_ = Source("dw_SALES_ORDER");
        desk::Reset();
        desk::SetQuiet(true);
    }
}

// Cancel pressed while the run waits on the overwrite question (the click waits in the queue
// until the run takes its messages again), and Cancel in the question itself: the run stops
// before the next table, the summary follows, and OK returns to the selection, where Cancel
// ends the dialog with 2 and the caller's prefix stays as it was. The library holds exactly
// the DataWindows made before the stop.
TEST_F(Bulk, CancelHalfWay) {
    struct Case {
        bool cancelButton; // else Cancel in the question
        Strings log;
    } cases[] = {
        {true,
         {"Created dw_CUSTOMER", "Created dw_ORDER_LINE", "DataWindow Generation Canceled",
          "Generation Completed  - 2 DataWindows Created"}},
        {false,
         {"Created dw_CUSTOMER", "Created dw_ORDER_LINE",
          "Generation Completed  - 2 DataWindows Created"}},
    };
    int round = 0;
    for (const Case& c : cases) {
        bool stillOpen = false;
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            Finish(
                e.hwnd, "dw_", {0, 1, 2, 3},
                [&](const desk::DialogEvent& q) {
                    if (!c.cancelButton) {
                        Click(q.hwnd, IDCANCEL);
                        return;
                    }
                    // The user clicks the progress window's Cancel while the question is up.
                    const HWND progress = GetWindow(q.hwnd, GW_OWNER);
                    const HWND cancel = Control(progress, IDCANCEL);
                    EXPECT_TRUE(IsWindowVisible(cancel));
                    PostMessageA(progress, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(cancel));
                    Click(q.hwnd, IDC_OW_NO);
                },
                [&](HWND progress) {
                    EXPECT_EQ(LogLines(progress), c.log);
                    if (c.cancelButton) SavePicture(progress, "dw_bulk_canceled.png");
                });
            stillOpen = IsWindowVisible(e.hwnd) != 0;
            EXPECT_EQ(List(e.hwnd, IDC_DW_SELECTED_TABLES).size(), 4u);
            Click(e.hwnd, IDCANCEL);
        });
        char prefix[PBWIZARD_MAX_PREFIX_LENGTH + 1] = "old";
        EXPECT_EQ(Run(prefix), IDCANCEL);
        EXPECT_TRUE(stillOpen);
        EXPECT_STREQ(prefix, "old");
        EXPECT_EQ(Entries(),
                  (Strings{"dw_PRODUCT", "dw_SALES_ORDER", "dw_CUSTOMER", "dw_ORDER_LINE"}));
        EXPECT_EQ(Source("dw_SALES_ORDER"), earlierOrder_);
        UseLibrary(("sales" + std::to_string(++round) + ".pbl").c_str());
        MakeEntry("Sales", 604, "dw_PRODUCT");
        MakeEntry("Sales", 602, "dw_SALES_ORDER");
        earlierOrder_ = Source("dw_SALES_ORDER");
        desk::Reset();
        desk::SetQuiet(true);
    }
}

// A prefix and physical name of 63 characters make a DataWindow; one more character is a
// failed DataWindow: logged, nothing stored under a shortened name, and the run stops.
TEST_F(Bulk, ANameLongerThanALibraryEntryFailsAndIsLogged) {
    const std::string table = "SALES_REPRESENTATIVE_COMMISSION_RATES"; // 37 characters
    const std::string fits(26, 'p');
    const std::string tooLong(27, 'p');
    bool stillOpen = false;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        Finish(e.hwnd, tooLong, {4}, nullptr, [&](HWND progress) {
            EXPECT_EQ(LogLines(progress),
                      (Strings{"Not created " + tooLong + table +
                                   ": a DataWindow name has at most 63 characters.",
                               "Generation Completed  - 0 DataWindows Created"}));
        });
        stillOpen = IsWindowVisible(e.hwnd) != 0;
        ASSERT_TRUE(desk::SetText(Control(e.hwnd, IDC_DW_PREFIX), fits));
        desk::QueueDialogHandler([&](const desk::DialogEvent& p) {
            EXPECT_EQ(LogLines(p.hwnd)[0], "Created " + fits + table);
            Click(p.hwnd, IDOK);
        });
        Click(e.hwnd, IDOK);
    });
    char prefix[PBWIZARD_MAX_PREFIX_LENGTH + 1] = "";
    EXPECT_EQ(Run(prefix), 7);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(prefix, fits);
    EXPECT_EQ(Entries(), (Strings{"dw_PRODUCT", "dw_SALES_ORDER", fits + table}));
    EXPECT_TRUE(desk::MessageBoxes().empty());
}

// The prefix edit takes at most the documented number of characters, a longer prefix from the
// caller is cut to it, and no more than that and the terminating zero is written back.
TEST_F(Bulk, ThePrefixWrittenBackStaysWithinItsMaximum) {
    const std::string typed(45, 'q');
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(Text(e.hwnd, IDC_DW_PREFIX), std::string(PBWIZARD_MAX_PREFIX_LENGTH, 'c'));
        ASSERT_TRUE(desk::Type(Control(e.hwnd, IDC_DW_PREFIX), typed));
        EXPECT_EQ(Text(e.hwnd, IDC_DW_PREFIX), std::string(PBWIZARD_MAX_PREFIX_LENGTH, 'q'));
        Click(e.hwnd, IDC_DW_ADD_ALL);
        SelectLines(e.hwnd, IDC_DW_SELECTED_TABLES, {4});
        Click(e.hwnd, IDC_DW_REMOVE);
        desk::QueueDialogHandler([&](const desk::DialogEvent& p) { Click(p.hwnd, IDOK); });
        Click(e.hwnd, IDOK);
    });
    // The caller's buffer: 40 characters of its own prefix, and guard bytes after the maximum.
    char buffer[80];
    std::memset(buffer, '#', sizeof buffer);
    std::memset(buffer, 'c', 40);
    buffer[40] = '\0';
    EXPECT_EQ(Run(buffer), 7);
    EXPECT_EQ(std::string(buffer), std::string(PBWIZARD_MAX_PREFIX_LENGTH, 'q'));
    for (size_t i = PBWIZARD_MAX_PREFIX_LENGTH + 1; i < 40; ++i)
        ASSERT_EQ(buffer[i], 'c') << i;
    for (size_t i = 41; i < sizeof buffer; ++i)
        ASSERT_EQ(buffer[i], '#') << i;
}

// Without a diagram of the name nothing is shown and the prefix stays.
TEST_F(Bulk, AMissingDiagramEndsWithSeven) {
    char prefix[8] = "dw_";
    EXPECT_EQ(CreateSeveralDataWindows(library_.c_str(), "Nowhere", prefix, parent_, 6), 7);
    EXPECT_TRUE(desk::Dialogs().empty());
    EXPECT_STREQ(prefix, "dw_");
}

} // namespace
} // namespace pbwizard_test
