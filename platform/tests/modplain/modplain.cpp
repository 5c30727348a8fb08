// A module with neither resources nor exports, for the platform tests.
#include "platform/win/module.h"

extern "C" SUITE_EXPORT const char* modplain_name() {
    return platform::ModuleName(platform::ThisModule());
}
