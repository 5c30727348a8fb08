// The nodes of a compiled formula: type checking against the compile site and evaluation for the
// current row, with Errors and null values passed on as values; and the validity check of a
// formula text.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/win/codepage.h"
#include "platform/win/module.h"
#include "platform/win/resource.h"
#include "queryrpt/formula_scanner.h"
#include "queryrpt/functions.h"

namespace {

CDatum DataType(DATUM_TYPE type) {
    return CDatum::DataType(type);
}

// The type named by a type result; Error for an Error value.
DATUM_TYPE TypeOf(const CDatum& result) {
    return result.GetType() == DATUM_DATATYPE ? DatumAsDataType(result) : DATUM_ERROR;
}

bool IsNull(const CDatum& value) {
    return value.GetType() == DATUM_NULL;
}

bool IsNumeric(DATUM_TYPE type) {
    return type == DATUM_DOUBLE || type == DATUM_SHORT || type == DATUM_LONG;
}

bool IsDateType(DATUM_TYPE type) {
    return type == DATUM_DATE || type == DATUM_TIME || type == DATUM_DATETIME;
}

bool IsTimeAgainstDate(DATUM_TYPE a, DATUM_TYPE b) {
    return (a == DATUM_TIME && b == DATUM_DATE) || (a == DATUM_DATE && b == DATUM_TIME);
}

const FORMATSETTINGS* SettingsOf(CFormulaEvalSite* site) {
    const FORMATSETTINGS* settings = site ? site->GetFormatSettings() : nullptr;
    return settings ? settings : DefaultFormatSettings();
}

// The display text of a value for the scope of the object: a String's own text, else a new
// text made by the formatter.
class ValueText {
  public:
    ValueText(const CDatum& value, const FORMATSETTINGS* settings) {
        if (value.GetType() == DATUM_STRING) {
            text_ = DatumText(value);
            length_ = size_t(value.TextLength());
        } else {
            owned_ = FormatDatumDefault(value, settings);
            text_ = owned_ ? owned_ : "";
            length_ = std::strlen(text_);
        }
    }
    ~ValueText() { FreeText(owned_); }
    ValueText(const ValueText&) = delete;
    ValueText& operator=(const ValueText&) = delete;
    const char* Get() const { return text_; }
    size_t Length() const { return length_; }

  private:
    const char* text_ = "";
    size_t length_ = 0;
    char* owned_ = nullptr;
};

// A String value of text(a) followed by text(b), cut at the longest text a value holds.
void Concatenate(CDatum& out, const CDatum& a, const CDatum& b, const FORMATSETTINGS* settings) {
    ValueText left(a, settings);
    ValueText right(b, settings);
    const size_t room = size_t(kDatumMaxTextLength) - 1;
    const size_t leftLength = std::min(left.Length(), room);
    const size_t rightLength = std::min(right.Length(), room - leftLength);
    char* text = nullptr;
    CDatum joined = DatumNewText(int(leftLength + rightLength), &text);
    if (!text) {
        out = DatumGeneralError();
        return;
    }
    std::memcpy(text, left.Get(), leftLength);
    std::memcpy(text + leftLength, right.Get(), rightLength);
    out = std::move(joined);
}

// The platform's lower-case mapping of code page 1252 as a table, made once: a search compares
// every byte of the text, and a call into the platform library for each was most of its time.
const unsigned char* LowerCaseTable() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (size_t c = 0; c < t.size(); ++c)
            t[c] = platform::ToLower1252(static_cast<unsigned char>(c));
        return t;
    }();
    return table.data();
}

// For each lower-case byte, the bytes that lower to it: at most two in code page 1252 (a letter
// and its capital), so that a search can look for the first byte of its needle directly.
struct CaseVariants {
    std::array<unsigned char, 256> first{}, second{};
    bool usable = true; // false if some byte had more than two
};

