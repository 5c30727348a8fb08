// A small module for the platform tests: exports found through GetProcAddress by name and by
// ordinal, and resources of its own.
#include "platform/win/windows.h"
#include "modtest.h"

namespace {

int Add(int a, int b) {
    return a + b;
}

// The name of the module the code runs in, as the registry knows it.
const char* OwnName() {
    return platform::ModuleName(platform::ThisModule());
}

// Loads a string of the module's own string table.
int OwnString(UINT id, char* buffer, int size) {
    return LoadStringA(platform::ThisModule(), id, buffer, size);
}

int OrdinalOnly() {
    return 7;
}

// Whether the module's own static constructor found the module by name while it was loading.
bool foundSelfWhileLoading = false;
bool FoundSelfWhileLoading() {
    return foundSelfWhileLoading;
}

struct Exports {
    Exports() {
        static const platform::ModuleExport table[] = {
            {MODTEST_ORD_ADD, "Add", reinterpret_cast<FARPROC>(&Add)},
            {MODTEST_ORD_NAME, "OwnName", reinterpret_cast<FARPROC>(&OwnName)},
            {0, "_OwnString@12", reinterpret_cast<FARPROC>(&OwnString)},
            {MODTEST_ORD_ONLY, nullptr, reinterpret_cast<FARPROC>(&OrdinalOnly)},
            {0, "FoundSelfWhileLoading", reinterpret_cast<FARPROC>(&FoundSelfWhileLoading)},
        };
        const HMODULE self = platform::ThisModule();
        foundSelfWhileLoading = GetModuleHandleA("modtest") == self;
        platform::RegisterModuleExports(self, table, sizeof table / sizeof table[0]);
    }
} exports;

} // namespace
