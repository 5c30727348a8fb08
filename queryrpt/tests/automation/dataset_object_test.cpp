// The engine and dataset objects: the states of a new dataset, opening files, the datasets list,
// closing, the busy state while a sort runs, sort and filter, saving and subsets.
#include <unistd.h>

#include "../datasets/hnd_writer.h"
#include "automation_fixture.h"
#include "platform/ole/storage.h"
#include "platform/ole/unknwn.h"
#include "queryrpt/callback_cookies.h"
#include "queryrpt/dataset_strings.h"
#include "queryrpt/engine_errors.h"
#include "queryrpt/qdata_grouper.h"
#include "queryrpt/qdatasets.h"
#include "queryrpt/qfield.h"
#include "queryrpt/qfields.h"
#include "queryrpt/qsort_break.h"
#include "queryrpt/qsort_breaks.h"

namespace {

using AutomationDatasets = AutomationTest;

LONG RecordCount(CQDataset* dataset) {
    LONG count = -1;
    EXPECT_EQ(dataset->get_RecordCount(&count), S_OK);
    return count;
}

void SortOn(CQDataset* dataset, const std::string& formula, bool ascending) {
    EngineRef<CQSortBreaks> breaks;
    ASSERT_EQ(dataset->get_SortBreaks(breaks.Out()), S_OK);
    EngineRef<CQSortBreak> sortBreak;
    ASSERT_EQ(dataset->CreateSortBreak(sortBreak.Out()), S_OK);
    ASSERT_EQ(sortBreak->put_Formula(Bstr(formula)), S_OK);
    ASSERT_EQ(sortBreak->put_SortAscending(ascending ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
    ASSERT_EQ(breaks->Append(sortBreak.Get()), S_OK);
}

TEST_F(AutomationDatasets, ANewDatasetHasNoFieldsAndNoRecordCount) {
    EngineRef<CQDataset> dataset;
    EngineRef<CQFields> fields;
    ASSERT_NO_FATAL_FAILURE(DefineDataset(dataset, fields));
    LONG count = -1;
    EXPECT_EQ(fields->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(RaisedCode(dataset->get_RecordCount(&count), QE_NOT_READABLE, IID_IQDataset));
    // Rows need columns, and columns need fields.
    EXPECT_TRUE(RaisedCode(dataset->AddNew(), QE_NO_FIELDS, IID_IQDataset));
    EXPECT_EQ(dataset->State(), 0);
}

TEST_F(AutomationDatasets, RowsAreWrittenThenEndedByTheFirstRead) {
    EngineRef<CQDataset> dataset;
    EngineRef<CQFields> fields;
    ASSERT_NO_FATAL_FAILURE(DefineDataset(dataset, fields));
    for (const FieldShape& shape :
         {FieldShape{"Name", FIELD_STRING}, FieldShape{"Qty", FIELD_LONG}})
        ASSERT_NO_FATAL_FAILURE(AppendField(dataset.Get(), fields.Get(), shape));
    ASSERT_EQ(dataset->AddNew(), S_OK);
    EXPECT_EQ(dataset->State(), 1);
    ASSERT_EQ(fields->FieldAt(0)->put_Value(Variant(std::string("bolt"))), S_OK);
    ASSERT_EQ(fields->FieldAt(1)->put_Value(Variant(LONG(12))), S_OK);
    ASSERT_EQ(dataset->Update(), S_OK);
    ASSERT_EQ(dataset->Update(), S_OK); // the values stay: the same row again

    LONG count = -1;
    EXPECT_TRUE(RaisedCode(dataset->get_RecordCount(&count), QE_NOT_READABLE, IID_IQDataset));
    ASSERT_EQ(dataset->put_Row(1), S_OK);
    EXPECT_EQ(dataset->State(), 2);
    EXPECT_EQ(RecordCount(dataset.Get()), 2);
    EXPECT_EQ(ColumnOf(dataset.Get(), 0), (std::vector<std::string>{"bolt", "bolt"}));
    EXPECT_EQ(ColumnOf(dataset.Get(), 1), (std::vector<std::string>{"12", "12"}));

    // Readable datasets take no more rows and no values.
    EXPECT_TRUE(RaisedCode(dataset->AddNew(), QE_NOT_WRITABLE, IID_IQDataset));
    EXPECT_TRUE(RaisedCode(dataset->Update(), QE_NOT_WRITABLE, IID_IQDataset));
    EXPECT_TRUE(RaisedCode(fields->FieldAt(0)->put_Value(Variant(std::string("nut"))), QE_READ_ONLY,
                           IID_IQField));
}

TEST_F(AutomationDatasets, AFieldWithoutATypeIsNoColumn) {
    EngineRef<CQDataset> dataset;
    EngineRef<CQFields> fields;
    ASSERT_NO_FATAL_FAILURE(DefineDataset(dataset, fields));
    ASSERT_NO_FATAL_FAILURE(AppendField(dataset.Get(), fields.Get(), {"Untyped", -1}));
    EXPECT_TRUE(RaisedCode(dataset->AddNew(), QE_FIELD_UNDEFINED, IID_IQDataset));
    EXPECT_EQ(dataset->State(), 0);
}

TEST_F(AutomationDatasets, OpeningAReportDataFileBuildsFieldsAndArrivalOrder) {
    HndFileSpec layout;
    layout.columns = {{10, 12, "Region"}, {8, 3, "Units"}};
    layout.rows = {{std::string("North"), std::string("5")},
                   {std::string("South"), std::string("7")}};
    layout.sortKeys = {{0, 1}};
    const std::string path = scratch_.File("sales.hnd");
    WriteFile(path, HndBytes(layout));

    EngineRef<CQDataset> dataset;
    ASSERT_EQ(engine_->OpenDataset(Bstr(path), dataset.Out()), S_OK);
    EXPECT_EQ(dataset->State(), 2);
    EngineRef<CQFields> fields;
    ASSERT_EQ(dataset->get_Fields(fields.Out()), S_OK);
    ASSERT_EQ(fields->FieldCount(), 2);
    BSTR name = nullptr;
    ASSERT_EQ(fields->FieldAt(1)->get_Name(&name), S_OK);
    EXPECT_EQ(ShowBstr(name), "Units");
    EXPECT_EQ(ColumnOf(dataset.Get(), 0), (std::vector<std::string>{"North", "South"}));
    // Not saved under a name.
    BSTR full = nullptr;
    ASSERT_EQ(dataset->get_FullName(&full), S_OK);
    EXPECT_EQ(ShowBstr(full), "");

    EngineRef<CQSortBreaks> arrival;
    ASSERT_EQ(dataset->get_OrigSortBreaks(arrival.Out()), S_OK);
    ASSERT_EQ(arrival->BreakCount(), 1);
    BSTR formula = nullptr;
    ASSERT_EQ(arrival->BreakAt(0)->get_Formula(&formula), S_OK);
    EXPECT_EQ(ShowBstr(formula), "Region");
    EXPECT_TRUE(RaisedCode(arrival->BreakAt(0)->put_SortAscending(VARIANT_FALSE), QE_READ_ONLY,
                           IID_IQSortBreak));
}

TEST_F(AutomationDatasets, FilesThatCannotBeOpened) {
    // Neither a compound file nor a report data file, and no file at all: the driver's text.
    const std::string text = scratch_.File("notes.txt");
    WriteFile(text, "just some words, nothing more");
    const std::string missing = scratch_.File("missing.hnd");
    for (const std::string& path : {text, missing}) {
        SCOPED_TRACE(path);
        EngineRef<CQDataset> dataset;
        const HRESULT hr = engine_->OpenDataset(Bstr(path), dataset.Out());
        EXPECT_EQ(hr, DISP_E_EXCEPTION);
        EXPECT_FALSE(dataset);
        ASSERT_NE(LastEngineError(), nullptr);
        EXPECT_FALSE(LastEngineError()->description.IsEmpty());
        EXPECT_EQ(std::string(LastEngineError()->source), "Tyblet");
        EXPECT_TRUE(SameGuid(LastEngineError()->guid, IID_IQEngine));
    }

    // A compound file that holds no dataset.
    const std::string compound = scratch_.File("empty.stg");
    IStorage* storage = nullptr;
    ASSERT_EQ(StgCreateDocfile(Bstr(compound), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                               0, &storage),
              S_OK);
    storage->Release();
    EngineRef<CQDataset> dataset;
    EXPECT_TRUE(RaisedCode(engine_->OpenDataset(Bstr(compound), dataset.Out()), QE_NO_SUCH_FILE,
                           IID_IQEngine));

    // Nothing failed stays listed.
    EngineRef<CQDatasets> list;
    ASSERT_EQ(engine_->get_Datasets(list.Out()), S_OK);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(engine_->OpenDataset(nullptr, dataset.Out()), E_POINTER);
}

// A name longer than the path limit is refused; it is never cut down to another file's name.
TEST_F(AutomationDatasets, OverlongFileNamesAreRefused) {
    const std::string longName = scratch_.Path() + "/" + std::string(300, 'x') + ".hnd";
    EngineRef<CQDataset> dataset;
    EXPECT_TRUE(RaisedCode(engine_->OpenDataset(Bstr(longName), dataset.Out()), QE_BAD_FILE_NAME,
                           IID_IQEngine));

    EngineRef<CQDataset> made = TextNumberDataset({{"a", 1}});
    ASSERT_EQ(made->SaveAs(Bstr(scratch_.File("kept.qds"))), S_OK);
    EXPECT_TRUE(RaisedCode(made->SaveAs(Bstr(longName)), QE_BAD_FILE_NAME, IID_IQDataset));
    EXPECT_EQ(made->FileName(), scratch_.File("kept.qds")); // unchanged
    EXPECT_TRUE(RaisedCode(made->SaveAs(Bstr("")), QE_BAD_FILE_NAME, IID_IQDataset));
}

TEST_F(AutomationDatasets, TheDatasetsListIndexesFromZero) {
    EngineRef<CQDataset> first = TextNumberDataset({{"a", 1}});
    EngineRef<CQDataset> second = TextNumberDataset({{"b", 2}});
    EngineRef<CQDatasets> list;
    ASSERT_EQ(engine_->get_Datasets(list.Out()), S_OK);
    LONG count = 0;
    ASSERT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    EngineRef<CQDataset> item;
    ASSERT_EQ(list->Item(Variant(LONG(0)), item.Out()), S_OK);
    EXPECT_EQ(item.Get(), first.Get());
    ClearLastEngineError();
    EXPECT_EQ(list->Item(Variant(LONG(2)), item.Out()), DISP_E_BADINDEX);
    EXPECT_EQ(list->Item(Variant(LONG(-1)), item.Out()), DISP_E_BADINDEX);
    EXPECT_EQ(LastEngineError(), nullptr); // no error information
    EXPECT_EQ(list->Item(Variant(std::string("first")), item.Out()), DISP_E_TYPEMISMATCH);
    EXPECT_FALSE(item);
}

TEST_F(AutomationDatasets, AClosedDatasetAnswersOnlyItsNamesAndClose) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"a", 1}});
    ASSERT_EQ(dataset->SaveAs(Bstr(scratch_.File("closed.qds"))), S_OK);
    EngineRef<CQDatasets> list;
    ASSERT_EQ(engine_->get_Datasets(list.Out()), S_OK);
    EXPECT_EQ(list->Count(), 1);

