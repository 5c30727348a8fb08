// One copy of the resource pack as a test sees it: loaded by name, its loaders found through its
// export table.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "resources/resourcepack/kadmorc.h"

struct Pack {
    explicit Pack(const char* name);
    ~Pack();
    Pack(const Pack&) = delete;
    Pack& operator=(const Pack&) = delete;

    HMODULE module = nullptr;
    decltype(&kadmorc_Version) Version = nullptr;
    decltype(&kadmorc_set_hInstance) SetInstance = nullptr;
    decltype(&kadmorc_get_hInstance) GetInstance = nullptr;
    decltype(&kadmorc_WhichResource) WhichResource = nullptr;
    decltype(&kadmorc_LoadIcon) LoadIcon = nullptr;
    decltype(&kadmorc_LoadCursor) LoadCursor = nullptr;
    decltype(&kadmorc_LoadBitmap) LoadBitmap = nullptr;
    decltype(&kadmorc_LoadMenu) LoadMenu = nullptr;
    decltype(&kadmorc_LoadAccelerators) LoadAccelerators = nullptr;
    decltype(&kadmorc_LoadString) LoadString = nullptr;
    decltype(&kadmorc_FindResource) FindResource = nullptr;
    decltype(&kadmorc_LoadResource) LoadResource = nullptr;
    decltype(&kadmorc_FindAndLoadResource) FindAndLoadResource = nullptr;
    decltype(&kadmorc_CreateDialogParam) CreateDialogParam = nullptr;
    decltype(&kadmorc_CreateDialog) CreateDialog = nullptr;
    decltype(&kadmorc_DialogBoxParam) DialogBoxParam = nullptr;
    decltype(&kadmorc_DialogBox) DialogBox = nullptr;
    decltype(&kadmorc_GetSaveFileName) GetSaveFileName = nullptr;
    decltype(&kadmorc_ChooseFont) ChooseFont = nullptr;
    decltype(&kadmorc_ChooseColor) ChooseColor = nullptr;
    decltype(&kadmorc_PvcsErrorString) PvcsErrorString = nullptr;
    decltype(&kadmorc_Build_About) BuildAbout = nullptr;
    decltype(&kadmorc_Draw_Build_About) DrawBuildAbout = nullptr;
    decltype(&kdmGetWindowsLanguage) WindowsLanguage = nullptr;

    // A string of the loaders' module through kadmorc_LoadString.
    std::string Text(UINT id) const;
};

// The two copies of the pack, by name.
inline const char* const kCopies[] = {"resourcepack", "resourcepack_alt"};

// A fixture with the copy named by the test's parameter, its loaders pointed back at the copy
// after each test, and the desk reset.
class PackTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<Pack> pack;
};
