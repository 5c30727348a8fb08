// What the driver tests share: a driver loaded by name with its functions found by prefix, the
// resource pack handed to it, a folder of its own, and helpers to build column arrays and read
// the blocks the driver gives.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/desk/desk.h"
#include "platform/win/module.h"
#include "platform/win/winuser.h"
#include "readers.h"
#include "xbase/xbase.h"

namespace xbasetest {

struct DriverApi {
    std::string prefix;
    HMODULE module = nullptr;
    int16_t(WINAPI* serverVersion)();
    HINSTANCE(WINAPI* set_rc_handle)(HINSTANCE);
    int16_t(WINAPI* serverInit)(int16_t);
    int16_t(WINAPI* serverCleanup)();
    int16_t(WINAPI* serverSetOverwrite)(int16_t, int16_t);
    int16_t(WINAPI* serverOpenDatabase)(HGLOBAL*, const char*, const char*, const char*,
                                        const char*);
    int16_t(WINAPI* serverCloseDatabase)(HGLOBAL);
    int16_t(WINAPI* serverCreateTable)(HGLOBAL, const char*, const void*, int32_t);
    int16_t(WINAPI* serverOpenTable)(HGLOBAL, const char*, HGLOBAL*, int32_t*);
    int16_t(WINAPI* serverCloseTable)(HGLOBAL);
    int16_t(WINAPI* serverSetNumColumn)(HGLOBAL, int32_t);
    int16_t(WINAPI* serverSetStrColumn)(HGLOBAL, const char*);
    int16_t(WINAPI* serverSetLongColumn)(HGLOBAL, const char*);
    int16_t(WINAPI* serverSendRow)(HGLOBAL);
    int16_t(WINAPI* serverFetchRow)(HGLOBAL);
    int16_t(WINAPI* serverNextCol)(HGLOBAL);
    int32_t(WINAPI* serverGetNumColumn)(HGLOBAL, int32_t);
    int16_t(WINAPI* serverGetStrColumn)(HGLOBAL, int32_t, char*, int32_t);
    int32_t(WINAPI* serverGetColumnSize)(HGLOBAL, int32_t);
    int16_t(WINAPI* serverOpenIndex)(const char*, const char*, HGLOBAL*, int32_t*);
    XBASE_DLG_CENTER center;

    template <typename F> void Bind(F* slot, const char* name, bool prefixed = true) {
        const std::string full = prefixed ? prefix + name : name;
        *slot = reinterpret_cast<F>(GetProcAddress(module, full.c_str()));
        ASSERT_NE(*slot, nullptr) << full;
    }
    void Load(const std::string& library, const std::string& driverPrefix) {
        prefix = driverPrefix;
        module = LoadLibraryA(library.c_str());
        ASSERT_NE(module, nullptr) << library;
#define XBASE_BIND(name) Bind(&name, #name)
        XBASE_BIND(serverVersion);
        XBASE_BIND(set_rc_handle);
        XBASE_BIND(serverInit);
        XBASE_BIND(serverCleanup);
        XBASE_BIND(serverSetOverwrite);
        XBASE_BIND(serverOpenDatabase);
        XBASE_BIND(serverCloseDatabase);
        XBASE_BIND(serverCreateTable);
        XBASE_BIND(serverOpenTable);
        XBASE_BIND(serverCloseTable);
        XBASE_BIND(serverSetNumColumn);
        XBASE_BIND(serverSetStrColumn);
        XBASE_BIND(serverSetLongColumn);
        XBASE_BIND(serverSendRow);
        XBASE_BIND(serverFetchRow);
        XBASE_BIND(serverNextCol);
        XBASE_BIND(serverGetNumColumn);
        XBASE_BIND(serverGetStrColumn);
        XBASE_BIND(serverGetColumnSize);
        XBASE_BIND(serverOpenIndex);
#undef XBASE_BIND
        Bind(&center, "_KadmoDlgCenter@4", false);
    }
};

struct DriverName {
    const char* library;
    const char* prefix;
    const char* memoExtension;
    const char* indexExtension;
};

inline std::string DriverTestName(const ::testing::TestParamInfo<DriverName>& info) {
    return info.param.prefix;
}

#define XBASE_ALL_DRIVERS(suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Drivers, suite,                                                                            \
        ::testing::Values(DriverName{"xbase_foxpro", "foxpro_", ".fpt", ".cdx"},                   \
                          DriverName{"xbase_dbase4", "dbase4_", ".dbt", ".mdx"},                   \
                          DriverName{"xbase_clipper", "clipper_", ".dbt", ".ntx"}),                \
        DriverTestName)

// One column descriptor of a host array.
struct Column {
    int16_t type;
    int16_t width;
    int16_t decimals;
    std::string name;
};

inline std::vector<uint8_t> ColumnArray(const std::vector<Column>& columns) {
    std::vector<uint8_t> bytes(columns.size() * XBASE_COLUMN_DESC_SIZE, 0);
    for (size_t i = 0; i < columns.size(); ++i) {
        uint8_t* p = bytes.data() + i * XBASE_COLUMN_DESC_SIZE;
        std::memcpy(p + XBASE_COLUMN_TYPE_AT, &columns[i].type, 2);
        std::memcpy(p + XBASE_COLUMN_WIDTH_AT, &columns[i].width, 2);
        std::memcpy(p + XBASE_COLUMN_DECIMALS_AT, &columns[i].decimals, 2);
        std::memcpy(p + XBASE_COLUMN_NAME_AT, columns[i].name.c_str(), columns[i].name.size());
    }
    return bytes;
}

inline int16_t I16(const uint8_t* p) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline uint32_t U32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
// The text of a block the driver gave, which the caller then frees.
inline std::string TakeText(uint32_t handle) {
    if (!handle) return "<none>";
    const HGLOBAL block = ULongToHandle(handle);
    std::string text(static_cast<const char*>(GlobalLock(block)));
    GlobalUnlock(block);
    GlobalFree(block);
    return text;
}

class DriverTest : public ::testing::TestWithParam<DriverName> {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        api.Load(GetParam().library, GetParam().prefix);
        pack = LoadLibraryA("resourcepack");
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(api.set_rc_handle(reinterpret_cast<HINSTANCE>(pack)),
                  reinterpret_cast<HINSTANCE>(pack));
        ASSERT_EQ(api.serverInit(0), 0);
        ASSERT_EQ(
            api.serverOpenDatabase(&db, (dir.path() + "/").c_str(), nullptr, nullptr, nullptr), 0);
    }
    void TearDown() override {
        if (db) api.serverCloseDatabase(db);
        api.serverCleanup();
        desk::Reset();
        desk::SetQuiet(false);
    }
    std::string path(const std::string& name) const { return dir / name; }
    // The texts of the message boxes shown so far.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& box : desk::MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    DriverApi api;
    HMODULE pack = nullptr;
    HGLOBAL db = nullptr;
    TempDir dir;
};

} // namespace xbasetest