    ASSERT_EQ(dataset->Close(), S_OK);
    EXPECT_EQ(list->Count(), 0);
    EngineRef<CQFields> fields;
    EXPECT_TRUE(RaisedCode(dataset->get_Fields(fields.Out()), QE_DATASET_CLOSED, IID_IQDataset));
    LONG row = 0;
    EXPECT_TRUE(RaisedCode(dataset->get_Row(&row), QE_DATASET_CLOSED, IID_IQDataset));
    EXPECT_TRUE(
        RaisedCode(dataset->put_Filter(Bstr("Amount > 1")), QE_DATASET_CLOSED, IID_IQDataset));
    EXPECT_EQ(dataset->Close(), S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(dataset->get_Name(&name), S_OK);
    EXPECT_EQ(ShowBstr(name), "closed.qds");
}

TEST_F(AutomationDatasets, ReleasingTheEngineClosesItsDatasets) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"a", 1}});
    EngineRef<CQFields> fields;
    ASSERT_EQ(dataset->get_Fields(fields.Out()), S_OK);
    engine_.Reset();
    EXPECT_FALSE(dataset->IsOpen());
    EXPECT_TRUE(RaisedCode(dataset->put_Row(0), QE_DATASET_CLOSED, IID_IQDataset));
    Variant value;
    EXPECT_TRUE(
        RaisedCode(fields->FieldAt(0)->get_Value(value.Out()), QE_DATASET_CLOSED, IID_IQField));
    EXPECT_EQ(dataset->Close(), S_OK);
}

