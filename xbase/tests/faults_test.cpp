// Faults the drivers mend: an engine error never ends the host process (the error is reported
// and the call fails), a number too wide for its column is refused instead of being stored as
// asterisks, a column read into a host buffer stays within the size the host gives, and listing
// an index leaves the tables open in the driver's engine usable.
#include <unistd.h>

#include "driver_fixture.h"
#include "outside/codebase/table.h"

namespace xbasetest {
namespace {

class Faults : public DriverTest {
  protected:
    void MakeTable(const char* name, int rows) {
        const auto columns =
            ColumnArray({{XBASE_CHARACTER, 20, 0, "NAME"}, {XBASE_MEMO, 10, 0, "NOTE"}});
        ASSERT_EQ(api.serverCreateTable(db, name, columns.data(), 2), 0);
        for (int i = 0; i < rows; ++i) {
            api.serverSetStrColumn(db, ("twenty characters.." + std::to_string(i % 10)).c_str());
            api.serverSetLongColumn(db, ("memo " + std::to_string(i)).c_str());
            ASSERT_EQ(api.serverSendRow(db), 0);
        }
    }
};

TEST_P(Faults, AnErrorThatCannotBeShownIsReportedAgainAndTheCallFails) {
    // Nobody can see the first box (it gives 0): the last-resort report follows, and the host
    // process goes on.
    desk::QueueAnswers({0});
    EXPECT_EQ(api.serverOpenTable(db, "missing.dbf", nullptr, nullptr), 2);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Opening File " + path("missing.dbf") + ": No such file or directory ");
    EXPECT_EQ(boxes[1], "Out of Memory; ; ; ");
    EXPECT_EQ(desk::MessageBoxes()[1].caption, "Kadmo");
    EXPECT_EQ(desk::MessageBoxes()[1].type, MB_ICONERROR);
    // The driver still works.
    MakeTable("after.dbf", 1);
}

TEST_P(Faults, AnErrorLeftPendingIsReportedWithTheExitTextAndFailsTheNextCall) {
    MakeTable("t.dbf", 3);
    ASSERT_EQ(api.serverCloseTable(db), 0);
    ASSERT_EQ(api.serverOpenTable(db, "t.dbf", nullptr, nullptr), 0);
    // The records vanish under the open table: reading fails, and the error stays pending.
    ASSERT_EQ(::truncate(path("t.dbf").c_str(), 32 + 2 * 32 + 1), 0);
    EXPECT_EQ(api.serverFetchRow(db), 2);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("Reading File " + path("t.dbf"), 0), 0u) << Boxes()[0];
    // The next engine call meets the pending error: "Exiting Application." is shown, the call
    // fails, and the host process goes on.
    EXPECT_EQ(api.serverFetchRow(db), 2);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1], "Exiting Application.");
    EXPECT_EQ(desk::MessageBoxes()[1].caption, "Kadmo");
    // The pending error was dealt with: the driver works again.
    ASSERT_EQ(api.serverCloseTable(db), 0);
    MakeTable("u.dbf", 2);
    EXPECT_EQ(Boxes().size(), 2u);
}

