#include "formula_fixture.h"

#include <cstring>

CDatum DateValue(int year, int month, int day) {
    return CDatum::Date(CDatumDateTime::Make(year, month, day));
}

CDatum DateTimeValue(int year, int month, int day, int hour, int minute, int second) {
    return CDatum::DateTime(CDatumDateTime::Make(year, month, day, hour, minute, second));
}

CDatum TimeValue(int hour, int minute, int second) {
    return CDatum(CDatumTime::Make(hour, minute, second));
}

CDatum Text(const char* text) {
    return CDatum(text, 1);
}

TestSite::TestSite() {
    columns = {
        {"a", DATUM_DOUBLE, CDatum(1.0, 0, 0)},
        {"b", DATUM_DOUBLE, CDatum(2.0, 0, 0)},
        {"c", DATUM_DOUBLE, CDatum(3.0, 0, 0)},
        {"s", DATUM_SHORT, CDatum(int16_t(3))},
        {"l", DATUM_LONG, CDatum(int32_t(100000))},
        {"t", DATUM_STRING, Text("abc")},
        {"d", DATUM_DATE, DateValue(1998, 3, 5)},
        {"tm", DATUM_TIME, TimeValue(18, 30, 0)},
        {"dt", DATUM_DATETIME, DateTimeValue(1998, 3, 5, 18, 30, 0)},
        {"z", DATUM_DOUBLE, CDatum::Null()},
        {"yes", DATUM_BOOLEAN, CDatum(true)},
        {"no", DATUM_BOOLEAN, CDatum(false)},
        {"Date", DATUM_STRING, Text("the date column")},
        {" my col ", DATUM_DOUBLE, CDatum(5.0, 0, 0)},
        {"nd", DATUM_DATE, CDatum::Date(CDatumDateTime::Null())},
        {"ntm", DATUM_TIME, CDatum(CDatumTime::Invalid())},
        {"zs", DATUM_STRING, CDatum::Null()},
        {"cust.name", DATUM_STRING, Text("Smith")},
    };
}

uint16_t TestSite::Column(const std::string& name) {
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name == name) return uint16_t(i);
    }
    ADD_FAILURE() << "no column " << name;
    return 0;
}

void TestSite::GetColumnType(CDatum& out, uint16_t column) {
    ++typeLookups;
    out = CDatum::DataType(column < columns.size() ? columns[column].type : DATUM_NULL);
}

void TestSite::FindColumn(uint16_t& out, const char* name, uint16_t defaultColumn) {
    out = defaultColumn;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (TextCompareNoCase(columns[i].name.c_str(), name) == 0) {
            out = uint16_t(i);
            return;
        }
    }
}

void TestSite::GetColumnValue(CDatum& out, uint16_t column) {
    out = column < columns.size() ? columns[column].value : CDatum::Null();
}

Compiled Compile(TestSite& site, const std::string& text, uint16_t band) {
    CFormulaContext context(&site);
    context.SetBand(band);
    CompileFormula(text.c_str(), context);
    Compiled result;
    result.root.reset(context.root);
    result.error = context.error ? context.error : "";
    result.flags = context.flags;
    return result;
}

namespace {

std::string Join(const std::string& name, std::initializer_list<CExprNode*> children,
                 TestSite& site) {
    std::string s = name + "(";
    bool first = true;
    for (CExprNode* child : children) {
        if (!child) continue;
        if (!first) s += ",";
        s += Shape(child, site);
        first = false;
    }
    return s + ")";
}

} // namespace