TEST_F(AutomationDatasets, ClosingTheListClosesEveryDataset) {
    EngineRef<CQDataset> first = TextNumberDataset({{"a", 1}, {"b", 2}});
    EngineRef<CQDataset> subset;
    ASSERT_EQ(first->Subset(0, 0, subset.Out()), S_OK);
    EngineRef<CQDataset> second = TextNumberDataset({{"c", 3}});
    EngineRef<CQDatasets> list;
    ASSERT_EQ(engine_->get_Datasets(list.Out()), S_OK);
    EXPECT_EQ(list->Count(), 3);
    ASSERT_EQ(list->Close(), S_OK);
    EXPECT_EQ(list->Count(), 0);
    for (CQDataset* dataset : {first.Get(), subset.Get(), second.Get()})
        EXPECT_FALSE(dataset->IsOpen());
}

// ---- Sort, filter and the busy state ------------------------------------------------------

TEST_F(AutomationDatasets, SortBreaksApplyAtTheNextRead) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"b", 2}, {"c", 3}, {"a", 1}});
    SortOn(dataset.Get(), "Amount", false);
    EXPECT_TRUE(dataset->IsPending());
    EXPECT_EQ(ColumnOf(dataset.Get(), 0), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_FALSE(dataset->IsPending());

    // Removing every sort break leaves the current order.
    EngineRef<CQSortBreaks> breaks;
    ASSERT_EQ(dataset->get_SortBreaks(breaks.Out()), S_OK);
    ASSERT_EQ(breaks->Clear(), S_OK);
    EXPECT_EQ(ColumnOf(dataset.Get(), 0), (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(AutomationDatasets, RefreshWithNothingToApplySucceeds) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"b", 2}, {"a", 1}});
    EXPECT_EQ(dataset->Refresh(Variant(LONG(1))), S_OK);
    EXPECT_FALSE(dataset->IsPending());
    EXPECT_EQ(ColumnOf(dataset.Get(), 0), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(dataset->Refresh(Variant(std::string("maybe"))), DISP_E_TYPEMISMATCH);
}

