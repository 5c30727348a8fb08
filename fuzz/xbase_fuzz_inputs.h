// The fuzz inputs of the xBase engine's readers, shared by fuzz_xbase_table and fuzz_xbase_index
// (and their layout by fuzz_xbase_driver's table inputs).
//
// A table input: one byte choosing the format (FoxPro, dBase IV, Clipper by its value mod 3),
// two bytes (little-endian) giving the data file's length, the data file, and the memo file
// (the rest). The engine opens the pair and reads every field and memo of every record.
// An index input: one byte choosing the format, then the index file; the engine lists its tags.
// Both must end without a crash, a leak or undefined behaviour, and leave no table open.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "outside/codebase/codebase.h"
#include "outside/codebase/table.h"

namespace xbasefuzz {

// A folder under $TMPDIR of the process's own, made on first use and removed at exit.
inline const std::string& Folder() {
    // Never destroyed, so that the exit handler can still use it.
    static const std::string* folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "xbase-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return new std::string(pattern);
    }();
    return *folder;
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

inline codebase::Format FormatOf(uint8_t byte) {
    return byte % 3 == 0   ? codebase::Format::kFoxPro
           : byte % 3 == 1 ? codebase::Format::kDBase4
                           : codebase::Format::kClipper;
}

inline void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "xbase fuzz: %s\n", what);
    std::abort();
}

inline void ReadTableInput(const uint8_t* data, size_t size) {
    if (size < 3) return;
    const codebase::Format format = FormatOf(data[0]);
    const size_t dataLength = std::min<size_t>(size - 3, size_t(data[1] | data[2] << 8));
    const std::string base = Folder() + "/t";
    WriteFile(base + ".dbf", data + 3, dataLength);
    WriteFile(base + (format == codebase::Format::kFoxPro ? ".fpt" : ".dbt"), data + 3 + dataLength,
              size - 3 - dataLength);
    codebase::Engine engine(format);
    const codebase::TableId id = engine.Open(base + ".dbf");
    if (id) {
        codebase::Table* table = engine.Find(id);
        uint32_t records = 0;
        for (int rc = table->Top(); rc == codebase::kSuccess && records < 100000;
             rc = table->Skip(), ++records) {
            for (int f = 1; f <= table->FieldCount(); ++f) {
                (void)table->Long(f);
                (void)table->Text(f);
                if (table->FieldAt(f)->type == 'M') {
                    const std::string* memo = table->Memo(f);
                    engine.settings.errorCode = 0;
                    (void)memo;
                }
            }
            engine.settings.errorCode = 0;
        }
        Check(records <= table->RecordCount(), "more records read than the table holds");
    }
    engine.End();
    Check(engine.OpenTableCount() == 0, "a table stayed open");
}

inline void ReadIndexInput(const uint8_t* data, size_t size) {
    if (size < 1) return;
    const codebase::Format format = FormatOf(data[0]);
    const std::string path = Folder() + "/i.idx";
    WriteFile(path, data + 1, size - 1);
    codebase::Engine engine(format);
    std::vector<codebase::TagInfo> tags;
    const bool listed = engine.ListTags(path, &tags);
    Check(listed || tags.empty(), "tags given with a failure");
    Check(listed || engine.settings.errorCode < 0, "a failure without an error code");
}

} // namespace xbasefuzz
