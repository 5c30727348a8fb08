// Checking a formula for an automation caller and compiling it for its use.
#include "queryrpt/formula_validity.h"

#include <string>

#include "queryrpt/automation_text.h"
#include "queryrpt/dataset_sites.h"
#include "queryrpt/datum.h"
#include "queryrpt/formula_tree.h"

HRESULT AnswerFormulaValidity(CAbstractDataSet* storage, BSTR formula, FormulaUseCompiler compile,
                              LONG* type, LONG* attributes, LONG* range, VARIANT* errorMessage,
                              VARIANT_BOOL* out) {
    const std::string text = AnsiOfBstr(formula);
    CDataSetCompileSite site(storage);
    CFormulaContext context(&site);
    std::string message;
    CExprNode* root = nullptr;
    int32_t fieldType = 0;
    uint32_t attributeBits = 0;
    int32_t third = 0;
    bool valid = CheckFormula(context, text.c_str(), &site, message, &root, &fieldType,
                              &attributeBits, &third) != 0;
    delete root;
    *type = fieldType;
    *attributes = static_cast<LONG>(attributeBits);
    *range = third;
    if (valid) {
        CString useError;
        CExprNode* compiled = compile(storage, text.c_str(), useError);
        valid = compiled != nullptr;
        delete compiled;
        if (!valid) message = static_cast<const char*>(useError);
    }
    *out = valid ? VARIANT_TRUE : VARIANT_FALSE;
    if (!valid) StringToVariant(message.c_str(), errorMessage);
    return S_OK;
}