TEST_F(AutomationDatasets, FilterCaseAndFilterOut) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"Apple", 1}, {"apple", 2}, {"Pear", 3}});
    ASSERT_EQ(dataset->put_Filter(Bstr("Grp = \"APPLE\"")), S_OK);
    EXPECT_EQ(ColumnOf(dataset.Get(), 1), (std::vector<std::string>{"1", "2"}));

    ASSERT_EQ(dataset->put_FilterCaseSensitive(VARIANT_TRUE), S_OK);
    ASSERT_EQ(dataset->Refresh(Variant(LONG(0))), S_OK);
    EXPECT_EQ(RecordCount(dataset.Get()), 0);

    ASSERT_EQ(dataset->put_FilterCaseSensitive(VARIANT_FALSE), S_OK);
    ASSERT_EQ(dataset->put_FilterOut(VARIANT_TRUE), S_OK);
    ASSERT_EQ(dataset->Refresh(Variant(LONG(0))), S_OK);
    EXPECT_EQ(ColumnOf(dataset.Get(), 1), (std::vector<std::string>{"3"}));
    LONG original = 0;
    ASSERT_EQ(dataset->get_OrigRecordCount(&original), S_OK);
    EXPECT_EQ(original, 3);

    // An empty filter removes the one in force.
    ASSERT_EQ(dataset->put_Filter(Bstr("")), S_OK);
    ASSERT_EQ(dataset->Refresh(Variant(LONG(0))), S_OK);
    EXPECT_EQ(RecordCount(dataset.Get()), 3);
}

