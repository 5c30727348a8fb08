// The answer to an automation object's IsValid...Formula call: the formula is checked against
// a dataset's columns (its result type, attribute bits and range come back whatever the
// outcome), then compiled for its use there (a filter, a sort key), which may refuse what the
// check let through. One parse and one compile of the text; nothing is kept.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/ole/oleauto.h"
#include "queryrpt/abstract_dataset.h"

class CExprNode;

// Compiles the text for one use over the dataset; null with the reason on failure.
using FormulaUseCompiler = CExprNode* (*)(CAbstractDataSet* dataset, const char* text,
                                          CString& errorText);

// Fills type, attributes and range from the check, out with whether the formula is valid for
// the use, and errorMessage with the reason when it is not. The caller has checked its
// pointers and that storage is open.
HRESULT AnswerFormulaValidity(CAbstractDataSet* storage, BSTR formula, FormulaUseCompiler compile,
                              LONG* type, LONG* attributes, LONG* range, VARIANT* errorMessage,
                              VARIANT_BOOL* out);
