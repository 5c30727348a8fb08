// The model writer against the Morbit engine stand-in: the model the engine keeps and the calls
// it receives follow the source model's entries; every engine object is released after success
// and after a failure at any call; failures come back as their code and the thread's error
// information.
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modelapi/error_info.h"
#include "modelapi/tests/host_fixture.h"
#include "outside/morbit/morbit_control.h"
#include "platform/ole/errorinfo.h"
#include "platform/ole/objbase.h"
#include "platform/ole/oleauto.h"
#include "platform/win/module.h"
#include "platform/win/winreg.h"

namespace {

using Log = std::vector<std::string>;

// {E042D1A9-104D-101C-B826-00DD01103DE1}, the GUID of the library's errors.
const GUID kErrorGuid = {
    0xE042D1A9, 0x104D, 0x101C, {0xB8, 0x26, 0x00, 0xDD, 0x01, 0x10, 0x3D, 0xE1}};

// The text is copied into the string before ReleaseAPIString gives the narrow buffer back, so the
// result does not depend on that buffer. A null conversion result becomes the empty string,
// because std::string must not be built from a null pointer.
std::string Narrow(BSTR text) {
    char* narrow = GetOleString(reinterpret_cast<char*>(text));
    std::string out = narrow ? narrow : "";
    ReleaseAPIString(narrow);
    return out;
}

// The present flag separates no error at all from an error whose texts are empty. The guid and
// both texts keep their defaults when present is false.
struct RaisedError {
    bool present = false;
    GUID guid{};
    std::string source, description;
};

// Takes the thread's error information.
RaisedError TakeError() {
    RaisedError out;
    IErrorInfo* info = nullptr;
    // GetErrorInfo hands the object over and clears it from the thread, so a second TakeError
    // without a new failure returns present as false. The loops below rely on this to start each
    // round with nothing pending.
    if (GetErrorInfo(0, &info) != S_OK || !info) return out;
    out.present = true;
    info->GetGUID(&out.guid);
    BSTR text = nullptr;
    info->GetSource(&text);
    out.source = Narrow(text);
    SysFreeString(text);
    // The first BSTR is already freed here. Setting the pointer back to null keeps a
    // GetDescription that stores nothing from leading to a second free of the same string.
    text = nullptr;
    info->GetDescription(&text);
    out.description = Narrow(text);
    SysFreeString(text);
    info->Release();
    return out;
}

// Gives each test a registry file of its own with the engine registered in it, an initialised COM
// library and a freshly reset engine. A test opens its model itself, because one of them first
// needs the state without a host.
class WriterTest : public modelapi_test::HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        // The process id in the name keeps test processes running side by side from sharing a
        // file. The removal that follows covers a file left by an earlier process that had the
        // same id.
        registry_ = "registry.writer." + std::to_string(::getpid()) + ".dat";
        std::remove(registry_.c_str());
        platform::SetRegistryFile(registry_);
        // SUCCEEDED also accepts S_FALSE, which CoInitialize returns when the thread is already
        // initialised.
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        HMODULE engine = LoadLibraryA("morbit");
        ASSERT_NE(engine, nullptr);
        auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(engine, "DllRegisterServer"));
        ASSERT_NE(reg, nullptr);
        ASSERT_EQ(reg(), S_OK);
        // The library is loaded here only to run its registration function, so this reference is
        // dropped at once.
        FreeLibrary(engine);
        morbit::Reset();
        // Clears error information an earlier test may have left on the thread; otherwise the
        // check that a successful run raises none could fail for a foreign reason.
        SetErrorInfo(0, nullptr);
    }
    // The base fixture goes first, while COM is still initialised. The registry is pointed away
    // from the file before the file is deleted.
    void TearDown() override {
        HostTest::TearDown();
        CoUninitialize();
        platform::SetRegistryFile("");
        std::remove(registry_.c_str());
    }
    // The diagram list has to be built after the model is opened, since the writer and the walks
    // address diagrams by their index.
    void OpenWriterModel() {
        host_ = std::make_unique<kadmo::Host>();
        std::string error;
        ASSERT_TRUE(host_->Open(WRITER_MODEL, &error, "legacyapi")) << error;
        ASSERT_EQ(HN_BuildDiagList(), HN_OK);
    }

    std::string registry_;
};