TEST_F(AutomationDatasets, FilterFormulasAreChecked) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"a", 1}});
    LONG type = 0, attributes = 0, range = 0;
    Variant message(std::string("untouched"));
    VARIANT_BOOL valid = VARIANT_FALSE;
    ASSERT_EQ(dataset->IsValidFilterFormula(Bstr("Amount > 1"), &type, &attributes, &range,
                                            message.Out(), &valid),
              S_OK);
    EXPECT_EQ(valid, VARIANT_TRUE);
    EXPECT_EQ(type, FIELD_BOOLEAN);

    ASSERT_EQ(dataset->IsValidFilterFormula(Bstr("Amount + 1"), &type, &attributes, &range,
                                            message.Out(), &valid),
              S_OK);
    EXPECT_EQ(valid, VARIANT_FALSE);
    EXPECT_EQ(Show(message.Get()), "The Filter expression must evaluate to True or False.");
}

struct BusyProbe {
    CQDataset* dataset = nullptr;
    CQField* field = nullptr;
    CQDataGrouper* grouper = nullptr;
    int calls = 0;
    std::vector<HRESULT> results;
};
BusyProbe* g_probe = nullptr;

int ProbeWhileBusy(intptr_t) {
    BusyProbe& probe = *g_probe;
    if (probe.calls++ > 0) return 1;
    LONG count = 0;
    Variant value;
    EngineRef<CQFields> fields;
    probe.results = {
        probe.dataset->put_Filter(Bstr("Amount > 0")),
        probe.dataset->get_Fields(fields.Out()),
        probe.dataset->get_RecordCount(&count),
        probe.dataset->Refresh(Variant(LONG(1))),
        probe.dataset->Save(),
        probe.dataset->Close(),
        probe.field->get_Value(value.Out()),
        probe.grouper->NextRow(),
        probe.grouper->Reset(),
    };
    return 1;
}

// While the filter runs, the callback (the message pump, by default) may let the client call
// back in: everything that touches the rows refuses.
TEST_F(AutomationDatasets, EveryPathRefusesWhileASortRuns) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"a", 1}, {"b", 2}, {"c", 3}});
    EngineRef<CQFields> fields;
    ASSERT_EQ(dataset->get_Fields(fields.Out()), S_OK);
    EngineRef<CQDataGrouper> grouper;
    ASSERT_EQ(engine_->CreateDataGrouper(dataset.Get(), grouper.Out()), S_OK);
    BusyProbe probe;
    probe.dataset = dataset.Get();
    probe.field = fields->FieldAt(0);
    probe.grouper = grouper.Get();
    g_probe = &probe;
    const int32_t cookie = RegisterContinueCallback(ProbeWhileBusy);
    ASSERT_EQ(dataset->_SetContinueCallback(cookie, 0), S_OK);
    ASSERT_EQ(dataset->put_Filter(Bstr("Amount > 1")), S_OK);
    ASSERT_EQ(dataset->Refresh(Variant(LONG(1))), S_OK);
    UnregisterContinueCallback(cookie);
    g_probe = nullptr;

    ASSERT_GT(probe.calls, 0);
    for (size_t i = 0; i < probe.results.size(); ++i)
        EXPECT_EQ(probe.results[i], E_ACCESSDENIED)
            << "call " << i << " hr " << std::hex << probe.results[i];
    EXPECT_FALSE(dataset->IsBusy());
    EXPECT_TRUE(dataset->IsOpen());
    EXPECT_EQ(ColumnOf(dataset.Get(), 0), (std::vector<std::string>{"b", "c"}));
}

