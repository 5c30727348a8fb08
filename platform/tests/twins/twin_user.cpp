// A module linked against modtwin_alt: its call must reach that copy even when the process has
// loaded modtwin first.
#include "platform/win/module.h"

extern "C" const char* twin_copy_name();

namespace {

const char* CalleeName() {
    return twin_copy_name();
}

struct Exports {
    Exports() {
        static const platform::ModuleExport table[] = {
            {1, "twin_user_callee", reinterpret_cast<FARPROC>(&CalleeName)},
        };
        platform::RegisterModuleExports(platform::ThisModule(), table, 1);
    }
} exports;

} // namespace
