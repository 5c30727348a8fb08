// The pack's loaders in both copies: the version and the loaders' module (set, and taken back by
// a new thread), the texts other libraries read, the version-control texts and their bounds, the
// language, and every named bitmap, cursor, icon, menu and accelerator table.
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "pack.h"
#include "platform/win/gdi.h"
#include "platform/win/module.h"
#include "platform/win/syscolors.h"
#include "platform/win/window.h"
#include "resources/resourcepack/resourcepack_ids.h"

namespace {

HINSTANCE Self() {
    return GetModuleHandleA(nullptr);
}

TEST_P(PackTest, VersionAndTheLoadersModule) {
    EXPECT_EQ(pack->Version(), 241u);
    EXPECT_EQ(pack->GetInstance(), pack->module);
    EXPECT_EQ(pack->WhichResource(nullptr, nullptr), pack->module);
    EXPECT_EQ(pack->SetInstance(Self()), Self());
    EXPECT_EQ(pack->GetInstance(), Self());
    EXPECT_EQ(pack->WhichResource(nullptr, "ignored"), Self());
    // The loaders now read the other module.
    EXPECT_EQ(pack->Text(IDS_XBASE_EXITING), "");
    EXPECT_EQ(pack->Text(4901).substr(0, 13), "Archive error");
    // A thread that starts calling the loaders takes the pack's own module back, for everyone.
    HINSTANCE seen = nullptr;
    std::thread([&] { seen = pack->GetInstance(); }).join();
    EXPECT_EQ(seen, pack->module);
    EXPECT_EQ(pack->GetInstance(), pack->module);
    EXPECT_EQ(pack->Text(IDS_XBASE_EXITING), "Exiting Application.");
}

TEST_P(PackTest, TextsThatOtherLibrariesRead) {
    struct Text {
        UINT id;
        const char* text;
    };
    const Text texts[] = {
        {2995, "&Undo\tCtrl+Z"},
        {2996, "Cu&t\tCtrl+X"},
        {2997, "&Copy\tCtrl+C"},
        {2998, "&Paste\tCtrl+V"},
        {3003, "Parser Table Size Exceeds 64K!"},
        {3004, "Kadmo Internal Error"},
        {4905, "Archive is locked by another user."},
        {5010, "%d Unknown PVCS error!"},
        {8507, "Setting non-numeric field"},
        {8508, "Setting non-string/memo field to string"},
        {8509, "Wrong # of columns"},
        {8510, "Getting non-numeric field"},
        {8511, "Getting non-string/memo field to string"},
        {8512, "Exiting Application."},
    };
    for (const Text& t : texts) {
        EXPECT_EQ(pack->Text(t.id), t.text) << t.id;
        // The same through the Win32 loader on the module, as the small libraries read them.
        char buffer[128] = {};
        LoadStringA(pack->module, t.id, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, t.text) << t.id;
    }
    // Every version-control code from 1 to 79 has a text.
    for (UINT id = IDS_PVCS_ERROR_BASE + 1; id <= IDS_PVCS_ERROR_LAST; ++id)
        EXPECT_FALSE(pack->Text(id).empty()) << id;
    EXPECT_EQ(pack->Text(IDS_PVCS_ERROR_LAST + 1), "");
}

TEST_P(PackTest, LoadStringTakesTheLowSixteenBitsAndKeepsToTheBuffer) {
    EXPECT_EQ(pack->Text(0x10000u + 2995), "&Undo\tCtrl+Z");
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(pack->LoadString(nullptr, 3004, buffer, 6), 5);
    EXPECT_STREQ(buffer, "Kadmo");
    EXPECT_EQ(buffer[6], '#');
    EXPECT_EQ(pack->LoadString(nullptr, 3004, buffer, 0), 0);
    EXPECT_EQ(buffer[0], 'K');
    EXPECT_EQ(pack->LoadString(nullptr, 3004, nullptr, 10), 0);
}

TEST_P(PackTest, VersionControlTexts) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {5, "Archive is locked by another user."},
        {1, "Archive file not found."},
        {79, "Version control internal error."},
        {0, "0 Unknown PVCS error!"},
        {80, "80 Unknown PVCS error!"},
        {-7, "-7 Unknown PVCS error!"},
        {-4900, "-4900 Unknown PVCS error!"},           // string 0: none
        {2147483647, "2147483647 Unknown PVCS error!"}, // beyond the ids
    };
    for (const Case& c : cases) {
        char buffer[KADMORC_PVCS_TEXT_SIZE + 16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(pack->PvcsErrorString(c.code, buffer), 1);
        EXPECT_STREQ(buffer, c.text) << c.code;
    }
    EXPECT_EQ(pack->PvcsErrorString(5, nullptr), 1);
}

