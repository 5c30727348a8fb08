// One input through the report module's readers, with the promises each makes checked: a
// report file (LoadReports), a report block (GetReportFromImage) or a report image
// (CReport::GetOptions), chosen by the first byte. Whatever the bytes, every reader returns
// (an empty list, no report, or a default tree), nothing throws, and every report and list it
// made is deleted here, so the sanitizers see any leak or double free. Shared by the fuzz
// target and the test that replays the seeds and findings.
#pragma once

#include <cstddef>
#include <cstdint>

void CheckReportReaders(const uint8_t* data, size_t size);