const CaseVariants& CaseVariantsTable() {
    static const CaseVariants variants = [] {
        const unsigned char* lower = LowerCaseTable();
        CaseVariants v;
        std::array<int, 256> count{};
        for (size_t c = 0; c < 256; ++c) {
            const unsigned char to = lower[c];
            if (count[to] == 0)
                v.first[to] = v.second[to] = static_cast<unsigned char>(c);
            else
                v.second[to] = static_cast<unsigned char>(c);
            if (++count[to] > 2) v.usable = false;
        }
        return v;
    }();
    return variants;
}

bool ContainsIgnoringCase(const char* haystack, size_t h, const char* needle, size_t n) {
    if (n > h) return false;
    if (n == 0) return true;
    const unsigned char* lower = LowerCaseTable();
    const auto* hay = reinterpret_cast<const unsigned char*>(haystack);
    const auto* pin = reinterpret_cast<const unsigned char*>(needle);
    const auto restMatches = [&](size_t start) {
        size_t i = 1;
        while (i < n && lower[hay[start + i]] == lower[pin[i]])
            ++i;
        return i == n;
    };
    const CaseVariants& variants = CaseVariantsTable();
    if (!variants.usable) {
        for (size_t start = 0; start + n <= h; ++start)
            if (lower[hay[start]] == lower[pin[0]] && restMatches(start)) return true;
        return false;
    }
    // Candidates are the places of either byte that lowers as the needle's first byte does.
    const unsigned char a = variants.first[lower[pin[0]]], b = variants.second[lower[pin[0]]];
    const size_t last = h - n;
    if (a == b) {
        for (const unsigned char* p = hay; p <= hay + last;) {
            p = static_cast<const unsigned char*>(std::memchr(p, a, size_t(hay + last - p) + 1));
            if (!p) return false;
            if (restMatches(size_t(p - hay))) return true;
            ++p;
        }
        return false;
    }
    for (size_t start = 0; start <= last; ++start)
        if ((hay[start] == a || hay[start] == b) && restMatches(start)) return true;
    return false;
}

void DeleteChild(CExprNode* node) {
    if (FormulaDeletesChildren()) delete node;
}

} // namespace

FORMULA_RANGE UnionRange(FORMULA_RANGE a, FORMULA_RANGE b) {
    return FORMULA_RANGE{std::min(a.start, b.start), std::max(a.end, b.end)};
}

CFormulaCompileSite::~CFormulaCompileSite() = default;

void CFormulaCompileSite::FindColumnText(uint16_t& out, const char* text, uint32_t length,
                                         uint16_t defaultColumn) {
    std::string name(text, length);
    FindColumn(out, name.c_str(), defaultColumn);
}

CFormulaEvalSite::~CFormulaEvalSite() = default;

// --- base --------------------------------------------------------------------------------------

CExprNode::CExprNode(FORMULA_RANGE range) : range_(range) {
    FormulaRegisterNode(this);
}

CExprNode::~CExprNode() {
    FormulaUnregisterNode(this);
}

void CExprNode::TypeCheckAs(CDatum& out, DATUM_TYPE wanted, CFormulaCompileSite* site) {
    CDatum r;
    TypeCheck(r, site);
    if (r.IsError()) {
        out = r;
        return;
    }
    if (DatumCanConvert(TypeOf(r), wanted))
        out = CDatum();
    else
        out = DatumMakeTypeError(TypeOf(r), wanted, ToDatumRange(range_));
}

// --- constants and columns ---------------------------------------------------------------------

CConstNode::CConstNode(const CDatum& value, FORMULA_RANGE range)
    : CExprNode(range), value_(value) {}

void CConstNode::Evaluate(CDatum& out, CFormulaEvalSite*) {
    out = value_;
}

void CConstNode::TypeCheck(CDatum& out, CFormulaCompileSite*) {
    out = DataType(value_.GetType());
}

