#include "automation_fixture.h"

#include <cstdio>

#include "platform/desk/desk.h"
#include "queryrpt/automation_text.h"
#include "queryrpt/dataset_strings.h"
#include "queryrpt/engine_errors.h"
#include "queryrpt/qfield.h"
#include "queryrpt/qfields.h"

Bstr::Bstr(const std::string& text) {
    BstrOfAnsi(text.c_str(), &m_text);
}

Bstr::~Bstr() {
    SysFreeString(m_text);
}

Variant::Variant(LONG value) : Variant() {
    m_value.vt = VT_I4;
    m_value.lVal = value;
}

Variant::Variant(double value) : Variant() {
    m_value.vt = VT_R8;
    m_value.dblVal = value;
}

Variant::Variant(const std::string& text) : Variant() {
    StringToVariant(text.c_str(), &m_value);
}

Variant Variant::Missing() {
    Variant v;
    v.m_value.vt = VT_ERROR;
    v.m_value.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

std::string Show(const VARIANT& value) {
    char buffer[64];
    switch (value.vt) {
    case VT_EMPTY:
        return "empty";
    case VT_NULL:
        return "null";
    case VT_I2:
        return std::to_string(value.iVal);
    case VT_I4:
        return std::to_string(value.lVal);
    case VT_R8:
        std::snprintf(buffer, sizeof buffer, "%g", value.dblVal);
        return buffer;
    case VT_BOOL:
        return value.boolVal ? "true" : "false";
    case VT_BSTR:
        return AnsiOfBstr(value.bstrVal);
    default:
        return "vt " + std::to_string(value.vt);
    }
}

std::string ShowBstr(BSTR text) {
    std::string out = AnsiOfBstr(text);
    SysFreeString(text);
    return out;
}

std::string EngineMessage(int32_t code) {
    return static_cast<const char*>(LoadEngineString(EngineErrorStringId(code)));
}

::testing::AssertionResult Raised(HRESULT hr, const std::string& message, const GUID& iid) {
    if (hr != DISP_E_EXCEPTION)
        return ::testing::AssertionFailure() << "hr " << std::hex << hr << ", not raised";
    const ENGINE_ERROR_RECORD* error = LastEngineError();
    if (!error) return ::testing::AssertionFailure() << "no error information";
    if (std::string(error->description) != message)
        return ::testing::AssertionFailure() << "description \"" << error->description << "\"";
    if (std::string(error->source) != "Tyblet")
        return ::testing::AssertionFailure() << "source \"" << error->source << "\"";
    if (!SameGuid(error->guid, iid))
        return ::testing::AssertionFailure() << "another interface's id";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RaisedCode(HRESULT hr, int32_t code, const GUID& iid) {
    return Raised(hr, EngineMessage(code), iid);
}

AutomationTest::AutomationTest() : engine_(new CQEngine) {
    ClearLastEngineError();
    desk::Reset();
    desk::SetQuiet(true);
}

AutomationTest::~AutomationTest() {
    SetDisplayExceptions(0);
    desk::Reset();
}

void AutomationTest::DefineDataset(EngineRef<CQDataset>& dataset, EngineRef<CQFields>& fields) {
    ASSERT_EQ(engine_->CreateDataset(dataset.Out()), S_OK);
    ASSERT_EQ(dataset->get_Fields(fields.Out()), S_OK);
}

void AutomationTest::AppendField(CQDataset* dataset, CQFields* fields, const FieldShape& shape,
                                 EngineRef<CQField>* made) {
    EngineRef<CQField> field;
    ASSERT_EQ(dataset->CreateField(field.Out()), S_OK);
    if (!shape.name.empty()) {
        ASSERT_EQ(field->put_Name(Bstr(shape.name)), S_OK);
    }
    if (shape.type != -1) {
        ASSERT_EQ(field->put_Type(shape.type), S_OK);
    }
    ASSERT_EQ(fields->Append(field.Get()), S_OK);
    if (made) made->Reset(field.Detach());
}

EngineRef<CQDataset> AutomationTest::MakeDataset(const std::vector<FieldShape>& fields,
                                                 const std::vector<std::vector<Variant>>& rows) {
    EngineRef<CQDataset> dataset;
    EngineRef<CQFields> collection;
    DefineDataset(dataset, collection);
    for (const FieldShape& shape : fields)
        AppendField(dataset.Get(), collection.Get(), shape);
    for (const auto& row : rows) {
        EXPECT_EQ(dataset->AddNew(), S_OK);
        for (size_t i = 0; i < row.size(); ++i)
            EXPECT_EQ(collection->FieldAt(int32_t(i))->put_Value(row[i]), S_OK);
        EXPECT_EQ(dataset->Update(), S_OK);
    }
    // A dataset without rows needs two steps: its columns, then the end of its rows.
    while (dataset->State() != 2)
        if (dataset->EnsureReadable() != S_OK) break;
    return dataset;
}

std::vector<Variant> Row(const std::string& text, double number) {
    std::vector<Variant> row;
    row.emplace_back(text);
    row.emplace_back(number);
    return row;
}

EngineRef<CQDataset>
AutomationTest::TextNumberDataset(const std::vector<std::pair<std::string, double>>& rows,
                                  const std::string& textName, const std::string& numberName) {
    std::vector<std::vector<Variant>> values;
    for (const auto& [text, number] : rows)
        values.push_back(Row(text, number));
    return MakeDataset({{textName, FIELD_STRING}, {numberName, FIELD_DOUBLE}}, values);
}

std::vector<std::string> AutomationTest::ColumnOf(CQDataset* dataset, LONG column) {
    std::vector<std::string> values;
    // The count is the storage's: the pending sort and filter go first.
    EXPECT_EQ(dataset->ApplyPendingSortFilter(false), S_OK);
    LONG count = 0;
    EXPECT_EQ(dataset->get_RecordCount(&count), S_OK);
    EngineRef<CQFields> fields;
    EXPECT_EQ(dataset->get_Fields(fields.Out()), S_OK);
    for (LONG row = 0; row < count; ++row) {
        EXPECT_EQ(dataset->put_Row(row), S_OK);
        Variant value;
        EXPECT_EQ(fields->FieldAt(column)->get_Value(value.Out()), S_OK);
        values.push_back(Show(value.Get()));
    }
    return values;
}
