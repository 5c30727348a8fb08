// Compiled formulas: the expression tree, the services a caller supplies to compile and evaluate
// it, the compile context, and the compile and validity calls.
//
// Errors of formulas and missing values are values: a type check gives a Data Type value or an
// Error value, and evaluation passes Error and null Empty values on through the operators.
#pragma once

#include <cstdint>
#include <string>

#include "queryrpt/datum.h"
#include "queryrpt/format.h"

class CAccumulator;
class CAccumulatorList;
class CBuiltinFunction;
class CExprNode;

// Attribute flags of a compiled formula (CFormulaContext::flags).
enum FORMULA_FLAGS : uint32_t {
    FF_AGGREGATE = 0x1,   // holds an aggregate
    FF_SPECIALFUNC = 0x2, // calls a built-in function with an empty argument list
    FF_COLUMN = 0x4,      // refers to a column
    FF_REPORTAGG = 0x10,  // holds a report-level aggregate
    FF_GROUPAGG = 0x20,   // holds a group-level aggregate
    FF_BOOLEAN = 0x100,   // its result type is True/False Value
};

// Band kinds of CFormulaContext::bandKind.
enum FORMULA_BAND : uint8_t {
    BAND_GROUP = 0,  // a group band (level n) or the report totals (level 0)
    BAND_DETAIL = 1, // detail rows
    BAND_PAGE = 2,   // pages
    BAND_NONE = 127, // not evaluated in a band
};

// Column number that no column has; the default of the look-ups.
constexpr uint16_t NO_COLUMN = 0xFFFF;

// The longest formula text that compiles. Text ranges of nodes and of error values are 16-bit
// offsets, the error record's signed; every offset of a text this long fits without wrapping.
constexpr uint32_t FORMULA_MAX_TEXT = 32767;

// A part of the formula text: offsets of its first byte and of the byte just behind it.
struct FORMULA_RANGE {
    uint16_t start = 0;
    uint16_t end = 0;
};

FORMULA_RANGE UnionRange(FORMULA_RANGE a, FORMULA_RANGE b);

// Compile-time services of the caller: columns, their types, the accumulators and the groups.
class CFormulaCompileSite {
  public:
    virtual ~CFormulaCompileSite();
    // A Data Type value holding the column's DATUM_TYPE.
    virtual void GetColumnType(CDatum& out, uint16_t column) = 0;
    // The column of that name, or the default.
    virtual void FindColumn(uint16_t& out, const char* name, uint16_t defaultColumn) = 0;
    // FindColumn of a counted text.
    virtual void FindColumnText(uint16_t& out, const char* text, uint32_t length,
                                uint16_t defaultColumn);
    // The list that new aggregates join.
    virtual CAccumulatorList* GetAccumulatorList() = 0;
    // 0-based index of a 1-based group number, -1 when there is no such group.
    virtual int32_t GroupIndex(int32_t group) = 0;
    virtual int32_t GroupCount() = 0;
};

// Evaluation-time services: the current row's values, the formatting settings, page and record
// numbers, and completion of total accumulators.
class CFormulaEvalSite {
  public:
    virtual ~CFormulaEvalSite();
    virtual void GetColumnValue(CDatum& out, uint16_t column) = 0;
    virtual const FORMATSETTINGS* GetFormatSettings() = 0;
    virtual int32_t GetPageNumber() = 0;
    virtual double GetRecordNumber() = 0;
    // Brings a total accumulator (running flag off) to the end of its level's current group and
    // freezes it, leaving the current row as it was.
    virtual void CompleteAccumulator(int32_t level, CAccumulator* accumulator) = 0;
    // Comparisons of '=' and '<' ignore case when this is set.
    bool ignoreCase = false;
};

