// The answer to an automation object's IsValid...Formula call. AnswerFormulaCheck runs the
// object's own check of the formula's text (its result type, attribute bits and range come back
// whatever the outcome; the message says why it fails) and hands the findings to the caller.
// AnswerFormulaValidity is the check of the dataset's objects: the formula is checked against a
// dataset's columns, then compiled for its use there (a filter, a sort key), which may refuse
// what the check let through; CompilesForUse is that second step alone, which a group break's
// compile takes too. One parse of the text, and one compile for a use; nothing is kept.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/mfc/cstring.h"
#include "platform/ole/oleauto.h"
#include "queryrpt/abstract_dataset.h"

class CExprNode;

// An object's check of a formula's text: nonzero when valid, else the reason in message. The
// parsed formula it may leave in *root is the caller's to delete.
using FormulaCheck = std::function<int(const char* text, std::string& message, CExprNode** root,
                                       int32_t* type, uint32_t* attributes, int32_t* range)>;

// Fills type, attributes and range from the check and out with whether the formula is valid;
// when it is not, the message goes into errorMessage and the result of making that VARIANT is
// returned. The caller has checked its pointers.
HRESULT AnswerFormulaCheck(BSTR formula, const FormulaCheck& check, LONG* type, LONG* attributes,
                           LONG* range, VARIANT* errorMessage, VARIANT_BOOL* out);

// Compiles the text for one use over the dataset; null with the reason on failure.
using FormulaUseCompiler = CExprNode* (*)(CAbstractDataSet* dataset, const char* text,
                                          CString& errorText);

// Whether the text compiles for the use over storage (what is compiled is thrown away); the
// reason in message when it does not.
bool CompilesForUse(CAbstractDataSet* storage, const char* text, FormulaUseCompiler compile,
                    std::string& message);

// AnswerFormulaCheck of the check against storage's columns followed by the compile for the
// use; S_OK whether or not the message could be handed out. The caller has checked that
// storage is open.
HRESULT AnswerFormulaValidity(CAbstractDataSet* storage, BSTR formula, FormulaUseCompiler compile,
                              LONG* type, LONG* attributes, LONG* range, VARIANT* errorMessage,
                              VARIANT_BOOL* out);
