// The 46 built-in functions. Thirteen signature classes share the argument handling (types at
// compile time; Errors, nulls and conversions at evaluation) and call plain bodies on native
// values.
#include "queryrpt/functions.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/win/codepage.h"

namespace {

struct BUILTIN_FUNCTION {
    const char* name;
    uint16_t nameLength;
    const char* params;
};

#define BUILTIN(name, params)                                                                      \
    { name, uint16_t(sizeof(name) - 1), params }

const BUILTIN_FUNCTION BUILTIN_FUNCTIONS[BUILTIN_FUNCTION_COUNT] = {
    BUILTIN("Sin", " NUMBER? "),
    BUILTIN("Cos", " NUMBER? "),
    BUILTIN("Tan", " NUMBER? "),
    BUILTIN("Abs", " NUMBER? "),
    BUILTIN("Sign", " NUMBER? "),
    BUILTIN("MakeMoney", " NUMBER? "),
    BUILTIN("Mod", " NUMBER?, NUMBER? "),
    BUILTIN("Round", " NUMBER?, NUMBER? "),
    BUILTIN("Trunc", " NUMBER?, NUMBER? "),
    BUILTIN("MakeDate", " MM?, DD?, YY? "),
    BUILTIN("MakeTime", " HH?, MM?, SS? "),
    BUILTIN("LCase", " STRING? "),
    BUILTIN("UCase", " STRING? "),
    BUILTIN("LTrim", " STRING? "),
    BUILTIN("RTrim", " STRING? "),
    BUILTIN("Trim", " STRING? "),
    BUILTIN("InitCap", " STRING? "),
    BUILTIN("ToNumber", " STRING? "),
    BUILTIN("Left", " STRING?, NUMBER? "),
    BUILTIN("Right", " STRING?, NUMBER? "),
    BUILTIN("Mid", " TEXT?, START?, LENGTH? "),
    BUILTIN("Replace", " TEXT?, OLD?, NEW? "),
    BUILTIN("ToDate", " DATETIMESTR?, FORMATSTR? "),
    BUILTIN("Age", " DATE? "),
    BUILTIN("DayOfWeek", " DATE? "),
    BUILTIN("DayOfYear", " DATE? "),
    BUILTIN("Quarter", " DATE? "),
    BUILTIN("Week", " DATE? "),
    BUILTIN("DayOfMonth", " DATE? "),
    BUILTIN("Month", " DATE? "),
    BUILTIN("Year", " DATE? "),
    BUILTIN("MonthName", " DATE? "),
    BUILTIN("MonthNameAbr", " DATE? "),
    BUILTIN("DayName", " DATE? "),
    BUILTIN("DayNameAbr", " DATE? "),
    BUILTIN("DaysBetween", " DATE?, DATE? "),
    BUILTIN("YearsBetween", " DATE?, DATE? "),
    BUILTIN("Date", ""),
    BUILTIN("Time", ""),
    BUILTIN("DateTime", ""),
    BUILTIN("PageNum", ""),
    BUILTIN("RecNum", ""),
    BUILTIN("ToText", " DATETIME?, FORMATSTR? "),
    BUILTIN("Hour", " TIME? "),
    BUILTIN("Minute", " TIME? "),
    BUILTIN("Second", " TIME? "),
};

#undef BUILTIN

int16_t CountParams(const char* params) {
    int16_t n = 0;
    for (const char* p = params; *p; ++p)
        n = int16_t(n + (*p == '?'));
    return n;
}

const FORMATSETTINGS* SettingsOf(CFormulaEvalSite* site) {
    const FORMATSETTINGS* settings = site ? site->GetFormatSettings() : nullptr;
    return settings ? settings : DefaultFormatSettings();
}

// The text of a value: a String's own text, else its display text (an Empty gives "").
std::string TextOf(const CDatum& value, const FORMATSETTINGS* settings) {
    if (value.GetType() == DATUM_STRING)
        return std::string(DatumText(value), size_t(value.TextLength()));
    char* text = FormatDatumDefault(value, settings);
    std::string result = text ? text : "";
    FreeText(text);
    return result;
}

CDatum StringValue(const std::string& text) {
    return CDatum(text.c_str(), 1, int(text.size()));
}

CDatum DoubleValue(double value, int decimals = 0) {
    return CDatum(value, decimals, 0);
}

// A double truncated toward zero into an int, saturating; NaN gives 0.
int TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    double t = std::trunc(value);
    if (t >= double(INT_MAX)) return INT_MAX;
    if (t <= double(INT_MIN)) return INT_MIN;
    return int(t);
}

