// The queryrpt module keeps the engine to itself: none of the engine's classes or functions is in
// its table of exports, and it loads with its string table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/win/module.h"
#include "platform/win/resource.h"

namespace {

std::string ExportedSymbols() {
    std::string output;
    FILE* pipe = ::popen("nm -DC --defined-only '" QUERYRPT_MODULE_FILE "' 2>&1", "r");
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << output;
    return output;
}

TEST(QueryrptModule, ExportsNoneOfTheEngine) {
    const std::string symbols = ExportedSymbols();
    for (
        const char* internal :
        {"CDatum",          "Datum",        "CDataSet",         "CSubDataSet",   "CAbstractDataSet",
         "CExprNode",       "Node",         "Formula",          "Scanner",       "CBuiltinFunction",
         "FunctionTable",   "CAccumulator", "FORMATSETTINGS",   "CHndDriver",    "CDataDriver",
         "CSortFilterInfo", "CRowIdx",      "CColumnInfo",      "CBufferedFile", "CDataStorageFile",
         "SortRows",        "ApplyFilter",  "LoadEngineString", "TextCompare"})
        EXPECT_EQ(symbols.find(internal), std::string::npos) << internal << " is exported:\n"
                                                             << symbols;
}

TEST(QueryrptModule, LoadsWithItsStringTable) {
    HMODULE module = LoadLibraryA("queryrpt");
    ASSERT_NE(module, nullptr);
    char text[256];
    ASSERT_GT(LoadStringA(module, 605, text, sizeof text), 0);
    EXPECT_STREQ(text, "The Filter expression must evaluate to True or False.");
}

} // namespace
