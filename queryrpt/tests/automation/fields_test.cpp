// Fields and the field collection.
#include "automation_fixture.h"
#include "queryrpt/engine_errors.h"
#include "queryrpt/qfield.h"
#include "queryrpt/qfields.h"
#include "queryrpt/qsort_break.h"
#include "queryrpt/qsort_breaks.h"

namespace {

using AutomationFields = AutomationTest;

// A field fresh from CreateField belongs to no collection and has type -1. Whatever needs a column
// (value, size, reading the width) fails with QE_NOT_IN_COLLECTION, while name, type and width can
// be set, since these define the column before it is appended.
TEST_F(AutomationFields, AFreeFieldIsNamedAndTypedButHasNoValue) {
    EngineRef<CQDataset> dataset;
    ASSERT_EQ(engine_->CreateDataset(dataset.Out()), S_OK);
    EngineRef<CQField> field;
    ASSERT_EQ(dataset->CreateField(field.Out()), S_OK);
    INT type = 0;
    ASSERT_EQ(field->get_Type(&type), S_OK);
    EXPECT_EQ(type, -1);
    Variant value;
    SHORT size = 0;
    EXPECT_TRUE(RaisedCode(field->get_Value(value.Out()), QE_NOT_IN_COLLECTION, IID_IQField));
    EXPECT_TRUE(RaisedCode(field->put_Value(Variant(LONG(1))), QE_NOT_IN_COLLECTION, IID_IQField));
    EXPECT_TRUE(RaisedCode(field->get_Size(&size), QE_NOT_IN_COLLECTION, IID_IQField));
    EXPECT_TRUE(RaisedCode(field->get_DisplayWidth(&size), QE_NOT_IN_COLLECTION, IID_IQField));
    // Setting the width works on the free field although reading it was just refused.
    EXPECT_EQ(field->put_DisplayWidth(12), S_OK);
    EXPECT_EQ(field->put_Name(Bstr("Price")), S_OK);

    // Type codes: 5 is no type, 11 only reported.
    for (INT code : {0, 5, 11, -1})
        EXPECT_TRUE(RaisedCode(field->put_Type(code), QE_BAD_FIELD_TYPE, IID_IQField)) << code;
    // After four refused codes a proper one is still accepted, so a failed put_Type does not spoil
    // the field.
    EXPECT_EQ(field->put_Type(FIELD_STRING), S_OK);
}

// Append has two conditions: the field is in no collection yet, and the dataset is still being
// defined. Both refusals are tried here, and the second must leave the collection and the field as
// they were.
TEST_F(AutomationFields, AppendBindsOnlyFreeFieldsOfADatasetBeingDefined) {
    EngineRef<CQDataset> dataset;
    EngineRef<CQFields> fields;
    ASSERT_NO_FATAL_FAILURE(DefineDataset(dataset, fields));
    EngineRef<CQField> field;
    // An empty name is no obstacle to appending. The first appended field becomes column 0.
    ASSERT_NO_FATAL_FAILURE(AppendField(dataset.Get(), fields.Get(), {"", FIELD_DOUBLE}, &field));
    EXPECT_EQ(field->ColumnNumber(), 0);

    // Being in a collection freezes what defines the column, its name and type. The display width
    // stays open to change.
    EXPECT_TRUE(RaisedCode(field->put_Name(Bstr("x")), QE_READ_ONLY, IID_IQField));
    EXPECT_TRUE(RaisedCode(field->put_Type(FIELD_LONG), QE_READ_ONLY, IID_IQField));
    EXPECT_EQ(field->put_DisplayWidth(9), S_OK);
    SHORT width = 0;
    ASSERT_EQ(field->get_DisplayWidth(&width), S_OK);
    EXPECT_EQ(width, 9);

    // The same collection refuses the field a second time. Null is answered with a plain
    // E_UNEXPECTED, checked as a bare result and not as a raised engine error.
    EXPECT_TRUE(RaisedCode(fields->Append(field.Get()), QE_IN_COLLECTION, IID_IQFields));
    EXPECT_EQ(fields->Append(nullptr), E_UNEXPECTED);

    // Once rows are written (or readable) the columns are settled.
    ASSERT_EQ(dataset->AddNew(), S_OK);
    // Creating and typing a field still works after AddNew; it is Append that refuses.
    EngineRef<CQField> late;
    ASSERT_EQ(dataset->CreateField(late.Out()), S_OK);
    ASSERT_EQ(late->put_Type(FIELD_LONG), S_OK);
    EXPECT_TRUE(RaisedCode(fields->Append(late.Get()), QE_CANNOT_APPEND, IID_IQFields));
    LONG count = 0;
    ASSERT_EQ(fields->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
    // The refused field stays free, and the count above stays at 1.
    EXPECT_EQ(late->Collection(), nullptr);
}

// Compares a dataset still being defined with a readable one: an index finds a field in both, a
// name only in the readable one.
TEST_F(AutomationFields, ItemByNameLooksAtTheDatasetsColumns) {
    EngineRef<CQDataset> defining;
    EngineRef<CQFields> definingFields;
    ASSERT_NO_FATAL_FAILURE(DefineDataset(defining, definingFields));
    ASSERT_NO_FATAL_FAILURE(
        AppendField(defining.Get(), definingFields.Get(), {"Grp", FIELD_STRING}));

    EngineRef<CQDataset> readable = TextNumberDataset({{"a", 1}});
    EngineRef<CQFields> readableFields;
    ASSERT_EQ(readable->get_Fields(readableFields.Out()), S_OK);

    EngineRef<CQField> item;
    // The name is matched without regard to letter case: AMOUNT finds the second column.
    ASSERT_EQ(readableFields->Item(Variant(std::string("AMOUNT")), item.Out()), S_OK);
    EXPECT_EQ(item->ColumnNumber(), 1);
    // No columns yet while the dataset is being defined.
    EXPECT_TRUE(RaisedCode(definingFields->Item(Variant(std::string("Grp")), item.Out()),
                           QE_BAD_INDEX, IID_IQFields));
    // The variable held a field from the lookup before. A failed lookup leaves it empty, not
    // pointing at the old field.
    EXPECT_FALSE(item);
    // Index 0 exists in both collections. Index 2 is one past the end of the readable dataset's
    // two columns and further past the single column of the other, and -1 is refused as well.
    for (CQFields* fields : {definingFields.Get(), readableFields.Get()}) {
        ASSERT_EQ(fields->Item(Variant(LONG(0)), item.Out()), S_OK);
        EXPECT_EQ(item->ColumnNumber(), 0);
        EXPECT_TRUE(
            RaisedCode(fields->Item(Variant(LONG(2)), item.Out()), QE_BAD_INDEX, IID_IQFields));
        EXPECT_TRUE(
            RaisedCode(fields->Item(Variant(LONG(-1)), item.Out()), QE_BAD_INDEX, IID_IQFields));
    }
    LONG column = 0;
    // An unknown name is no error here: the call gives S_OK and column -1, so callers must test
    // the column and not the result code.
    ASSERT_EQ(readableFields->GetColumnNumberFromName(Bstr("Nope"), &column), S_OK);
    EXPECT_EQ(column, -1);
    ASSERT_EQ(readableFields->GetColumnNumberFromName(Bstr("grp"), &column), S_OK);
    EXPECT_EQ(column, 0);
}

// A field keeps the value it read until the row number is set to another one. Rows b, a are sorted
// under a cached value to show what does and does not refresh it.
TEST_F(AutomationFields, ValuesAreCachedUntilTheRowChanges) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"b", 2}, {"a", 1}});
    EngineRef<CQFields> fields;
    ASSERT_EQ(dataset->get_Fields(fields.Out()), S_OK);
    CQField* text = fields->FieldAt(0);
    ASSERT_EQ(dataset->put_Row(0), S_OK);
    Variant value;
    ASSERT_EQ(text->get_Value(value.Out()), S_OK);
    EXPECT_EQ(Show(value.Get()), "b");

    // A refresh that reorders the rows does not change the row number: the cache stays.
    EngineRef<CQSortBreaks> breaks;
    ASSERT_EQ(dataset->get_SortBreaks(breaks.Out()), S_OK);
    EngineRef<CQSortBreak> sortBreak;
    ASSERT_EQ(dataset->CreateSortBreak(sortBreak.Out()), S_OK);
    ASSERT_EQ(sortBreak->put_Formula(Bstr("Grp")), S_OK);
    ASSERT_EQ(breaks->Append(sortBreak.Get()), S_OK);
    // The sort puts a at row 0 and b at row 1. The field was read at row 0 and the row number is
    // still 0, so the next read gives the old b.
    ASSERT_EQ(dataset->Refresh(Variant(LONG(1))), S_OK);
    ASSERT_EQ(text->get_Value(value.Out()), S_OK);
    EXPECT_EQ(Show(value.Get()), "b");

    // Moving to row 1 drops the kept value. The b read now is a fresh one, from the row that holds
    // b after the sort; going back to row 0 then gives a.
    ASSERT_EQ(dataset->put_Row(1), S_OK);
    ASSERT_EQ(text->get_Value(value.Out()), S_OK);
    EXPECT_EQ(Show(value.Get()), "b");
    ASSERT_EQ(dataset->put_Row(0), S_OK);
    ASSERT_EQ(text->get_Value(value.Out()), S_OK);
    EXPECT_EQ(Show(value.Get()), "a");

    // A row the dataset does not have.
    ASSERT_EQ(dataset->put_Row(5), S_OK);
    // put_Row accepts 5 although there are two rows; the failure appears when a value is read.
    EXPECT_TRUE(RaisedCode(text->get_Value(value.Out()), QE_NO_SUCH_ROW, IID_IQField));
}