// Whole years from a to b, truncated toward zero (negative when b is earlier).
int YearsBetween(const CDatumDateTime& a, const CDatumDateTime& b) {
    int years = b.Year() - a.Year();
    const int amd = a.Month() * 100 + a.Day();
    const int bmd = b.Month() * 100 + b.Day();
    if (!b.IsEarlier(a)) {
        if (bmd < amd) --years;
    } else {
        if (amd >= bmd) --years;
        ++years;
    }
    return years;
}

// --- bodies ------------------------------------------------------------------------------------

double Sign(double x) {
    return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
}
double Identity(double x) {
    return x;
}
double Absolute(double x) {
    return std::fabs(x);
}

double Unit(double u) {
    return u == 0.0 ? 1.0 : u;
}
double Remainder(double a, double b) {
    return std::fmod(a, b);
}
double RoundTo(double x, double u) {
    return std::floor(x / Unit(u) + 0.5) * Unit(u);
}
double TruncTo(double x, double u) {
    return std::floor(x / Unit(u)) * Unit(u);
}

CDatum MakeDate(double month, double day, double year) {
    int y = TruncToInt(year);
    if (y < 100) y += 1900;
    // The calendar keeps years in 16 bits: beyond that no date exists.
    if (y < INT16_MIN || y > INT16_MAX) return CDatum::Date(CDatumDateTime::Null());
    return CDatum::Date(CDatumDateTime::Make(y, TruncToInt(month), TruncToInt(day)));
}

CDatum MakeTime(double hour, double minute, double second) {
    return CDatum(CDatumTime::Make(TruncToInt(hour), TruncToInt(minute), TruncToInt(second)));
}

bool IsTrimmed(char c) {
    return static_cast<signed char>(c) <= 32;
}

std::string LeftTrim(std::string s) {
    size_t i = 0;
    while (i < s.size() && IsTrimmed(s[i]))
        ++i;
    return s.substr(i);
}

std::string RightTrim(std::string s) {
    size_t n = s.size();
    while (n > 0 && IsTrimmed(s[n - 1]))
        --n;
    s.resize(n);
    return s;
}

CDatum TextBody(int index, std::string text) {
    switch (index) {
    case 11:
        TextLowerBuff(text.data(), int(text.size()));
        return StringValue(text);
    case 12:
        TextUpperBuff(text.data(), int(text.size()));
        return StringValue(text);
    case 13:
        return StringValue(LeftTrim(text));
    case 14:
        return StringValue(RightTrim(text));
    case 15:
        return StringValue(RightTrim(LeftTrim(text)));
    case 16: {
        bool inWord = false;
        for (char& c : text) {
            bool letter = TextIsAlpha(c);
            c = char(letter && !inWord ? platform::ToUpper1252(static_cast<unsigned char>(c))
                                       : platform::ToLower1252(static_cast<unsigned char>(c)));
            inWord = letter;
        }
        return StringValue(text);
    }
    default: // ToNumber
        return TextToNumber(text.c_str(), int(text.size()), 0);
    }
}

CDatum CountBody(int index, const std::string& text, int32_t n) {
    const int64_t length = int64_t(text.size());
    if (index == 18) { // Left
        if (n <= 0) return StringValue("");
        return StringValue(text.substr(0, size_t(std::min<int64_t>(n, length))));
    }
    if (n < 0) return StringValue("");
    if (n >= length) return StringValue(text);
    return StringValue(text.substr(size_t(length - n)));
}