// One compile: the caller sets the band and the site, CompileFormula fills in the rest.
struct CFormulaContext {
    explicit CFormulaContext(CFormulaCompileSite* compileSite) : site(compileSite) {}
    // The band as one word: kind in the low byte, level in the high byte.
    void SetBand(uint16_t word) {
        bandKind = uint8_t(word & 0xFF);
        bandLevel = uint8_t(word >> 8);
    }
    uint16_t BandWord() const { return uint16_t(bandKind | (bandLevel << 8)); }

    uint32_t flags = 0;
    uint8_t bandKind = BAND_NONE;
    uint8_t bandLevel = 0;
    CFormulaCompileSite* site = nullptr;
    CExprNode* root = nullptr;   // set only when the compile succeeds; then owned by the caller
    const char* error = nullptr; // the first error message of the compile
};

// Base of all nodes. A node owns its children and deletes them with itself, except while a failed
// compile frees its half-built nodes one by one (see CompileFormula).
class CExprNode {
  public:
    explicit CExprNode(FORMULA_RANGE range);
    CExprNode(const CExprNode&) = delete;
    CExprNode& operator=(const CExprNode&) = delete;
    virtual ~CExprNode();
    virtual void Evaluate(CDatum& out, CFormulaEvalSite* site) = 0;
    virtual void TypeCheck(CDatum& out, CFormulaCompileSite* site) = 0;

    // Type check against a wanted type: the Error of the check, an unset Empty when the node's
    // type converts to the wanted one, else a conversion error with the node's range.
    void TypeCheckAs(CDatum& out, DATUM_TYPE wanted, CFormulaCompileSite* site);
    FORMULA_RANGE Range() const { return range_; }

  protected:
    FORMULA_RANGE range_;
};

// Whether node destructors delete their children (off only while a failed compile frees its
// pending nodes).
bool FormulaDeletesChildren();

class CConstNode : public CExprNode {
  public:
    CConstNode(const CDatum& value, FORMULA_RANGE range);
    void Evaluate(CDatum& out, CFormulaEvalSite* site) override;
    void TypeCheck(CDatum& out, CFormulaCompileSite* site) override;
    const CDatum& Value() const { return value_; }

  protected:
    CDatum value_;
};

class CStringConstNode : public CConstNode {
  public:
    // Copies the text.
    CStringConstNode(const char* text, uint32_t length, FORMULA_RANGE range);
};

class CNumberConstNode : public CConstNode {
  public:
    CNumberConstNode(double value, int decimals, bool money, FORMULA_RANGE range);
};

class CColumnRefNode : public CConstNode {
  public:
    CColumnRefNode(uint16_t column, FORMULA_RANGE range);
};

class CColumnValueNode : public CExprNode {
  public:
    explicit CColumnValueNode(CColumnRefNode* ref);
    ~CColumnValueNode() override;
    void Evaluate(CDatum& out, CFormulaEvalSite* site) override;
    void TypeCheck(CDatum& out, CFormulaCompileSite* site) override;
    CColumnRefNode* Ref() const { return ref_; }
    uint16_t Column() const { return column_; }

  private:
    CColumnRefNode* ref_;
    uint16_t column_;
};

// Two operands converted to OperandType(); Error and null operands pass through.
class CBinaryNode : public CExprNode {
  public:
    CBinaryNode(CExprNode* left, CExprNode* right);
    ~CBinaryNode() override;
    void Evaluate(CDatum& out, CFormulaEvalSite* site) override;
    void TypeCheck(CDatum& out, CFormulaCompileSite* site) override;
    virtual DATUM_TYPE OperandType() const = 0;
    virtual void Apply(CDatum& out, const CDatum& left, const CDatum& right) = 0;
    CExprNode* Left() const { return left_; }
    CExprNode* Right() const { return right_; }

  protected:
    CExprNode* left_;
    CExprNode* right_;
};

class CArithNode : public CBinaryNode {
  public:
    using CBinaryNode::CBinaryNode;
    DATUM_TYPE OperandType() const override { return DATUM_DOUBLE; }
};

class CPlusNode : public CArithNode {
  public:
    using CArithNode::CArithNode;
    void Apply(CDatum& out, const CDatum& left, const CDatum& right) override;
};