// Each dataset clears its own fields' values and sizes at every row change, whatever the fields
// of another dataset kept or cleared in between.
TEST_F(AutomationFields, InterleavedDatasetsEachReadTheirCurrentRow) {
    // The four texts differ, and so do the lengths within each dataset (1 and 5, 2 and 1), so a
    // value or size left from another row or dataset shows up.
    EngineRef<CQDataset> datasets[2] = {TextNumberDataset({{"b", 2}, {"hello", 1}}),
                                        TextNumberDataset({{"xy", 5}, {"z", 6}})};
    CQField* texts[2] = {};
    EngineRef<CQFields> fields[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(datasets[i]->get_Fields(fields[i].Out()), S_OK);
        texts[i] = fields[i]->FieldAt(0);
    }
    // Within each dataset the steps alternate between rows 0 and 1, so each step changes that
    // dataset's row while the other dataset's steps fall in between.
    const struct {
        int dataset;
        LONG row;
        bool size; // read the size first (which keeps the value too)
        const char* text;
    } steps[] = {
        {0, 0, false, "b"},  {1, 0, false, "xy"}, {0, 1, false, "hello"}, {1, 1, true, "z"},
        {1, 0, false, "xy"}, {0, 0, true, "b"},   {1, 1, true, "z"},      {0, 1, true, "hello"},
        {0, 0, false, "b"},  {1, 0, false, "xy"},
    };
    for (const auto& step : steps) {
        const std::string where = std::to_string(step.dataset) + " row " + std::to_string(step.row);
        ASSERT_EQ(datasets[step.dataset]->put_Row(step.row), S_OK) << where;
        // Reading the size first fills the field by another path; the value read afterwards must
        // still be that of the same row.
        if (step.size) {
            SHORT size = 0;
            ASSERT_EQ(texts[step.dataset]->get_Size(&size), S_OK) << where;
            EXPECT_EQ(size, SHORT(std::string(step.text).size())) << where;
        }
        Variant value;
        ASSERT_EQ(texts[step.dataset]->get_Value(value.Out()), S_OK) << where;
        EXPECT_EQ(Show(value.Get()), step.text) << where;
    }
}