CStringConstNode::CStringConstNode(const char* text, uint32_t length, FORMULA_RANGE range)
    : CConstNode(CDatum(text, 1, int(std::min<uint32_t>(length, kDatumMaxTextLength))), range) {}

CNumberConstNode::CNumberConstNode(double value, int decimals, bool money, FORMULA_RANGE range)
    : CConstNode(CDatum(value, decimals, money ? 1 : 0), range) {}

CColumnRefNode::CColumnRefNode(uint16_t column, FORMULA_RANGE range)
    : CConstNode(CDatum::Column(column), range) {}

CColumnValueNode::CColumnValueNode(CColumnRefNode* ref)
    : CExprNode(ref->Range()), ref_(ref), column_(DatumAsColumn(ref->Value())) {}

CColumnValueNode::~CColumnValueNode() {
    DeleteChild(ref_);
}

void CColumnValueNode::TypeCheck(CDatum& out, CFormulaCompileSite* site) {
    CDatum r;
    site->GetColumnType(r, DatumAsColumn(ref_->Value()));
    out = r.IsError() ? r : DataType(TypeOf(r));
}

void CColumnValueNode::Evaluate(CDatum& out, CFormulaEvalSite* site) {
    // The child is a constant column number: it is kept, not evaluated again for every row.
    site->GetColumnValue(out, column_);
}

// --- binary operators --------------------------------------------------------------------------

CBinaryNode::CBinaryNode(CExprNode* left, CExprNode* right)
    : CExprNode(FORMULA_RANGE{left->Range().start, right->Range().end}), left_(left),
      right_(right) {}

CBinaryNode::~CBinaryNode() {
    DeleteChild(left_);
    DeleteChild(right_);
}

void CBinaryNode::TypeCheck(CDatum& out, CFormulaCompileSite* site) {
    CDatum l, r;
    left_->TypeCheck(l, site);
    right_->TypeCheck(r, site);
    if (l.IsError()) {
        out = l;
        return;
    }
    if (r.IsError()) {
        out = r;
        return;
    }
    DATUM_TYPE wanted = OperandType();
    if (!DatumCanConvert(TypeOf(l), wanted))
        out = DatumMakeTypeError(TypeOf(l), wanted, ToDatumRange(left_->Range()));
    else if (!DatumCanConvert(TypeOf(r), wanted))
        out = DatumMakeTypeError(TypeOf(r), wanted, ToDatumRange(right_->Range()));
    else
        out = l;
}

void CBinaryNode::Evaluate(CDatum& out, CFormulaEvalSite* site) {
    CDatum l, r;
    left_->Evaluate(l, site);
    right_->Evaluate(r, site);
    if (l.IsError() || IsNull(l))
        out = l;
    else if (r.IsError() || IsNull(r))
        out = r;
    else
        Apply(out, l, r);
}

void CPlusNode::Apply(CDatum& out, const CDatum& left, const CDatum& right) {
    out.BecomeDouble(DatumAsDouble(left) + DatumAsDouble(right), 0, 0);
}

void CMinusNode::Apply(CDatum& out, const CDatum& left, const CDatum& right) {
    out.BecomeDouble(DatumAsDouble(left) - DatumAsDouble(right), 0, 0);
}

void CTimesNode::Apply(CDatum& out, const CDatum& left, const CDatum& right) {
    out.BecomeDouble(DatumAsDouble(left) * DatumAsDouble(right), 0, 0);
}

void CDivideNode::Apply(CDatum& out, const CDatum& left, const CDatum& right) {
    double divisor = DatumAsDouble(right);
    if (divisor == 0.0)
        out = DatumMakeError(DATUM_ERR_DIVZERO, ToDatumRange(right_->Range()));
    else
        out.BecomeDouble(DatumAsDouble(left) / divisor, 0, 0);
}

