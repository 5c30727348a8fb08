// Checking a formula for an automation caller.
#include "queryrpt/formula_validity.h"

#include "queryrpt/automation_text.h"
#include "queryrpt/dataset_sites.h"
#include "queryrpt/datum.h"
#include "queryrpt/formula_tree.h"

HRESULT AnswerFormulaCheck(BSTR formula, const FormulaCheck& check, LONG* type, LONG* attributes,
                           LONG* range, VARIANT* errorMessage, VARIANT_BOOL* out) {
    const std::string text = AnsiOfBstr(formula);
    std::string message;
    CExprNode* root = nullptr;
    int32_t fieldType = 0;
    uint32_t attributeBits = 0;
    int32_t third = 0;
    const bool valid = check(text.c_str(), message, &root, &fieldType, &attributeBits, &third) != 0;
    delete root;
    *type = fieldType;
    *attributes = static_cast<LONG>(attributeBits);
    *range = third;
    *out = valid ? VARIANT_TRUE : VARIANT_FALSE;
    if (!valid) return StringToVariant(message.c_str(), errorMessage);
    return S_OK;
}

bool CompilesForUse(CAbstractDataSet* storage, const char* text, FormulaUseCompiler compile,
                    std::string& message) {
    CString useError;
    CExprNode* compiled = compile(storage, text, useError);
    if (!compiled) {
        message = static_cast<const char*>(useError);
        return false;
    }
    delete compiled;
    return true;
}

HRESULT AnswerFormulaValidity(CAbstractDataSet* storage, BSTR formula, FormulaUseCompiler compile,
                              LONG* type, LONG* attributes, LONG* range, VARIANT* errorMessage,
                              VARIANT_BOOL* out) {
    const FormulaCheck checkAndCompile =
        [storage, compile](const char* text, std::string& message, CExprNode** root,
                           int32_t* fieldType, uint32_t* attributeBits, int32_t* third) {
            CDataSetCompileSite site(storage);
            CFormulaContext context(&site);
            const int checked =
                CheckFormula(context, text, &site, message, root, fieldType, attributeBits, third);
            // The parsed formula goes with the site it was compiled against.
            delete *root;
            *root = nullptr;
            return checked && CompilesForUse(storage, text, compile, message) ? 1 : 0;
        };
    AnswerFormulaCheck(formula, checkAndCompile, type, attributes, range, errorMessage, out);
    return S_OK;
}