// The source model as the client walks see it: each entity's physical name with its
// attributes' physical names, in walk order.
std::vector<std::pair<std::string, std::vector<std::string>>> SourceTables(int diagram) {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    int entity = 0;
    CHNPropertyList* list = nullptr;
    // Any code other than HN_OK ends the walk, so the end of the list and an error look the same
    // here. The entity value set by each step also selects the parent for the attribute walk
    // inside.
    for (int e = HN_GetFirstEntity(diagram, &entity, &list); e == HN_OK;
         e = HN_GetNextEntity(diagram, &entity, &list)) {
        // The pair is added before its attributes are walked, so an entity without attributes
        // still appears, with an empty column list.
        out.emplace_back(list->FindEntry("ENT_PROP", "PHYSICAL_NAME")->m_text.GetText(),
                         std::vector<std::string>());
        int attribute = 0;
        CHNPropertyList* columns = nullptr;
        for (int a = HN_GetFirstAttribute(diagram, entity, &attribute, &columns); a == HN_OK;
             a = HN_GetNextAttribute(diagram, entity, &attribute, &columns))
            out.back().second.push_back(
                columns->FindEntry("ATTRIB_INFO", "PHYSICAL_NAME")->m_text.GetText());
    }
    return out;
}

// Each entry is the interface and slot, then the object's name and the arguments. The order is
// part of the contract: entry n-1 is the nth call, which the failure test uses as an index.
// Relations follow the last table, so ORDERS can name ORDER_LINE, which is created after it. A "-"
// stands where a relation has no name.
const Log kWriterModelLog = {
    "Engine.15",
    "Model.58 Sales Lines",
    "Model.9 ODBC",
    "Model.19 sales_db",
    "Model.53 ORDERS",
    "Table.46 ORDERS ORDER_NO",
    "Column.14 ORDER_NO numeric",
    "Column.35 ORDER_NO 4",
    "Column.37 ORDER_NO 23",
    "Column.29 ORDER_NO -1",
    "Column.26 ORDER_NO 0",
    "Table.46 ORDERS AMOUNT",
    "Column.14 AMOUNT double",
    "Column.37 AMOUNT 8",
    "Column.33 AMOUNT -1",
    "Table.46 ORDERS NOTE",
    "Column.14 NOTE varchar",
    "Column.37 NOTE 30",
    "Column.18 NOTE free text",
    "Column.22 NOTE Note",
    "Column.26 NOTE -1",
    "Column.33 NOTE 0",
    "Model.53 ORDER_LINE",
    "Table.46 ORDER_LINE LINE_ORDER_NO",
    "Column.29 LINE_ORDER_NO -1",
    "Table.46 ORDER_LINE QTY",
    "Column.14 QTY smallint",
    "Column.37 QTY 2",
    "Table.47 ORDERS ORDER_LINE Order_Line",
    "Relation.15 Order_Line 2",
    "Table.47 ORDER_LINE ORDER_LINE follows",
    "Table.47 ORDER_LINE ORDERS -",
    "Relation.15 ORDER_LINE 2",
    "Model.52 written by the test",
};