void CConcatNode::TypeCheck(CDatum& out, CFormulaCompileSite* site) {
    CDatum l, r;
    left_->TypeCheck(l, site);
    right_->TypeCheck(r, site);
    if (l.IsError())
        out = l;
    else if (r.IsError())
        out = r;
    else
        out = DataType(DATUM_STRING);
}

void CConcatNode::Evaluate(CDatum& out, CFormulaEvalSite* site) {
    CDatum l, r;
    left_->Evaluate(l, site);
    right_->Evaluate(r, site);
    if (l.IsError())
        out = l;
    else if (r.IsError())
        out = r;
    else
        Concatenate(out, l, r, SettingsOf(site));
}

void CConcatNode::Apply(CDatum& out, const CDatum& left, const CDatum& right) {
    Concatenate(out, left, right, DefaultFormatSettings());
}

// --- comparisons -------------------------------------------------------------------------------

CCompareNode::CCompareNode(CExprNode* first, CExprNode* second)
    : CExprNode(UnionRange(first->Range(), second->Range())), first_(first), second_(second) {}

CCompareNode::~CCompareNode() {
    DeleteChild(first_);
    DeleteChild(second_);
}

void CCompareNode::TypeCheck(CDatum& out, CFormulaCompileSite* site) {
    CDatum a, b;
    first_->TypeCheck(a, site);
    if (a.IsError()) {
        out = a;
        return;
    }
    second_->TypeCheck(b, site);
    if (b.IsError()) {
        out = b;
        return;
    }
    if (IsTimeAgainstDate(TypeOf(a), TypeOf(b)))
        out = DatumMakeTypeError(TypeOf(b), TypeOf(a), ToDatumRange(first_->Range()));
    else
        out = DataType(DATUM_BOOLEAN);
}

bool CCompareNode::EvaluateOperands(CDatum& a, CDatum& b, CDatum& out, CFormulaEvalSite* site) {
    first_->Evaluate(a, site);
    if (a.IsError()) {
        out = a;
        return false;
    }
    second_->Evaluate(b, site);
    if (b.IsError()) {
        out = b;
        return false;
    }
    return true;
}

void CEqualNode::Evaluate(CDatum& out, CFormulaEvalSite* site) {
    CDatum a, b;
    if (!EvaluateOperands(a, b, out, site)) return;
    if (IsTimeAgainstDate(a.GetType(), b.GetType()))
        out = DatumMakeError(DATUM_ERR_GENERAL, ToDatumRange(first_->Range()));
    else
        out.BecomeBoolean(DatumIsEqual(a, b, site->ignoreCase ? 0 : 1));
}

void CLessNode::Evaluate(CDatum& out, CFormulaEvalSite* site) {
    CDatum a, b;
    if (!EvaluateOperands(a, b, out, site)) return;
    if (IsTimeAgainstDate(a.GetType(), b.GetType()))
        out = DatumMakeError(DATUM_ERR_GENERAL, ToDatumRange(first_->Range()));
    else {
        bool decided;
        const bool greater = CDatum::NumbersGreater(b, a, &decided);
        out.BecomeBoolean(decided ? greater : DatumIsGreater(b, a, site->ignoreCase ? 0 : 1));
    }
}

void CContainsNode::TypeCheck(CDatum& out, CFormulaCompileSite* site) {
    CDatum a, b;
    first_->TypeCheck(a, site);
    if (a.IsError()) {
        out = a;
        return;
    }
    second_->TypeCheck(b, site);
    out = b.IsError() ? b : DataType(DATUM_BOOLEAN);
}

void CContainsNode::Evaluate(CDatum& out, CFormulaEvalSite* site) {
    CDatum a, b;
    if (!EvaluateOperands(a, b, out, site)) return;
    const FORMATSETTINGS* settings = SettingsOf(site);
    ValueText haystack(a, settings);
    ValueText needle(b, settings);
    out = CDatum(
        ContainsIgnoringCase(haystack.Get(), haystack.Length(), needle.Get(), needle.Length()));
}

