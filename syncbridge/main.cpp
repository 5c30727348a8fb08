// syncbridge: the model synchronizer program. `syncbridge [-m<server>,<master>,<type>,<login>,
// <password>]`; see README.md. With a desk script (SYNCBRIDGE_DESK_SCRIPT) the desk plays the
// user, otherwise the person at the screen does. The arguments are copied into the command-line
// tail and wiped at once, so that a password given on the command line does not stay in the process
// list.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "platform/mfc/mfc.h"
#include "platform/screen/screen.h"
#include "syncbridge/connect_args.h"
#include "syncbridge/desk_script.h"
#include "syncbridge/outcome.h"
#include "syncbridge/sync_app.h"

#ifdef SYNCBRIDGE_MIMALLOC
#include <mimalloc.h>
#include <sys/mman.h>

#include <cstdint>
#endif

CZLSyncKDApp theApp;

#ifdef SYNCBRIDGE_MIMALLOC
// Has the allocator take 2 MiB pages for its memory (transparent huge pages, where the system gives
// them on request). Loading two models touches some 80 MiB of fresh memory at 2,000 entities; with
// 4 KiB pages each page is a fault of its own, and on a virtual machine the faults took a quarter
// of a run. Segments reserved from here on are advised as they are made. The first one was
// reserved by the libraries' start-up, before main, and the loads fill it first: it is advised
// here, as the 32 MiB-aligned run of 32 MiB (mimalloc's segment) around a block of it.
// MIMALLOC_LARGE_OS_PAGES=0 in the environment keeps the small pages.
static void UseLargePages() {
    mi_option_set_enabled_default(mi_option_large_os_pages, true);
    if (!mi_option_is_enabled(mi_option_large_os_pages)) return;
    constexpr uintptr_t kSegment = uintptr_t{32} << 20;
    void* block = mi_malloc(1);
    const uintptr_t first = reinterpret_cast<uintptr_t>(block) & ~(kSegment - 1);
    madvise(reinterpret_cast<void*>(first), kSegment, MADV_HUGEPAGE);
    mi_free(block);
}
#endif

int main(int argc, char** argv) {
#ifdef SYNCBRIDGE_MIMALLOC
    UseLargePages();
#endif
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
        SYWipe(argv[i]);
    }
    char* commandLine = strdup(tail.c_str());
    explicit_bzero(tail.data(), tail.size());
    // A desk script plays the user; without one the person at the screen does.
    if (const char* script = getenv("SYNCBRIDGE_DESK_SCRIPT"); script && *script) {
        if (!SYInstallDeskScript(script)) {
            free(commandLine);
            return SY_EXIT_NO_SCREEN;
        }
    } else if (!platform::screen::OpenForPerson("syncbridge")) {
        free(commandLine);
        return SY_EXIT_NO_SCREEN;
    }
    // The run's exit status (outcome.h), which the application's ExitInstance answers.
    const int rc = AfxWinMain(nullptr, nullptr, commandLine, SW_SHOW);
    free(commandLine);
    return rc;
}