TEST_F(WriterTest, TheEngineKeepsTheModelTheEntriesDescribe) {
    OpenWriterModel();
    ASSERT_EQ(HN_WriteMorbitModel(0, "written by the test"), HN_OK);
    // Comparing the whole log also catches extra calls, repeated calls and a changed order, which
    // the kept model alone would not show.
    EXPECT_EQ(morbit::CallLog(), kWriterModelLog);
    EXPECT_TRUE(morbit::LiveObjects().empty()) << ::testing::PrintToString(morbit::LiveObjects());
    EXPECT_FALSE(TakeError().present);

    ASSERT_EQ(morbit::Models().size(), 1u);
    const morbit::ModelData& model = morbit::Models()[0];
    EXPECT_EQ(model.name, "Sales Lines");
    EXPECT_EQ(model.databaseType, "ODBC");
    EXPECT_EQ(model.databaseName, "sales_db");
    EXPECT_EQ(model.callerText, "written by the test");

    // The expected names come from the client walks rather than from constants, and are compared
    // index by index, so tables and columns must keep the walk order.
    const auto source = SourceTables(0);
    ASSERT_EQ(model.tables.size(), source.size());
    for (size_t t = 0; t < source.size(); ++t) {
        EXPECT_EQ(model.tables[t].name, source[t].first);
        std::vector<std::string> columns;
        for (const auto& c : model.tables[t].columns)
            columns.push_back(c.name);
        EXPECT_EQ(columns, source[t].second) << source[t].first;
    }

    // Settings by datatype, key text, nulls and read-only entries.
    const auto& orders = model.tables[0].columns;
    EXPECT_EQ(orders[0].datatype, "numeric"); // decimal, scale 2, precision 10
    EXPECT_EQ(orders[0].scale, 4);
    EXPECT_EQ(orders[0].precision, 23);
    EXPECT_EQ(orders[0].key, -1);
    EXPECT_EQ(orders[1].datatype, "double"); // Float, no scale entry
    EXPECT_FALSE(orders[1].scale.has_value());
    EXPECT_EQ(orders[1].precision, 8);
    EXPECT_FALSE(orders[2].key.has_value()); // "at_pk" is no key
    EXPECT_EQ(orders[2].definition, "free text");
    EXPECT_EQ(orders[2].label, "Note");
    const auto& lines = model.tables[1].columns;
    EXPECT_FALSE(lines[0].datatype.has_value()); // empty datatype text: nothing sent
    EXPECT_FALSE(lines[0].precision.has_value());
    EXPECT_FALSE(lines[1].scale.has_value()); // a scale entry of 0 sends none

    // Relationships: key columns by role name, blanks in the name made '_', the kind only for
    // the types that have one, a child no entity has skipped.
    ASSERT_EQ(model.tables[0].relations.size(), 1u);
    // Parent and child columns pair up by index: ORDER_NO in ORDERS belongs to LINE_ORDER_NO in
    // ORDER_LINE.
    const morbit::RelationData& holds = model.tables[0].relations[0];
    EXPECT_EQ(holds.childTable, "ORDER_LINE");
    EXPECT_EQ(holds.parentColumns, std::vector<std::string>{"ORDER_NO"});
    EXPECT_EQ(holds.childColumns, std::vector<std::string>{"LINE_ORDER_NO"});
    EXPECT_EQ(holds.name, "Order_Line");
    EXPECT_EQ(holds.kind, 2);
    ASSERT_EQ(model.tables[1].relations.size(), 2u);
    const morbit::RelationData& follows = model.tables[1].relations[0];
    EXPECT_EQ(follows.parentColumns, std::vector<std::string>{"QTY"});
    // The missing child column is sent as an empty string, not dropped, so both lists keep the
    // same length and QTY still has a partner at index 0.
    EXPECT_EQ(follows.childColumns, std::vector<std::string>{""}); // no attribute of that role
    EXPECT_FALSE(follows.kind.has_value());
    // A relation without a name or key columns is still created; only the parts it lacks are left
    // unset.
    const morbit::RelationData& unnamed = model.tables[1].relations[1];
    EXPECT_EQ(unnamed.childTable, "ORDERS");
    EXPECT_FALSE(unnamed.name.has_value());
    EXPECT_TRUE(unnamed.parentColumns.empty());
}

// Replays the same write once for each entry of the log, with that one call made to fail. The
// expected code is derived from the entry, so a new call in the log is covered without a change
// here.
TEST_F(WriterTest, EveryObjectIsReleasedAfterAFailureAtAnyCall) {
    // A failing creation stops the run with its code; a failing setting only leaves it out.
    const std::map<std::string, int> creationCodes = {
        {"Engine.15", HN_WRITE_NO_MODEL},
        {"Model.53", HN_WRITE_NO_TABLE},
        {"Table.46", HN_WRITE_NO_COLUMN},
        {"Table.47", HN_WRITE_NO_RELATION},
    };
    OpenWriterModel();
    // FailCall counts from 1 while the log is indexed from 0. With n = 5 the failing call is
    // "Model.53 ORDERS", which must give HN_WRITE_NO_TABLE; with n = 7 it is a column setting,
    // which must still give HN_OK.
    for (size_t n = 1; n <= kWriterModelLog.size(); ++n) {
        const std::string& call = kWriterModelLog[n - 1];
        // Cuts "Column.14 ORDER_NO numeric" down to "Column.14". "Engine.15" has no blank, so find
        // returns npos and substr keeps the whole text.
        const std::string slot = call.substr(0, call.find(' '));
        const auto creation = creationCodes.find(slot);
        const int expected = creation == creationCodes.end() ? HN_OK : creation->second;
        SCOPED_TRACE(call);
        // The reset comes before FailCall, as n matches the log only if the calls are counted from
        // the start of this run.
        morbit::Reset();
        morbit::FailCall(static_cast<int>(n));
        EXPECT_EQ(HN_WriteMorbitModel(0, "written by the test"), expected);
        EXPECT_TRUE(morbit::LiveObjects().empty())
            << ::testing::PrintToString(morbit::LiveObjects());
        const RaisedError error = TakeError();
        // Error information must exist exactly when the code is a failure. A setting that is left
        // out therefore passes without any sign to the caller.
        EXPECT_EQ(error.present, expected != HN_OK);
        if (error.present) {
            EXPECT_EQ(error.source, "legacyapi.DLL");
        }
    }
}

