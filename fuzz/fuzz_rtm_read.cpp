// Feeds arbitrary bytes to the table file reader and checks what rtm_read promises whatever the
// file holds: a failed read returns 0, hands back a null handle, leaves no table behind and puts
// the file position back where it was; a successful read hands over one table that rtm_delete
// removes together with its nested tables. Any broken promise aborts.
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/desk/desk.h"
#include "rowtable/rowtable.h"
#include "fuzz/fuzz_support.h"

// Undefined behaviour found in the library stops the run like a crash does.
namespace {

// The input starts this far into the file, so a reader that rewinds to the start of the file
// rather than to where it started reading is caught.
constexpr LONG kOffset = 3;
// Tables read one after another from one input.
constexpr int kMaxTables = 8;

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_rtm_read", what);
}

int LiveTables() {
    int count = 0;
    for (HRTM h = rtm_find_next("", 1); h; h = rtm_find_next("", static_cast<int>(h) + 1))
        ++count;
    return count;
}

HFILE MakeFile(const char* name) {
    const int fd = memfd_create(name, MFD_CLOEXEC);
    Check(fd >= 0, "memfd_create failed");
    return fd;
}

// Replaces the file's content with kOffset zero bytes and the data.
void Load(HFILE file, const uint8_t* data, size_t size) {
    Check(ftruncate(file, 0) == 0, "ftruncate failed");
    std::vector<uint8_t> bytes(kOffset, 0);
    bytes.insert(bytes.end(), data, data + size);
    Check(pwrite(file, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
          "writing the input failed");
}

LONG Position(HFILE file) {
    return _llseek(file, 0, FILE_CURRENT);
}

int32_t Field32(const uint8_t* data, size_t size, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= size) std::memcpy(&v, data + at, 4);
    return static_cast<int32_t>(v);
}

// Keeps the rows with an even row number.
int CALLBACK EvenRows(HRTMROW row, void*) {
    return rtm_get_nrow(row) % 2 == 0;
}

// Reads one table at the current position; the table, or 0 after checking the failure.
HRTM ReadOne(HFILE file, int expectedId, RTMROWFILTER filter) {
    const LONG start = Position(file);
    HRTM table = 0xFFFFFFFFu;
    const int ok = rtm_read(file, &table, expectedId, filter, nullptr);
    if (!ok) {
        Check(table == 0, "a failed read handed back a table");
        Check(Position(file) == start, "a failed read moved the file position");
        return 0;
    }
    Check(ok == 1, "rtm_read returned neither 0 nor 1");
    Check(table != 0 && rtm_name(table) != nullptr, "a successful read handed back no table");
    Check(Position(file) > start, "a successful read consumed nothing");
    return table;
}

// What the reader accepted and the writer can store reads back with the same shape.
void RoundTrip(HFILE scratch, HRTM table) {
    Check(ftruncate(scratch, 0) == 0 && _llseek(scratch, 0, FILE_BEGIN) == 0, "scratch file");
    if (!rtm_write(scratch, table, 1, -1, -1, nullptr, nullptr)) return;
    _llseek(scratch, 0, FILE_BEGIN);
    const HRTM copy = ReadOne(scratch, 1, nullptr);
    Check(copy != 0, "a table written by rtm_write did not read back");
    Check(rtm_get_nrows(copy) == rtm_get_nrows(table) &&
              rtm_get_ncols(copy) == rtm_get_ncols(table),
          "a table read back with another shape");
    rtm_delete(copy);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const HFILE input = MakeFile("rtm-input");
    static const HFILE scratch = MakeFile("rtm-scratch");
    desk::Reset();
    desk::SetQuiet(true);
    const int before = LiveTables();
    Load(input, data, size);

    // Without an expected id: the tables of the file one after another.
    _llseek(input, kOffset, FILE_BEGIN);
    for (int n = 0; n < kMaxTables; ++n) {
        const HRTM table = ReadOne(input, 0, nullptr);
        if (!table) break;
        RoundTrip(scratch, table);
        rtm_delete(table);
    }

    // The first table by the id its header carries, and by another id it must refuse.
    const int32_t id = Field32(data, size, 4);
    _llseek(input, kOffset, FILE_BEGIN);
    if (const HRTM table = ReadOne(input, id, nullptr)) rtm_delete(table);
    _llseek(input, kOffset, FILE_BEGIN);
    if (const HRTM table = ReadOne(input, id == 1 ? 2 : 1, nullptr)) {
        rtm_delete(table);
        Check(false, "a read accepted a table of another id");
    }

    // With a row filter.
    _llseek(input, kOffset, FILE_BEGIN);
    if (const HRTM table = ReadOne(input, 0, EvenRows)) rtm_delete(table);

    // With no handle to fill the table is skipped: its byte size on, nothing created.
    _llseek(input, kOffset, FILE_BEGIN);
    const int tables = LiveTables();
    if (rtm_read(input, nullptr, 0, nullptr, nullptr))
        Check(Position(input) == int64_t(kOffset) + Field32(data, size, 20),
              "a skipped table moved the position elsewhere than its byte size");
    else
        Check(Position(input) == kOffset, "a failed skip moved the file position");
    Check(LiveTables() == tables, "skipping a table created one");

    Check(LiveTables() == before, "tables were left behind");
    for (const desk::MessageBoxEvent& box : desk::MessageBoxes())
        Check(box.caption == "RTM", "a message box without the RTM caption");
    return 0;
}
