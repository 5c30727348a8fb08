// See report_reader_check.h.
#include "fuzz/report_reader_check.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/desk/desk.h"
#include "platform/win/crtheap.h"
#include "platform/win/tempfile.h"
#include "reportdefs/report_classes.h"
#include "reportdefs/report_files.h"
#include "reportdefs/report_lists.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "report readers: %s\n", what);
    std::abort();
}

void ExpandAll(CMapStringToPtr* list) {
    POSITION pos = list->GetStartPosition();
    while (pos) {
        CString name;
        void* value = nullptr;
        list->GetNextAssoc(pos, name, value);
        auto* report = static_cast<CReport*>(value);
        Check(report != nullptr && report->IsCompressed(), "a loaded report is not compressed");
        report->GetOptions();
    }
}

} // namespace

void CheckReportReaders(const uint8_t* data, size_t size) {
    desk::SetQuiet(true);
    if (size == 0) return;
    const uint8_t mode = data[0] % 3;
    ++data;
    --size;
    try {
        if (mode == 0) {
            static const std::string path = [] {
                char folder[MAX_PATH] = {};
                GetTempPathA(sizeof folder, folder);
                return folder + ("report_reader_check_" + std::to_string(::getpid()) + ".rpt");
            }();
            FILE* f = std::fopen(path.c_str(), "wb");
            Check(f != nullptr, "cannot write the input file");
            if (size) std::fwrite(data, 1, size, f);
            std::fclose(f);
            CMapStringToPtr* list = LoadReports(path.c_str());
            Check(list != nullptr, "LoadReports gave no list");
            ExpandAll(list);
            DeleteReportList(list);
            std::remove(path.c_str());
        } else if (mode == 1) {
            auto* copy = static_cast<unsigned char*>(std::malloc(size ? size : 1));
            if (size) std::memcpy(copy, data, size);
            CReport* report = GetReportFromImage(copy, static_cast<unsigned>(size));
            if (report) {
                report->GetOptions();
                unsigned char* block = nullptr;
                long length = 0;
                GetImageFromReport(report, block, length);
                Check(block != nullptr && length > 0, "a report gave no block");
                CReport* again = GetReportFromImage(block, static_cast<unsigned>(length));
                Check(again != nullptr, "a written block did not read back");
                Check(again->GetClass() == report->GetClass(), "the class changed on the way");
                delete again;
                crt_free(block);
                delete report;
            }
            std::free(copy);
        } else if (size >= 2) {
            const auto classType = static_cast<REPORT_OPTION_CLASS_TYPE>(data[0] % 48);
            const int revision = data[1] % 2 ? 3 : 2;
            auto* image = static_cast<unsigned char*>(crt_malloc(size - 2 ? size - 2 : 1));
            if (size > 2) std::memcpy(image, data + 2, size - 2);
            CReport report(image, static_cast<int>(size - 2), classType, revision);
            COptionTree* tree = report.GetOptions();
            Check(tree == nullptr || IsReportClass(report.GetClass()),
                  "a tree for no report class");
            if (tree) {
                report.Compress();
                Check(report.GetOptions() != nullptr, "a compressed tree did not expand");
            }
        }
    } catch (...) {
        Check(false, "an exception left the report readers");
    }
    desk::Reset();
}
