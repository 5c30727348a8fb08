// Feeds arbitrary files to the xBase drivers' layer (xbase_foxpro, xbase_dbase4, xbase_clipper)
// through their exports, as the data modeller calls them. The first byte picks the driver (its
// value mod 3: FoxPro, dBase IV, Clipper) and, with its high bit, an index instead of a table:
// - a table input continues as the xBase engine's fuzz inputs do (two bytes, little-endian, the
//   data file's length, the data file, then the memo file). The driver opens the table, gives its
//   column array, fetches the rows and reads every column with every read call;
// - an index input continues with the index file, whose tags the driver lists.
// Whatever the bytes: no call reads or writes past a block or a buffer (the copy into a host's
// buffer is bounded by the size it gives), every text a block holds is terminated inside it, a
// column reads as its type allows, the blocks handed out are freed by the host without a leak,
// and the table closes so that the next input opens afresh. Errors are message boxes at the desk.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/desk/desk.h"
#include "platform/win/module.h"
#include "xbase/xbase.h"

namespace {

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_xbase_driver", what);
}

constexpr int kRows = 200;
constexpr int32_t kTextRoom = 4096;

struct Driver {
    const char* memo;
    const char* index;
    HINSTANCE(WINAPI* set_rc_handle)(HINSTANCE);
    int16_t(WINAPI* serverInit)(int16_t);
    int16_t(WINAPI* serverOpenDatabase)(HGLOBAL*, const char*, const char*, const char*,
                                        const char*);
    int16_t(WINAPI* serverCloseDatabase)(HGLOBAL);
    int16_t(WINAPI* serverOpenTable)(HGLOBAL, const char*, HGLOBAL*, int32_t*);
    int16_t(WINAPI* serverCloseTable)(HGLOBAL);
    int16_t(WINAPI* serverFetchRow)(HGLOBAL);
    int16_t(WINAPI* serverNextCol)(HGLOBAL);
    int32_t(WINAPI* serverGetNumColumn)(HGLOBAL, int32_t);
    int16_t(WINAPI* serverGetStrColumn)(HGLOBAL, int32_t, char*, int32_t);
    int32_t(WINAPI* serverGetColumnSize)(HGLOBAL, int32_t);
    int16_t(WINAPI* serverOpenIndex)(const char*, const char*, HGLOBAL*, int32_t*);
};

// A driver loaded by name and its functions found by their prefixed names, as a host does.
template <typename F> void Bind(HMODULE module, const std::string& name, F* slot) {
    *slot = reinterpret_cast<F>(GetProcAddress(module, name.c_str()));
    Check(*slot != nullptr, "a driver lacks an export");
}

Driver Load(const char* library, const std::string& prefix, const char* memo, const char* index) {
    Driver d{};
    d.memo = memo;
    d.index = index;
    const HMODULE module = LoadLibraryA(library);
    Check(module != nullptr, "a driver does not load");
    Bind(module, prefix + "set_rc_handle", &d.set_rc_handle);
    Bind(module, prefix + "serverInit", &d.serverInit);
    Bind(module, prefix + "serverOpenDatabase", &d.serverOpenDatabase);
    Bind(module, prefix + "serverCloseDatabase", &d.serverCloseDatabase);
    Bind(module, prefix + "serverOpenTable", &d.serverOpenTable);
    Bind(module, prefix + "serverCloseTable", &d.serverCloseTable);
    Bind(module, prefix + "serverFetchRow", &d.serverFetchRow);
    Bind(module, prefix + "serverNextCol", &d.serverNextCol);
    Bind(module, prefix + "serverGetNumColumn", &d.serverGetNumColumn);
    Bind(module, prefix + "serverGetStrColumn", &d.serverGetStrColumn);
    Bind(module, prefix + "serverGetColumnSize", &d.serverGetColumnSize);
    Bind(module, prefix + "serverOpenIndex", &d.serverOpenIndex);
    return d;
}