CDatum MidBody(const std::string& text, int32_t start, int32_t length) {
    const int64_t size = int64_t(text.size());
    int64_t s = std::max<int64_t>(int64_t(start) - 1, 0);
    int64_t l = std::max<int64_t>(length, 0);
    if (s >= size) return StringValue("");
    if (s + l > size) l = size - s;
    return StringValue(text.substr(size_t(s), size_t(l)));
}

CDatum ReplaceBody(const std::string& text, const std::string& old, const std::string& with) {
    if (old.empty()) return StringValue(text);
    // Built like a text builder fed piece by piece: the first piece that would take the text
    // past the longest text a value holds is dropped with every later one (a run of kept
    // characters counts as one piece per character).
    const size_t limit = size_t(CTextBuilder::kMaxBytes) - 1;
    std::string result;
    size_t i = 0;
    while (i < text.size()) {
        size_t found = text.find(old, i);
        size_t run = (found == std::string::npos ? text.size() : found) - i;
        size_t room = limit - result.size();
        result.append(text, i, std::min(run, room));
        if (run > room || found == std::string::npos) break;
        if (with.size() > limit - result.size()) break;
        result += with;
        i = found + old.size();
    }
    return StringValue(result);
}

CDatum DateBody(int index, const CDatumDateTime& date) {
    switch (index) {
    case 23: // Age
        return DoubleValue(YearsBetween(date, CDatumDateTime::Now()));
    case 24:
        return CDatum(int16_t(date.DayOfWeek()));
    case 25:
        return CDatum(int16_t(date.DayOfYear()));
    case 26:
        return CDatum(int16_t(date.Quarter()));
    case 27:
        return CDatum(int16_t(date.WeekOfYear()));
    case 28:
        return CDatum(int16_t(date.Day()));
    case 29:
        return CDatum(int16_t(date.Month()));
    case 30:
        return CDatum(int16_t(date.Year()));
    case 31:
        return CDatum(date.MonthName(NAME_CAPITALIZED), 1);
    case 32:
        return CDatum(date.MonthNameAbbr(NAME_CAPITALIZED), 1);
    case 33:
        return CDatum(date.DayName(NAME_CAPITALIZED), 1);
    default:
        return CDatum(date.DayNameAbbr(NAME_CAPITALIZED), 1);
    }
}

// --- signature classes -------------------------------------------------------------------------

// Checks the argument types listed for the class and gives the declared result type.
class CSignatureFunction : public CBuiltinFunction {
  public:
    CSignatureFunction(int index, DATUM_TYPE result, std::initializer_list<DATUM_TYPE> wanted)
        : CBuiltinFunction(index), index_(index), result_(result) {
        int i = 0;
        for (DATUM_TYPE t : wanted)
            wanted_[i++] = t;
    }
    void TypeCheck(CDatum& out, CArgumentList& arguments, CFormulaCompileSite* site) override {
        DATUM_TYPE types[kMaxCheckedArguments];
        if (!CheckArguments(out, arguments, site, types)) return;
        if (!CheckArgumentTypes(out, arguments, types, wanted_)) return;
        out = CDatum::DataType(result_);
    }

  protected:
    int index_;
    DATUM_TYPE result_;
    DATUM_TYPE wanted_[kMaxCheckedArguments] = {DATUM_EMPTY, DATUM_EMPTY, DATUM_EMPTY};
};

class CNumberFunction : public CSignatureFunction {
  public:
    CNumberFunction(int index, double (*body)(double), bool money)
        : CSignatureFunction(index, DATUM_DOUBLE, {DATUM_DOUBLE}), body_(body), money_(money) {}
    void Evaluate(CDatum& out, CArgumentList& arguments, CFormulaEvalSite* site) override {
        CDatum values[1];
        if (!EvaluateArguments(values, out, arguments, site)) return;
        double v = body_(DatumAsDouble(values[0]));
        out = money_ ? CDatum(v, 2, 1) : CDatum(v, 4, 0);
    }