std::string Shape(CExprNode* node, TestSite& site) {
    if (auto* n = dynamic_cast<CStringConstNode*>(node))
        return "\"" + std::string(DatumText(n->Value())) + "\"";
    if (auto* n = dynamic_cast<CConstNode*>(node)) {
        char* text = FormatDatumDefault(n->Value(), DefaultFormatSettings());
        std::string s = text;
        FreeText(text);
        return s;
    }
    if (auto* n = dynamic_cast<CColumnValueNode*>(node)) {
        uint16_t column = DatumAsColumn(n->Ref()->Value());
        return column < site.columns.size() ? site.columns[column].name : "?col";
    }
    if (auto* n = dynamic_cast<CPlusNode*>(node))
        return Join("Plus", {n->Left(), n->Right()}, site);
    if (auto* n = dynamic_cast<CMinusNode*>(node))
        return Join("Minus", {n->Left(), n->Right()}, site);
    if (auto* n = dynamic_cast<CTimesNode*>(node))
        return Join("Times", {n->Left(), n->Right()}, site);
    if (auto* n = dynamic_cast<CDivideNode*>(node))
        return Join("Div", {n->Left(), n->Right()}, site);
    if (auto* n = dynamic_cast<CConcatNode*>(node))
        return Join("Concat", {n->Left(), n->Right()}, site);
    if (auto* n = dynamic_cast<CEqualNode*>(node))
        return Join("Eq", {n->First(), n->Second()}, site);
    if (auto* n = dynamic_cast<CLessNode*>(node))
        return Join("Less", {n->First(), n->Second()}, site);
    if (auto* n = dynamic_cast<CContainsNode*>(node))
        return Join("Contains", {n->First(), n->Second()}, site);
    if (auto* n = dynamic_cast<CNotNode*>(node)) return Join("Not", {n->Operand()}, site);
    if (auto* n = dynamic_cast<CIsNullNode*>(node)) return Join("IsNull", {n->Operand()}, site);
    if (auto* n = dynamic_cast<CAndNode*>(node)) return Join("And", {n->Left(), n->Right()}, site);
    if (auto* n = dynamic_cast<COrNode*>(node)) return Join("Or", {n->Left(), n->Right()}, site);
    if (auto* n = dynamic_cast<CNegateNode*>(node)) return Join("Neg", {n->Operand()}, site);
    if (auto* n = dynamic_cast<CIfNode*>(node))
        return Join("If", {n->Condition(), n->Then(), n->Else()}, site);
    if (auto* n = dynamic_cast<CFunctionCallNode*>(node)) {
        std::string s = std::string(n->Name()->Function()->Name()) + "(";
        for (int i = 0; i < n->Arguments()->Count(); ++i)
            s += (i ? "," : "") + Shape(n->Arguments()->Item(i), site);
        return s + ")";
    }
    if (auto* n = dynamic_cast<CAggregateNode*>(node)) {
        std::string name = dynamic_cast<CSumNode*>(node)   ? "Sum"
                           : dynamic_cast<CMinNode*>(node) ? "Min"
                           : dynamic_cast<CMaxNode*>(node) ? "Max"
                           : dynamic_cast<CAvgNode*>(node) ? "Avg"
                                                           : "Count";
        CAccumulator* acc = n->Accumulator();
        name += "[" + std::to_string(acc->Level()) + (acc->Running() ? ",run]" : "]");
        if (dynamic_cast<CCountNode*>(node)) return name + "()";
        return Join(name, {n->Argument()}, site);
    }
    return "?";
}

// Type names of the tags, independent of the string table.
const char* TagName(int type) {
    static const char* const names[] = {"Blob",          "True/False Value",
                                        "Column Number", "Data Type",
                                        "Date",          "DateTime",
                                        "Double",        "Empty",
                                        "Error",         "ShortInteger",
                                        "LongInteger",   "Null",
                                        "String",        "Time"};
    return type >= 0 && type < 14 ? names[type] : "?";
}

std::string Show(const CDatum& value) {
    switch (value.GetType()) {
    case DATUM_NULL:
        return "null";
    case DATUM_EMPTY:
        return "empty";
    case DATUM_ERROR:
        return "error" + std::to_string(DatumErrorKind(value));
    default:
        break;
    }
    char* text = FormatDatumDefault(value, DefaultFormatSettings());
    std::string s = std::string(TagName(value.GetType())) + ":" + text;
    FreeText(text);
    return s;
}

std::string Eval(TestSite& site, const std::string& text) {
    Compiled c = Compile(site, text);
    if (!c.root) return "compile: " + c.error;
    CDatum value;
    c.root->Evaluate(value, &site);
    return Show(value);
}

std::string TypeOf(TestSite& site, const std::string& text) {
    Compiled c = Compile(site, text);
    if (!c.root) return "compile: " + c.error;
    CDatum type;
    c.root->TypeCheck(type, &site);
    if (type.IsError()) return "error" + std::to_string(DatumErrorKind(type));
    return TagName(DatumAsDataType(type));
}
