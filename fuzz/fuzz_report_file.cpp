// Feeds arbitrary bytes to the report module's readers: report files, report blocks and report
// images (see report_reader_check.h for what is checked).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "fuzz/report_reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckReportReaders(data, size);
    return 0;
}