  private:
    double (*body_)(double);
    bool money_;
};

class CTwoNumberFunction : public CSignatureFunction {
  public:
    CTwoNumberFunction(int index, double (*body)(double, double))
        : CSignatureFunction(index, DATUM_DOUBLE, {DATUM_DOUBLE, DATUM_DOUBLE}), body_(body) {}
    void Evaluate(CDatum& out, CArgumentList& arguments, CFormulaEvalSite* site) override {
        CDatum values[2];
        if (!EvaluateArguments(values, out, arguments, site)) return;
        out = DoubleValue(body_(DatumAsDouble(values[0]), DatumAsDouble(values[1])));
    }

  private:
    double (*body_)(double, double);
};

class CThreeNumberFunction : public CSignatureFunction {
  public:
    CThreeNumberFunction(int index, DATUM_TYPE result, CDatum (*body)(double, double, double))
        : CSignatureFunction(index, result, {DATUM_DOUBLE, DATUM_DOUBLE, DATUM_DOUBLE}),
          body_(body) {}
    void Evaluate(CDatum& out, CArgumentList& arguments, CFormulaEvalSite* site) override {
        CDatum values[3];
        if (!EvaluateArguments(values, out, arguments, site)) return;
        out = body_(DatumAsDouble(values[0]), DatumAsDouble(values[1]), DatumAsDouble(values[2]));
    }

  private:
    CDatum (*body_)(double, double, double);
};

class CTextFunction : public CSignatureFunction {
  public:
    CTextFunction(int index, DATUM_TYPE result) : CSignatureFunction(index, result, {}) {}
    void Evaluate(CDatum& out, CArgumentList& arguments, CFormulaEvalSite* site) override {
        if (!CountMatches(out, arguments)) return;
        CDatum v;
        arguments.Item(0)->Evaluate(v, site);
        if (v.IsError()) {
            stopped_ = v;
            out = v;
            return;
        }
        out = TextBody(index_, TextOf(v, SettingsOf(site)));
    }
};

class CTextCountFunction : public CSignatureFunction {
  public:
    explicit CTextCountFunction(int index)
        : CSignatureFunction(index, DATUM_STRING, {DATUM_STRING, DATUM_SHORT}) {}
    void Evaluate(CDatum& out, CArgumentList& arguments, CFormulaEvalSite* site) override {
        if (!CountMatches(out, arguments)) return;
        CDatum text, count;
        arguments.Item(0)->Evaluate(text, site);
        if (text.IsError()) {
            stopped_ = text;
            out = text;
            return;
        }
        arguments.Item(1)->Evaluate(count, site);
        if (count.IsError() || count.GetType() == DATUM_NULL) {
            stopped_ = count;
            out = count;
            return;
        }
        out = CountBody(index_, TextOf(text, SettingsOf(site)), DatumAsLong(count));
    }
};

class CSubTextFunction : public CSignatureFunction {
  public:
    explicit CSubTextFunction(int index)
        : CSignatureFunction(index, DATUM_STRING, {DATUM_EMPTY, DATUM_SHORT, DATUM_SHORT}) {}
    void Evaluate(CDatum& out, CArgumentList& arguments, CFormulaEvalSite* site) override {
        CDatum values[3];
        if (!EvaluateArguments(values, out, arguments, site)) return;
        out = MidBody(TextOf(values[0], SettingsOf(site)), DatumAsLong(values[1]),
                      DatumAsLong(values[2]));
    }
};

