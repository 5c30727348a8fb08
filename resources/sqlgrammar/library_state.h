// The library-wide state of the SQL grammar library: the resource pack's handle.
#pragma once

#include "platform/win/windows.h"

namespace sqlgrammar {

struct LibraryState {
    HMODULE resourcePack = nullptr;
};

LibraryState& State();

} // namespace sqlgrammar