TEST_P(PackTest, VersionControlTextsStayInsideTheirBuffer) {
    // The other module's text for code 1 is longer than the buffer, and its text for unknown
    // codes holds printf directives that must not be read as such.
    pack->SetInstance(Self());
    char buffer[KADMORC_PVCS_TEXT_SIZE + 200];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(pack->PvcsErrorString(1, buffer), 1);
    EXPECT_EQ(std::strlen(buffer), size_t{KADMORC_PVCS_TEXT_SIZE - 1});
    EXPECT_EQ(std::string(buffer, 13), "Archive error");
    for (size_t i = KADMORC_PVCS_TEXT_SIZE; i < sizeof buffer; ++i)
        ASSERT_EQ(buffer[i], '#') << i;
    EXPECT_EQ(pack->PvcsErrorString(2, buffer), 1);
    EXPECT_STREQ(buffer, "%s %n 2% %d");
}

TEST_P(PackTest, WindowsLanguage) {
    // Without double-byte support: English whatever the block says.
    EXPECT_EQ(pack->WindowsLanguage(), 1033);
    pack->SetInstance(Self());
    EXPECT_EQ(pack->WindowsLanguage(), 1033);
    platform::gdi::SetDoubleByteSupport(true);
    // With it: the block of the loaders' module, its English given as Japanese.
    EXPECT_EQ(pack->WindowsLanguage(), 1031);
    pack->SetInstance(pack->module);
    EXPECT_EQ(pack->WindowsLanguage(), 1041);
    // A module without the block counts as English.
    static int notAModule = 0;
    pack->SetInstance(reinterpret_cast<HINSTANCE>(&notAModule));
    EXPECT_EQ(pack->WindowsLanguage(), 1041);
}

TEST_P(PackTest, DataBlocks) {
    const HRSRC found = pack->FindResource(nullptr, MAKEINTRESOURCE(12345), RT_RCDATA);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(pack->module, found), 2u);
    const auto* language =
        static_cast<const BYTE*>(LockResource(pack->LoadResource(nullptr, found)));
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language[0] | (language[1] << 8), 1033);
    EXPECT_EQ(pack->FindAndLoadResource(nullptr, MAKEINTRESOURCE(12345), RT_RCDATA),
              pack->LoadResource(nullptr, found));
    EXPECT_EQ(pack->FindAndLoadResource(nullptr, MAKEINTRESOURCE(12346), RT_RCDATA), nullptr);
    EXPECT_EQ(pack->FindResource(nullptr, "NO_SUCH_BLOCK", RT_RCDATA), nullptr);
}

TEST_P(PackTest, NamedBitmaps) {
    struct Bitmap {
        LPCSTR name;
        LONG width, height;
        WORD bitsPixel;
    };
    const Bitmap bitmaps[] = {
        {"DIMBMP", 32, 32, 4},
        {"EXINF", 32, 32, 4},
        {"EXING", 32, 32, 4},
        {"EXORC", 32, 32, 4},
        {"EXRDB", 32, 32, 4},
        {"EXSQS", 32, 32, 4},
        {"FACTBMP", 32, 32, 4},
        {"HN4", 32, 32, 4},
        {"HNMONO", 32, 32, 1},
        {"HNSPLASH", 240, 120, 4},
        {"OUTGBMP", 32, 32, 4},
        {MAKEINTRESOURCE(4277), 128, 15, 4},
        {MAKEINTRESOURCE(4278), 128, 15, 4},
    };
    std::vector<LPCSTR> names;
    for (const Bitmap& b : bitmaps) {
        const HBITMAP bitmap = pack->LoadBitmap(nullptr, b.name);
        ASSERT_NE(bitmap, nullptr);
        BITMAP bm{};
        ASSERT_TRUE(GetObjectA(bitmap, sizeof bm, &bm));
        EXPECT_EQ(bm.bmWidth, b.width);
        EXPECT_EQ(bm.bmHeight, b.height);
        DeleteObject(bitmap);
    }
    for (WORD id = 4300; id <= 4307; ++id) {
        const HBITMAP tool = pack->LoadBitmap(nullptr, MAKEINTRESOURCE(id));
        ASSERT_NE(tool, nullptr) << id;
        BITMAP bm{};
        GetObjectA(tool, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, 16);
        EXPECT_EQ(bm.bmHeight, 15);
        DeleteObject(tool);
    }
    EXPECT_EQ(pack->LoadBitmap(nullptr, MAKEINTRESOURCE(4308)), nullptr);
}