// Replace and ToDate: every argument as text, only Errors pass through.
class CTextsFunction : public CSignatureFunction {
  public:
    CTextsFunction(int index, DATUM_TYPE result) : CSignatureFunction(index, result, {}) {}
    void Evaluate(CDatum& out, CArgumentList& arguments, CFormulaEvalSite* site) override {
        if (!CountMatches(out, arguments)) return;
        std::string texts[3];
        for (int i = 0; i < arguments.Count() && i < 3; ++i) {
            CDatum v;
            arguments.Item(i)->Evaluate(v, site);
            if (v.IsError()) {
                stopped_ = v;
                out = v;
                return;
            }
            char* text = FormatDatumDefault(v, SettingsOf(site));
            texts[i] = text ? text : "";
            FreeText(text);
        }
        if (index_ == 21)
            out = ReplaceBody(texts[0], texts[1], texts[2]);
        else
            out = CDatum::Date(CDatumDateTime::Parse(texts[0].c_str(), texts[1].c_str(), true));
    }
};

class CThreeTextFunction : public CTextsFunction {
  public:
    explicit CThreeTextFunction(int index) : CTextsFunction(index, DATUM_STRING) {}
};

class CTwoTextFunction : public CTextsFunction {
  public:
    explicit CTwoTextFunction(int index) : CTextsFunction(index, DATUM_DATE) {}
};

class CFormatDateFunction : public CSignatureFunction {
  public:
    explicit CFormatDateFunction(int index)
        : CSignatureFunction(index, DATUM_STRING, {DATUM_DATETIME, DATUM_STRING}) {}
    void Evaluate(CDatum& out, CArgumentList& arguments, CFormulaEvalSite* site) override {
        CDatum values[2];
        if (!EvaluateArguments(values, out, arguments, site)) return;
        const CDatum& v = values[0];
        if (!DatumHasValue(v)) {
            out = DatumGeneralError();
            return;
        }
        std::string picture = TextOf(values[1], SettingsOf(site));
        switch (v.GetType()) {
        case DATUM_DATE:
        case DATUM_DATETIME:
            out = StringValue(DatumAsDateTime(v).Format(picture.c_str(), true));
            break;
        case DATUM_TIME:
            out = StringValue(DatumAsTime(v).Format(picture.c_str()));
            break;
        default:
            out = DatumGeneralError();
            break;
        }
    }
};

class CDateFunction : public CSignatureFunction {
  public:
    CDateFunction(int index, DATUM_TYPE result) : CSignatureFunction(index, result, {DATUM_DATE}) {}
    void Evaluate(CDatum& out, CArgumentList& arguments, CFormulaEvalSite* site) override {
        CDatum values[1];
        if (!EvaluateArguments(values, out, arguments, site)) return;
        CDatumDateTime date = DatumAsDateTime(values[0]);
        if (!date.HasDate()) {
            out = DatumMakeError(DATUM_ERR_NODATE, kNoRange);
            return;
        }
        out = DateBody(index_, date);
    }
};

class CTwoDateFunction : public CSignatureFunction {
  public:
    explicit CTwoDateFunction(int index)
        : CSignatureFunction(index, DATUM_DOUBLE, {DATUM_DATE, DATUM_DATE}) {}
    void Evaluate(CDatum& out, CArgumentList& arguments, CFormulaEvalSite* site) override {
        CDatum values[2];
        if (!EvaluateArguments(values, out, arguments, site)) return;
        CDatumDateTime a = DatumAsDateTime(values[0]);
        CDatumDateTime b = DatumAsDateTime(values[1]);
        if (!a.HasDate() || !b.HasDate()) {
            out = DatumMakeError(DATUM_ERR_NODATE, kNoRange);
            return;
        }
        if (index_ == 35)
            out = DoubleValue(b.JulianDay() - a.JulianDay());
        else
            out = DoubleValue(YearsBetween(a, b));
    }
};

