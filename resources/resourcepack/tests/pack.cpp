#include "pack.h"

#include "platform/desk/desk.h"
#include "platform/win/module.h"
#include "platform/win/syscolors.h"

namespace {

template <typename F> void Bind(HMODULE module, const char* name, F* slot) {
    *slot = reinterpret_cast<F>(GetProcAddress(module, name));
    EXPECT_NE(*slot, nullptr) << name;
}

} // namespace

Pack::Pack(const char* name) : module(LoadLibraryA(name)) {
    EXPECT_NE(module, nullptr) << name;
    if (!module) return;
    Bind(module, "kadmorc_Version", &Version);
    Bind(module, "kadmorc_set_hInstance", &SetInstance);
    Bind(module, "kadmorc_get_hInstance", &GetInstance);
    Bind(module, "kadmorc_WhichResource", &WhichResource);
    Bind(module, "kadmorc_LoadIcon", &LoadIcon);
    Bind(module, "kadmorc_LoadCursor", &LoadCursor);
    Bind(module, "kadmorc_LoadBitmap", &LoadBitmap);
    Bind(module, "kadmorc_LoadMenu", &LoadMenu);
    Bind(module, "kadmorc_LoadAccelerators", &LoadAccelerators);
    Bind(module, "kadmorc_LoadString", &LoadString);
    Bind(module, "kadmorc_FindResource", &FindResource);
    Bind(module, "kadmorc_LoadResource", &LoadResource);
    Bind(module, "kadmorc_FindAndLoadResource", &FindAndLoadResource);
    Bind(module, "kadmorc_CreateDialogParam", &CreateDialogParam);
    Bind(module, "kadmorc_CreateDialog", &CreateDialog);
    Bind(module, "kadmorc_DialogBoxParam", &DialogBoxParam);
    Bind(module, "kadmorc_DialogBox", &DialogBox);
    Bind(module, "kadmorc_GetSaveFileName", &GetSaveFileName);
    Bind(module, "kadmorc_ChooseFont", &ChooseFont);
    Bind(module, "kadmorc_ChooseColor", &ChooseColor);
    Bind(module, "kadmorc_PvcsErrorString", &PvcsErrorString);
    Bind(module, "kadmorc_Build_About", &BuildAbout);
    Bind(module, "kadmorc_Draw_Build_About", &DrawBuildAbout);
    Bind(module, "kdmGetWindowsLanguage", &WindowsLanguage);
}

Pack::~Pack() {
    if (module) FreeLibrary(module);
}

std::string Pack::Text(UINT id) const {
    char buffer[1024] = {};
    const int n = LoadString(nullptr, id, buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

void PackTest::SetUp() {
    desk::Reset();
    desk::SetQuiet(true);
    pack = std::make_unique<Pack>(GetParam());
    ASSERT_NE(pack->module, nullptr);
}

void PackTest::TearDown() {
    if (pack && pack->SetInstance) pack->SetInstance(pack->module);
    platform::gdi::SetDoubleByteSupport(false);
    pack.reset();
    desk::Reset();
}
