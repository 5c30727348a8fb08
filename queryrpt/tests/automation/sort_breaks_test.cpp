// Sort breaks and their collections.
#include "automation_fixture.h"
#include "queryrpt/engine_errors.h"
#include "queryrpt/qsort_break.h"
#include "queryrpt/qsort_breaks.h"

namespace {

using AutomationSortBreaks = AutomationTest;

TEST_F(AutomationSortBreaks, ANewBreakIsAscendingCaseSensitiveAndFree) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"a", 1}});
    EngineRef<CQSortBreak> sortBreak;
    ASSERT_EQ(dataset->CreateSortBreak(sortBreak.Out()), S_OK);
    BSTR formula = nullptr;
    ASSERT_EQ(sortBreak->get_Formula(&formula), S_OK);
    EXPECT_EQ(ShowBstr(formula), "");
    VARIANT_BOOL flag = VARIANT_FALSE;
    ASSERT_EQ(sortBreak->get_SortAscending(&flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);
    ASSERT_EQ(sortBreak->get_CaseSensitive(&flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);
    ASSERT_EQ(sortBreak->put_CaseSensitive(2), S_OK); // any nonzero value is true
    ASSERT_EQ(sortBreak->get_CaseSensitive(&flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);
}

TEST_F(AutomationSortBreaks, BreaksAreReadOnlyWhileListed) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"a", 1}});
    EngineRef<CQSortBreaks> breaks;
    ASSERT_EQ(dataset->get_SortBreaks(breaks.Out()), S_OK);
    EngineRef<CQSortBreak> sortBreak;
    ASSERT_EQ(dataset->CreateSortBreak(sortBreak.Out()), S_OK);
    ASSERT_EQ(breaks->Append(sortBreak.Get()), S_OK);
    EXPECT_TRUE(
        RaisedCode(sortBreak->put_SortAscending(VARIANT_FALSE), QE_READ_ONLY, IID_IQSortBreak));
    EXPECT_TRUE(RaisedCode(sortBreak->put_Formula(Bstr("Grp")), QE_READ_ONLY, IID_IQSortBreak));
    EXPECT_TRUE(RaisedCode(sortBreak->put_CaseSensitive(0), QE_READ_ONLY, IID_IQSortBreak));
    ASSERT_EQ(breaks->Delete(0), S_OK);
    EXPECT_EQ(sortBreak->put_SortAscending(VARIANT_FALSE), S_OK);
    EXPECT_EQ(breaks->Append(nullptr), E_UNEXPECTED);
}

TEST_F(AutomationSortBreaks, BadIndexes) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"a", 1}});
    EngineRef<CQSortBreaks> breaks;
    ASSERT_EQ(dataset->get_SortBreaks(breaks.Out()), S_OK);
    EngineRef<CQSortBreak> item;
    ClearLastEngineError();
    EXPECT_EQ(breaks->Item(-1, item.Out()), DISP_E_BADINDEX);
    EXPECT_EQ(breaks->Item(0, item.Out()), DISP_E_BADINDEX);
    EXPECT_EQ(LastEngineError(), nullptr);
    EXPECT_TRUE(RaisedCode(breaks->Delete(-1), QE_BAD_INDEX, IID_IQSortBreaks));
    EXPECT_TRUE(RaisedCode(breaks->Delete(0), QE_BAD_INDEX, IID_IQSortBreaks));
}

TEST_F(AutomationSortBreaks, CaseSensitivityTakesEffectAtTheNextSort) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"b", 1}, {"B", 2}, {"a", 3}, {"A", 4}});
    EngineRef<CQSortBreaks> breaks;
    ASSERT_EQ(dataset->get_SortBreaks(breaks.Out()), S_OK);
    EngineRef<CQSortBreak> sortBreak;
    ASSERT_EQ(dataset->CreateSortBreak(sortBreak.Out()), S_OK);
    ASSERT_EQ(sortBreak->put_Formula(Bstr("Grp")), S_OK);
    ASSERT_EQ(sortBreak->put_CaseSensitive(VARIANT_FALSE), S_OK);
    ASSERT_EQ(breaks->Append(sortBreak.Get()), S_OK);
    const std::vector<std::string> sorted = ColumnOf(dataset.Get(), 0);
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0].front() | 0x20, 'a');
    EXPECT_EQ(sorted[2].front() | 0x20, 'b');

    // Enabling case sensitivity alone does not sort again.
    ASSERT_EQ(breaks->EnableCaseSensitive(1), S_OK);
    EXPECT_FALSE(dataset->IsPending());
    EXPECT_EQ(ColumnOf(dataset.Get(), 0), sorted);
    EXPECT_EQ(breaks->CaseSensitivity(), 1);
}

TEST_F(AutomationSortBreaks, FormulasMustBeUsableAsSortKeys) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"a", 1}});
    EngineRef<CQSortBreaks> breaks;
    ASSERT_EQ(dataset->get_SortBreaks(breaks.Out()), S_OK);
    LONG type = 0, attributes = 0, range = 0;
    Variant message;
    VARIANT_BOOL valid = VARIANT_FALSE;
    ASSERT_EQ(breaks->IsValidFormula(Bstr("Amount * 2"), &type, &attributes, &range, message.Out(),
                                     &valid),
              S_OK);
    EXPECT_EQ(valid, VARIANT_TRUE);
    EXPECT_EQ(type, FIELD_DOUBLE);
    ASSERT_EQ(breaks->IsValidFormula(Bstr("Sum(Amount)"), &type, &attributes, &range, message.Out(),
                                     &valid),
              S_OK);
    EXPECT_EQ(valid, VARIANT_FALSE);
    EXPECT_EQ(Show(message.Get()),
              "Two types of formulas cannot be added in this context: Aggregates, like Sum(); and "
              "formulas that do not involve a column name.");

    // A closed dataset has no columns to check a formula against.
    ASSERT_EQ(dataset->Close(), S_OK);
    EXPECT_TRUE(RaisedCode(
        breaks->IsValidFormula(Bstr("Amount"), &type, &attributes, &range, message.Out(), &valid),
        QE_DATASET_CLOSED, IID_IQSortBreaks));
    dataset.Reset(); // and a lost one neither
    EXPECT_TRUE(RaisedCode(
        breaks->IsValidFormula(Bstr("Amount"), &type, &attributes, &range, message.Out(), &valid),
        QE_DATASET_CLOSED, IID_IQSortBreaks));
}

} // namespace