// A text's size is the length of the current row's value, abc giving 3 and hello 5, while the
// number column gives 8 at 1.5. The members for large data are refused with QE_NOT_BLOB on both
// columns.
TEST_F(AutomationFields, SizesByType) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"abc", 1.5}, {"hello", 2}});
    EngineRef<CQFields> fields;
    ASSERT_EQ(dataset->get_Fields(fields.Out()), S_OK);
    ASSERT_EQ(dataset->put_Row(0), S_OK);
    SHORT size = 0;
    ASSERT_EQ(fields->FieldAt(0)->get_Size(&size), S_OK);
    EXPECT_EQ(size, 3);
    ASSERT_EQ(fields->FieldAt(1)->get_Size(&size), S_OK);
    EXPECT_EQ(size, 8);
    ASSERT_EQ(dataset->put_Row(1), S_OK); // a text's size follows the row
    ASSERT_EQ(fields->FieldAt(0)->get_Size(&size), S_OK);
    EXPECT_EQ(size, 5);

    VARIANT_BOOL large = VARIANT_FALSE;
    LONG fieldSize = 0;
    EXPECT_TRUE(RaisedCode(fields->FieldAt(0)->get_LargeData(&large), QE_NOT_BLOB, IID_IQField));
    EXPECT_TRUE(
        RaisedCode(fields->FieldAt(0)->put_LargeData(VARIANT_TRUE), QE_NOT_BLOB, IID_IQField));
    EXPECT_TRUE(
        RaisedCode(fields->FieldAt(1)->get_FieldSize(&fieldSize), QE_NOT_BLOB, IID_IQField));
    EXPECT_TRUE(RaisedCode(fields->FieldAt(1)->AppendChunk(Bstr("x")), QE_NOT_BLOB, IID_IQField));
}

