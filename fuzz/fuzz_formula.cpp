// Feeds arbitrary formula texts to CompileFormula, in a band chosen by the first byte, against a
// table of one column of every type, and evaluates what compiles over a few rows while driving
// its accumulators through group breaks. Checks what a compile promises whatever the text: a
// root or a message, never both missing; every node and accumulator of a failed compile freed
// (the sanitizers see double frees and leaks); accumulators gone with their tree; texts of
// values within their 16-bit length.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/desk/desk.h"
#include "queryrpt/aggregate.h"
#include "queryrpt/format.h"
#include "queryrpt/formula_tree.h"
#include "fuzz/fuzz_support.h"

// Undefined behaviour found in the library stops the run like a crash does.
namespace {

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_formula", what);
}

struct Column {
    const char* name;
    DATUM_TYPE type;
};

const Column kColumns[] = {
    {"n", DATUM_DOUBLE},    {"s", DATUM_SHORT},       {"l", DATUM_LONG},      {"t", DATUM_STRING},
    {"d", DATUM_DATE},      {"tm", DATUM_TIME},       {"dt", DATUM_DATETIME}, {"b", DATUM_BOOLEAN},
    {"Date", DATUM_STRING}, {"my col", DATUM_DOUBLE},
};
constexpr uint16_t kColumnCount = sizeof kColumns / sizeof kColumns[0];

class Site : public CFormulaCompileSite, public CFormulaEvalSite {
  public:
    void GetColumnType(CDatum& out, uint16_t column) override {
        out = CDatum::DataType(column < kColumnCount ? kColumns[column].type : DATUM_NULL);
    }
    void FindColumn(uint16_t& out, const char* name, uint16_t defaultColumn) override {
        out = defaultColumn;
        for (uint16_t i = 0; i < kColumnCount; ++i) {
            if (TextCompareNoCase(kColumns[i].name, name) == 0) out = i;
        }
    }
    CAccumulatorList* GetAccumulatorList() override { return &accumulators; }
    int32_t GroupIndex(int32_t group) override { return group >= 1 && group <= 2 ? group - 1 : -1; }
    int32_t GroupCount() override { return 2; }

    void GetColumnValue(CDatum& out, uint16_t column) override {
        if (column >= kColumnCount || row % 4 == 3) {
            out = CDatum::Null();
            return;
        }
        const int r = row;
        switch (kColumns[column].type) {
        case DATUM_DOUBLE:
            out = CDatum(r * 1.5 - 2.0, 2, r & 1);
            break;
        case DATUM_SHORT:
            out = CDatum(int16_t(r - 1));
            break;
        case DATUM_LONG:
            out = CDatum(int32_t(r * 100000));
            break;
        case DATUM_STRING:
            out = CDatum(r == 2 ? "" : "Some Text \\ \"x\"", 1);
            break;
        case DATUM_DATE:
            out = CDatum::Date(CDatumDateTime::Make(1998 + r, 2, 28 + r));
            break;
        case DATUM_TIME:
            out = CDatum(CDatumTime::Make(r * 9, 30, 59));
            break;
        case DATUM_DATETIME:
            out = CDatum::DateTime(CDatumDateTime::Make(2000, 12, 31, 23, 59, r));
            break;
        case DATUM_BOOLEAN:
            out = CDatum(r % 2 == 0);
            break;
        default:
            out = CDatum::Null();
            break;
        }
    }
    const FORMATSETTINGS* GetFormatSettings() override { return DefaultFormatSettings(); }
    int32_t GetPageNumber() override { return row; }
    double GetRecordNumber() override { return row; }
    void CompleteAccumulator(int32_t level, CAccumulator* accumulator) override {
        accumulator->FreezeLevel(level);
    }

    CAccumulatorList accumulators;
    int row = 0;
};

void CheckValue(const CDatum& value) {
    if (value.GetType() == DATUM_STRING) {
        Check(value.TextLength() >= 0 && value.TextLength() <= 32767, "text length out of range");
        Check(std::strlen(DatumText(value)) == size_t(value.TextLength()),
              "text length differs from the text");
    }
    char* text = FormatDatumDefault(value, DefaultFormatSettings());
    Check(text != nullptr, "a value without a text");
    FreeText(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    desk::Reset();
    desk::SetQuiet(true);
    static Site site;
    uint16_t band = BAND_NONE;
    if (size > 0) {
        // Kinds 0, 1, 2 and 127 at levels 0 to 3.
        static const uint8_t kinds[] = {BAND_GROUP, BAND_DETAIL, BAND_PAGE, BAND_NONE};
        band = uint16_t(kinds[data[0] & 3] | ((data[0] >> 2) & 3) << 8);
        ++data;
        --size;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    CFormulaContext context(&site);
    context.SetBand(band);
    CompileFormula(text.c_str(), context);
    if (!context.root) {
        Check(context.error != nullptr, "a failed compile without a message");
        Check(site.accumulators.Count() == 0, "a failed compile left accumulators behind");
        return 0;
    }
    CDatum type;
    context.root->TypeCheck(type, &site);
    Check(type.GetType() == DATUM_DATATYPE || type.IsError(), "a type check gave no type");
    for (site.row = 0; site.row < 6; ++site.row) {
        site.accumulators.AccumulateAll(&site);
        if (site.row == 3) {
            site.accumulators.UndoAll();
            site.accumulators.FreezeAll(2);
            site.accumulators.FreezeAll(1);
        }
        CDatum value;
        context.root->Evaluate(value, &site);
        CheckValue(value);
        if (site.row == 3) {
            site.accumulators.ResetAll(1);
            site.accumulators.ResetAll(2);
            site.accumulators.AccumulateAll(&site);
        }
    }
    delete context.root;
    Check(site.accumulators.Count() == 0, "accumulators outlived their tree");
    return 0;
}