// --- logic -------------------------------------------------------------------------------------

CNotNode::CNotNode(CExprNode* operand) : CExprNode(operand->Range()), operand_(operand) {}

CNotNode::~CNotNode() {
    DeleteChild(operand_);
}

void CNotNode::TypeCheck(CDatum& out, CFormulaCompileSite* site) {
    CDatum o;
    operand_->TypeCheck(o, site);
    if (o.IsError())
        out = o;
    else if (TypeOf(o) != DATUM_BOOLEAN)
        out = DatumMakeTypeError(TypeOf(o), DATUM_BOOLEAN, ToDatumRange(operand_->Range()));
    else
        out = DataType(DATUM_BOOLEAN);
}

void CNotNode::Evaluate(CDatum& out, CFormulaEvalSite* site) {
    CDatum o;
    operand_->Evaluate(o, site);
    if (o.IsError() || IsNull(o))
        out = o;
    else
        out.BecomeBoolean(o.BooleanValue() == 0);
}

CIsNullNode::CIsNullNode(CExprNode* operand) : CExprNode(operand->Range()), operand_(operand) {}

CIsNullNode::~CIsNullNode() {
    DeleteChild(operand_);
}

void CIsNullNode::TypeCheck(CDatum& out, CFormulaCompileSite* site) {
    CDatum o;
    operand_->TypeCheck(o, site);
    out = o.IsError() ? o : DataType(DATUM_BOOLEAN);
}

void CIsNullNode::Evaluate(CDatum& out, CFormulaEvalSite* site) {
    CDatum o;
    operand_->Evaluate(o, site);
    out.BecomeBoolean(o.IsError() || IsNull(o));
}

CAndOrNode::CAndOrNode(CExprNode* left, CExprNode* right, bool isOr)
    : CExprNode(UnionRange(left->Range(), right->Range())), left_(left), right_(right),
      isOr_(isOr) {}

CAndOrNode::~CAndOrNode() {
    DeleteChild(left_);
    DeleteChild(right_);
}

void CAndOrNode::TypeCheck(CDatum& out, CFormulaCompileSite* site) {
    CDatum l, r;
    left_->TypeCheck(l, site);
    if (l.IsError()) {
        out = l;
        return;
    }
    if (TypeOf(l) != DATUM_BOOLEAN) {
        out = DatumMakeTypeError(TypeOf(l), DATUM_BOOLEAN, ToDatumRange(left_->Range()));
        return;
    }
    right_->TypeCheck(r, site);
    if (r.IsError())
        out = r;
    else if (TypeOf(r) != DATUM_BOOLEAN)
        out = DatumMakeTypeError(TypeOf(r), DATUM_BOOLEAN, ToDatumRange(right_->Range()));
    else
        out = DataType(DATUM_BOOLEAN);
}

void CAndOrNode::Evaluate(CDatum& out, CFormulaEvalSite* site) {
    CDatum l;
    left_->Evaluate(l, site);
    if (l.IsError() || IsNull(l)) {
        out = l;
        return;
    }
    const bool value = l.BooleanValue() != 0;
    if (value != isOr_)
        right_->Evaluate(out, site);
    else if (l.GetType() == DATUM_BOOLEAN)
        out.BecomeBoolean(value);
    else
        out = l;
}

// --- unary operators ---------------------------------------------------------------------------

CUnaryNode::CUnaryNode(CExprNode* operand) : CExprNode(operand->Range()), operand_(operand) {}

CUnaryNode::~CUnaryNode() {
    DeleteChild(operand_);
}

void CUnaryNode::TypeCheck(CDatum& out, CFormulaCompileSite* site) {
    CDatum o;
    operand_->TypeCheck(o, site);
    if (o.IsError())
        out = o;
    else if (!DatumCanConvert(TypeOf(o), OperandType()))
        out = DatumMakeTypeError(TypeOf(o), OperandType(), ToDatumRange(operand_->Range()));
    else
        out = o;
}

