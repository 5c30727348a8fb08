// The built-in functions of the formula language (Sin, Left, DayOfWeek, ToText, PageNum, ...).
// Each is one shared object that knows its name and parameters, checks the argument types of a
// call and evaluates it. Functions of one shape share a signature class that converts the
// arguments, passes Errors and nulls on and calls a body that works on native values.
#pragma once

#include <cstdint>

#include "queryrpt/formula_tree.h"

constexpr int BUILTIN_FUNCTION_COUNT = 46;

class CBuiltinFunction {
  public:
    // The function of that row of the built-in table.
    explicit CBuiltinFunction(int index);
    CBuiltinFunction(const CBuiltinFunction&) = delete;
    CBuiltinFunction& operator=(const CBuiltinFunction&) = delete;
    virtual ~CBuiltinFunction();
    // A Data Type value of the call's result type, or the first Error of the check.
    virtual void TypeCheck(CDatum& out, CArgumentList& arguments, CFormulaCompileSite* site);
    // The call's value for the current row.
    virtual void Evaluate(CDatum& out, CArgumentList& arguments, CFormulaEvalSite* site) = 0;

    const char* Name() const { return name_; }
    uint16_t NameLength() const { return nameLength_; }
    const char* Params() const { return params_; }
    int16_t ParamCount() const { return paramCount_; }
    // The argument value at which the last evaluation stopped.
    const CDatum& Stopped() const { return stopped_; }

  protected:
    // Signatures check the types of at most this many arguments.
    static constexpr int kMaxCheckedArguments = 3;
    // The argument count and each argument's own check; false with the Error in out. The
    // checked types of the first arguments go to types when it is given.
    bool CheckArguments(CDatum& out, CArgumentList& arguments, CFormulaCompileSite* site,
                        DATUM_TYPE* types);
    // The checked types against the wanted types (DATUM_EMPTY: not checked); a type that does
    // not convert gives the conversion error with the argument's range.
    bool CheckArgumentTypes(CDatum& out, CArgumentList& arguments, const DATUM_TYPE* types,
                            const DATUM_TYPE* wanted);
    // Evaluates every argument from left to right into values; false when one is an Error, an
    // unset Empty or a null Empty, which is then in out (and kept as the stopping value).
    bool EvaluateArguments(CDatum* values, CDatum& out, CArgumentList& arguments,
                           CFormulaEvalSite* site);
    // Wrong argument count at evaluation (a call whose type check failed): the count error.
    bool CountMatches(CDatum& out, CArgumentList& arguments);

    const char* name_;
    uint16_t nameLength_;
    const char* params_;
    int16_t paramCount_;
    CDatum stopped_;
};

// The function of that name (ignoring case, exactly that length), or null.
CBuiltinFunction* FindBuiltinFunction(const char* name, uint32_t length);
// The table's name and parameter text of an index 0-45; null otherwise.
const char* BuiltinFunctionName(int index);
const char* BuiltinFunctionParams(int index);

// Error ranges are the signed form of node ranges (texts are short enough for both).
inline DATUM_RANGE ToDatumRange(FORMULA_RANGE range) {
    return DATUM_RANGE{int16_t(range.start), int16_t(range.end)};
}