// A number too wide for its N column: the call fails with the engine's message naming the
// column and the number, nothing is stored for that column, and the rest of the row (what was
// set before and after) is sent and read back whole.
TEST_P(Faults, ANumberTooWideForItsColumnFailsAndStoresNothing) {
    const auto columns = ColumnArray({{XBASE_CHARACTER, 10, 0, "NAME"},
                                      {XBASE_NUMERIC, 4, 0, "QTY"},
                                      {XBASE_NUMERIC, 6, 2, "PRICE"},
                                      {XBASE_MEMO, 10, 0, "NOTE"}});
    ASSERT_EQ(api.serverCreateTable(db, "wide.dbf", columns.data(), 4), 0);
    EXPECT_EQ(api.serverSetStrColumn(db, "bolt"), 0);
    EXPECT_EQ(api.serverSetNumColumn(db, 12345), 2);
    EXPECT_EQ(api.serverSetNumColumn(db, 1000), 2); // 1000.00 is seven characters
    EXPECT_EQ(api.serverSetLongColumn(db, "kept"), 0);
    EXPECT_EQ(api.serverSendRow(db), 0);
    EXPECT_EQ(api.serverSetStrColumn(db, "nut"), 0);
    EXPECT_EQ(api.serverSetNumColumn(db, -999), 0);
    EXPECT_EQ(api.serverSetNumColumn(db, 999), 0);
    EXPECT_EQ(api.serverSetLongColumn(db, "fits"), 0);
    EXPECT_EQ(api.serverSendRow(db), 0);
    const std::string table = path("wide.dbf");
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{
                  "Value too Wide for Field " + table + " QTY N(4) cannot hold 12345 ",
                  "Value too Wide for Field " + table + " PRICE N(6,2) cannot hold 1000 "}));
    for (const auto& box : desk::MessageBoxes()) {
        EXPECT_EQ(box.caption, "Kadmo");
        EXPECT_EQ(box.type, MB_ICONERROR);
    }
    ASSERT_EQ(api.serverCloseTable(db), 0);

    ASSERT_EQ(api.serverOpenTable(db, "wide.dbf", nullptr, nullptr), 0);
    char buffer[32];
    ASSERT_EQ(api.serverFetchRow(db), 0);
    ASSERT_EQ(api.serverGetStrColumn(db, 0, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "bolt");
    EXPECT_EQ(api.serverGetNumColumn(db, 1), 0) << "a blank column";
    ASSERT_EQ(api.serverGetStrColumn(db, 3, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "kept");
    ASSERT_EQ(api.serverFetchRow(db), 0);
    EXPECT_EQ(api.serverGetNumColumn(db, 1), -999);
    EXPECT_EQ(api.serverGetNumColumn(db, 2), 999);
    EXPECT_EQ(api.serverFetchRow(db), 1);
    ASSERT_EQ(api.serverCloseTable(db), 0);
    EXPECT_EQ(Boxes().size(), 2u) << "no error was left pending";

    // An independent reader sees no value in the refused columns: blanks, not asterisks.
    TableSeen seen;
    std::string error;
    ASSERT_TRUE(ReadTable(Reader::kDbfread, table, &seen, &error)) << error;
    ASSERT_EQ(seen.records.size(), 2u);
    EXPECT_EQ(seen.records[0], (std::vector<std::optional<std::string>>{
                                   Hex("bolt"), std::nullopt, std::nullopt, Hex("kept")}));
    EXPECT_EQ(seen.records[1], (std::vector<std::optional<std::string>>{Hex("nut"), Number(-999),
                                                                        Number(999), Hex("fits")}));
}

TEST_P(Faults, AColumnReadIsBoundedByTheHostsSize) {
    MakeTable("t.dbf", 1);
    ASSERT_EQ(api.serverCloseTable(db), 0);
    ASSERT_EQ(api.serverOpenTable(db, "t.dbf", nullptr, nullptr), 0);
    ASSERT_EQ(api.serverFetchRow(db), 0);
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(api.serverGetStrColumn(db, 0, buffer, 8), 0);
    EXPECT_STREQ(buffer, "twenty ");
    for (size_t i = 8; i < sizeof buffer; ++i)
        EXPECT_EQ(buffer[i], '#') << i;
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(api.serverGetStrColumn(db, 1, buffer, 4), 0); // a memo too
    EXPECT_STREQ(buffer, "mem");
    EXPECT_EQ(buffer[4], '#');
    EXPECT_EQ(api.serverGetStrColumn(db, 1, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_P(Faults, ListingAnIndexLeavesOpenTablesUsable) {
    // An index to list, made by the engine.
    {
        codebase::Engine engine(api.prefix == "foxpro_"   ? codebase::Format::kFoxPro
                                : api.prefix == "dbase4_" ? codebase::Format::kDBase4
                                                          : codebase::Format::kClipper);
        const auto id = engine.Create(path("other.dbf"), {{"NAME", 'C', 10, 0}});
        ASSERT_EQ(engine.CreateIndex(id, path(std::string("other") + GetParam().indexExtension),
                                     {{"BYNAME", "NAME", "", false, false}}),
                  0);
    }
    // A second database handle with a table being filled, and the first one with a table read.
    HGLOBAL second = nullptr;
    ASSERT_EQ(
        api.serverOpenDatabase(&second, (dir.path() + "/").c_str(), nullptr, nullptr, nullptr), 0);
    MakeTable("read.dbf", 2);
    ASSERT_EQ(api.serverCloseTable(db), 0);
    ASSERT_EQ(api.serverOpenTable(db, "read.dbf", nullptr, nullptr), 0);
    ASSERT_EQ(api.serverFetchRow(db), 0);
    std::swap(db, second);
    MakeTable("filled.dbf", 2);
    std::swap(db, second);

    HGLOBAL tags = nullptr;
    int32_t count = 0;
    ASSERT_EQ(api.serverOpenIndex(path(std::string("other") + GetParam().indexExtension).c_str(),
                                  nullptr, &tags, &count),
              0);
    EXPECT_EQ(count, 1);
    const auto* t = static_cast<const uint8_t*>(GlobalLock(tags));
    TakeText(U32(t + XBASE_TAG_KEY_AT));
    GlobalUnlock(tags);
    GlobalFree(tags);

    // Both tables go on where they were.
    char buffer[64];
    ASSERT_EQ(api.serverFetchRow(db), 0);
    ASSERT_EQ(api.serverGetStrColumn(db, 1, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "memo 1");
    EXPECT_EQ(api.serverFetchRow(db), 1);
    std::swap(db, second);
    api.serverSetStrColumn(db, "third");
    api.serverSetLongColumn(db, "memo 2");
    EXPECT_EQ(api.serverSendRow(db), 0);
    ASSERT_EQ(api.serverCloseTable(db), 0);
    std::swap(db, second);
    EXPECT_TRUE(Boxes().empty());
    api.serverCloseDatabase(second);

    TableSeen seen;
    std::string error;
    ASSERT_TRUE(ReadTable(Reader::kDbfread, path("filled.dbf"), &seen, &error)) << error;
    ASSERT_EQ(seen.records.size(), 3u);
    EXPECT_EQ(seen.records[2][1], Hex("memo 2"));
}

XBASE_ALL_DRIVERS(Faults);

} // namespace
} // namespace xbasetest
