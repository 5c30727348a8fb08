// One source built as two modules, modtwin and modtwin_alt, which export the same name and say
// which copy they are.
#include "platform/win/module.h"

extern "C" SUITE_EXPORT const char* twin_copy_name() {
    return platform::ModuleName(platform::ThisModule());
}
