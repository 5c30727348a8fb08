// Our side of bench_xbase: writes and reads the benchmark table through an xBase driver, as the
// data modeller does, in a process of its own.
//
// Usage: xbase_bench_worker LIBRARY PREFIX PATH ROWS. Creates PATH with NAME C(20), QTY N(10),
// NOTE M and DAY C(8), sends ROWS rows column by column, reopens the table, fetches every row and
// reads every column, and prints the rows read and the FNV-1a hash of every value read back
// ("name|qty|memo|day" per row) — the line the python3-dbf peer prints for the same work.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win/module.h"
#include "xbase/xbase.h"

namespace {

template <typename F> F Find(HMODULE module, const std::string& name) {
    auto proc = reinterpret_cast<F>(GetProcAddress(module, name.c_str()));
    if (!proc) {
        std::fprintf(stderr, "xbase_bench_worker: no %s\n", name.c_str());
        std::exit(2);
    }
    return proc;
}

struct Hash {
    uint64_t value = 0xCBF29CE484222325ull;
    void Add(const char* text, size_t size) {
        for (size_t i = 0; i < size; ++i)
            value = (value ^ uint8_t(text[i])) * 0x100000001B3ull;
    }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: xbase_bench_worker LIBRARY PREFIX PATH ROWS\n");
        return 2;
    }
    const std::string prefix = argv[2];
    const long rows = std::atol(argv[4]);
    const HMODULE driver = LoadLibraryA(argv[1]);
    if (!driver) return 2;
    auto init = Find<int16_t(WINAPI*)(int16_t)>(driver, prefix + "serverInit");
    auto cleanup = Find<int16_t(WINAPI*)()>(driver, prefix + "serverCleanup");
    auto openDb =
        Find<int16_t(WINAPI*)(HGLOBAL*, const char*, const char*, const char*, const char*)>(
            driver, prefix + "serverOpenDatabase");
    auto closeDb = Find<int16_t(WINAPI*)(HGLOBAL)>(driver, prefix + "serverCloseDatabase");
    auto create = Find<int16_t(WINAPI*)(HGLOBAL, const char*, const void*, int32_t)>(
        driver, prefix + "serverCreateTable");
    auto open = Find<int16_t(WINAPI*)(HGLOBAL, const char*, HGLOBAL*, int32_t*)>(
        driver, prefix + "serverOpenTable");
    auto close = Find<int16_t(WINAPI*)(HGLOBAL)>(driver, prefix + "serverCloseTable");
    auto setNum = Find<int16_t(WINAPI*)(HGLOBAL, int32_t)>(driver, prefix + "serverSetNumColumn");
    auto setStr =
        Find<int16_t(WINAPI*)(HGLOBAL, const char*)>(driver, prefix + "serverSetStrColumn");
    auto setLong =
        Find<int16_t(WINAPI*)(HGLOBAL, const char*)>(driver, prefix + "serverSetLongColumn");
    auto send = Find<int16_t(WINAPI*)(HGLOBAL)>(driver, prefix + "serverSendRow");
    auto fetch = Find<int16_t(WINAPI*)(HGLOBAL)>(driver, prefix + "serverFetchRow");
    auto getNum = Find<int32_t(WINAPI*)(HGLOBAL, int32_t)>(driver, prefix + "serverGetNumColumn");
    auto getStr = Find<int16_t(WINAPI*)(HGLOBAL, int32_t, char*, int32_t)>(
        driver, prefix + "serverGetStrColumn");
    auto size = Find<int32_t(WINAPI*)(HGLOBAL, int32_t)>(driver, prefix + "serverGetColumnSize");

    init(1);
    HGLOBAL db = nullptr;
    if (openDb(&db, "", nullptr, nullptr, nullptr) != 0) return 2;
    uint8_t columns[4 * XBASE_COLUMN_DESC_SIZE] = {};
    const struct {
        int16_t type, width;
        const char* name;
    } specs[] = {{XBASE_CHARACTER, 20, "NAME"},
                 {XBASE_NUMERIC, 10, "QTY"},
                 {XBASE_MEMO, 10, "NOTE"},
                 {XBASE_CHARACTER, 8, "DAY"}};
    for (int i = 0; i < 4; ++i) {
        uint8_t* p = columns + i * XBASE_COLUMN_DESC_SIZE;
        p[XBASE_COLUMN_TYPE_AT] = uint8_t(specs[i].type);
        p[XBASE_COLUMN_WIDTH_AT] = uint8_t(specs[i].width);
        std::snprintf(reinterpret_cast<char*>(p + XBASE_COLUMN_NAME_AT), XBASE_COLUMN_NAME_SIZE,
                      "%s", specs[i].name);
    }
    if (create(db, argv[3], columns, 4) != 0) return 2;
    char name[32], day[16];
    std::string memo;
    for (long i = 0; i < rows; ++i) {
        std::snprintf(name, sizeof name, "name %06ld", i);
        std::snprintf(day, sizeof day, "%04ld%02ld%02ld", 1950 + i % 70, 1 + i % 12, 1 + i % 28);
        memo.clear();
        for (long k = 0; k <= i % 4; ++k)
            memo += "memo " + std::to_string(i) + " ";
        setStr(db, name);
        setNum(db, int32_t((i * 7919) % 1000000));
        setLong(db, memo.c_str());
        setStr(db, day);
        if (send(db) != 0) return 2;
    }
    close(db);

    if (open(db, argv[3], nullptr, nullptr) != 0) return 2;
    Hash hash;
    long count = 0;
    std::vector<char> buffer(256);
    while (fetch(db) == 0) {
        getStr(db, 0, buffer.data(), int32_t(buffer.size()));
        hash.Add(buffer.data(), std::char_traits<char>::length(buffer.data()));
        hash.Add("|", 1);
        hash.Add(std::to_string(getNum(db, 1)));
        hash.Add("|", 1);
        const int32_t length = size(db, 2);
        if (size_t(length) + 1 > buffer.size()) buffer.resize(size_t(length) + 1);
        getStr(db, 2, buffer.data(), int32_t(buffer.size()));
        // The driver drops a memo's trailing blanks; the peer reads them: put them back.
        std::string text(buffer.data());
        text.append(size_t(length) - text.size(), ' ');
        hash.Add(text);
        hash.Add("|", 1);
        getStr(db, 3, buffer.data(), int32_t(buffer.size()));
        hash.Add(buffer.data(), std::char_traits<char>::length(buffer.data()));
        hash.Add("\n", 1);
        ++count;
    }
    close(db);
    closeDb(db);
    cleanup();
    std::printf("%ld %016" PRIx64 "\n", count, hash.value);
    return 0;
}
