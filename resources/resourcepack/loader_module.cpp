// The loaders' module and the version of the small libraries.
//
// One module for the process, as a library-wide variable: the pack's own module when the pack is
// loaded, replaced by kadmorc_set_hInstance. A library is attached to each thread that starts in
// the process, and the pack then takes its own module again. Threads have no start-up hook here;
// a thread counts as attached when it first calls a loader, which resets the module before the
// call does its work. The thread that loaded the pack was attached by the loading.
#include <atomic>

#include "platform/win/module.h"
#include "resources/resourcepack/kadmorc.h"
#include "resources/resourcepack/loader_module.h"

namespace resourcepack {
namespace {

std::atomic<HINSTANCE> loaderModule{nullptr};
thread_local bool threadAttached = false;

HINSTANCE Own() {
    return reinterpret_cast<HINSTANCE>(platform::ThisModule());
}

void AttachThread() {
    if (threadAttached) return;
    threadAttached = true;
    loaderModule = Own();
}

// Process attach: the module is the pack's own, and the loading thread is attached.
const bool attached = (AttachThread(), true);

} // namespace

HINSTANCE LoaderModule() {
    AttachThread();
    return loaderModule;
}

void SetLoaderModule(HINSTANCE module) {
    AttachThread();
    loaderModule = module;
}

} // namespace resourcepack

extern "C" {

DWORD kadmorc_Version(void) {
    return KADMORC_VERSION;
}

HINSTANCE WINAPI kadmorc_set_hInstance(HINSTANCE module) {
    resourcepack::SetLoaderModule(module);
    return module;
}

HINSTANCE kadmorc_get_hInstance(void) {
    return resourcepack::LoaderModule();
}

HINSTANCE WINAPI kadmorc_WhichResource(HINSTANCE, LPCSTR) {
    return resourcepack::LoaderModule();
}
}
