// What the automation object tests share: owned BSTRs and VARIANTs, an engine in a scratch
// folder, datasets built through the automation members, and checks of raised errors.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../datasets/dataset_fixture.h"
#include "platform/ole/oleauto.h"
#include "queryrpt/dispatch_helper.h"
#include "queryrpt/qfield.h"
#include "queryrpt/qfields.h"
#include "queryrpt/qdataset.h"
#include "queryrpt/qengine.h"

// An owned BSTR of an ANSI text.
class Bstr {
  public:
    explicit Bstr(const std::string& text);
    ~Bstr();
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    operator BSTR() const { return m_text; }

  private:
    BSTR m_text;
};

// An owned VARIANT.
class Variant {
  public:
    Variant() { VariantInit(&m_value); }
    explicit Variant(LONG value);
    explicit Variant(double value);
    explicit Variant(const std::string& text);
    static Variant Missing(); // VT_ERROR DISP_E_PARAMNOTFOUND, as an omitted argument
    ~Variant() { VariantClear(&m_value); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    Variant(Variant&& other) noexcept : m_value(other.m_value) { VariantInit(&other.m_value); }
    operator const VARIANT&() const { return m_value; }
    VARIANT* Out() {
        VariantClear(&m_value);
        return &m_value;
    }
    const VARIANT& Get() const { return m_value; }

  private:
    VARIANT m_value;
};

// The text a VARIANT shows: "null", "empty", numbers as %g, texts as they are, booleans as
// "true"/"false".
std::string Show(const VARIANT& value);
std::string ShowBstr(BSTR text); // frees it

// The message of an engine error code, as the string table holds it.
std::string EngineMessage(int32_t code);

// hr is DISP_E_EXCEPTION with the error's message, the engine's source and the interface.
::testing::AssertionResult Raised(HRESULT hr, const std::string& message, const GUID& iid);
::testing::AssertionResult RaisedCode(HRESULT hr, int32_t code, const GUID& iid);

struct FieldShape {
    std::string name;
    int type;
};

class AutomationTest : public DatasetTest {
  protected:
    AutomationTest();
    ~AutomationTest() override;

    // A new dataset whose fields are still being defined, and its field collection.
    void DefineDataset(EngineRef<CQDataset>& dataset, EngineRef<CQFields>& fields);
    // A field made by the dataset with the shape's name and type (an empty name and the type -1,
    // a new field's, are left unset), appended to fields; into *made when asked for.
    void AppendField(CQDataset* dataset, CQFields* fields, const FieldShape& shape,
                     EngineRef<CQField>* made = nullptr);
    // A new dataset with these fields and rows (values as VARIANT-able texts or numbers), its
    // rows ended (readable).
    EngineRef<CQDataset> MakeDataset(const std::vector<FieldShape>& fields,
                                     const std::vector<std::vector<Variant>>& rows);
    // Rows of text and number columns, as made by MakeDataset: {"A", 1.0}, ...
    EngineRef<CQDataset> TextNumberDataset(const std::vector<std::pair<std::string, double>>& rows,
                                           const std::string& textName = "Grp",
                                           const std::string& numberName = "Amount");
    // The values of a column over every row, through Row and the field's Value.
    std::vector<std::string> ColumnOf(CQDataset* dataset, LONG column);

    EngineRef<CQEngine> engine_;
};

std::vector<Variant> Row(const std::string& text, double number);