class CSiteFunction : public CBuiltinFunction {
  public:
    CSiteFunction(int index, DATUM_TYPE result)
        : CBuiltinFunction(index), index_(index), result_(result) {}
    void TypeCheck(CDatum& out, CArgumentList&, CFormulaCompileSite*) override {
        out = CDatum::DataType(result_);
    }
    void Evaluate(CDatum& out, CArgumentList&, CFormulaEvalSite* site) override {
        switch (index_) {
        case 37:
            out = CDatum::Date(CDatumDateTime::Now());
            break;
        case 38:
            out = CDatum(CDatumDateTime::Now().Time());
            break;
        case 39:
            out = CDatum::DateTime(CDatumDateTime::Now());
            break;
        case 40:
            out = DoubleValue(site ? site->GetPageNumber() : 0);
            break;
        default:
            out = DoubleValue(site ? site->GetRecordNumber() : 0.0);
            break;
        }
    }

  private:
    int index_;
    DATUM_TYPE result_;
};

class CTimeFunction : public CSignatureFunction {
  public:
    explicit CTimeFunction(int index) : CSignatureFunction(index, DATUM_DOUBLE, {DATUM_TIME}) {}
    void Evaluate(CDatum& out, CArgumentList& arguments, CFormulaEvalSite* site) override {
        CDatum values[1];
        if (!EvaluateArguments(values, out, arguments, site)) return;
        if (!DatumHasValue(values[0])) {
            out = DatumGeneralError();
            return;
        }
        CDatumTime time = DatumAsTime(values[0]);
        int part = index_ == 43 ? time.Hour() : (index_ == 44 ? time.Minute() : time.Second());
        out = CDatum(int16_t(part));
    }
};

// The 46 function objects, made once in table order and shared by every formula.
struct FunctionTable {
    FunctionTable() {
        int i = 0;
        functions[i++] = new CNumberFunction(
            0, [](double x) { return std::sin(x); }, false);
        functions[i++] = new CNumberFunction(
            1, [](double x) { return std::cos(x); }, false);
        functions[i++] = new CNumberFunction(
            2, [](double x) { return std::tan(x); }, false);
        functions[i++] = new CNumberFunction(3, Absolute, false);
        functions[i++] = new CNumberFunction(4, Sign, false);
        functions[i++] = new CNumberFunction(5, Identity, true);
        functions[i++] = new CTwoNumberFunction(6, Remainder);
        functions[i++] = new CTwoNumberFunction(7, RoundTo);
        functions[i++] = new CTwoNumberFunction(8, TruncTo);
        functions[i++] = new CThreeNumberFunction(9, DATUM_DATE, MakeDate);
        functions[i++] = new CThreeNumberFunction(10, DATUM_TIME, MakeTime);
        for (int k = 11; k <= 16; ++k)
            functions[i++] = new CTextFunction(k, DATUM_STRING);
        functions[i++] = new CTextFunction(17, DATUM_DOUBLE);
        functions[i++] = new CTextCountFunction(18);
        functions[i++] = new CTextCountFunction(19);
        functions[i++] = new CSubTextFunction(20);
        functions[i++] = new CThreeTextFunction(21);
        functions[i++] = new CTwoTextFunction(22);
        for (int k = 23; k <= 30; ++k)
            functions[i++] = new CDateFunction(k, DATUM_DOUBLE);
        for (int k = 31; k <= 34; ++k)
            functions[i++] = new CDateFunction(k, DATUM_STRING);
        functions[i++] = new CTwoDateFunction(35);
        functions[i++] = new CTwoDateFunction(36);
        functions[i++] = new CSiteFunction(37, DATUM_DATE);
        functions[i++] = new CSiteFunction(38, DATUM_TIME);
        functions[i++] = new CSiteFunction(39, DATUM_DATETIME);
        functions[i++] = new CSiteFunction(40, DATUM_DOUBLE);
        functions[i++] = new CSiteFunction(41, DATUM_DOUBLE);
        functions[i++] = new CFormatDateFunction(42);
        for (int k = 43; k <= 45; ++k)
            functions[i++] = new CTimeFunction(k);
    }
    ~FunctionTable() {
        for (CBuiltinFunction* f : functions)
            delete f;
    }
    FunctionTable(const FunctionTable&) = delete;
    FunctionTable& operator=(const FunctionTable&) = delete;
    CBuiltinFunction* functions[BUILTIN_FUNCTION_COUNT] = {};
};

