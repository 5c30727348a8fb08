// The drivers as the data modeller uses them: create, fill, reopen and read tables of every
// column type, the independent readers agreeing with every value; the column and row rules;
// the overwrite confirmation answered through the desk; the small exports.
#include <fstream>
#include <iterator>

#include "driver_fixture.h"
#include "platform/win/syscolors.h"

namespace xbasetest {
namespace {

class Drivers : public DriverTest {
  protected:
    const std::vector<Column> kColumns = {
        {XBASE_CHARACTER, 20, 0, "NAME"}, {XBASE_NUMERIC, 8, 0, "QTY"},
        {XBASE_MEMO, 10, 0, "NOTE"},      {XBASE_DATE, 8, 0, "DAY"},
        {XBASE_FLOAT, 10, 2, "RATE"},     {XBASE_LOGICAL, 1, 0, "OK"}};
    struct Row {
        std::string name;
        int32_t qty;
        const char* note; // nullptr: no memo
        std::string day;
        const char* ok;
    };
    std::vector<Row> Rows() const {
        std::vector<Row> rows = {{"Caf\xE9 Zoe", 12, "a short note", "20240131", "T"},
                                 {"", -7, nullptr, "19000101", "F"},
                                 {"Trailing   ", 0, "", "        ", nullptr}};
        static std::string longNote = std::string(3000, 'L') + "\r\nend";
        rows.push_back({"Long memo", 2147483, longNote.c_str(), "20000229", "T"});
        return rows;
    }
    // Creates CUSTOMER and sends the rows through the driver.
    void Fill() {
        const auto columns = ColumnArray(kColumns);
        ASSERT_EQ(
            api.serverCreateTable(db, "customer.dbf", columns.data(), int32_t(kColumns.size())), 0);
        for (const Row& r : Rows()) {
            EXPECT_EQ(api.serverSetStrColumn(db, r.name.c_str()), 0);
            EXPECT_EQ(api.serverSetNumColumn(db, r.qty), 0);
            EXPECT_EQ(api.serverSetLongColumn(db, r.note), 0);
            EXPECT_EQ(api.serverSetStrColumn(db, r.day.c_str()), 0);
            EXPECT_EQ(api.serverSetStrColumn(db, nullptr), 2) << "a float column takes no text";
            EXPECT_EQ(api.serverSetStrColumn(db, r.ok), 0);
            ASSERT_EQ(api.serverSendRow(db), 0);
        }
        ASSERT_EQ(api.serverCloseTable(db), 0);
    }
};

TEST_P(Drivers, CreateFillReopenAndRead) {
    Fill();
    EXPECT_EQ(desk::MessageBoxes().size(), Rows().size())
        << "one 8508 box per text sent to the float column";

    HGLOBAL columns = nullptr;
    int32_t count = 0;
    ASSERT_EQ(api.serverOpenTable(db, "customer.dbf", &columns, &count), 0);
    ASSERT_EQ(count, 6);
    ASSERT_EQ(GlobalSize(columns), 6u * XBASE_COLUMN_DESC_SIZE);
    const auto* c = static_cast<const uint8_t*>(GlobalLock(columns));
    for (int i = 0; i < 6; ++i) {
        const uint8_t* d = c + i * XBASE_COLUMN_DESC_SIZE;
        EXPECT_EQ(I16(d + XBASE_COLUMN_TYPE_AT), kColumns[size_t(i)].type);
        EXPECT_EQ(I16(d + XBASE_COLUMN_WIDTH_AT), kColumns[size_t(i)].width);
        EXPECT_EQ(I16(d + XBASE_COLUMN_DECIMALS_AT), kColumns[size_t(i)].decimals);
        EXPECT_STREQ(reinterpret_cast<const char*>(d + XBASE_COLUMN_NAME_AT),
                     kColumns[size_t(i)].name.c_str());
        EXPECT_EQ(I16(d), 0);
    }
    GlobalUnlock(columns);
    GlobalFree(columns);

    const auto rows = Rows();
    for (const Row& r : rows) {
        ASSERT_EQ(api.serverFetchRow(db), 0);
        char buffer[4096];
        ASSERT_EQ(api.serverGetStrColumn(db, 0, buffer, sizeof buffer), 0);
        EXPECT_EQ(std::string(buffer), r.name.substr(0, r.name.find_last_not_of(' ') + 1));
        EXPECT_EQ(api.serverGetNumColumn(db, 1), r.qty);
        const std::string note = r.note ? r.note : "";
        EXPECT_EQ(api.serverGetColumnSize(db, 2), int32_t(note.size()));
        ASSERT_EQ(api.serverGetStrColumn(db, 2, buffer, 0), 0)
            << "no size: the buffer holds the text";
        EXPECT_EQ(std::string(buffer), note);
        EXPECT_EQ(api.serverGetColumnSize(db, 0), 20);
        EXPECT_EQ(api.serverGetColumnSize(db, 3), 8);
        ASSERT_EQ(api.serverGetStrColumn(db, 5, buffer, sizeof buffer), 0);
        EXPECT_EQ(std::string(buffer), r.ok ? r.ok : " ");
        // The column counter walks the fields.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(api.serverNextCol(db), 0);
        EXPECT_EQ(api.serverNextCol(db), 1);
    }
    EXPECT_EQ(api.serverFetchRow(db), 1);
    EXPECT_EQ(api.serverGetColumnSize(db, 6), -1);
    ASSERT_EQ(api.serverCloseTable(db), 0);
    EXPECT_EQ(api.serverNextCol(db), 2) << "no table";

    // The independent readers agree with every value.
    for (Reader reader : {Reader::kDbfread, Reader::kPythonDbf, Reader::kPerl}) {
        TableSeen seen;
        std::string error;
        const bool read = ReadTable(reader, path("customer.dbf"), &seen, &error);
        if (reader == Reader::kPythonDbf && std::string(GetParam().prefix) == "dbase4_") {
            EXPECT_FALSE(read) << "python3-dbf has no dBase IV type";
            continue;
        }
        ASSERT_TRUE(read) << ReaderName(reader) << ": " << error;
        SCOPED_TRACE(ReaderName(reader));
        ASSERT_EQ(seen.records.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& got = seen.records[i];
            const Row& r = rows[i];
            const auto text = [](const std::optional<std::string>& v) { return v.value_or(""); };
            EXPECT_EQ(text(got[0]), Hex(r.name));
            EXPECT_EQ(got[1], Number(r.qty));
            EXPECT_EQ(text(got[2]), Hex(r.note ? r.note : ""));
            EXPECT_EQ(text(got[3]), r.day == "        " ? "" : r.day);
            EXPECT_EQ(got[4], std::nullopt);
            EXPECT_EQ(text(got[5]), r.ok ? r.ok : "");
        }
    }
}

TEST_P(Drivers, TypeCodesOneSixAndNineGiveCharacterColumns) {
    const auto columns = ColumnArray({{1, 5, 0, "A"}, {6, 6, 0, "B"}, {9, 7, 0, "C"}});
    ASSERT_EQ(api.serverCreateTable(db, "types", columns.data(), 3), 0);
    ASSERT_EQ(api.serverCloseTable(db), 0);
    HGLOBAL array = nullptr;
    int32_t count = 0;
    ASSERT_EQ(api.serverOpenTable(db, "types.dbf", &array, &count), 0);
    ASSERT_EQ(count, 3);
    const auto* d = static_cast<const uint8_t*>(GlobalLock(array));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(I16(d + i * XBASE_COLUMN_DESC_SIZE + XBASE_COLUMN_TYPE_AT), XBASE_CHARACTER);
        EXPECT_EQ(I16(d + i * XBASE_COLUMN_DESC_SIZE + XBASE_COLUMN_WIDTH_AT), 5 + i);
    }
    GlobalUnlock(array);
    GlobalFree(array);
}

TEST_P(Drivers, ColumnAndRowRules) {
    const auto columns = ColumnArray({{XBASE_CHARACTER, 4, 0, "A"},
                                      {XBASE_FLOAT, 8, 2, "F"},
                                      {XBASE_DATE, 8, 0, "D"},
                                      {XBASE_NUMERIC, 4, 0, "N"}});
    ASSERT_EQ(api.serverCreateTable(db, "rules.dbf", columns.data(), 4), 0);
    // Three Set calls and a send on four columns: 8509, nothing appended, the counter reset.
    api.serverSetStrColumn(db, "x");
    EXPECT_EQ(api.serverSetNumColumn(db, 5), 2); // a float column: 8507
    api.serverSetStrColumn(db, "20200101");
    EXPECT_EQ(api.serverSendRow(db), 2);
    const auto& boxes = desk::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Setting non-numeric field");
    EXPECT_EQ(boxes[0].caption, "Kadmo");
    EXPECT_EQ(boxes[0].type, MB_ICONQUESTION);
    EXPECT_EQ(boxes[1].text, "Wrong # of columns");
    EXPECT_EQ(boxes[1].caption, "Error") << "no caption given: the standard one";
    EXPECT_EQ(boxes[1].type, MB_TASKMODAL | MB_ICONERROR);
    // Four Set calls now send one row.
    api.serverSetStrColumn(db, "abcd");
    api.serverSetStrColumn(db, nullptr); // 8508
    api.serverSetStrColumn(db, "20200101");
    api.serverSetNumColumn(db, 42);
    EXPECT_EQ(api.serverSendRow(db), 0);
    EXPECT_EQ(boxes.back().text, "Setting non-string/memo field to string");
    ASSERT_EQ(api.serverCloseTable(db), 0);

    ASSERT_EQ(api.serverOpenTable(db, "rules.dbf", nullptr, nullptr), 0);
    ASSERT_EQ(api.serverFetchRow(db), 0);
    char buffer[64];
    EXPECT_EQ(api.serverGetStrColumn(db, 2, buffer, sizeof buffer), 2);
    EXPECT_EQ(boxes.back().text, "Getting non-string/memo field to string");
    EXPECT_EQ(api.serverGetNumColumn(db, 1), -1);
    EXPECT_EQ(boxes.back().text, "Getting non-numeric field");
    EXPECT_EQ(api.serverGetNumColumn(db, 3), 42);
    EXPECT_EQ(api.serverGetStrColumn(db, 9, buffer, sizeof buffer), 2)
        << "no such column: no message";
    EXPECT_EQ(boxes.back().text, "Getting non-numeric field");
    EXPECT_EQ(api.serverFetchRow(db), 1);
}

TEST_P(Drivers, AnEmptyTableEndsAtTheFirstFetch) {
    const auto columns = ColumnArray({{XBASE_CHARACTER, 4, 0, "A"}});
    ASSERT_EQ(api.serverCreateTable(db, "empty.dbf", columns.data(), 1), 0);
    ASSERT_EQ(api.serverCloseTable(db), 0);
    ASSERT_EQ(api.serverOpenTable(db, "empty.dbf", nullptr, nullptr), 0);
    EXPECT_EQ(api.serverFetchRow(db), 1);
}

// The overwrite confirmation: what the dialog shows, and each answer.
class Overwrite : public DriverTest {
  protected:
    void Create(const char* name, int16_t expect = 0) {
        const auto columns = ColumnArray({{XBASE_CHARACTER, 4, 0, "A"}, {XBASE_MEMO, 10, 0, "M"}});
        EXPECT_EQ(api.serverCreateTable(db, name, columns.data(), 2), expect) << name;
        api.serverSetStrColumn(db, "row");
        api.serverSetStrColumn(db, "memo");
        api.serverSendRow(db);
        api.serverCloseTable(db);
    }
    size_t Rows(const char* name) {
        std::ifstream in(path(name), std::ios::binary);
        char head[8] = {};
        in.read(head, 8);
        return size_t(uint8_t(head[4]));
    }
    // Answers the next overwrite dialog with a button, checking what it shows.
    void Answer(int button, const std::string& file) {
        desk::QueueDialogHandler([this, button, file](const desk::DialogEvent& e) {
            EXPECT_EQ(e.templateId, IDD_CONFIRM_OVERWRITE);
            EXPECT_EQ(e.caption, "Confirm File Overwrite");
            const HWND text = desk::FindControl(e.hwnd, IDC_OVERWRITE_TEXT);
            EXPECT_EQ(desk::TextOf(text), "Replace existing " + path(file) + " ?");
            CheckLayout(e.hwnd);
            EXPECT_TRUE(desk::Click(desk::FindControl(e.hwnd, button)));
        });
    }
    static RECT Rect(HWND dialog, int id) {
        RECT r{};
        GetWindowRect(desk::FindControl(dialog, id), &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    static void CheckLayout(HWND dialog) {
        const RECT icon = Rect(dialog, IDC_OVERWRITE_ICON);
        const RECT text = Rect(dialog, IDC_OVERWRITE_TEXT);
        EXPECT_EQ(icon.left, 15);
        EXPECT_EQ(text.left, (icon.right - icon.left) + 30);
        const int ids[] = {IDYES, IDC_OVERWRITE_YES_TO_ALL, IDNO, IDCANCEL};
        const RECT yes = Rect(dialog, IDYES);
        const int width = yes.right - yes.left;
        const int rowWidth = 4 * width + 21;
        const int content = std::max<int>(rowWidth, text.right);
        EXPECT_EQ(yes.top, std::max(icon.bottom, text.bottom) + 15);
        for (int i = 0; i < 4; ++i) {
            const RECT b = Rect(dialog, ids[i]);
            EXPECT_EQ(b.left, (content - rowWidth) / 2 + 15 + i * (width + 7)) << ids[i];
            EXPECT_EQ(b.top, yes.top);
            EXPECT_EQ(b.right - b.left, width);
        }
        RECT window{};
        GetWindowRect(dialog, &window);
        const int frame = GetSystemMetrics(SM_CXDLGFRAME);
        EXPECT_EQ(window.right - window.left, 2 * frame + content + 30);
        EXPECT_EQ(window.bottom - window.top, 2 * frame + GetSystemMetrics(SM_CYCAPTION) + yes.top +
                                                  (yes.bottom - yes.top) + 15);
        EXPECT_EQ(window.left, (GetSystemMetrics(SM_CXSCREEN) - (window.right - window.left)) / 2);
        EXPECT_EQ(window.top, (GetSystemMetrics(SM_CYSCREEN) - (window.bottom - window.top)) / 2);
    }
};

TEST_P(Overwrite, EachAnswer) {
    Create("a.dbf");
    Create("b.dbf");
    EXPECT_TRUE(desk::Dialogs().empty()) << "new files need no confirmation";

    Answer(IDNO, "a.dbf");
    Create("a.dbf"); // No: the file stays, the call succeeds, the table is not open
    EXPECT_EQ(Rows("a.dbf"), 1u);
    EXPECT_EQ(api.serverSendRow(db), 0);

    Answer(IDCANCEL, "a.dbf");
    Create("a.dbf", 2);
    EXPECT_EQ(Rows("a.dbf"), 1u);

    Answer(IDYES, "a.dbf");
    Create("a.dbf"); // replaced: one new row
    EXPECT_EQ(Rows("a.dbf"), 1u);
    EXPECT_EQ(desk::Dialogs().size(), 3u);

    // Yes To All: this and later files are replaced without asking, until cleanup.
    Answer(IDC_OVERWRITE_YES_TO_ALL, "a.dbf");
    Create("a.dbf");
    Create("b.dbf");
    EXPECT_EQ(desk::Dialogs().size(), 4u);
    ASSERT_EQ(api.serverCleanup(), 0);
    ASSERT_EQ(api.serverInit(0), 0);
    ASSERT_EQ(api.serverOpenDatabase(&db, (dir.path() + "/").c_str(), nullptr, nullptr, nullptr),
              0);
    Answer(IDYES, "b.dbf");
    Create("b.dbf");
    EXPECT_EQ(desk::Dialogs().size(), 5u);

    // With the overwrite flag set, nothing is asked.
    EXPECT_EQ(api.serverSetOverwrite(0, 1), 1);
    Create("a.dbf");
    Create("b.dbf");
    EXPECT_EQ(desk::Dialogs().size(), 5u);
    EXPECT_TRUE(desk::MessageBoxes().empty());
}

TEST_P(Overwrite, InitWithTheFlagReplacesWithoutAsking) {
    Create("a.dbf");
    ASSERT_EQ(api.serverInit(1), 0);
    Create("a.dbf");
    EXPECT_TRUE(desk::Dialogs().empty());
}

TEST_P(Drivers, SmallExports) {
    EXPECT_EQ(api.serverVersion(), 241);
    EXPECT_EQ(api.serverCloseDatabase(nullptr), 2);
    EXPECT_EQ(api.serverOpenDatabase(nullptr, "x", nullptr, nullptr, nullptr), 2);
    // A window centred: size kept.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "XbaseCenterTest";
    RegisterClassA(&wc);
    const HWND window = CreateWindowExA(0, "XbaseCenterTest", "", WS_POPUP, 3, 4, 200, 100, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    api.center(window);
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 200) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 100) / 2);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 100);
    DestroyWindow(window);
}

XBASE_ALL_DRIVERS(Drivers);
XBASE_ALL_DRIVERS(Overwrite);

} // namespace
} // namespace xbasetest