class CMinusNode : public CArithNode {
  public:
    using CArithNode::CArithNode;
    void Apply(CDatum& out, const CDatum& left, const CDatum& right) override;
};

class CTimesNode : public CArithNode {
  public:
    using CArithNode::CArithNode;
    void Apply(CDatum& out, const CDatum& left, const CDatum& right) override;
};

class CDivideNode : public CArithNode {
  public:
    using CArithNode::CArithNode;
    void Apply(CDatum& out, const CDatum& left, const CDatum& right) override;
};

// Text of both operands; null operands are written as text, Errors pass through.
class CConcatNode : public CBinaryNode {
  public:
    using CBinaryNode::CBinaryNode;
    void Evaluate(CDatum& out, CFormulaEvalSite* site) override;
    void TypeCheck(CDatum& out, CFormulaCompileSite* site) override;
    DATUM_TYPE OperandType() const override { return DATUM_STRING; }
    void Apply(CDatum& out, const CDatum& left, const CDatum& right) override;
};

// Base of the two comparisons and of "contains": first and second operand.
class CCompareNode : public CExprNode {
  public:
    CCompareNode(CExprNode* first, CExprNode* second);
    ~CCompareNode() override;
    void TypeCheck(CDatum& out, CFormulaCompileSite* site) override;
    CExprNode* First() const { return first_; }
    CExprNode* Second() const { return second_; }

  protected:
    // Evaluates both operands; false (with the result set) when the comparison is decided.
    bool EvaluateOperands(CDatum& a, CDatum& b, CDatum& out, CFormulaEvalSite* site);
    CExprNode* first_;
    CExprNode* second_;
};

class CEqualNode : public CCompareNode {
  public:
    using CCompareNode::CCompareNode;
    void Evaluate(CDatum& out, CFormulaEvalSite* site) override;
};

// first < second
class CLessNode : public CCompareNode {
  public:
    using CCompareNode::CCompareNode;
    void Evaluate(CDatum& out, CFormulaEvalSite* site) override;
};

// The text of the first operand holds the text of the second, ignoring case.
class CContainsNode : public CCompareNode {
  public:
    using CCompareNode::CCompareNode;
    void Evaluate(CDatum& out, CFormulaEvalSite* site) override;
    void TypeCheck(CDatum& out, CFormulaCompileSite* site) override;
};

class CNotNode : public CExprNode {
  public:
    explicit CNotNode(CExprNode* operand);
    ~CNotNode() override;
    void Evaluate(CDatum& out, CFormulaEvalSite* site) override;
    void TypeCheck(CDatum& out, CFormulaCompileSite* site) override;
    CExprNode* Operand() const { return operand_; }

  private:
    CExprNode* operand_;
};

class CIsNullNode : public CExprNode {
  public:
    explicit CIsNullNode(CExprNode* operand);
    ~CIsNullNode() override;
    void Evaluate(CDatum& out, CFormulaEvalSite* site) override;
    void TypeCheck(CDatum& out, CFormulaCompileSite* site) override;
    CExprNode* Operand() const { return operand_; }

  private:
    CExprNode* operand_;
};

class CAndOrNode : public CExprNode {
  public:
    CAndOrNode(CExprNode* left, CExprNode* right, bool isOr);
    ~CAndOrNode() override;
    void Evaluate(CDatum& out, CFormulaEvalSite* site) override;
    void TypeCheck(CDatum& out, CFormulaCompileSite* site) override;
    CExprNode* Left() const { return left_; }
    CExprNode* Right() const { return right_; }

  private:
    CExprNode* left_;
    CExprNode* right_;
    bool isOr_;
};

class CAndNode : public CAndOrNode {
  public:
    CAndNode(CExprNode* left, CExprNode* right) : CAndOrNode(left, right, false) {}
};

class COrNode : public CAndOrNode {
  public:
    COrNode(CExprNode* left, CExprNode* right) : CAndOrNode(left, right, true) {}
};