FunctionTable& Functions() {
    static FunctionTable table;
    return table;
}

} // namespace

CBuiltinFunction::CBuiltinFunction(int index)
    : name_(BUILTIN_FUNCTIONS[index].name), nameLength_(BUILTIN_FUNCTIONS[index].nameLength),
      params_(BUILTIN_FUNCTIONS[index].params),
      paramCount_(CountParams(BUILTIN_FUNCTIONS[index].params)) {}

CBuiltinFunction::~CBuiltinFunction() = default;

void CBuiltinFunction::TypeCheck(CDatum& out, CArgumentList& arguments, CFormulaCompileSite* site) {
    CheckArguments(out, arguments, site, nullptr);
}

bool CBuiltinFunction::CheckArguments(CDatum& out, CArgumentList& arguments,
                                      CFormulaCompileSite* site, DATUM_TYPE* types) {
    if (arguments.Count() != paramCount_) {
        out =
            DatumMakeArgCountError(paramCount_, arguments.Count(), ToDatumRange(arguments.Range()));
        return false;
    }
    for (int i = 0; i < arguments.Count(); ++i) {
        CDatum r;
        arguments.Item(i)->TypeCheck(r, site);
        if (r.IsError()) {
            out = r;
            return false;
        }
        if (types && i < kMaxCheckedArguments)
            types[i] = r.GetType() == DATUM_DATATYPE ? DatumAsDataType(r) : DATUM_ERROR;
    }
    return true;
}

bool CBuiltinFunction::CheckArgumentTypes(CDatum& out, CArgumentList& arguments,
                                          const DATUM_TYPE* types, const DATUM_TYPE* wanted) {
    // Each argument was checked once already: checking it again for its type would make the
    // time of a check grow with the power of two of the nesting depth of calls.
    for (int i = 0; i < arguments.Count() && i < kMaxCheckedArguments; ++i) {
        if (wanted[i] == DATUM_EMPTY || DatumCanConvert(types[i], wanted[i])) continue;
        out = DatumMakeTypeError(types[i], wanted[i], ToDatumRange(arguments.Item(i)->Range()));
        return false;
    }
    return true;
}

bool CBuiltinFunction::CountMatches(CDatum& out, CArgumentList& arguments) {
    if (arguments.Count() == paramCount_) return true;
    out = DatumMakeArgCountError(paramCount_, arguments.Count(), ToDatumRange(arguments.Range()));
    return false;
}

bool CBuiltinFunction::EvaluateArguments(CDatum* values, CDatum& out, CArgumentList& arguments,
                                         CFormulaEvalSite* site) {
    if (!CountMatches(out, arguments)) return false;
    for (int i = 0; i < arguments.Count(); ++i) {
        arguments.Item(i)->Evaluate(values[i], site);
        if (values[i].IsError() || values[i].IsEmpty()) {
            stopped_ = values[i];
            out = values[i];
            return false;
        }
    }
    return true;
}

CBuiltinFunction* FindBuiltinFunction(const char* name, uint32_t length) {
    for (CBuiltinFunction* f : Functions().functions) {
        if (f->NameLength() != length) continue;
        uint32_t i = 0;
        while (i < length && platform::ToLower1252(static_cast<unsigned char>(name[i])) ==
                                 platform::ToLower1252(static_cast<unsigned char>(f->Name()[i])))
            ++i;
        if (i == length) return f;
    }
    return nullptr;
}

const char* BuiltinFunctionName(int index) {
    return index >= 0 && index < BUILTIN_FUNCTION_COUNT ? BUILTIN_FUNCTIONS[index].name : nullptr;
}

const char* BuiltinFunctionParams(int index) {
    return index >= 0 && index < BUILTIN_FUNCTION_COUNT ? BUILTIN_FUNCTIONS[index].params : nullptr;
}