const Driver& DriverOf(int which) {
    static const Driver drivers[] = {Load("xbase_foxpro", "foxpro_", ".fpt", ".cdx"),
                                     Load("xbase_dbase4", "dbase4_", ".dbt", ".mdx"),
                                     Load("xbase_clipper", "clipper_", ".dbt", ".ntx")};
    return drivers[which];
}

// Each driver started once with the resource pack, a database open on the scratch folder.
HGLOBAL Database(int which) {
    static HGLOBAL databases[3] = {};
    if (!databases[which]) {
        const Driver& d = DriverOf(which);
        const HMODULE pack = LoadLibraryA("resourcepack");
        Check(pack != nullptr, "no resource pack");
        d.set_rc_handle(reinterpret_cast<HINSTANCE>(pack));
        Check(d.serverInit(0) == 0, "the driver did not start");
        const std::string folder = fuzz::ScratchFolder("fuzz_xbase_driver.");
        Check(d.serverOpenDatabase(&databases[which], folder.c_str(), nullptr, nullptr, nullptr) ==
                  0,
              "no database");
    }
    return databases[which];
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

int16_t I16(const uint8_t* p) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

uint32_t U32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A text block the driver handed out: terminated inside it; freed.
void TakeText(uint32_t handle) {
    const HGLOBAL block = ULongToHandle(handle);
    const size_t size = GlobalSize(block);
    Check(size > 0, "a text handle names no block");
    const auto* text = static_cast<const char*>(GlobalLock(block));
    Check(std::memchr(text, 0, size) != nullptr, "a text block is not terminated");
    GlobalUnlock(block);
    GlobalFree(block);
}

struct Column {
    int16_t type, width;
};

// The column array: one 40-byte descriptor a field, names terminated inside theirs; freed.
std::vector<Column> TakeColumns(HGLOBAL block, int32_t count) {
    std::vector<Column> columns;
    Check(GlobalSize(block) == size_t(count) * XBASE_COLUMN_DESC_SIZE,
          "the column array's size is not its count's");
    const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
    for (int32_t i = 0; i < count; ++i, p += XBASE_COLUMN_DESC_SIZE) {
        const int16_t type = I16(p + XBASE_COLUMN_TYPE_AT);
        Check(type >= XBASE_NUMERIC && type <= XBASE_OTHER, "a column of no known type");
        Check(std::memchr(p + XBASE_COLUMN_NAME_AT, 0, XBASE_COLUMN_NAME_SIZE) != nullptr,
              "a column name fills its field");
        columns.push_back({type, I16(p + XBASE_COLUMN_WIDTH_AT)});
    }
    GlobalUnlock(block);
    GlobalFree(block);
    return columns;
}

// Reads one column of the current row with every read call.
void ReadColumn(const Driver& d, HGLOBAL db, int32_t i, const Column& c) {
    // A memo's size is its text's: -1 when the memo file cannot give it (reported at the desk).
    const int32_t size = d.serverGetColumnSize(db, i);
    if (c.type == XBASE_MEMO)
        Check(size >= -1, "a memo has a negative size");
    else
        Check(size == c.width, "a column's size is not its width");
    if (c.type == XBASE_NUMERIC) d.serverGetNumColumn(db, i);
    // A buffer of the size the host would give, and a small one, both fenced.
    for (const int32_t room : {std::max(std::min(size, kTextRoom), 0) + 1, 3}) {
        std::string buffer(size_t(room) + 8, '\x5A');
        const int16_t rc = d.serverGetStrColumn(db, i, buffer.data(), room);
        const bool text =
            c.type == XBASE_CHARACTER || c.type == XBASE_MEMO || c.type == XBASE_LOGICAL;
        Check(rc == 0 || rc == 2, "a text read gave another result");
        if (!text) Check(rc == 2, "a column that holds no text read as text");
        for (size_t k = size_t(room); k < buffer.size(); ++k)
            Check(buffer[k] == '\x5A', "a text read wrote past the host's buffer");
        if (rc == 0)
            Check(std::memchr(buffer.data(), 0, size_t(room)) != nullptr,
                  "a text read left the buffer unterminated");
    }
}

void ReadTable(int which, const uint8_t* data, size_t size) {
    if (size < 2) return;
    const Driver& d = DriverOf(which);
    const HGLOBAL db = Database(which);
    const size_t dataLength = std::min<size_t>(size - 2, size_t(data[0] | data[1] << 8));
    const std::string base = fuzz::ScratchFolder("fuzz_xbase_driver.") + "t";
    WriteFile(base + ".dbf", data + 2, dataLength);
    WriteFile(base + d.memo, data + 2 + dataLength, size - 2 - dataLength);

    HGLOBAL block = nullptr;
    int32_t count = -1;
    const int16_t opened = d.serverOpenTable(db, "t", &block, &count);
    Check(opened == 0 || opened == 2, "an open gave another result");
    std::vector<Column> columns;
    if (block) {
        Check(count > 0, "a column array came without a count");
        columns = TakeColumns(block, count);
    }
    if (opened == 0) {
        for (int row = 0; row < kRows; ++row) {
            const int16_t fetched = d.serverFetchRow(db);
            Check(fetched >= 0 && fetched <= 2, "a fetch gave another result");
            if (fetched != 0) break;
            for (int32_t i = 0; i < int32_t(columns.size()); ++i)
                ReadColumn(d, db, i, columns[size_t(i)]);
            // Past the last column and before the first: refused, nothing read.
            const int32_t outside[] = {int32_t(columns.size()), -1};
            for (const int32_t i : outside) {
                char buffer[8] = {};
                Check(d.serverGetStrColumn(db, i, buffer, sizeof buffer) == 2,
                      "a column outside the table was read");
                Check(d.serverGetColumnSize(db, i) == -1, "a column outside the table has a size");
            }
            int16_t next = 0;
            for (size_t i = 0; i <= columns.size() + 1 && next == 0; ++i)
                next = d.serverNextCol(db);
            Check(next == 1, "the columns do not end");
        }
    }
    Check(d.serverCloseTable(db) == 0, "the table did not close");
}

void ListIndex(int which, const uint8_t* data, size_t size) {
    const Driver& d = DriverOf(which);
    Database(which);
    const std::string path = fuzz::ScratchFolder("fuzz_xbase_driver.") + "i" + d.index;
    WriteFile(path, data, size);
    HGLOBAL tags = nullptr;
    int32_t count = -5;
    const int16_t rc = d.serverOpenIndex(path.c_str(), nullptr, &tags, &count);
    Check(rc == 0 || rc == 2, "an index listing gave another result");
    if (!tags) {
        Check(count == -5, "no tags, but the count was set");
        return;
    }
    Check(count > 0 && GlobalSize(tags) == size_t(count) * XBASE_INDEX_TAG_SIZE,
          "the tag array's size is not its count's");
    const auto* p = static_cast<const uint8_t*>(GlobalLock(tags));
    for (int32_t i = 0; i < count; ++i, p += XBASE_INDEX_TAG_SIZE) {
        Check(std::memchr(p + XBASE_TAG_NAME_AT, 0, XBASE_TAG_NAME_SIZE) != nullptr,
              "a tag name fills its field");
        const uint32_t key = U32(p + XBASE_TAG_KEY_AT);
        Check(key != 0, "a tag has no key text");
        TakeText(key);
        if (const uint32_t filter = U32(p + XBASE_TAG_FILTER_AT)) TakeText(filter);
    }
    GlobalUnlock(tags);
    GlobalFree(tags);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    desk::Reset();
    desk::SetQuiet(true);
    const int which = data[0] % 3;
    if (data[0] & 0x80)
        ListIndex(which, data + 1, size - 1);
    else
        ReadTable(which, data + 1, size - 1);
    return 0;
}