// A blob field starts with its large data flag set, and the flag can be cleared while the field is
// free. After appending, the chunk members answer E_NOTIMPL, where other field types get
// QE_NOT_BLOB.
TEST_F(AutomationFields, BlobFieldsKeepTheirFlagButHaveNoChunks) {
    EngineRef<CQDataset> dataset;
    EngineRef<CQFields> fields;
    ASSERT_NO_FATAL_FAILURE(DefineDataset(dataset, fields));
    EngineRef<CQField> blob;
    ASSERT_EQ(dataset->CreateField(blob.Out()), S_OK);
    ASSERT_EQ(blob->put_Type(FIELD_BLOB), S_OK);
    VARIANT_BOOL large = VARIANT_FALSE;
    ASSERT_EQ(blob->get_LargeData(&large), S_OK);
    EXPECT_EQ(large, VARIANT_TRUE);
    ASSERT_EQ(blob->put_LargeData(VARIANT_FALSE), S_OK);
    ASSERT_EQ(blob->get_LargeData(&large), S_OK);
    EXPECT_EQ(large, VARIANT_FALSE);
    ASSERT_EQ(fields->Append(blob.Get()), S_OK);
    LONG size = 0;
    BSTR chunk = nullptr;
    EXPECT_EQ(blob->get_FieldSize(&size), E_NOTIMPL);
    EXPECT_EQ(blob->AppendChunk(Bstr("x")), E_NOTIMPL);
    EXPECT_EQ(blob->GetChunk(0, 1, &chunk), E_NOTIMPL);
}

// Takes the owners away one after the other while the client still holds two fields, which
// therefore stay alive as objects and have to answer without their dataset and then without their
// collection.
TEST_F(AutomationFields, FieldsOutliveTheirDataset) {
    EngineRef<CQDataset> dataset = TextNumberDataset({{"a", 1}});
    EngineRef<CQFields> fields;
    ASSERT_EQ(dataset->get_Fields(fields.Out()), S_OK);
    EngineRef<CQField> cached;
    EngineRef<CQField> uncached;
    // Two fields are needed: one reads its value before the dataset goes, the other does not, and
    // they answer differently afterwards.
    ASSERT_EQ(fields->Item(Variant(LONG(0)), cached.Out()), S_OK);
    ASSERT_EQ(fields->Item(Variant(LONG(1)), uncached.Out()), S_OK);
    Variant value;
    ASSERT_EQ(dataset->put_Row(0), S_OK);
    ASSERT_EQ(cached->get_Value(value.Out()), S_OK);

    dataset.Reset(); // the last reference to the dataset
    // The kept value needs no dataset. The field without one has to ask the dataset and fails with
    // QE_NO_PARENT.
    ASSERT_EQ(cached->get_Value(value.Out()), S_OK);
    EXPECT_EQ(Show(value.Get()), "a");
    EXPECT_TRUE(RaisedCode(uncached->get_Value(value.Out()), QE_NO_PARENT, IID_IQField));

    fields.Reset(); // the collection goes: its fields are free again
    EXPECT_EQ(cached->Collection(), nullptr);
    // A freed field loses its column number too, and its value is refused even though it was kept:
    // belonging to a collection is checked before the kept value is used.
    EXPECT_EQ(cached->ColumnNumber(), -1);
    EXPECT_TRUE(RaisedCode(cached->get_Value(value.Out()), QE_NOT_IN_COLLECTION, IID_IQField));
}

} // namespace
