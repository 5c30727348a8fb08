// Compiled into every module of the suite (see suite_module() in cmake/SuiteModule.cmake): gives
// the module its handle and registers it with the platform's module registry while it is loaded.
#include "platform/win/module.h"

#ifndef SUITE_MODULE_NAME
#error "module_entry.cpp belongs to a target declared with suite_module()"
#endif
#ifndef SUITE_MODULE_IS_PROGRAM
#define SUITE_MODULE_IS_PROGRAM 0
#endif

#if !defined(SUITE_MODULE_NO_RESOURCES) || !SUITE_MODULE_NO_RESOURCES
// The module's resource image, embedded by the assembler file suite_module() generates. The
// symbols are hidden, so each module sees its own.
extern "C" {
extern const BYTE suite_module_res_begin[] __attribute__((visibility("hidden")));
extern const BYTE suite_module_res_end[] __attribute__((visibility("hidden")));
}
#define SUITE_RES_BEGIN suite_module_res_begin
#define SUITE_RES_END suite_module_res_end
#else
#define SUITE_RES_BEGIN nullptr
#define SUITE_RES_END nullptr
#endif

namespace platform {

// Registered on first use, so that code running in the module's static constructors before
// the module's own registration below already has its handle.
HMODULE ThisModule() {
    static const HMODULE module =
        RegisterModuleAt(SUITE_MODULE_NAME, SUITE_MODULE_IS_PROGRAM != 0, SUITE_RES_BEGIN,
                         SUITE_RES_END, reinterpret_cast<const void*>(&ThisModule));
    return module;
}

} // namespace platform

namespace {

struct ModuleLifetime {
    ModuleLifetime() { platform::ThisModule(); }
    ~ModuleLifetime() { platform::UnregisterModule(platform::ThisModule()); }
    ModuleLifetime(const ModuleLifetime&) = delete;
    ModuleLifetime& operator=(const ModuleLifetime&) = delete;
};

const ModuleLifetime lifetime;

} // namespace