TEST_F(WriterTest, FailuresAreReportedWithTheirTexts) {
    // A null interfaceName marks the case in which the engine itself cannot be created. No call
    // has been made at that point, so the test that fails calls by number cannot reach it.
    struct Case {
        const char* interfaceName;
        int slot;
        int code;
        const char* text;
    } const cases[] = {
        {nullptr, 0, HN_WRITE_NO_ENGINE, "Can't create Morbit Engine object"},
        {"Engine", 15, HN_WRITE_NO_MODEL, "Can't create Morbit Model object"},
        {"Model", 53, HN_WRITE_NO_TABLE, "Can't create Morbit table object"},
        {"Table", 46, HN_WRITE_NO_COLUMN, "Can't create Morbit Column object"},
        {"Table", 47, HN_WRITE_NO_RELATION, "Can't create Morbit Relation object"},
    };
    OpenWriterModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Also lifts the failure set up by the previous row. If engines were still refused, every
        // later row would stop with HN_WRITE_NO_ENGINE.
        morbit::Reset();
        if (c.interfaceName)
            morbit::FailSlot(c.interfaceName, c.slot);
        else
            morbit::RefuseEngines(true);
        EXPECT_EQ(HN_WriteMorbitModel(0, "x"), c.code);
        const RaisedError error = TakeError();
        EXPECT_TRUE(error.present);
        EXPECT_EQ(error.description, c.text);
        EXPECT_EQ(error.source, "legacyapi.DLL");
        EXPECT_TRUE(IsEqualGUID(error.guid, kErrorGuid));
        EXPECT_TRUE(morbit::LiveObjects().empty());
    }
}

TEST_F(WriterTest, BrokenItemsAndBadIndexesOfTheSampleModel) {
    // This must run before OpenAndBuild, as it checks the answer given while no host is open.
    EXPECT_EQ(HN_WriteMorbitModel(0, "x"), HN_NO_HOST);
    OpenAndBuild();
    // The valid indexes are 0 to 2, so -1 and 3 lie just outside on either side. Index 1 is in
    // range but holds no diagram and has its own code.
    EXPECT_EQ(HN_WriteMorbitModel(-1, "x"), HN_BAD_DIAGRAM);
    EXPECT_EQ(HN_WriteMorbitModel(3, "x"), HN_BAD_DIAGRAM);
    EXPECT_EQ(HN_WriteMorbitModel(1, "x"), HN_NO_MORE_ITEMS); // an empty slot

    // Orders holds an entity without a physical name; Stock an attribute without a datatype.
    EXPECT_EQ(HN_WriteMorbitModel(0, "x"), HN_WRITE_NO_ENTITY_NAME);
    EXPECT_EQ(TakeError().description, "Can't find entity Physical Name property");
    EXPECT_TRUE(morbit::LiveObjects().empty());
    // A datatype entry that is missing stops the write, whereas an entry with empty text, as for
    // LINE_ORDER_NO in the writer model, only means that no datatype is sent.
    EXPECT_EQ(HN_WriteMorbitModel(2, "x"), HN_WRITE_MISSING_ATTRIBUTE_ENTRY);
    EXPECT_EQ(TakeError().description, "Can't find attribute AttributeODBCDatatype property");
    EXPECT_TRUE(morbit::LiveObjects().empty());
}

TEST(RaiseErrorInfo, FillsTheRecordAndLeavesOutAnEmptyDescription) {
    EXCEPINFO record;
    // Both fields start with values the call must replace: wCode takes the passed code 16, which
    // is also the return value, and scode becomes 0.
    record.wCode = 77;
    record.scode = 5;
    EXPECT_EQ(modelapi::RaiseErrorInfo(&record, kErrorGuid, 16, hn_string()), 16);
    EXPECT_EQ(record.wCode, 16);
    EXPECT_EQ(record.scode, 0);
    const RaisedError error = TakeError();
    ASSERT_TRUE(error.present);
    EXPECT_EQ(error.source, "legacyapi.DLL");
    EXPECT_EQ(error.description, "");
    EXPECT_TRUE(IsEqualGUID(error.guid, kErrorGuid));
}

} // namespace
