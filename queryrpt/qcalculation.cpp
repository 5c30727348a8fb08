// One calculation.
#include "queryrpt/qcalculation.h"

#include "queryrpt/abstract_dataset.h"
#include "queryrpt/automation_text.h"
#include "queryrpt/dataset_strings.h"
#include "queryrpt/datum.h"
#include "queryrpt/engine_errors.h"
#include "queryrpt/formula_tree.h"
#include "queryrpt/grouper_sites.h"
#include "queryrpt/qcalculations.h"
#include "queryrpt/qdata_grouper.h"
#include "queryrpt/qdataset.h"

HRESULT MakeCalculation(const VARIANT& formula, const VARIANT& name, CQCalculation** out) {
    const bool hasFormula = VariantIsPresent(&formula);
    const bool hasName = VariantIsPresent(&name);
    if (!hasFormula && !hasName) return DISP_E_PARAMNOTOPTIONAL;
    std::string formulaText;
    std::string nameText;
    HRESULT hr = hasFormula ? VariantToString(&formula, &formulaText) : S_OK;
    if (SUCCEEDED(hr) && hasName) hr = VariantToString(&name, &nameText);
    if (FAILED(hr)) return hr;
    auto* calculation = new CQCalculation;
    calculation->SetFormula(formulaText);
    calculation->SetName(nameText);
    *out = calculation;
    return S_OK;
}

CQCalculation::CQCalculation() {
    SetDispatchIds(IID_IQCalculation);
    VariantInit(&m_userValue);
}

CQCalculation::~CQCalculation() {
    DropCompiled();
    VariantClear(&m_userValue);
}

void CQCalculation::DropCompiled() {
    m_compiled.reset();
    m_isColumn = false;
    if (m_columnDataset) {
        m_columnDataset->InternalRelease();
        m_columnDataset = nullptr;
    }
}

bool CQCalculation::Compile(std::string& message) {
    DropCompiled();
    CQDataGrouper* grouper = m_collection ? m_collection->Grouper() : nullptr;
    CAbstractDataSet* storage = grouper ? grouper->Storage() : nullptr;
    if (!storage) {
        message = static_cast<const char*>(LoadEngineString(IDS_NO_FORMULA_CONTEXT));
        return false;
    }
    const int column = storage->FindColumnByName(m_formula.c_str(), false);
    if (column >= 0) { // read straight from the dataset, never evaluated
        m_isColumn = true;
        m_column = static_cast<uint16_t>(column);
        m_columnDataset = AddRefed(grouper->Dataset());
        m_type = FieldTypeOfDatum(storage->GetColumnDatumType(m_column));
        return true;
    }
    CExprNode* root = nullptr;
    int32_t type = 0;
    uint32_t attributes = 0;
    int32_t range = 0;
    if (!CompileCalculationFormula(grouper, m_collection->BandWord(), m_formula.c_str(), message,
                                   &root, &type, &attributes, &range)) {
        delete root;
        return false;
    }
    m_compiled.reset(root);
    m_type = type;
    return true;
}

HRESULT CQCalculation::get_Value(VARIANT* out) {
    if (!out) return E_POINTER;
    VariantInit(out);
    if (!m_isColumn && !m_compiled) {
        std::string message;
        if (!Compile(message)) {
            return RaiseEngineText(message.c_str(), IID_IQCalculation);
        }
    }
    if (m_isColumn) return m_columnDataset->ReadFieldValue(m_column, out);
    CQDataGrouper* grouper = m_collection ? m_collection->Grouper() : nullptr;
    if (!grouper || !grouper->Storage())
        return RaiseEngineError(QE_DATASET_CLOSED, IID_IQCalculation);
    if (grouper->Dataset()->IsBusy()) return E_ACCESSDENIED;
    CGrouperEvalSite site(grouper, m_caseSensitive == 0);
    CDatum value;
    m_compiled->Evaluate(value, &site);
    if (!value.IsError()) return DatumToVariant(value, out);
    switch (DatumErrorKind(value)) {
    case DATUM_ERR_DIVZERO:
        return StringToVariant("#DIV/0", out);
    case DATUM_ERR_NODATE:
        return StringToVariant("Error", out);
    default:
        return RaiseEngineError(QE_BAD_CALCULATION, IID_IQCalculation);
    }
}

HRESULT CQCalculation::get_Type(LONG* out) {
    if (!out) return E_POINTER;
    if (m_type == -1) {
        // A free calculation has no band and no dataset to work its type out against.
        if (!m_collection) {
            return RaiseEngineMessage(IDS_NO_FORMULA_CONTEXT, IID_IQCalculation);
        }
        std::string message;
        CExprNode* root = nullptr;
        int32_t type = FIELD_ERROR;
        uint32_t attributes = 0;
        int32_t range = 0;
        CompileCalculationFormula(m_collection->Grouper(), m_collection->BandWord(),
                                  m_formula.c_str(), message, &root, &type, &attributes, &range);
        delete root;
        m_type = type;
    }
    *out = m_type;
    return S_OK;
}

HRESULT CQCalculation::get_Formula(BSTR* out) {
    return BstrOfAnsi(m_formula.c_str(), out);
}

HRESULT CQCalculation::put_Formula(BSTR formula) {
    if (m_collection) return RaiseEngineError(QE_READ_ONLY, IID_IQCalculation);
    m_formula = AnsiOfBstr(formula);
    DropCompiled();
    m_type = -1;
    return S_OK;
}

HRESULT CQCalculation::get_Name(BSTR* out) {
    return BstrOfAnsi(m_name.c_str(), out);
}

HRESULT CQCalculation::put_Name(BSTR name) {
    m_name = AnsiOfBstr(name);
    return S_OK;
}

HRESULT CQCalculation::get_UserValue(VARIANT* out) {
    if (!out) return E_POINTER;
    VariantInit(out);
    return VariantCopy(out, &m_userValue);
}

HRESULT CQCalculation::put_UserValue(const VARIANT& value) {
    return VariantCopy(&m_userValue, &value);
}