struct LetGo {
    EngineRef<CQEngine>* engine = nullptr;
    EngineRef<CQDataset>* subset = nullptr;
    CQDataset* parent = nullptr;
    HRESULT parentClose = S_OK;
    bool done = false;
};
LetGo* g_letGo = nullptr;

int LetGoOfEverything(intptr_t) {
    LetGo& letGo = *g_letGo;
    if (!letGo.done) {
        letGo.done = true;
        // The subset's rows lie in its parent's files: the parent is busy too.
        letGo.parentClose = letGo.parent->Close();
        letGo.engine->Reset(); // closes every dataset the engine lists
        letGo.subset->Reset(); // and the client's reference to the sorting one
    }
    return 1;
}

// A client that lets go of the engine and the dataset from inside the callback: the rows the
// sort is reading stay until it ends, and the dataset then reports itself closed.
TEST_F(AutomationDatasets, LettingGoWhileASortRunsClosesWhenItEnds) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"a", 1}, {"b", 2}, {"c", 3}});
    EngineRef<CQDataset> subset;
    ASSERT_EQ(dataset->Subset(0, 2, subset.Out()), S_OK);
    ASSERT_EQ(subset->put_Filter(Bstr("Amount > 1")), S_OK);
    CQDataset* sorting = subset.Get();
    EngineRef<CQDataset> observer(AddRefed(sorting));
    LetGo letGo;
    letGo.engine = &engine_;
    letGo.subset = &subset;
    letGo.parent = dataset.Get();
    g_letGo = &letGo;
    const int32_t cookie = RegisterContinueCallback(LetGoOfEverything);
    ASSERT_EQ(sorting->_SetContinueCallback(cookie, 0), S_OK);
    const HRESULT hr = sorting->Refresh(Variant(LONG(1)));
    UnregisterContinueCallback(cookie);
    g_letGo = nullptr;

    ASSERT_TRUE(letGo.done);
    EXPECT_EQ(letGo.parentClose, E_ACCESSDENIED);
    EXPECT_TRUE(RaisedCode(hr, QE_DATASET_CLOSED, IID_IQDataset));
    EXPECT_FALSE(sorting->IsOpen());
    EXPECT_FALSE(dataset->IsOpen());
    EXPECT_FALSE(sorting->IsBusy());
    EXPECT_FALSE(dataset->IsBusy());
}

int StopAtOnce(intptr_t) {
    return 0;
}

TEST_F(AutomationDatasets, ACancelledSortFailsAndStaysPending) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"a", 1}, {"b", 2}});
    const int32_t cookie = RegisterContinueCallback(StopAtOnce);
    ASSERT_EQ(dataset->_SetContinueCallback(cookie, 0), S_OK);
    ASSERT_EQ(dataset->put_Filter(Bstr("Amount > 1")), S_OK);
    EXPECT_TRUE(Raised(dataset->Refresh(Variant(LONG(1))), "", IID_IQDataset));
    EXPECT_TRUE(dataset->IsPending());
    UnregisterContinueCallback(cookie);
    // With the callback gone the message pump takes over, and the filter applies.
    EXPECT_EQ(dataset->Refresh(Variant(LONG(0))), S_OK);
    EXPECT_EQ(RecordCount(dataset.Get()), 1);
}

// ---- Saving ---------------------------------------------------------------------------------

