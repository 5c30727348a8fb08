// Feeds arbitrary files to the saved dataset reader (CDataSet::OpenSaved): the compound file and
// the dataset streams inside it. A refused file must leave the file-error text; an accepted one
// must answer every value of every row, save to a new file and open from it again with the same
// values in the same order.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/desk/desk.h"
#include "queryrpt/dataset.h"

namespace {

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_saved_dataset", what);
}

// Enough rows to see every kind of record, few enough to stay fast.
constexpr int32_t kRowsLooked = 300;

std::string Fingerprint(const CDatum& v) {
    std::string text = std::to_string(v.GetType()) + ":";
    switch (v.GetType()) {
    case DATUM_STRING:
        text.append(DatumText(v), size_t(v.TextLength()));
        break;
    case DATUM_BLOB:
        if (const CDatumBlobRecord* b = DatumBlob(v))
            text.append(reinterpret_cast<const char*>(b->data), b->size);
        break;
    case DATUM_DOUBLE: {
        char number[64];
        std::snprintf(number, sizeof number, "%.17g", DatumAsDouble(v));
        text += number;
        break;
    }
    case DATUM_DATE:
    case DATUM_DATETIME:
    case DATUM_TIME: {
        const DATUM_TIMESTAMP_STRUCT s = DatumAsTimestampStruct(v);
        text += std::to_string(s.year) + "-" + std::to_string(s.month) + "-" +
                std::to_string(s.day) + " " + std::to_string(s.hour) + ":" +
                std::to_string(s.minute) + ":" + std::to_string(s.second);
        break;
    }
    default:
        text += std::to_string(DatumAsLong(v));
        break;
    }
    return text;
}

std::vector<std::string> Values(CDataSet& dataset) {
    std::vector<std::string> values;
    const int32_t rows = dataset.GetRecordCount();
    Check(rows >= 0, "a negative record count");
    for (int32_t row = 0; row < rows && row < kRowsLooked; ++row) {
        for (uint16_t column = 0; column < dataset.GetColumnCount(); ++column) {
            values.push_back(Fingerprint(*dataset.GetRowValue(row, column)));
            VARIANT v;
            VariantInit(&v);
            dataset.GetRowValueAsVariant(row, column, &v);
            VariantClear(&v);
        }
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    desk::SetQuiet(true);
    const std::string folder = fuzz::ScratchFolder("fuzz_saved_dataset");
    platform::SetTempDirectory(folder);
    const std::string input = folder + "input.dat";
    const std::string copy = folder + "copy.dat";
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));

    std::vector<std::string> first;
    {
        CDataSet dataset;
        if (!dataset.OpenSaved(input.c_str())) {
            Check(!dataset.GetErrorText().IsEmpty(), "a refused file without its message");
            return 0;
        }
        first = Values(dataset);
        Check(dataset.SaveDataSet(copy.c_str()), "an opened file that cannot be saved again");
    }
    CDataSet again;
    Check(again.OpenSaved(copy.c_str()), "a saved copy that does not open");
    Check(Values(again) == first, "a saved copy with other values");
    return 0;
}
