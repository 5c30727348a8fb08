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
#include "syncbridge/sync_app.h"

CZLSyncKDApp theApp;

int main(int argc, char** argv) {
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
            return 2;
        }
    } else if (!platform::screen::OpenForPerson("syncbridge")) {
        free(commandLine);
        return 2;
    }
    const int rc = AfxWinMain(nullptr, nullptr, commandLine, SW_SHOW);
    free(commandLine);
    return rc;
}
