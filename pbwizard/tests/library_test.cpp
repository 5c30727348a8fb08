// The library's texts and export names, in the library and in its twin.
#include <gtest/gtest.h>

#include <string>

#include "pbwizard/library_texts.h"
#include "pbwizard/resource_ids.h"
#include "platform/win/module.h"
#include "platform/win/resource.h"

namespace pbwizard_test {
namespace {

// The whole string is compared, so blanks count as much as letters: IDS_COLUMN_BACKGROUND keeps
// one after the equals sign, IDS_TEXT_BACKGROUND has none there, and IDS_COLUMN_NAME ends in two.
// The tilde before a quote is PowerBuilder's escape for a quote inside a quoted string.
TEST(LibraryTexts, ThePiecesOfSourceReadExactly) {
    struct Case {
        UINT id;
        const char* text;
    } cases[] = {
        {IDS_COLUMN_ITEM, "column=(type=%s "},
        {IDS_RETRIEVE_START, "retrieve=\"PBSELECT(TABLE(NAME=~\""},
        {IDS_RETRIEVE_COLUMN, "COLUMN(NAME=~\""},
        {IDS_UPDATE_SPEC, " update=\"%s\" updatewhere=1 updatekeyinplace=no )"},
        {IDS_COLUMN_BACKGROUND, " background.mode= \"1\")"},
        {IDS_TEXT_BACKGROUND, " background.mode=\"1\")"},
        {IDS_COLUMN_ITEM_END, "   )"},
        {IDS_COLUMN_FORMAT, "  format= \"%s\""},
        {IDS_COLUMN_NAME, " name=%s  "},
        {IDS_QUOTED_NAME_END, "~\") "},
        {IDS_ORCA_MODULE_4, "PBORC040.DLL"},
        {IDS_ORCA_MODULE_5, "PBORC050.DLL"},
        {IDS_ORCA_MODULE_6, "PBORC60.DLL"},
        {IDS_ENTRY_STAMP, "{{Harnwick generated Entry}} "},
        {IDS_READ_ATTRIBUTES_FAILED,
         "Failure to read Kadmo Attributes (%ld).\nForm will not be generated"},
        {IDS_BORDER_LAST, "3D Raised"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(pbwizard::LibraryText(c.id), c.text) << c.id;
}

// GetProcAddress matches the decorated name exactly. The number after the @ is the size of the
// stdcall arguments at four bytes each: ListDataWindowsInPBL takes four, hence 16, and
// ListColumnsInDataWindow five, hence 20. A changed parameter list therefore changes the name a
// caller has to look up.
TEST(LibraryExports, BothLibrariesExportTheirEntryPointsByTheirDecoratedNames) {
    for (const char* name : {"pbwizard", "pbwizard_alt"}) {
        const HMODULE module = LoadLibraryA(name);
        ASSERT_NE(module, nullptr) << name;
        for (const char* entry : {"_ListDataWindowsInPBL@16", "_ListColumnsInDataWindow@20",
                                  "?CompileDWSyntax@@YGHPBD000JPAVCOrcaSession@@@Z",
                                  "?GetDataWindowSize@@YGHPBD0PAJPAVCOrcaSession@@@Z"})
            EXPECT_NE(GetProcAddress(module, entry), nullptr) << name << " " << entry;
        char text[64] = {};
        // LoadStringA returns the number of characters copied and 0 for an unknown id, so each of
        // the two modules must carry the string itself.
        EXPECT_GT(LoadStringA(module, IDS_GENERAL_FORMAT, text, sizeof text), 0);
        EXPECT_STREQ(text, "[general]");
    }
}

} // namespace
} // namespace pbwizard_test