TEST_F(AutomationDatasets, SaveAsStoresTheFullNameAndSaveReusesIt) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"b", 2}, {"a", 1}});
    EXPECT_TRUE(RaisedCode(dataset->Save(), QE_NO_FILE_NAME, IID_IQDataset));

    char folder[4096];
    ASSERT_NE(::getcwd(folder, sizeof folder), nullptr);
    ASSERT_EQ(::chdir(scratch_.Path().c_str()), 0);
    const HRESULT saved = dataset->SaveAs(Bstr("./sub/../report.qds"));
    ASSERT_EQ(::chdir(folder), 0);
    ASSERT_EQ(saved, S_OK);
    const std::string full = scratch_.File("report.qds");
    // The name is kept fully qualified (the host's names keep their letter case).
    BSTR name = nullptr;
    ASSERT_EQ(dataset->get_FullName(&name), S_OK);
    EXPECT_EQ(ShowBstr(name), full);
    ASSERT_EQ(dataset->get_Name(&name), S_OK);
    EXPECT_EQ(ShowBstr(name), "report.qds");

    SortOn(dataset.Get(), "Grp", true);
    EXPECT_EQ(ColumnOf(dataset.Get(), 0), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(dataset->Save(), S_OK);

    EngineRef<CQDataset> reopened;
    ASSERT_EQ(engine_->OpenDataset(Bstr(full), reopened.Out()), S_OK);
    EXPECT_EQ(ColumnOf(reopened.Get(), 0), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(reopened->get_FullName(&name), S_OK);
    EXPECT_EQ(ShowBstr(name), full);
}

TEST_F(AutomationDatasets, SavingIntoAMissingFolderRaisesAFileError) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"a", 1}});
    EXPECT_TRUE(RaisedCode(dataset->SaveAs(Bstr(scratch_.File("none/x.qds"))), QE_FILE_ERROR,
                           IID_IQDataset));
}

// ---- Subsets and distinct values ------------------------------------------------------------

TEST_F(AutomationDatasets, SubsetsTakeRowsOfTheCurrentOrderBothEndsIncluded) {
    std::vector<std::pair<std::string, double>> rows;
    for (int i = 0; i < 20; ++i)
        rows.push_back({"r" + std::to_string(i), double(i)});
    EngineRef<CQDataset> dataset = TextNumberDataset(rows);
    SortOn(dataset.Get(), "Amount", false); // 19, 18, ...
    ASSERT_EQ(dataset->Refresh(Variant(LONG(0))), S_OK);
    EngineRef<CQDataset> subset;
    ASSERT_EQ(dataset->Subset(10, 14, subset.Out()), S_OK);
    EXPECT_EQ(ColumnOf(subset.Get(), 1), (std::vector<std::string>{"9", "8", "7", "6", "5"}));
    EngineRef<CQDatasets> list;
    ASSERT_EQ(engine_->get_Datasets(list.Out()), S_OK);
    EXPECT_EQ(list->Count(), 2);

    EngineRef<CQDataset> none;
    EXPECT_EQ(dataset->Subset(10, 5, none.Out()), E_NOINTERFACE);
    EXPECT_EQ(dataset->Subset(15, 20, none.Out()), E_NOINTERFACE);
    EXPECT_FALSE(none);

    // The subset reads its parent's rows: it keeps the parent alive, and closes with it.
    dataset.Reset();
    EXPECT_EQ(ColumnOf(subset.Get(), 1).front(), "9");
    EngineRef<CQDataset> parent;
    ASSERT_EQ(list->Item(Variant(LONG(0)), parent.Out()), S_OK);
    ASSERT_EQ(parent->Close(), S_OK);
    EXPECT_FALSE(subset->IsOpen());
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(AutomationDatasets, DistinctValuesOfAColumn) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"b", 1}, {"a", 2}, {"b", 3}});
    EngineRef<CQDataset> values;
    ASSERT_EQ(dataset->ExtractUniqueColumnValues(0, values.Out()), S_OK);
    EXPECT_EQ(ColumnOf(values.Get(), 0), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(RaisedCode(dataset->ExtractUniqueColumnValues(2, values.Out()), QE_NO_SUCH_FIELD,
                           IID_IQDataset));
}

TEST_F(AutomationDatasets, MembersThatAreNotImplemented) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"a", 1}});
    void* object = nullptr;
    BSTR version = nullptr;
    EXPECT_EQ(engine_->get_Version(&version), E_NOTIMPL);
    EXPECT_EQ(engine_->get_DataGroupers(&object), E_NOTIMPL);
    EXPECT_EQ(engine_->Idle(), E_NOTIMPL);
    EXPECT_EQ(dataset->get_Properties(&object), E_NOTIMPL);
    EXPECT_EQ(dataset->Clear(), E_NOTIMPL);
    EXPECT_TRUE(dataset->IsPending()); // Clear marks the dataset pending all the same
}

} // namespace
