// Feeds arbitrary report data files to CHndDriver and a dataset opened over it. A refused file
// must leave a message that fits the driver's error text; an accepted one must deliver its rows
// in order until it ends or fails, and the dataset must then hold exactly the rows it took.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/desk/desk.h"
#include "queryrpt/dataset.h"
#include "queryrpt/hnd_driver.h"

namespace {

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_report_data", what);
}

constexpr int32_t kRowsLooked = 500;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    desk::SetQuiet(true);
    const std::string folder = fuzz::ScratchFolder("fuzz_report_data");
    platform::SetTempDirectory(folder);
    const std::string input = folder + "input.hnd";
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));

    auto* driver = new CHndDriver;
    if (!driver->OpenDataFile(input.c_str())) {
        const size_t length = std::strlen(driver->GetErrorText());
        Check(length > 0 && length < 256, "a refused file without a message that fits");
        Check(!driver->OpenedCleanly(), "a refused file that says it opened");
        delete driver;
        return 0;
    }
    const int32_t announced = driver->GetRowCount();
    Check(announced >= 0, "a negative row count");
    CDataSet dataset; // takes the driver over, and deletes it once every row is in
    Check(dataset.OpenDriver(driver, 1), "an open driver the dataset refuses");
    const int32_t rows = dataset.GetRecordCount();
    Check(rows >= 0 && rows <= announced, "more rows than the file announces");
    for (int32_t row = 0; row < rows && row < kRowsLooked; ++row)
        for (uint16_t column = 0; column < dataset.GetColumnCount(); ++column) {
            const CDatum* value = dataset.GetRowValue(row, column);
            Check(value->GetType() != DATUM_STRING || value->TextLength() <= kDatumMaxTextLength,
                  "a text longer than a value holds");
        }
    Check(!dataset.MoveToRow(rows), "a row past the end");
    return 0;
}