void CUnaryNode::Evaluate(CDatum& out, CFormulaEvalSite* site) {
    CDatum o;
    operand_->Evaluate(o, site);
    if (o.IsError() || IsNull(o))
        out = o;
    else
        Apply(out, o);
}

void CNegateNode::Apply(CDatum& out, const CDatum& operand) {
    bool isDouble = operand.GetType() == DATUM_DOUBLE;
    out = CDatum(-DatumAsDouble(operand), isDouble ? operand.Decimals() : 0,
                 operand.IsMoney() ? 1 : 0);
}

// --- function calls ----------------------------------------------------------------------------

CFunctionNameNode::CFunctionNameNode(CBuiltinFunction* function, FORMULA_RANGE range)
    : CExprNode(range), function_(function) {}

void CFunctionNameNode::Evaluate(CDatum& out, CFormulaEvalSite*) {
    out = DatumMakeError(DATUM_ERR_GENERAL, ToDatumRange(range_));
}

void CFunctionNameNode::TypeCheck(CDatum& out, CFormulaCompileSite*) {
    out = DatumMakeError(DATUM_ERR_GENERAL, ToDatumRange(range_));
}

CArgumentList::CArgumentList(int count) {
    if (count < 1 || count > INT16_MAX) return;
    items_ = new (std::nothrow) CExprNode* [count] {};
    if (items_) count_ = int16_t(count);
}

CArgumentList::~CArgumentList() {
    if (FormulaDeletesChildren()) {
        for (int i = 0; i < count_; ++i)
            delete items_[i];
    }
    delete[] items_;
}

FORMULA_RANGE CArgumentList::Range() const {
    if (count_ == 0 || !items_[0] || !items_[count_ - 1]) return FORMULA_RANGE{0xFFFF, 0xFFFF};
    return UnionRange(items_[0]->Range(), items_[count_ - 1]->Range());
}

CFunctionCallNode::CFunctionCallNode(CFunctionNameNode* name, CArgumentList* arguments)
    : CExprNode(arguments->Count() > 0 && arguments->Item(arguments->Count() - 1)
                    ? UnionRange(name->Range(), arguments->Item(arguments->Count() - 1)->Range())
                    : name->Range()),
      name_(name), arguments_(arguments) {}

CFunctionCallNode::~CFunctionCallNode() {
    DeleteChild(name_);
    delete arguments_;
}

void CFunctionCallNode::TypeCheck(CDatum& out, CFormulaCompileSite* site) {
    name_->Function()->TypeCheck(out, *arguments_, site);
}

void CFunctionCallNode::Evaluate(CDatum& out, CFormulaEvalSite* site) {
    name_->Function()->Evaluate(out, *arguments_, site);
}

// --- if then else ------------------------------------------------------------------------------

CIfNode::CIfNode(CExprNode* condition, CExprNode* thenBranch, CExprNode* elseBranch)
    : CExprNode(UnionRange(condition->Range(),
                           elseBranch ? UnionRange(thenBranch->Range(), elseBranch->Range())
                                      : thenBranch->Range())),
      condition_(condition), then_(thenBranch), else_(elseBranch) {}

CIfNode::~CIfNode() {
    DeleteChild(condition_);
    DeleteChild(then_);
    DeleteChild(else_);
}