class CUnaryNode : public CExprNode {
  public:
    explicit CUnaryNode(CExprNode* operand);
    ~CUnaryNode() override;
    void Evaluate(CDatum& out, CFormulaEvalSite* site) override;
    void TypeCheck(CDatum& out, CFormulaCompileSite* site) override;
    virtual DATUM_TYPE OperandType() const = 0;
    virtual void Apply(CDatum& out, const CDatum& operand) = 0;
    CExprNode* Operand() const { return operand_; }

  protected:
    CExprNode* operand_;
};

class CNegateNode : public CUnaryNode {
  public:
    using CUnaryNode::CUnaryNode;
    DATUM_TYPE OperandType() const override { return DATUM_DOUBLE; }
    void Apply(CDatum& out, const CDatum& operand) override;
};

// The name of a built-in function; only a call node uses it.
class CFunctionNameNode : public CExprNode {
  public:
    CFunctionNameNode(CBuiltinFunction* function, FORMULA_RANGE range);
    void Evaluate(CDatum& out, CFormulaEvalSite* site) override;
    void TypeCheck(CDatum& out, CFormulaCompileSite* site) override;
    CBuiltinFunction* Function() const { return function_; }

  private:
    CBuiltinFunction* function_;
};

// The arguments of one call, in order.
class CArgumentList {
  public:
    explicit CArgumentList(int count);
    CArgumentList(const CArgumentList&) = delete;
    CArgumentList& operator=(const CArgumentList&) = delete;
    ~CArgumentList();
    int16_t Count() const { return count_; }
    CExprNode* Item(int index) const { return items_[index]; }
    void SetItem(int index, CExprNode* node) { items_[index] = node; }
    // Union of the first and the last argument's ranges; both offsets 0xFFFF without arguments.
    FORMULA_RANGE Range() const;

  private:
    CExprNode** items_ = nullptr;
    int16_t count_ = 0;
};

class CFunctionCallNode : public CExprNode {
  public:
    // Takes over the name node and the list.
    CFunctionCallNode(CFunctionNameNode* name, CArgumentList* arguments);
    ~CFunctionCallNode() override;
    void Evaluate(CDatum& out, CFormulaEvalSite* site) override;
    void TypeCheck(CDatum& out, CFormulaCompileSite* site) override;
    CFunctionNameNode* Name() const { return name_; }
    CArgumentList* Arguments() const { return arguments_; }

  private:
    CFunctionNameNode* name_;
    CArgumentList* arguments_;
};

class CIfNode : public CExprNode {
  public:
    // The else branch may be null.
    CIfNode(CExprNode* condition, CExprNode* thenBranch, CExprNode* elseBranch);
    ~CIfNode() override;
    void Evaluate(CDatum& out, CFormulaEvalSite* site) override;
    void TypeCheck(CDatum& out, CFormulaCompileSite* site) override;
    CExprNode* Condition() const { return condition_; }
    CExprNode* Then() const { return then_; }
    CExprNode* Else() const { return else_; }
    DATUM_TYPE ResultType() const { return resultType_; }

  private:
    CExprNode* condition_;
    CExprNode* then_;
    CExprNode* else_;
    DATUM_TYPE resultType_ = DATUM_NULL;
};

// Compiles a NUL-terminated formula text; the outcome (root or error, flags) is in the context.
void CompileFormula(const char* text, CFormulaContext& context);

// Compiles and type-checks a formula for the IsValid... methods. Returns 1 when valid, with the
// field type of its result in *type and the context's flags in *attribute; 0 when invalid, with
// the message, type 11 and (for a type error) the error's range as start | end << 16 in
// *attribute. *third is always 0. The caller owns *root (null when the compile failed).
int CheckFormula(CFormulaContext& context, const char* text, CFormulaCompileSite* site,
                 std::string& message, CExprNode** root, int32_t* type, uint32_t* attribute,
                 int32_t* third);
