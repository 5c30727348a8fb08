// Writes the seeds of fuzz_saved_dataset and fuzz_report_data: saved dataset files of the shapes
// the reader meets (every field type with blobs; sorted and filtered with a formula key; an
// arrival order from a report data file; no rows) and report data files of both versions (every
// type code, prefixed values, nulls, sort keys, more rows than one page of offsets).
//
//     make_dataset_seeds <fuzz/seeds folder>
#include <cstdio>
#include <string>

#include "platform/desk/desk.h"
#include "platform/win/clock.h"
#include "queryrpt/dataset.h"
#include "queryrpt/hnd_driver.h"
#include "queryrpt/tests/datasets/hnd_writer.h"

namespace {

void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "make_dataset_seeds: %s\n", what);
    std::exit(1);
}

void Columns(CColumnInfo& columns, const std::vector<std::pair<const char*, int>>& fields) {
    columns.SetColumnCount(uint16_t(fields.size()));
    for (size_t i = 0; i < fields.size(); ++i) {
        columns.Column(int(i))->name = fields[i].first;
        columns.SetSourceType(int(i), SqlTypeOfField(fields[i].second));
    }
}

void EveryType(CDataSet& dataset, int rows) {
    CColumnInfo columns;
    Columns(columns, {{"Flag", FIELD_BOOLEAN},
                      {"Small", FIELD_SHORT},
                      {"Id", FIELD_LONG},
                      {"Amount", FIELD_DOUBLE},
                      {"Day", FIELD_DATE},
                      {"Clock", FIELD_TIME},
                      {"Stamp", FIELD_DATETIME},
                      {"Name", FIELD_STRING},
                      {"Picture", FIELD_BLOB}});
    Require(dataset.InitNew(&columns, nullptr, -1), "InitNew");
    for (int i = 0; i < rows; ++i) {
        BYTE bytes[] = {BYTE(i), BYTE(2 * i), 7};
        CDatumBlobRecord blob = {uint32_t(1 + i % 3), bytes};
        const std::string name = std::string(size_t(1 + i % 5), char('a' + i % 26)) + "-x";
        const CDatum values[] = {
            CDatum(i % 2 == 0),
            CDatum(int16_t(i - 3)),
            CDatum(int32_t(1000 - i)),
            CDatum(i * 1.25, 2, i % 2),
            CDatum::Date(CDatumDateTime::Make(1998, 1 + i % 12, 1 + i % 28)),
            CDatum(CDatumTime::Make(i % 24, i % 60, 59 - i % 60)),
            CDatum::DateTime(CDatumDateTime::Make(2000, 2, 29, 23, 59, i % 60)),
            CDatum(name.c_str(), 1),
            CDatum::Blob(&blob, true)};
        for (uint16_t c = 0; c < 9; ++c)
            if ((i + c) % 7 != 3) Require(dataset.SetValue(c, &values[c]), "SetValue");
        Require(dataset.AddRow(), "AddRow");
    }
    dataset.EndRows();
}

} // namespace

int main(int argc, char** argv) {
    Require(argc == 2, "usage: make_dataset_seeds <fuzz/seeds folder>");
    desk::SetQuiet(true);
    platform::clock::Pin(1'000'000'000'000);
    const std::string saved = std::string(argv[1]) + "/fuzz_saved_dataset/";
    const std::string report = std::string(argv[1]) + "/fuzz_report_data/";
    {
        CDataSet dataset;
        EveryType(dataset, 12);
        Require(dataset.SaveDataSet((saved + "every_type.dat").c_str()), "every_type");
        CSortFilterInfo request;
        request.SetKeyCount(2);
        request.Key(0)->column = 7;
        request.Key(0)->textKey = 1;
        request.Key(0)->caseSensitive = 0;
        request.Key(1)->isFormula = 1;
        request.Key(1)->formula = "Id * 2";
        request.Key(1)->ascending = 0;
        request.m_filter = "Small > 0 or Id > 995";
        CString error;
        Require(dataset.ApplySortFilter(&request, error, nullptr, 0), error);
        Require(dataset.SaveDataSet((saved + "sorted_filtered.dat").c_str()), "sorted_filtered");
    }
    {
        CDataSet empty;
        EveryType(empty, 0);
        Require(empty.SaveDataSet((saved + "no_rows.dat").c_str()), "no_rows");
    }

    HndFileSpec v2;
    v2.columns = {{5, 1, "Flag"},   {6, 2, "Small"},   {8, 3, "Whole"},  {10, 4, "Number"},
                  {10, 5, "Other"}, {8, 6, "Day"},     {6, 7, "Clock"},  {14, 8, "Stamp"},
                  {12, 9, "Code"},  {10, 10, "Price"}, {10, 11, "Cost"}, {20, 12, "Text"},
                  {0, 15, "Memo"}};
    v2.sortKeys = {{11, 1}, {3, 0xFF}};
    v2.extension = "ext";
    for (int i = 0; i < 20; ++i) {
        std::vector<std::optional<std::string>> row = {i % 2 ? "$TRUE" : "0",
                                                       std::to_string(i - 5),
                                                       std::to_string(i * 1000) + ".5",
                                                       "1,2" + std::to_string(i) + ".75",
                                                       "-" + std::to_string(i) + "e2",
                                                       "1998" + std::string(i < 10 ? "0" : "") +
                                                           std::to_string(1 + i % 12) + "15",
                                                       "183005",
                                                       "19980123183005",
                                                       "C" + std::to_string(i),
                                                       "12.50",
                                                       "99.95",
                                                       std::string(size_t(i), 't'),
                                                       i % 3 ? "memo" : "$null"};
        if (i % 5 == 4) row[size_t(i % 13)] = std::nullopt;
        v2.rows.push_back(row);
    }
    WriteFile(report + "every_type_v2.hnd", HndBytes(v2));
    HndFileSpec v1 = v2;
    v1.version = 0x0100;
    v1.sortKeys.clear();
    WriteFile(report + "every_type_v1.hnd", HndBytes(v1));
    HndFileSpec paged;
    paged.columns = {{6, 3, "N"}};
    for (int i = 0; i < 1100; ++i)
        paged.rows.push_back({std::to_string(i)});
    WriteFile(report + "paged.hnd", HndBytes(paged));
    {
        // A dataset over a report data file, saved: an arrival order in the saved file.
        auto* driver = new CHndDriver;
        Require(driver->OpenDataFile((report + "every_type_v2.hnd").c_str()), "open v2");
        CDataSet dataset;
        Require(dataset.OpenDriver(driver, 1), "OpenDriver");
        Require(dataset.SaveDataSet((saved + "from_report.dat").c_str()), "from_report");
    }
    return 0;
}