void CIfNode::TypeCheck(CDatum& out, CFormulaCompileSite* site) {
    CDatum o, a, b;
    condition_->TypeCheck(o, site);
    if (o.IsError()) {
        out = o;
        return;
    }
    if (TypeOf(o) != DATUM_BOOLEAN) {
        out = DatumMakeTypeError(TypeOf(o), DATUM_BOOLEAN, ToDatumRange(condition_->Range()));
        return;
    }
    then_->TypeCheck(a, site);
    if (a.IsError()) {
        out = a;
        return;
    }
    if (else_) {
        else_->TypeCheck(b, site);
        if (b.IsError()) {
            out = b;
            return;
        }
    } else {
        b = a;
    }
    DATUM_TYPE ta = TypeOf(a), tb = TypeOf(b);
    if (ta == tb)
        resultType_ = ta;
    else if (IsNumeric(ta) && IsNumeric(tb))
        resultType_ = DATUM_DOUBLE;
    else if (IsDateType(ta) && IsDateType(tb))
        resultType_ = DATUM_DATETIME;
    else
        resultType_ = DATUM_STRING;
    out = DataType(resultType_);
}

void CIfNode::Evaluate(CDatum& out, CFormulaEvalSite* site) {
    CDatum o;
    condition_->Evaluate(o, site);
    if (o.IsError() || IsNull(o)) {
        out = o;
        return;
    }
    CExprNode* branch = DatumAsBool(o) == 1 ? then_ : else_;
    if (!branch) {
        switch (resultType_) {
        case DATUM_BOOLEAN:
            out = CDatum(false);
            break;
        case DATUM_DOUBLE:
            out = CDatum(0.0, 0, 0);
            break;
        case DATUM_SHORT:
            out = CDatum(int16_t(0));
            break;
        case DATUM_LONG:
            out = CDatum(int32_t(0));
            break;
        default:
            out = CDatum("", 1);
            break;
        }
        return;
    }
    CDatum v;
    branch->Evaluate(v, site);
    if (v.IsError() || IsNull(v) || v.GetType() == resultType_) {
        out = v;
        return;
    }
    switch (resultType_) {
    case DATUM_DOUBLE:
        out = CDatum(DatumAsDouble(v), 0, 0);
        break;
    case DATUM_DATETIME:
        out = CDatum::DateTime(DatumToDateTime(v));
        break;
    default: {
        ValueText text(v, SettingsOf(site));
        out = CDatum(text.Get(), 1);
        break;
    }
    }
}

// --- validity check ----------------------------------------------------------------------------

namespace {

std::string LoadFormulaString(UINT id) {
    char buffer[256];
    int n = LoadStringA(platform::ThisModule(), id, buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? size_t(n) : 0);
}

} // namespace

int CheckFormula(CFormulaContext& context, const char* text, CFormulaCompileSite* site,
                 std::string& message, CExprNode** root, int32_t* type, uint32_t* attribute,
                 int32_t* third) {
    CompileFormula(text, context);
    *type = 0;
    *attribute = 0;
    *third = 0;
    *root = context.root;
    message.clear();
    if (!context.root) {
        if (context.error) message = context.error;
        *type = FIELD_ERROR;
        return 0;
    }
    CDatum r;
    context.root->TypeCheck(r, site);
    if (r.GetType() == DATUM_DATATYPE && TypeOf(r) != DATUM_ERROR) {
        *type = FieldTypeOfDatum(TypeOf(r));
        *attribute = context.flags;
        return 1;
    }
    *type = FIELD_ERROR;
    DATUM_RANGE range = r.IsError() ? DatumErrorRange(r) : kNoRange;
    *attribute = uint32_t(uint16_t(range.start)) | (uint32_t(uint16_t(range.end)) << 16);
    char buffer[256];
    if (DatumErrorKind(r) == DATUM_ERR_CONVERT) {
        std::string format = LoadFormulaString(IDS_ERR_CANNOT_CONVERT);
        std::snprintf(buffer, sizeof buffer, format.c_str(), DatumTypeName(DatumErrorFromType(r)),
                      DatumTypeName(DatumErrorToType(r)));
    } else {
        std::string format = LoadFormulaString(IDS_ERR_ARGUMENT_COUNT);
        int count = DatumErrorParamCount(r);
        std::snprintf(buffer, sizeof buffer, format.c_str(), count, count == 1 ? "" : "s");
    }
    message = buffer;
    return 0;
}