TEST_P(PackTest, NamedCursorsAndIcons) {
    const char* cursors[] = {"CDRAGDROPLISTBOXCURSOR",
                             "COMP",
                             "COPYATTRIBUTES",
                             "COPYENTITY",
                             "DECURSOR",
                             "DEPENT",
                             "DRCURSOR",
                             "IEMM",
                             "IEREL1",
                             "IEREL2",
                             "IESUBEX",
                             "IESUBIN",
                             "INCOMP",
                             "INDEPENT",
                             "MM",
                             "MOVE",
                             "MOVEATTRIBUTES",
                             "MOVEENTITY",
                             "REL1",
                             "REL2",
                             "SELECT",
                             "TN"};
    for (const char* name : cursors) {
        const HCURSOR cursor = pack->LoadCursor(nullptr, name);
        ASSERT_NE(cursor, nullptr) << name;
        POINT hot{};
        SIZE size{};
        ASSERT_TRUE(platform::CursorHotSpotAndSize(cursor, &hot, &size));
        EXPECT_EQ(size.cx, 32);
        const POINT expected = std::string(name) == "MOVE" ? POINT{15, 15} : POINT{0, 0};
        EXPECT_EQ(hot.x, expected.x) << name;
        EXPECT_EQ(hot.y, expected.y) << name;
    }
    // Ten icons with 21 images between them.
    const char* icons[] = {"COMP", "DEPENT", "INCOMP", "INDEPENT", "MM",
                           "MOVE", "REL1",   "REL2",   "SELECT",   "TN"};
    int images = 0;
    for (const char* name : icons) {
        EXPECT_NE(pack->LoadIcon(nullptr, name), nullptr) << name;
        const auto* group = static_cast<const BYTE*>(
            LockResource(pack->FindAndLoadResource(nullptr, name, RT_GROUP_ICON)));
        ASSERT_NE(group, nullptr) << name;
        images += group[4] | (group[5] << 8);
    }
    EXPECT_EQ(images, 21);
    EXPECT_EQ(pack->LoadCursor(nullptr, "NO_SUCH_CURSOR"), nullptr);
}

std::vector<std::string> Items(HMENU menu) {
    std::vector<std::string> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[64] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        items.emplace_back(text);
    }
    return items;
}

TEST_P(PackTest, MenusAndTheAcceleratorTable) {
    const HMENU bar = pack->LoadMenu(nullptr, "KADMOCSX");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Items(bar), (std::vector<std::string>{"&File", "&Edit", "&Search", "&Help"}));
    EXPECT_EQ(
        Items(GetSubMenu(bar, 1)),
        (std::vector<std::string>{"&Undo\tCtrl+Z", "", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
                                  "&Paste\tCtrl+V", "&Delete\tDel", "", "Select &All\tCtrl+A"}));
    DestroyMenu(bar);
    struct Popup {
        const char* name;
        UINT first;
        int count;
    };
    const Popup popups[] = {{"EDITORMENU", ID_EDIT_UNDO, 9},
                            {"DISPLAYMENU", ID_DISPLAY_ENTITY, 10},
                            {"KADMO_MENU_EDIT_FONT_MENU", ID_FONT_CHOOSE, 4},
                            {"KADMO_MENU_EDIT_SUB_FONT_MENU", ID_FONT_ENTITY, 5}};
    for (const Popup& p : popups) {
        const HMENU menu = pack->LoadMenu(nullptr, p.name);
        ASSERT_NE(menu, nullptr) << p.name;
        const HMENU items = GetSubMenu(menu, 0);
        EXPECT_EQ(GetMenuItemCount(items), p.count) << p.name;
        EXPECT_EQ(GetMenuItemID(items, 0), p.first) << p.name;
        DestroyMenu(menu);
    }

    // The accelerator table: eight bytes an entry (flags, key, command, padding), the last one
    // marked with 0x80.
    const HRSRC table = pack->FindResource(nullptr, "KADMOCSX", RT_ACCELERATOR);
    ASSERT_NE(table, nullptr);
    const DWORD size = SizeofResource(pack->module, table);
    ASSERT_EQ(size, 17u * 8);
    const auto* keys = static_cast<const BYTE*>(LockResource(pack->LoadResource(nullptr, table)));
    const int fVirtKey = 0x01, fControl = 0x08;
    EXPECT_EQ(keys[0], fVirtKey | fControl);
    EXPECT_EQ(keys[2], 'S');
    EXPECT_EQ(keys[4] | (keys[5] << 8), ID_FILE_SAVE);
    EXPECT_EQ(keys[size - 8] & 0x80, 0x80);
    EXPECT_EQ(keys[size - 6], VK_F1);
    // Through the loader.
    EXPECT_NE(pack->LoadAccelerators(nullptr, "KADMOCSX"), nullptr);
    EXPECT_EQ(pack->LoadAccelerators(nullptr, "NO_SUCH_TABLE"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Copies, PackTest, ::testing::ValuesIn(kCopies));

} // namespace
